// Scene and template files: nested templates with overrides and references, and every
// loader error with the file and line it names.

#include "support/LogRecorder.h"
#include "support/TempContent.h"

#include "engine/core/Engine.h"
#include "engine/core/GlobalState.h"
#include "engine/core/JsonDoc.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/ReflectJson.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

// Kept outside the unnamed namespace because the specialization of engine::EnumNames that follows
// must name it from an enclosing scope, and must come before Spring describes a field of this
// type.
enum class ESpringKind { SOFT, HARD };
template <>
struct engine::EnumNames<ESpringKind> {
    // Names stand in the order of the enumerators, so an index is a value: "HARD" is 1. Two names
    // also give the range "0 to 1" that an error case below expects.
    static std::vector<std::string> Get() { return {"SOFT", "HARD"}; }
};

namespace {

// Carries one field of each kind the tests load: enumeration, numbers, text, vector, references to
// an object and to a component, a list of references, and a template. The initial values are what
// a file that leaves a field out gives.
class Spring : public engine::Component {
public:
    ESpringKind kind = ESpringKind::SOFT;
    float power = 1;
    int count = 0;
    std::string label;
    engine::Vec3 offset{0};
    engine::Ref<engine::SceneObject> target;
    // Written in a file as the path of an object, like target, but resolved to the Spring on that
    // object.
    engine::Ref<Spring> partner;
    std::vector<engine::Ref<engine::SceneObject>> path;
    // Shared ownership: a live Spring keeps the template it names alive, and so does a Spring
    // inside a prototype. The test on dropping prototypes is built on this.
    std::shared_ptr<const engine::ObjectTemplate> spawns;
    static void Describe(engine::Fields<Spring>& f)
    {
        // These strings are the keys the JSON must use. A key not listed is reported as an unknown
        // field.
        f.Field("kind", &Spring::kind)
            .Field("power", &Spring::power)
            .Field("count", &Spring::count)
            .Field("label", &Spring::label)
            .Field("offset", &Spring::offset)
            .Field("target", &Spring::target)
            .Field("partner", &Spring::partner)
            .Field("path", &Spring::path)
            .Field("spawns", &Spring::spawns);
    }
};

class LoaderFixture : public ::testing::Test {
protected:
    // Registered before any template is built, since a build looks up the "type" string and
    // reports a name it does not know.
    void SetUp() override { engine::TypeRegistry::Instance().RegisterComponent<Spring>("Spring"); }
    testing_support::TempContent content;
};

TEST_F(LoaderFixture, NestedTemplateWithOverrideAndReferences)
{
    // The reference starts at the template's own root name. It has to keep working in instances
    // called P1 and P2, where no object is named "Pad" any more.
    content.Resource("Prefabs/Pad.json", R"({
        "name": "Pad",
        "components": [{"type": "Spring", "power": 2, "target": {"ref": "Pad/Bed"}}],
        "children": [{"name": "Bed", "transform": {"position": [0, 0.5, 0]},
                      "components": [{"type": "Spring", "label": "bed"}]}]
    })");
    // Places the same template twice. An override's path is relative to the nested template: "" is
    // its root and "Bed" a child. The Course's own references use the instance names.
    content.Resource("Prefabs/Course.json", R"({
        "name": "Course",
        "components": [{"type": "Spring", "path": [{"ref": "Course/P1/Bed"}, {"ref": "Course/P2"}],
                        "partner": {"ref": "Course/P2/Bed"}}],
        "children": [
            {"template": "Prefabs/Pad", "name": "P1", "transform": {"position": [0, 0, 10]}},
            {"template": "Prefabs/Pad", "name": "P2",
             "overrides": [{"path": "", "type": "Spring", "fields": {"power": 7.5}},
                           {"path": "Bed", "active": false}]}
        ]
    })");
    engine::World world;
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Course");
    ASSERT_TRUE(tpl);
    auto* course = world.Instantiate(tpl);
    ASSERT_NE(course, nullptr);
    auto* p1 = course->FindChild("P1");
    auto* p2 = course->FindChild("P2");
    ASSERT_TRUE(p1 && p2);
    // P1 keeps the 2 from Pad's file although P2 overrides it, so an override stays within its own
    // placement.
    EXPECT_FLOAT_EQ(p1->GetComponent<Spring>()->power, 2.0f);
    EXPECT_FLOAT_EQ(p2->GetComponent<Spring>()->power, 7.5f);
    // The template's own reference resolves inside each instance.
    EXPECT_EQ(p1->GetComponent<Spring>()->target.Get(), p1->FindChild("Bed"));
    EXPECT_EQ(p2->GetComponent<Spring>()->target.Get(), p2->FindChild("Bed"));
    EXPECT_FALSE(p2->FindChild("Bed")->ActiveSelf());
    // Bed sits at local z 0 under P1, which the Course file puts at z 10, so its world z is 0 +
    // 10.
    EXPECT_FLOAT_EQ(p1->FindChild("Bed")->GetTransform().Position().z, 10.0f);
    auto* cs = course->GetComponent<Spring>();
    ASSERT_EQ(cs->path.size(), 2u);
    EXPECT_EQ(cs->path[0].Get(), p1->FindChild("Bed"));
    EXPECT_EQ(cs->path[1].Get(), p2);
    EXPECT_EQ(cs->partner.Get(), p2->FindChild("Bed")->GetComponent<Spring>());
}

// ---- instances of a template are copies of one built from its file ----

