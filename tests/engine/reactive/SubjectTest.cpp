// Event streams and their operators, as the click filter uses them on pointer events.

#include "engine/reactive/Subject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Subject;

struct Pointer {
    int id;
    bool overButton;
};

TEST(Subject, DeliversToEverySubscriberInOrder)
{
    Subject<int> s;
    std::vector<std::string> log;
    auto a = s.Subscribe([&](const int& v) { log.push_back("a" + std::to_string(v)); });
    auto b = s.Subscribe([&](const int& v) { log.push_back("b" + std::to_string(v)); });
    // A subject keeps no current value, so nothing was logged on subscribing and the log starts
    // here. Subscribers are called in the order they subscribed, hence a1 before b1.
    s.OnNext(1);
    a.Dispose();
    s.OnNext(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(Subject, WhereAndSelectFilterAndMap)
{
    Subject<Pointer> ups;
    std::vector<int> ids;
    // Pointer 2 is over a button and is dropped by Where, so only 1 and 3 reach Select and become
    // 10 and 30.
    auto sub = ups.Where([](const Pointer& p) { return !p.overButton; })
                   .Select([](const Pointer& p) { return p.id * 10; })
                   .Subscribe([&](const int& v) { ids.push_back(v); });
    ups.OnNext({1, false});
    ups.OnNext({2, true});
    ups.OnNext({3, false});
    EXPECT_EQ(ids, (std::vector<int>{10, 30}));
    sub.Dispose();
    ups.OnNext({4, false});
    EXPECT_EQ(ids.size(), 2u);
    // Disposing the handle at the end of the chain must also release what the operators hold on
    // the source, or ups would still count a subscriber.
    EXPECT_EQ(ups.SubscriberCount(), 0u);
}

TEST(Subject, TakeDeliversTheFirstValuesThenLetsGoOfTheSource)
{
    struct Case {
        int take;
        std::vector<int> heard;
    };
    // Three values are sent in each case. Taking 0 must let go without hearing any value, while
    // taking 5 hears all three and is still waiting for more.
    const Case cases[] = {{0, {}}, {1, {1}}, {2, {1, 2}}, {5, {1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.take);
        Subject<int> s;
        std::vector<int> heard;
        auto sub = s.Take(c.take).Subscribe([&](const int& v) { heard.push_back(v); });
        for (int v : {1, 2, 3}) s.OnNext(v);
        EXPECT_EQ(heard, c.heard);
        // A take of up to 3 is used up by the three values and leaves no subscriber; the take of 5
        // has two to go and stays subscribed.
        EXPECT_EQ(s.SubscriberCount(), c.take <= 3 ? 0u : 1u);
    }
}

TEST(Subject, FirstIsNotFooledByAValueRaisedFromItsOwnObserver)
{
    Subject<int> s;
    std::vector<int> heard;
    auto sub = s.First().Subscribe([&](const int& v) {
        heard.push_back(v);
        // Raises 8 while 7 is still being delivered. First has to count its value as taken before
        // it calls the observer; otherwise 8 would get through, raise 9, and so on without end.
        s.OnNext(v + 1);
    });
    s.OnNext(7);
    s.OnNext(9);
    EXPECT_EQ(heard, std::vector<int>{7});
}

TEST(Subject, EachSubscriberOfAStreamGetsItsOwnCount)
{
    Subject<int> s;
    // The stream holds no count itself; counting starts anew with each Subscribe. The second
    // subscriber joins after 1 and still gets two values, 2 and 3, where a shared count would have
    // stopped it at 2.
    auto firstTwo = s.Take(2);
    std::vector<int> a, b;
    auto sa = firstTwo.Subscribe([&](const int& v) { a.push_back(v); });
    s.OnNext(1);
    auto sb = firstTwo.Subscribe([&](const int& v) { b.push_back(v); });
    s.OnNext(2);
    s.OnNext(3);
    EXPECT_EQ(a, (std::vector<int>{1, 2}));
    EXPECT_EQ(b, (std::vector<int>{2, 3}));
}

TEST(Subject, StreamOfADestroyedSubjectIsSilent)
{
    auto s = std::make_unique<Subject<engine::Unit>>();
    auto clicks = s->AsObservable().First();
    int calls = 0;
    auto sub = clicks.Subscribe([&](const engine::Unit&) { ++calls; });
    s->OnNext({});
    s.reset();
    // A new subscription would have its own unused First, so its silence comes from the missing
    // subject and not from a count already spent.
    auto late = clicks.Subscribe([&](const engine::Unit&) { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(late.IsActive());
}

}  // namespace
