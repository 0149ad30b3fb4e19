// Observable values: what a subscriber hears and when, including subscribers that set the
// property or drop their own subscription while being notified.

#include "engine/reactive/ReactiveProperty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::ReactiveProperty;

TEST(ReactiveProperty, NewSubscriberHearsTheCurrentValueAtOnce)
{
    ReactiveProperty<int> coins(120);
    std::vector<int> heard;
    // The captured vector is declared before sub, so it outlives the subscription, which ends when
    // sub is destroyed.
    auto sub = coins.Subscribe([&](const int& v) { heard.push_back(v); });
    EXPECT_EQ(heard, std::vector<int>{120});
    EXPECT_EQ(coins.Value(), 120);
}

TEST(ReactiveProperty, NotifiesOnChangeOnlyWithForceAsTheException)
{
    struct Case {
        const char* name;
        std::vector<std::string> sets;  // "=v" plain set, "!v" forced
        std::vector<std::string> heard;  // after the value heard at subscription
    };
    const Case cases[] = {
        {"equal set is silent", {"=a", "=a"}, {}},
        {"change then back", {"=b", "=b", "=a"}, {"b", "a"}},
        {"forced set notifies even when equal", {"!a", "=a", "!b"}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh property starting at "a", so a leading "=a" is an equal set and a
        // leading "!a" is a forced one.
        ReactiveProperty<std::string> stage("a");
        std::vector<std::string> heard;
        auto sub = stage.Subscribe([&](const std::string& v) { heard.push_back(v); });
        heard.clear();
        // In the second row the first "=b" changes the value, the next equals it and is silent,
        // and "=a" changes it back, so "b" and "a" are heard. In the third, "!b" both changes and
        // forces, yet is heard once.
        for (const auto& s : c.sets) {
            if (s[0] == '!') stage.SetValueAndForceNotify(s.substr(1));
            else stage.SetValue(s.substr(1));
        }
        EXPECT_EQ(heard, c.heard);
    }
}

TEST(ReactiveProperty, DisposedSubscriptionHearsNothingMore)
{
    ReactiveProperty<float> volume(1.0f);
    int calls = 0;
    auto sub = volume.Subscribe([&](const float&) { ++calls; });
    EXPECT_EQ(volume.SubscriberCount(), 1u);
    sub.Dispose();
    volume.SetValue(0.5f);
    // The single call came from subscribing; 0.5 was set after Dispose.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(volume.SubscriberCount(), 0u);
    {
        // The handle's destructor ends the subscription at the closing brace. Were it still alive,
        // the 0.25 set below would bring calls to 3.
        auto scoped = volume.Subscribe([&](const float&) { ++calls; });
    }
    volume.SetValue(0.25f);
    EXPECT_EQ(calls, 2);  // only the value heard on subscribing
}

TEST(ReactiveProperty, SubscribersEndOnTheNewestValueWhenOneOfThemSetsIt)
{
    ReactiveProperty<int> level(1);
    std::vector<int> first, second;
    auto a = level.Subscribe([&](const int& v) {
        first.push_back(v);
        // The test for 2 ends the recursion: the nested notification carries 3, which sets nothing
        // further.
        if (v == 2) level.SetValue(3);  // e.g. a clamp
    });
    auto b = level.Subscribe([&](const int& v) { second.push_back(v); });
    level.SetValue(2);
    EXPECT_EQ(level.Value(), 3);
    EXPECT_EQ(first.back(), 3);
    // Only the last value is checked, so second may or may not hear 2 on the way. What must not
    // happen is the outer notification delivering its older 2 after the nested one has delivered
    // 3.
    EXPECT_EQ(second.back(), 3);
}

TEST(ReactiveProperty, SubscriptionOutlivingThePropertyIsHarmless)
{
    // Declared outside the block so that it outlives the property, and both Dispose and the
    // destructor run after the property is gone.
    engine::Subscription sub;
    {
        auto prop = std::make_unique<ReactiveProperty<int>>(5);
        sub = prop->Subscribe([](const int&) {});
        auto stream = prop->AsObservable();
        // Destroys the property while sub is still subscribed and stream still refers to it.
        prop.reset();
        // A stream of a property that is gone delivers nothing and holds nothing.
        int calls = 0;
        auto late = stream.Subscribe([&](const int&) { ++calls; });
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(late.IsActive());
    }
    sub.Dispose();
}

TEST(ReactiveProperty, OperatorsApplyToThePropertyStream)
{
    ReactiveProperty<int> coins(0);
    std::vector<std::string> labels;
    // Subscribing sends the current 0 through the whole chain, and 0 % 100 == 0, so "0 coins"
    // comes first. Where drops 50 and 150 before Select sees them.
    auto sub = coins.Where([](const int& c) { return c % 100 == 0; })
                   .Select([](const int& c) { return std::to_string(c) + " coins"; })
                   .Subscribe([&](const std::string& s) { labels.push_back(s); });
    for (int c : {50, 100, 150, 200}) coins.SetValue(c);
    EXPECT_EQ(labels, (std::vector<std::string>{"0 coins", "100 coins", "200 coins"}));
}

}  // namespace