std::string PathFrom(const engine::SceneObject& root, const engine::SceneObject* o)
{
    // Climbs from the object to the root, putting each name in front. For Spot in P1 the path
    // grows "/Spot", "/Bed/Spot", "/P1/Bed/Spot", and the root's name completes it. A climb that
    // runs out of parents before meeting the root means the object belongs to another tree.
    std::string path;
    for (; o && o != &root; o = o->Parent()) path = "/" + o->Name() + path;
    return o == &root ? root.Name() + path : "<outside the tree>";
}

// Where a reference of one tree points, told so it can be compared with another tree's.
std::string Target(const engine::SceneObject& root, const engine::SceneObject* o)
{
    // Null is told apart here, because PathFrom would report it as outside the tree.
    return o ? PathFrom(root, o) : "null";
}
// Adds the component's place in its owner's list, such as "Course/P2/Bed#0". An object may hold
// several Springs, as Pad's root does, and the path alone would not tell which one is meant.
std::string Target(const engine::SceneObject& root, const Spring* c)
{
    if (!c) return "null";
    const auto& comps = c->Owner()->Components();
    size_t i = 0;
    while (i < comps.size() && comps[i].get() != c) ++i;
    return PathFrom(root, c->Owner()) + "#" + std::to_string(i);
}

// Every name, flag, pose (with its write count), component and field of two trees, and
// every reference as a place in its own tree.
void ExpectSameTree(const engine::SceneObject& aRoot, const engine::SceneObject& a, const engine::SceneObject& bRoot,
                    const engine::SceneObject& b)
{
    // Paths start at each tree's own root, so two trees can be compared wherever they live. The
    // recursion stacks one trace per level, and a failure shows the way down to the object.
    const std::string at = PathFrom(aRoot, &a);
    SCOPED_TRACE(at);
    EXPECT_EQ(at, PathFrom(bRoot, &b));
    EXPECT_EQ(a.Tag(), b.Tag());
    EXPECT_EQ(a.ActiveSelf(), b.ActiveSelf());
    EXPECT_EQ(a.ActiveInHierarchy(), b.ActiveInHierarchy());
    const engine::Transform& ta = a.GetTransform();
    const engine::Transform& tb = b.GetTransform();
    // Exact comparison on purpose: a copy is expected to carry the same values, not values
    // computed again with rounding.
    EXPECT_EQ(ta.LocalPosition(), tb.LocalPosition());
    EXPECT_EQ(ta.LocalRotation(), tb.LocalRotation());
    EXPECT_EQ(ta.LocalScale(), tb.LocalScale());
    // The write count has to match too, so a copy that set the pose more often than the build from
    // the file would fail here.
    EXPECT_EQ(ta.Version(), tb.Version());
    EXPECT_EQ(ta.Position(), tb.Position());
    // Guards the indexing below. A failed ASSERT leaves this call only; the calls above it go on
    // with their other children.
    ASSERT_EQ(a.Components().size(), b.Components().size());
    for (size_t i = 0; i < a.Components().size(); ++i) {
        const engine::Component& ca = *a.Components()[i];
        const engine::Component& cb = *b.Components()[i];
        EXPECT_EQ(ca.TypeName(), cb.TypeName());
        EXPECT_EQ(ca.Enabled(), cb.Enabled());
        auto* sa = dynamic_cast<const Spring*>(&ca);
        auto* sb = dynamic_cast<const Spring*>(&cb);
        // Either both are Springs or neither is; after this one null check covers both pointers.
        // Other component types are compared by type name and enabled flag alone.
        ASSERT_EQ(sa == nullptr, sb == nullptr);
        if (!sa) continue;
        EXPECT_EQ(sa->kind, sb->kind);
        EXPECT_EQ(sa->power, sb->power);
        EXPECT_EQ(sa->count, sb->count);
        EXPECT_EQ(sa->label, sb->label);
        EXPECT_EQ(sa->offset, sb->offset);
        // Pointers of two trees can never be equal, so references are compared as text. A copy
        // whose reference still led into the tree it was copied from gives "<outside the tree>"
        // and fails.
        EXPECT_EQ(Target(aRoot, sa->target.Get()), Target(bRoot, sb->target.Get()));
        EXPECT_EQ(Target(aRoot, sa->partner.Get()), Target(bRoot, sb->partner.Get()));
        ASSERT_EQ(sa->path.size(), sb->path.size());
        for (size_t k = 0; k < sa->path.size(); ++k)
            EXPECT_EQ(Target(aRoot, sa->path[k].Get()), Target(bRoot, sb->path[k].Get()));
    }
    ASSERT_EQ(a.ChildCount(), b.ChildCount());
    // Children are compared by place, so their order is part of being the same.
    for (size_t i = 0; i < a.ChildCount(); ++i) ExpectSameTree(aRoot, *a.Child(i), bRoot, *b.Child(i));
}

void ExpectSameTree(const engine::SceneObject& a, const engine::SceneObject& b) { ExpectSameTree(a, a, b, b); }

// The objects a build from the file gives, to hold copies against.
std::unique_ptr<engine::SceneObject> FromFile(const engine::ObjectTemplate& tpl)
{
    std::vector<std::string> errors;
    // Goes to the loader directly, without a world. The caller owns the result, which stays out of
    // the worlds the tests search and count in.
    auto o = engine::SceneLoader::BuildTemplate(tpl, errors);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return o;
}

