// Subscriptions tied to scene objects end when the object is destroyed, at the end of the
// frame, whether or not the object was ever active.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subject.h"
#include "engine/reactive/SubscriptionHolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AddTo;

// A view that subscribes to a model value when it wakes, the way game views do.
class CoinView : public engine::Component {
public:
    // Both pointers belong to the test and must be set before the view is attached, because Awake
    // dereferences them.
    engine::ReactiveProperty<int>* coins = nullptr;
    std::vector<int>* shown = nullptr;
    void Awake() override
    {
        // The lambda captures this, so the subscription must not outlive the view. Tying it to the
        // view ends it along with the object.
        AddTo(coins->Subscribe([this](const int& c) { shown->push_back(c); }), this);
    }
};

TEST(SubscriptionHolder, TiedSubscriptionStopsAfterTheEndOfFrameDestruction)
{
    engine::World world;
    engine::ReactiveProperty<int> coins(0);
    std::vector<int> shown;
    auto* obj = world.CreateObject("CoinLabel");
    auto* view = new CoinView;
    view->coins = &coins;
    view->shown = &shown;
    // The object takes ownership of the view here, so the test never deletes it. Awake runs within
    // this call, which is why 0 is already shown before any frame has run.
    obj->AttachComponent(std::unique_ptr<engine::Component>(view));
    EXPECT_EQ(shown, std::vector<int>{0});

    world.RunHeadlessFrame();
    world.Destroy(obj);
    coins.SetValue(5);  // the object lives until the end of the frame
    EXPECT_EQ(shown, (std::vector<int>{0, 5}));
    world.RunHeadlessFrame();
    // The view is gone by now; a subscription still alive would call a lambda holding a dangling
    // this.
    coins.SetValue(6);
    EXPECT_EQ(shown, (std::vector<int>{0, 5}));
    EXPECT_EQ(coins.SubscriberCount(), 0u);
}

TEST(SubscriptionHolder, ObjectThatWasNeverActiveStillEndsItsSubscriptions)
{
    engine::World world;
    engine::Subject<int> events;
    auto* obj = world.CreateObject("Hidden");
    // Made inactive before anything is attached, so ending the subscriptions cannot depend on the
    // object having been active.
    obj->SetActive(false);
    int calls = 0;
    AddTo(events.Subscribe([&](const int&) { ++calls; }), obj);
    AddTo(events.Subscribe([&](const int&) { ++calls; }), obj);
    // The second AddTo reuses the holder made by the first, so there is one holder component with
    // two subscriptions in it.
    EXPECT_EQ(obj->GetComponents<engine::SubscriptionHolder>().size(), 1u);
    EXPECT_EQ(engine::SubscriptionHolder::On(*obj)->Count(), 2u);
    events.OnNext(1);
    world.Destroy(obj);
    world.RunHeadlessFrame();
    events.OnNext(2);
    // The first event reached both subscribers even though the object is inactive; the second came
    // after the destruction and adds nothing, or the count would be 4.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(events.SubscriberCount(), 0u);
}

TEST(SubscriptionHolder, ChildDestroyedWithItsParentEndsToo)
{
    engine::World world;
    engine::Subject<int> events;
    auto* parent = world.CreateObject("Panel");
    auto* child = world.CreateObject("Label", parent);
    AddTo(events.Subscribe([](const int&) {}), child);
    // Only the parent is named; the subscription is tied to the child, so it ends only if
    // destruction reaches down the hierarchy.
    world.Destroy(parent);
    world.RunHeadlessFrame();
    EXPECT_EQ(events.SubscriberCount(), 0u);
}

TEST(SubscriptionHolder, NoObjectEndsTheSubscriptionAtOnceWithAnError)
{
    engine::Subject<int> events;
    std::vector<std::string> errors;
    // The listener writes to a local vector by reference, so it is removed by id before that
    // vector goes out of scope.
    int id = engine::Log::AddListener([&](engine::ELogLevel level, std::string_view line) {
        if (level == engine::ELogLevel::ENGINE_ERROR) errors.emplace_back(line);
    });
    // The cast gives the null a type, choosing the scene object form of AddTo, which is also
    // called with a component elsewhere.
    AddTo(events.Subscribe([](const int&) {}), static_cast<engine::SceneObject*>(nullptr));
    engine::Log::RemoveListener(id);
    // There is no world and no frame here: without an owner the subscription has to end inside the
    // AddTo call itself.
    EXPECT_EQ(events.SubscriberCount(), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("AddTo"), std::string::npos);
}

}  // namespace