// Two Springs on the root, the second disabled, with references to the root, its child and its
// grandchild. Tests edit this text by searching for "power": 2 and replacing 10 characters; if
// that spelling changes, find returns npos and replace throws.
constexpr const char* PAD = R"({
    "name": "Pad", "tag": "Pad",
    "components": [{"type": "Spring", "power": 2, "kind": "HARD", "target": {"ref": "Pad/Bed"},
                    "partner": {"ref": "Pad/Bed"}},
                   {"type": "Spring", "enabled": false, "label": "second", "partner": {"ref": "Pad"}}],
    "children": [{"name": "Bed", "transform": {"position": [0, 0.5, 0], "rotation": [10, 20, 30], "scale": 2},
                  "components": [{"type": "Spring", "label": "bed", "path": [{"ref": "Pad"}, {"ref": "Pad/Bed/Spot"}]}],
                  "children": [{"name": "Spot", "active": false}]}]
})";

// P1 adds a Spring of its own, which lands after Pad's two at index 2. P2 reaches Pad's second
// Spring with "index": 1. References given here are read from Course, so they can cross from one
// placement into the other.
constexpr const char* COURSE = R"({
    "name": "Course",
    "components": [{"type": "Spring", "path": [{"ref": "Course/P1/Bed"}, {"ref": "Course/P2"}],
                    "partner": {"ref": "Course/P2/Bed"}}],
    "children": [
        {"template": "Prefabs/Pad", "name": "P1", "transform": {"position": [0, 0, 10]},
         "components": [{"type": "Spring", "label": "extra", "target": {"ref": "Course/P2/Bed/Spot"}}]},
        {"template": "Prefabs/Pad", "name": "P2",
         "overrides": [{"path": "", "type": "Spring", "fields": {"power": 7.5, "target": {"ref": "Course"}}},
                       {"path": "Bed", "active": false, "transform": {"position": [1, 2, 3]}},
                       {"path": "", "type": "Spring", "index": 1, "fields": {"partner": {"ref": "Course/P1/Bed"}}}]}
    ]
})";

TEST_F(LoaderFixture, EveryInstanceIsWhatTheFileBuildsWithItsReferencesInsideItself)
{
    content.Resource("Prefabs/Pad.json", PAD);
    content.Resource("Prefabs/Course.json", COURSE);
    engine::World world;
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Course");
    ASSERT_TRUE(tpl);
    // Built apart from the instances and kept as the yardstick for the whole test, including the
    // comparison after one instance is gone.
    auto expected = FromFile(*tpl);
    std::vector<engine::SceneObject*> instances;
    // Three, so that the first instance and the later ones are all held against the file.
    for (int i = 0; i < 3; ++i) instances.push_back(world.Instantiate(tpl));
    for (auto* course : instances) {
        ASSERT_NE(course, nullptr);
        ExpectSameTree(*course, *expected);
    }
    // Each instance's references lead into that instance, even once the others are gone.
    world.Destroy(instances[0]);
    // Destruction takes effect at the end of this frame. References that led into the first
    // instance would read empty from here on.
    world.RunHeadlessFrame();
    auto* bed = instances[1]->FindChild("P2/Bed");
    EXPECT_EQ(instances[1]->GetComponent<Spring>()->partner.Get(), bed->GetComponent<Spring>());
    // Places 0 and 1 are Pad's own Springs, so the one Course adds to P1 is at 2. GetComponent
    // would not single it out, hence the cast.
    auto* extra = dynamic_cast<Spring*>(instances[2]->FindChild("P1")->Components()[2].get());
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->target.Get(), instances[2]->FindChild("P2/Bed/Spot"));
    // Compares the whole trees again, now that the first instance has been destroyed.
    ExpectSameTree(*instances[1], *expected);
    ExpectSameTree(*instances[2], *expected);
}

// A template's components put onto objects already there: each object's onto the same-named
// one, after its own components; hooks run once they are on; what has nowhere to go is named.
TEST_F(LoaderFixture, ATemplatesComponentsArePutOntoTheSameNamedObjects)
{
    // The template's root is called "Look" and the target "Body": the root goes onto the given
    // object whatever its name, and names matter from the children down. "Tail" has no counterpart
    // on purpose.
    content.Resource("Prefabs/Look.json", R"({
        "name": "Look",
        "components": [{"type": "Spring", "label": "root"}],
        "children": [{"name": "Arm", "components": [{"type": "Spring", "label": "arm"}, {"type": "Spring", "power": 3}],
                      "children": [{"name": "Hand", "components": [{"type": "Spring", "label": "hand"}]}]},
                     {"name": "Tail", "components": [{"type": "Spring", "label": "tail"}]}]
    })");
    testing_support::LogRecorder log;
    engine::World world;
    engine::SceneObject* body = world.CreateObject("Body");
    // A component that is there beforehand shows that the template's are appended and do not
    // replace it.
    body->AddComponent<Spring>()->label = "own";
    engine::SceneObject* arm = world.CreateObject("Arm", body);
    engine::SceneObject* hand = world.CreateObject("Hand", arm);
    world.InstantiateOnto(engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Look"), *body);

    auto labels = [](const engine::SceneObject& o) {
        std::vector<std::string> out;
        // Lists labels in component order, so the comparisons below check order too.
        for (auto* s : o.GetComponents<Spring>()) out.push_back(s->label);
        return out;
    };
    EXPECT_EQ(labels(*body), (std::vector<std::string>{"own", "root"}));
    // The second Spring in the file sets only its power, so its label stays at the empty default;
    // the next check tells it apart by that power.
    EXPECT_EQ(labels(*arm), (std::vector<std::string>{"arm", ""}));
    EXPECT_FLOAT_EQ(arm->GetComponents<Spring>()[1]->power, 3.0f);
    EXPECT_EQ(labels(*hand), (std::vector<std::string>{"hand"}));
    for (auto* s : arm->GetComponents<Spring>()) {
        // Both matter for a component moved in from a template: it has been woken, and its object
        // is the one it now sits on.
        EXPECT_TRUE(s->IsAwake());
        EXPECT_EQ(&s->GetSceneObject(), arm);
    }
    EXPECT_EQ(body->ChildCount(), 1u) << "no object of the template is left behind";
    EXPECT_TRUE(log.HasError({"Prefabs/Look", "Tail", "Body"})) << "the object with nowhere to go";
    // The components put on must also get through an ordinary frame.
    world.RunHeadlessFrame();
}

TEST_F(LoaderFixture, AnInstanceChangedByOverridesOrByCodeLeavesTheNextAsTheFileHasIt)
{
    content.Resource("Prefabs/Pad.json", PAD);
    // "Moved" changes nearly everything a placement can change; "Plain" uses the same template
    // right after it and must show none of it. The partner reference points to "Plain" before that
    // object appears in the file, so references have to be resolved after the objects are built.
    // The rename is the last override; those before it still say "Bed".
    content.Scene("Two", R"({"objects": [
        {"template": "Prefabs/Pad", "name": "Moved", "tag": "Other", "active": false,
         "transform": {"position": [4, 5, 6]},
         "components": [{"type": "Spring", "label": "added"}],
         "children": [{"name": "Added"}],
         "overrides": [{"path": "", "type": "Spring", "fields": {"power": 9, "partner": {"ref": "Plain"}}},
                       {"path": "", "type": "Spring", "index": 1, "enabled": true},
                       {"path": "Bed", "type": "Spring", "enabled": false, "fields": {"count": 8}},
                       {"path": "Bed", "type": "Spring", "fields": {"path": [{"ref": "Plain/Bed"}]}},
                       {"path": "Bed", "name": "Renamed", "active": false, "transform": {"scale": 3}}]},
        {"template": "Prefabs/Pad", "name": "Plain"}
    ]})");
    engine::World world;
    auto pad = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Pad");
    ASSERT_TRUE(pad);
    auto expected = FromFile(*pad);
    ASSERT_TRUE(world.LoadSceneNow("Two"));
    auto* moved = world.ActiveScene().Roots()[0].get();
    auto* plain = world.ActiveScene().Roots()[1].get();
    ASSERT_EQ(plain->Name(), "Plain");
    EXPECT_EQ(moved->GetComponent<Spring>()->partner.Get(), plain->GetComponent<Spring>());
    EXPECT_EQ(moved->FindChild("Renamed")->GetComponent<Spring>()->path[0].Get(), plain->FindChild("Bed"));
    // Pad's two Springs plus the one this placement adds.
    EXPECT_EQ(moved->Components().size(), 3u);
    EXPECT_TRUE(moved->Components()[1]->Enabled());
    EXPECT_FALSE(moved->FindChild("Renamed")->GetComponent<Spring>()->Enabled());
    EXPECT_EQ(moved->FindChild("Renamed")->GetComponent<Spring>()->count, 8);
    // The root's name starts every path ExpectSameTree compares, so the instance must be called
    // "Pad" again before it can match the file's tree.
    plain->SetName("Pad");
    ExpectSameTree(*plain, *expected);

    // What code does to a live instance stays with it too.
    plain->GetComponent<Spring>()->power = 99;
    plain->GetComponent<Spring>()->path.push_back(plain);
    plain->FindChild("Bed")->SetActive(false);
    plain->GetTransform().SetLocalPosition({7, 7, 7});
    plain->AddComponent<Spring>();
    // Taken after the scene's overrides and after the edits above, so a change that leaked into
    // the shared template would show here.
    auto* next = world.Instantiate(pad);
    ExpectSameTree(*next, *expected);
}

TEST_F(LoaderFixture, AReloadedTemplateBuildsItsNewContentAlsoInsideTheTemplatesThatHoldIt)
{
    content.Resource("Prefabs/Pad.json", PAD);
    content.Resource("Prefabs/Course.json", COURSE);
    engine::World world;
    auto course = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Course");
    auto pad = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Pad");
    // Both templates are instantiated before the file changes, so that there is something built
    // from the old content for the reload to replace.
    EXPECT_FLOAT_EQ(world.Instantiate(pad)->GetComponent<Spring>()->power, 2.0f);
    EXPECT_FLOAT_EQ(world.Instantiate(course)->FindChild("P1")->GetComponent<Spring>()->power, 2.0f);

    std::string changed = PAD;
    // Ten characters is the length of the searched text, and the new text is as long.
    changed.replace(changed.find("\"power\": 2"), 10, "\"power\": 3");
    content.Resource("Prefabs/Pad.json", changed);
    engine::Resources::ClearCache();  // what a hot reload does once the content checks out
    auto newPad = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Pad");
    EXPECT_FLOAT_EQ(world.Instantiate(newPad)->GetComponent<Spring>()->power, 3.0f);
    // A template still held from before the reload finds its nested template again, as a
    // build from its file does.
    auto* held = world.Instantiate(course);
    EXPECT_FLOAT_EQ(held->FindChild("P1")->GetComponent<Spring>()->power, 3.0f);
    // The held Course is compared with a fresh build of itself, which has to find the new Pad in
    // the same way.
    ExpectSameTree(*held, *FromFile(*course));
    auto newCourse = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Course");
    EXPECT_FLOAT_EQ(world.Instantiate(newCourse)->FindChild("P1")->GetComponent<Spring>()->power, 3.0f);
}

TEST_F(LoaderFixture, ContentErrorsOfATemplateAreToldOnceAndAgainAfterAReload)
{
    content.Resource("Prefabs/Faulty.json", "{\n  \"name\": \"Faulty\",\n  \"components\": [{\"type\": \"Spring\",\n"
                                            "    \"powr\": 3, \"count\": 4}]\n}");
    // Two placements in one holder, and two instances of the holder: the faulty content is used
    // four times and may be reported once.
    content.Resource("Prefabs/Holder.json",
                     R"({"name": "Holder", "children": [{"template": "Prefabs/Faulty"}, {"template": "Prefabs/Faulty"}]})");
    std::vector<std::string> lines;
    // The listener gets a view of the line, so the text is copied to be read later. Only errors
    // are kept, which makes the counts below independent of other messages.
    int id = engine::Log::AddListener([&](engine::ELogLevel level, std::string_view l) {
        if (level == engine::ELogLevel::ENGINE_ERROR) lines.emplace_back(l);
    });
    {
        engine::World world;
        auto holder = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Holder");
        auto* first = world.Instantiate(holder);
        auto* second = world.Instantiate(holder);
        ASSERT_TRUE(first && second);
        ASSERT_EQ(lines.size(), 1u);
        // rfind with start position 0 can match only at the beginning, so this asks whether the
        // message starts with the file and line.
        EXPECT_EQ(lines[0].rfind("Resources/Prefabs/Faulty.json:4:", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("unknown field \"powr\""), std::string::npos) << lines[0];
        // Built as far as it could be, alike every time.
        EXPECT_EQ(second->Child(1)->GetComponent<Spring>()->count, 4);
        ExpectSameTree(*first, *second);

        engine::Resources::ClearCache();
        world.Instantiate(engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Holder"));
        // One more report, not two, for the reloaded content: 1 + 1 = 2.
        EXPECT_EQ(lines.size(), 2u);
    }
    // The listener holds a reference to the local vector, so it is taken off before that vector
    // goes.
    engine::Log::RemoveListener(id);
}

// A scene loaded again is a copy of the first build while its file is unchanged, with its
// references between top-level objects inside the new objects; a changed file is built again.
TEST_F(LoaderFixture, ASceneLoadedAgainIsWhatItsFileSaysNow)
{
    content.Resource("Prefabs/Pad.json", PAD);
    const std::string scene = R"({"objects": [
        {"name": "Lead", "components": [{"type": "Spring", "target": {"ref": "Second/Bed"}, "partner": {"ref": "Second"}}]},
        {"template": "Prefabs/Pad", "name": "Second",
         "overrides": [{"path": "Bed", "type": "Spring", "fields": {"target": {"ref": "Lead"}, "count": 5}}]}
    ]})";
    content.Scene("Loop", scene);
    std::vector<std::string> errors;
    int id = engine::Log::AddListener([&](engine::ELogLevel level, std::string_view l) {
        if (level == engine::ELogLevel::ENGINE_ERROR) errors.emplace_back(l);
    });
    engine::World world;
    // Collected anew after each load, because a load replaces the root objects.
    auto roots = [&] {
        std::vector<engine::SceneObject*> out;
        for (auto& r : world.ActiveScene().Roots()) out.push_back(r.get());
        return out;
    };
    ASSERT_TRUE(world.LoadSceneNow("Loop"));
    auto first = roots();
    ASSERT_TRUE(world.LoadSceneNow("Loop"));
    auto second = roots();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second[0], first[0]);
    // References between roots are followed in both directions, so a copy that still led to the
    // first load's objects would fail on either side.
    EXPECT_EQ(second[0]->GetComponent<Spring>()->target.Get(), second[1]->FindChild("Bed"));
    EXPECT_EQ(second[0]->GetComponent<Spring>()->partner.Get(), second[1]->GetComponent<Spring>());
    EXPECT_EQ(second[1]->FindChild("Bed")->GetComponent<Spring>()->target.Get(), second[0]);
    EXPECT_EQ(second[1]->FindChild("Bed")->GetComponent<Spring>()->count, 5);

    // Edited between two loads (same length, so only the text tells), and broken.
    std::string edited = scene;
    // Ten characters replaced by ten: a check of the file's size alone would miss the change.
    edited.replace(edited.find("\"count\": 5"), 10, "\"count\": 6");
    content.Scene("Loop", edited);
    ASSERT_TRUE(world.LoadSceneNow("Loop"));
    EXPECT_EQ(roots()[1]->FindChild("Bed")->GetComponent<Spring>()->count, 6);
    EXPECT_TRUE(errors.empty());
    edited.replace(edited.find("\"count\": 6"), 10, "\"count\": \"x\"");
    content.Scene("Loop", edited);
    ASSERT_TRUE(world.LoadSceneNow("Loop"));
    // Loading the same broken text twice must give one error. The second load takes the copy of
    // the first build and does not report it again.
    ASSERT_TRUE(world.LoadSceneNow("Loop"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Scenes/Loop.json:4:", 0), 0u) << errors[0];
    engine::Log::RemoveListener(id);
}

// The reset path drops the prototypes with the types they were built from: a template held
// across it builds with the types registered afresh.
TEST_F(LoaderFixture, ATemplateHeldAcrossAResetBuildsWithTheNewTypes)
{
    content.Resource("Prefabs/Pad.json", PAD);
    auto pad = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Pad");
    {
        engine::World world;
        // Builds the prototype with the types registered in SetUp. The world ends with this block,
        // ahead of the reset.
        world.Instantiate(pad);
    }
    engine::ResetGlobalState();
    engine::InitCore(content.Root());
    // The reset drops the registered types, and with them the registration from SetUp; without a
    // new one the template's "Spring" would be unknown.
    engine::TypeRegistry::Instance().RegisterComponent<Spring>("Spring");
    engine::World world;
    auto* again = world.Instantiate(pad);
    ASSERT_NE(again, nullptr);
    ExpectSameTree(*again, *FromFile(*pad));
}

// A template keeps its file's text as loaded, and holds the parsed document only from its
// first build until its prototype is made; any build, the first or one after the prototype
// is gone, is the content the game loaded whatever the file says by then (a designer's edit
// the reload refused, a broken or missing file).
TEST_F(LoaderFixture, ATemplateBuildsTheContentItLoadedNotTheFileAsItIsNow)
{
    // Both temporaries hold the same text, so the position found in one is valid in the other. The
    // 7 marks content that must not turn up in any build below.
    const std::string changed = std::string(PAD).replace(std::string(PAD).find("\"power\": 2"), 10, "\"power\": 7");
    struct Case {
        const char* name;
        std::string fileLater;  // empty: the file is removed
    };
    // Two moments of change times three kinds of change: six rounds, each with its own trace name.
    for (bool beforeFirstBuild : {true, false}) {
        for (const Case& c : {Case{"edited", changed}, Case{"broken", "{\"name\": "}, Case{"removed", ""}}) {
            SCOPED_TRACE(std::string(c.name) + (beforeFirstBuild ? " before the first build" : " after it"));
            // The round before may have left the file edited, broken or removed, so it is written
            // again, and the cache cleared, before loading.
            content.Resource("Prefabs/Pad.json", PAD);
            engine::Resources::ClearCache();
            auto pad = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Pad");
            ASSERT_TRUE(pad);
            EXPECT_FALSE(pad->HoldsDoc()) << "a template not built yet keeps only its text";
            auto change = [&] {
                if (c.fileLater.empty()) std::filesystem::remove(content.Root() / "Resources/Prefabs/Pad.json");
                else content.Resource("Prefabs/Pad.json", c.fileLater);
            };
            // Here even the first build has to come from the text kept at load, as the file has
            // already changed.
            if (beforeFirstBuild) change();
            testing_support::LogRecorder log;
            engine::World world;
            auto* first = world.Instantiate(pad);
            ASSERT_NE(first, nullptr);
            // The loaded value, not the 7 of the edited file.
            EXPECT_EQ(first->GetComponent<Spring>()->power, 2);
            EXPECT_FALSE(pad->HoldsDoc());

            if (!beforeFirstBuild) change();
            // Makes the next Instantiate build again instead of copying. By now the file has
            // changed in both orders, so the build can agree with the first instance only if it
            // uses the kept text.
            engine::SceneLoader::ForgetPrototypes();
            auto* rebuilt = world.Instantiate(pad);
            ASSERT_NE(rebuilt, nullptr);
            ExpectSameTree(*rebuilt, *first);
            EXPECT_FALSE(pad->HoldsDoc());
            // A build that went back to a broken or missing file would have left an error here.
            EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
        }
    }
}

// Templates whose prototypes hold the last reference to another template with a prototype
// (a figure's look, a look's pool): dropping every prototype destroys those templates on the
// way, and must not reach them again afterwards, in whatever order it meets them.
TEST_F(LoaderFixture, PrototypesAreDroppedWhenTheyHoldTheLastReferenceToOtherTemplates)
{
    const int LINKS = 6;
    for (int i = 0; i < LINKS; ++i) {
        // Each file names the next as its "spawns" and the last one names none, which gives a
        // chain from Link0 to Link5. The count is the link's number and shows which one was built.
        const std::string next = i + 1 < LINKS ? ", \"spawns\": \"Prefabs/Link" + std::to_string(i + 1) + "\"" : "";
        content.Resource("Prefabs/Link" + std::to_string(i) + ".json",
                         "{\"name\": \"Link\", \"components\": [{\"type\": \"Spring\", \"count\": " + std::to_string(i) +
                             next + "}]}");
    }
    auto first = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Link0");
    ASSERT_TRUE(first);
    // Weak, so that watching the end of the chain does not keep it alive.
    std::weak_ptr<const engine::ObjectTemplate> last;
    {
        // The Springs in this world hold templates as well. The block ends the world first, so
        // that afterwards the prototypes alone hold the later links.
        engine::World world;
        std::shared_ptr<const engine::ObjectTemplate> link = first;
        for (int i = 0; i < LINKS; ++i) {
            auto* spring = world.Instantiate(link)->GetComponent<Spring>();  // each prototype built
            ASSERT_EQ(spring->count, i);
            // Set before moving on: after the loop it watches Link5, while link itself has become
            // null.
            last = link;
            link = spring->spawns;
        }
    }
    // Every prototype dropped: the links after the first go with them, which alone held them.
    engine::Resources::ClearCache();
    // The test still holds Link0, but not its prototype. Link5 can be gone only if the release ran
    // down the whole chain.
    EXPECT_TRUE(last.expired());
    engine::World world;
    // Walks the chain again from the held template: the dropped links have to be loaded and built
    // anew, with the same counts.
    std::shared_ptr<const engine::ObjectTemplate> link = first;
    for (int i = 0; i < LINKS; ++i) {
        auto* spring = world.Instantiate(link)->GetComponent<Spring>();
        EXPECT_EQ(spring->count, i);
        link = spring->spawns;
    }
}

struct ErrorCase {
    const char* name;
    const char* text;
    // Counted from 1, as in the message.
    int line;
    const char* expected;  // part of the message
};

class LoaderErrors : public LoaderFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LoaderErrors, NameTheFileTheLineAndWhatWasExpected)
{
    const ErrorCase& c = GetParam();
    // Every case is written under the same name. The case of a template inside itself depends on
    // it, since its text refers to "Prefabs/Broken".
    content.Resource("Prefabs/Broken.json", c.text);
    std::vector<std::string> lines;
    int id = engine::Log::AddListener([&](engine::ELogLevel level, std::string_view l) {
        if (level == engine::ELogLevel::ENGINE_ERROR) lines.emplace_back(l);
    });
    {
        engine::World world;
        auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Broken");
        // A syntax error leaves no template, so its message comes from the load; other faults show
        // up when the template is built. Both steps run, and the listener collects from either.
        if (tpl) world.Instantiate(tpl);
    }
    engine::Log::RemoveListener(id);
    // Stops here if nothing was reported, because the checks below read the first line. Only that
    // first error is compared; others may follow it.
    ASSERT_FALSE(lines.empty()) << c.name;
    std::string where = "Resources/Prefabs/Broken.json:" + std::to_string(c.line) + ":";
    EXPECT_EQ(lines[0].rfind(where, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderErrors,
    ::testing::Values(
        ErrorCase{"syntax", "{\n  \"name\": \"A\",\n  \"components\": [\n    {\"type\": \"Spring\",, }\n  ]\n}", 4,
                  "JSON syntax error"},
        ErrorCase{"unknown type", "{\n  \"name\": \"A\",\n  \"components\": [\n    {\"type\": \"Sprung\"}\n  ]\n}", 4,
                  "unknown component type \"Sprung\""},
        ErrorCase{"unknown field", "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n    \"powr\": 3}]\n}",
                  4, "unknown field \"powr\""},
        ErrorCase{"wrong type", "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n\n    \"count\": \"x\"}]\n}",
                  5, "expected an integer"},
        ErrorCase{"enumeration value past the last name",
                  "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n    \"kind\": 2}]\n}", 4,
                  "enumeration value 2 is out of range (0 to 1)"},
        ErrorCase{"negative enumeration value",
                  "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n    \"kind\": -1}]\n}", 4,
                  "enumeration value -1 is out of range"},
        ErrorCase{"wrong vector", "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n    \"offset\": [1, 2]}]\n}",
                  4, "expected a 3D vector"},
        ErrorCase{"broken reference",
                  "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n    \"target\": {\"ref\": \"A/Nope\"}}]\n}",
                  4, "no such object"},
        ErrorCase{"repeated key", "{\n  \"name\": \"A\",\n  \"components\": [],\n  \"name\": \"B\"\n}", 4,
                  "the key \"name\" appears twice in one object"},
        ErrorCase{"missing template", "{\n  \"name\": \"A\",\n  \"children\": [\n    {\"template\": \"Prefabs/Missing\"}]\n}", 4,
                  "template \"Prefabs/Missing\" not found"},
        ErrorCase{"template inside itself", "{\n  \"name\": \"A\",\n  \"children\": [\n    {\"template\": \"Prefabs/Broken\"}]\n}",
                  4, "templates nested too deeply at \"Prefabs/Broken\""}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so spaces are replaced. A new
        // case needs a unique name without other punctuation.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// Ten thousand objects each the only child of the one before: refused at once with the
// place it goes too deep, where the recursive loader used to overflow its stack and the
// line table to grow with the square of the depth.
TEST_F(LoaderFixture, DeepNestingIsRefusedWithThePlace)
{
    constexpr int DEPTH = 10000;
    std::string text = "{\"name\": \"Top\",\n";
    for (int i = 0; i < DEPTH; ++i) text += "\"children\": [{";
    text += "\"name\": \"Leaf\"";
    for (int i = 0; i < DEPTH; ++i) text += "}]";
    text += "}\n";
    content.Resource("Prefabs/Deep.json", text);
    std::string error;
    auto doc = engine::JsonDoc::Load((content.Root() / "Resources/Prefabs/Deep.json").string(),
                                     "Resources/Prefabs/Deep.json", error);
    EXPECT_FALSE(doc);
    EXPECT_EQ(error.rfind("Resources/Prefabs/Deep.json:2:", 0), 0u) << error.substr(0, 200);
    EXPECT_NE(error.find("nested deeper than 100 levels"), std::string::npos) << error.substr(0, 200);
    // The message must stay short, so it cannot carry the full path of a place nested this deep.
    EXPECT_LT(error.size(), 200u);

    // Just inside the limit still loads, and its lines are found.
    std::string ok = "[\n";
    for (size_t i = 1; i < engine::JsonDoc::MAX_DEPTH; ++i) ok += "[";
    ok += "\n7";
    for (size_t i = 0; i < engine::JsonDoc::MAX_DEPTH; ++i) ok += "]";
    doc = engine::JsonDoc::Parse(ok, "deep.json", error);
    ASSERT_TRUE(doc) << error;
    std::string pointer;
    for (size_t i = 0; i < engine::JsonDoc::MAX_DEPTH; ++i) pointer += "/0";
    EXPECT_EQ(doc->LineOf(pointer), 3);
    EXPECT_EQ(doc->LineOf("/0/0"), 2);
    EXPECT_EQ(doc->LineOf("/5"), 1);  // unknown: the nearest enclosing value
}

// The check a template's load makes accepts and refuses exactly what the full parse does, with
// the same error, and names the root object's keys (the loader refuses a data asset by them).
TEST(JsonDocCheck, AgreesWithTheParse)
{
    // The first text opens MAX_DEPTH + 1 arrays and is refused; the second opens exactly MAX_DEPTH
    // and closes them again, so the pair sits on both sides of the limit.
    std::string tooDeep, deepest = "[\n";
    for (size_t i = 0; i <= engine::JsonDoc::MAX_DEPTH; ++i) tooDeep += "[";
    for (size_t i = 1; i < engine::JsonDoc::MAX_DEPTH; ++i) deepest += "[";
    deepest += "7";
    for (size_t i = 0; i < engine::JsonDoc::MAX_DEPTH; ++i) deepest += "]";
    struct Case {
        const char* name;
        std::string text;
        // Left empty where the root is not an object, and unused where the text is refused.
        std::vector<std::string> rootKeys;
    };
    // The first case repeats "name" and "type" inside a child: the keys named must be the root's
    // alone, in the order of the text.
    const Case cases[] = {
        {"object", "{\"name\": \"A\", \"children\": [{\"name\": \"B\", \"type\": 1}], \"type\": \"X\"}",
         {"name", "children", "type"}},
        {"array", "[{\"type\": 1}, 2, \"three\", null, true, 4.5]", {}},
        {"number", "7", {}},
        {"deepest allowed", deepest, {}},
        {"repeated key", "{\n  \"name\": \"A\",\n  \"name\": \"B\"\n}", {}},
        {"repeated key inside", "{\"a\": [{\"b\": 1,\n \"b\": 2}]}", {}},
        {"syntax", "{\n  \"name\": \"A\",\n  \"tag\" 3\n}", {}},
        {"trailing text", "{\"name\": \"A\"} x", {}},
        {"too deep", tooDeep, {}},
        {"empty", "", {}},
        {"spaces only", "  \n ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string parseError, checkError;
        const auto doc = engine::JsonDoc::Parse(c.text, "case.json", parseError);
        const auto keys = engine::JsonDoc::Check(c.text, "case.json", checkError);
        // Both accept or both refuse. Stopping here keeps the later checks from comparing results
        // of different kinds.
        ASSERT_EQ(keys.has_value(), doc.has_value()) << parseError << " / " << checkError;
        EXPECT_EQ(checkError, parseError);
        if (keys) {
            EXPECT_EQ(*keys, c.rootKeys);
        }
    }
}

// Every kind of step a pointer takes: object keys (escaped ones too, and keys that are
// prefixes of one another), array places past the first, members of elements, and steps
// that lead nowhere, which stop at the nearest value found.
TEST(JsonDocLines, PointersFindTheLineOfTheirValue)
{
    const std::string text =
        "{\n"
        "  \"a\": 1,\n"
        "  \"ab\": [10,\n"
        "         11,\n"
        "         {\"x\": 12,\n"
        "          \"y\": [13]}],\n"
        "  \"a/b~c\": {\n"
        "    \"\": 14}\n"
        "}\n";
    std::string error;
    auto doc = engine::JsonDoc::Parse(text, "lines.json", error);
    ASSERT_TRUE(doc) << error;
    const std::pair<const char*, int> cases[] = {
        {"", 1},          {"/a", 2},      {"/ab", 3},          {"/ab/0", 3},     {"/ab/1", 4},
        {"/ab/2", 5},     {"/ab/2/x", 5}, {"/ab/2/y", 6},      {"/ab/2/y/0", 6}, {"/a~1b~0c", 7},
        {"/a~1b~0c/", 8}, {"/ab/3", 3},   {"/ab/01", 3},       {"/b", 1},        {"/ab/2/z/0", 5},
    };
    for (const auto& [pointer, line] : cases) EXPECT_EQ(doc->LineOf(pointer), line) << pointer;
}

TEST_F(LoaderFixture, ResourcePathsThatLeaveTheContentFolderAreRefused)
{
    std::vector<std::string> lines;
    int id = engine::Log::AddListener([&](engine::ELogLevel, std::string_view l) { lines.emplace_back(l); });
    // An absolute path, a step up at the start, steps up from inside a folder, and a backslash:
    // each form is refused by the path text, whether or not a file is there.
    for (const char* bad : {"/etc/passwd", "../secret", "Prefabs/../../x", "Prefabs\\x"}) {
        // Emptied for each path, so a message about one cannot stand in for a missing message
        // about the next.
        lines.clear();
        EXPECT_FALSE(engine::Resources::Load<engine::TextAsset>(bad)) << bad;
        ASSERT_FALSE(lines.empty()) << bad;
        EXPECT_NE(lines[0].find("refused"), std::string::npos) << lines[0];
    }
    engine::Log::RemoveListener(id);
}

TEST_F(LoaderFixture, LoadAllIsOrderedByPath)
{
    // Written with b before a, so a result in order of creation would fail.
    content.Resource("Tables/b.txt", "B");
    content.Resource("Tables/a.txt", "A");
    content.Resource("Tables/sub/c.txt", "C");
    auto all = engine::Resources::LoadAll<engine::TextAsset>("Tables");
    // Three, because the subfolder is searched as well; "sub/c.txt" sorts after "b.txt" and comes
    // last.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->text, "A");
    EXPECT_EQ(all[1]->text, "B");
    EXPECT_EQ(all[2]->text, "C");
}

}  // namespace
