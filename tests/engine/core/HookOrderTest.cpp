// Hook order, deferred destruction, references and persistence across scene loads.

#include "support/TempContent.h"

#include "engine/core/ReflectJson.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Entries read "label.Hook" and stand in the order the hooks ran, so comparing the whole vector
// checks order as well as presence. Tests clear it between steps, so that a comparison covers one
// load or one frame.
std::vector<std::string> g_Log;

// Records every hook with its object's name.
class Recorder : public engine::Component {
public:
    std::string label;
    // Set by a test from code. Together with the next flag it makes one Update create one object,
    // since without the latch another would appear in every later frame.
    bool spawnChildInUpdate = false;
    bool spawned = false;
    // The label is the one member a scene file can set; the two flags are left undescribed.
    static void Describe(engine::Fields<Recorder>& f) { f.Field("label", &Recorder::label); }

    // AddComponent runs Awake and OnEnable before it returns, so a label assigned from code comes
    // too late for them. With the label still empty these hooks are logged as "late.Awake" and
    // "late.OnEnable", whatever label follows.
    void Note(const char* hook) { g_Log.push_back((label.empty() ? "late" : label) + "." + hook); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override
    {
        Note("Update");
        if (spawnChildInUpdate && !spawned) {
            spawned = true;
            auto* o = engine::World::Current().CreateObject("late");
            auto* r = o->AddComponent<Recorder>();
            // The fallback in Note is the same word, so the entries before and after this
            // assignment carry one label and can be searched for together.
            r->label = "late";
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Log.clear();
        // Scene files name the component by this string in "type", so it has to be registered
        // before a test loads a scene.
        engine::TypeRegistry::Instance().RegisterComponent<Recorder>("Recorder");
    }
    testing_support::TempContent content;
};

TEST_F(CoreFixture, HooksRunInFileOrderAndFrameOrderOverTwoFrames)
{
    // Two roots, the first with a child. The expected lists below therefore tell depth-first file
    // order (a, a1, b) from an order by level (a, b, a1).
    content.Scene("S", R"({"objects": [
        {"name": "a", "components": [{"type": "Recorder", "label": "a"}],
         "children": [{"name": "a1", "components": [{"type": "Recorder", "label": "a1"}]}]},
        {"name": "b", "components": [{"type": "Recorder", "label": "b"}]}
    ]})");
    engine::World world;
    ASSERT_TRUE(world.LoadSceneNow("S"));
    // Awake and OnEnable come as a pair per object, instead of all Awakes first. They run inside
    // LoadSceneNow, before any frame.
    std::vector<std::string> creation = {"a.Awake", "a.OnEnable", "a1.Awake", "a1.OnEnable", "b.Awake", "b.OnEnable"};
    EXPECT_EQ(g_Log, creation);

    g_Log.clear();
    // 1/60 s is less than one fixed step of 0.02 s: the first frame runs none, the second one.
    world.RunHeadlessFrame();
    // Each phase goes through all objects before the next phase begins: three Starts, then three
    // Updates, then three LateUpdates.
    std::vector<std::string> frame1 = {"a.Start", "a1.Start", "b.Start", "a.Update", "a1.Update", "b.Update",
                                       "a.LateUpdate", "a1.LateUpdate", "b.LateUpdate"};
    EXPECT_EQ(g_Log, frame1);

    g_Log.clear();
    world.RunHeadlessFrame();
    // Two frames add up to 2/60 = 0.033 s, which holds one fixed step of 0.02 s and leaves about
    // 0.013 s. FixedUpdate comes ahead of Update, and Start is absent because it ran in the first
    // frame.
    std::vector<std::string> frame2 = {"a.FixedUpdate", "a1.FixedUpdate", "b.FixedUpdate", "a.Update", "a1.Update",
                                       "b.Update", "a.LateUpdate", "a1.LateUpdate", "b.LateUpdate"};
    EXPECT_EQ(g_Log, frame2);
}

TEST_F(CoreFixture, ObjectCreatedDuringAFrameAwakesAtOnceAndStartsNextFrame)
{
    engine::World world;
    auto* host = world.CreateObject("host")->AddComponent<Recorder>();
    host->label = "host";
    // This frame gets the host's own Start out of the way before the frame under test.
    world.RunHeadlessFrame();
    g_Log.clear();
    // Frame in which "late" is created: it gets Awake/OnEnable, but no Update or LateUpdate.
    host->spawnChildInUpdate = true;
    world.RunHeadlessFrame();
    // No capture is needed, because g_Log has namespace scope; each call therefore searches the
    // log as it is at that moment.
    auto has = [](const std::string& s) { return std::find(g_Log.begin(), g_Log.end(), s) != g_Log.end(); };
    EXPECT_TRUE(has("late.OnEnable"));
    EXPECT_FALSE(has("late.Update"));
    EXPECT_FALSE(has("late.LateUpdate"));
    g_Log.clear();
    world.RunHeadlessFrame();
    EXPECT_TRUE(has("late.Start"));
    EXPECT_TRUE(has("late.Update"));
    // Finding both entries is not enough: Start has to stand before Update within the same frame's
    // log.
    auto start = std::find(g_Log.begin(), g_Log.end(), "late.Start");
    auto update = std::find(g_Log.begin(), g_Log.end(), "late.Update");
    EXPECT_LT(start, update);
}

TEST_F(CoreFixture, DestructionWaitsForTheEndOfTheFrameThenReferencesReadEmpty)
{
    engine::World world;
    auto* obj = world.CreateObject("victim");
    auto* rec = obj->AddComponent<Recorder>();
    rec->label = "v";
    auto* child = world.CreateObject("kid", obj);
    // References are taken before the request, so they can show both states: still set after
    // Destroy, empty once the frame has ended. The child is never destroyed by name; it goes with
    // its parent.
    engine::Ref<engine::SceneObject> objRef(obj), childRef(child);
    engine::Ref<Recorder> recRef(rec);

    // Destroy marks the object and leaves it in place. IsDestroying and the lookups change at
    // once, while the removal waits for the end of the next frame run.
    world.Destroy(obj);
    EXPECT_TRUE(objRef) << "still there until the end of the frame";
    EXPECT_TRUE(obj->IsDestroying());
    EXPECT_EQ(world.Find("victim"), nullptr) << "a destroyed object is not found any more";
    // After this call obj, rec and child point at destroyed objects, so the checks below read the
    // references and the log instead.
    world.RunHeadlessFrame();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(recRef.Get(), nullptr);
    auto disable = std::find(g_Log.begin(), g_Log.end(), "v.OnDisable");
    auto destroy = std::find(g_Log.begin(), g_Log.end(), "v.OnDestroy");
    ASSERT_NE(disable, g_Log.end());
    // Without this check a missing OnDestroy would leave its iterator at end(), and the order
    // comparison below would still pass.
    ASSERT_NE(destroy, g_Log.end());
    EXPECT_LT(disable, destroy);
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "v.Update"), 1) << "it still took part in its last frame";
}

TEST_F(CoreFixture, ObjectsMarkedToSurviveStayOnceAcrossTwoLoads)
{
    content.Scene("S", R"({"objects": [
        {"name": "keeper", "components": [{"type": "Recorder", "label": "k"}]},
        {"name": "plain"}
    ]})");
    engine::World world;
    ASSERT_TRUE(world.LoadSceneNow("S"));
    // The keeper moves to the persistent scene, which a load does not clear; "plain" stays in the
    // active scene and goes with it.
    world.DontDestroyOnLoad(world.Find("keeper"));
    engine::Ref<engine::SceneObject> plainRef(world.Find("plain"));
    // LoadScene only asks for the load, unlike LoadSceneNow; the frame run next carries it out.
    world.LoadScene("S");
    world.RunHeadlessFrame();
    EXPECT_FALSE(plainRef);
    world.LoadScene("S");
    world.RunHeadlessFrame();
    // Each load replaces the active scene's objects. After two loads there is the persistent
    // keeper, one keeper from the latest load and one "plain"; copies from the load between are
    // gone.
    int keepers = 0, plains = 0;
    world.ForEachObject([&](engine::SceneObject& o) {
        keepers += o.Name() == "keeper";
        plains += o.Name() == "plain";
    });
    // The persistent keeper plus the new scene's own copy of it (which a singleton would remove).
    EXPECT_EQ(keepers, 2);
    EXPECT_EQ(plains, 1);
    // The copies the later loads made stayed in the active scene and did not pile up beside the
    // persistent one.
    EXPECT_TRUE(world.PersistentScene().RootCount() == 1);
}

TEST_F(CoreFixture, DeactivationRunsDisableAndReactivationEnable)
{
    engine::World world;
    auto* parent = world.CreateObject("p");
    auto* child = world.CreateObject("c", parent);
    auto* rec = child->AddComponent<Recorder>();
    rec->label = "c";
    // Drops the Awake and OnEnable that AddComponent has just logged, so the exact comparison
    // below sees the two switches alone.
    g_Log.clear();
    // Switching the parent off changes the child's state in the hierarchy but not its own flag.
    // That kept flag is why switching the parent on again brings the child back.
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    parent->SetActive(true);
    // Full equality also shows that reactivation does not run Awake a second time.
    std::vector<std::string> expected = {"c.OnDisable", "c.OnEnable"};
    EXPECT_EQ(g_Log, expected);
}

TEST_F(CoreFixture, FindingIsStableAndSkipsInactiveObjects)
{
    // The inactive object comes first in the file, so a search that did not skip it would return
    // "x" instead of "y".
    content.Scene("S", R"({"objects": [
        {"name": "x", "tag": "T", "active": false},
        {"name": "y", "tag": "T", "children": [{"name": "z", "tag": "T"}]}
    ]})");
    engine::World world;
    ASSERT_TRUE(world.LoadSceneNow("S"));
    ASSERT_NE(world.FindWithTag("T"), nullptr);
    EXPECT_EQ(world.FindWithTag("T")->Name(), "y");
    // Three objects carry the tag. The inactive "x" is left out and the nested "z" follows its
    // parent "y", which gives two in file order.
    auto all = world.FindAllWithTag("T");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->Name(), "z");
    EXPECT_EQ(world.Find("x"), nullptr);
}

// Runs a test's own code in OnDestroy.
class Probe : public engine::Component {
public:
    // May be left empty, in which case the hook only logs. The callback gets the component itself,
    // so it can reach its object while that object is going.
    std::function<void(Probe&)> onDestroy;
    void OnDestroy() override
    {
        // Logged under the object's name, with no label to set, and before the callback, so
        // entries caused by the callback come after this one.
        g_Log.push_back(GetSceneObject().Name() + ".OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
};

Recorder* AddRecorder(engine::SceneObject* o, const char* label)
{
    auto* r = o->AddComponent<Recorder>();
    // Hooks that ran inside AddComponent have already been logged under the fallback label; later
    // ones use this one.
    r->label = label;
    return r;
}

// Whatever is under an object whose destruction was requested is gone for the rest of the
// frame: the children it had, and those that join it afterwards (created under it, moved
// under it, or given a component).
TEST_F(CoreFixture, EverythingUnderADestroyedObjectIsGoneForTheRestOfTheFrame)
{
    // Each make function runs after the parent's destruction was requested and returns the object
    // that must count as gone.
    struct Case {
        const char* name;
        std::function<engine::SceneObject*(engine::World&, engine::SceneObject* parent)> make;
    };
    const std::vector<Case> cases = {
        {"child it had", [](engine::World&, engine::SceneObject* p) { return p->FindChild("kid"); }},
        {"child created after",
         [](engine::World& w, engine::SceneObject* p) {
             auto* o = w.CreateObject("late", p);
             AddRecorder(o, "late");
             return o;
         }},
        {"object moved under it",
         [](engine::World& w, engine::SceneObject* p) {
             // Created as a live root, so it wakes normally. The tag lets the FindWithTag check
             // below cover this object as well as the kid.
             auto* o = w.CreateObject("moved");
             o->SetTag("Kid");
             AddRecorder(o, "moved");
             g_Log.clear();  // it woke before it moved
             o->SetParent(p);
             return o;
         }},
        {"component added after",
         [](engine::World&, engine::SceneObject* p) {
             auto* o = p->FindChild("kid");
             // This case gives the GetComponent<Probe> check below something to refuse: a
             // component added to an object already on its way out.
             o->AddComponent<Probe>();
             return o;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        auto* parent = world.CreateObject("parent");
        auto* kid = world.CreateObject("kid", parent);
        kid->SetTag("Kid");
        AddRecorder(kid, "kid");
        world.Destroy(parent);
        // The kid woke while its parent was alive; clearing here makes any later Awake entry the
        // fault of the case.
        g_Log.clear();
        engine::SceneObject* o = c.make(world, parent);
        engine::Ref<engine::SceneObject> ref(o);
        EXPECT_TRUE(o->IsDestroying());
        EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
        EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
        EXPECT_EQ(world.Find(o->Name()), nullptr);
        EXPECT_EQ(world.FindWithTag("Kid"), nullptr);
        EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
        EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), nullptr);
        // Searches for the hook name alone, because a Recorder waking inside AddComponent would
        // not be logged under its later label.
        for (auto& line : g_Log) EXPECT_EQ(line.find("Awake"), std::string::npos) << line << ": it never wakes";
        world.RunHeadlessFrame();
        EXPECT_FALSE(ref);
    }
}

// A scene unload destroys objects without a request first; a parent's OnDestroy still finds
// none of its children alive.
TEST_F(CoreFixture, DuringASceneUnloadAParentsOnDestroySeesItsChildrenGoing)
{
    content.Scene("Empty", R"({"objects": []})");
    engine::World world;
    auto* parent = world.CreateObject("parent");
    auto* kid = world.CreateObject("kid", parent);
    AddRecorder(kid, "kid");
    // Each flag starts at the opposite of what is expected, so the test also fails if the callback
    // never runs.
    bool kidGoing = false, kidFound = true, recorderFound = true;
    parent->AddComponent<Probe>()->onDestroy = [&](Probe& p) {
        // The parent can still reach its child by name, marked as going, while the world's own
        // searches no longer return it.
        auto* k = p.GetSceneObject().FindChild("kid");
        kidGoing = k && k->IsDestroying();
        kidFound = engine::World::Current().Find("kid") != nullptr;
        recorderFound = engine::World::Current().FindObjectOfType<Recorder>() != nullptr;
    };
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
    EXPECT_TRUE(kidGoing);
    EXPECT_FALSE(kidFound);
    EXPECT_FALSE(recorderFound);
}

// Destroy called from OnDestroy: another object (and what its own OnDestroy destroys in turn)
// goes at the same end of frame; the object itself, its children and its parent are safe to
// name; every OnDestroy runs once.
TEST_F(CoreFixture, DestroyRequestedInsideOnDestroyIsDoneAtTheSameEndOfFrame)
{
    engine::World world;
    auto* top = world.CreateObject("top");
    auto* a = world.CreateObject("a", top);
    auto* kid = world.CreateObject("kid", a);
    auto* b = world.CreateObject("b");
    auto* c = world.CreateObject("c");
    kid->AddComponent<Probe>();
    top->AddComponent<Probe>();
    c->AddComponent<Probe>();
    // Second link of the chain: a's callback destroys b, and b's destroys c, all within one end of
    // frame.
    b->AddComponent<Probe>()->onDestroy = [c](Probe&) { engine::World::Current().Destroy(c); };
    // Requests destruction of its own object, its own component, a child already going, an
    // unrelated object and its own parent, which covers the relations a caller can have to its
    // target.
    a->AddComponent<Probe>()->onDestroy = [b, kid, top](Probe& self) {
        auto& w = engine::World::Current();
        w.Destroy(&self.GetSceneObject());
        w.Destroy(&self);
        w.Destroy(kid);
        w.Destroy(b);
        w.Destroy(top);
        // Hung under the dying object from its own OnDestroy: never wakes, goes with it.
        AddRecorder(w.CreateObject("spawned", &self.GetSceneObject()), "spawned");
    };
    engine::Ref<engine::SceneObject> refs[] = {top, a, kid, b, c};
    // Only "a" is requested from outside. "kid" goes as its child; "top", "b" and "c" go through
    // the callbacks during the frame.
    world.Destroy(a);
    g_Log.clear();
    world.RunHeadlessFrame();
    for (auto& r : refs) EXPECT_FALSE(r);
    // "kid" is reached twice, through its parent and by name, and "a" asks for itself again; a
    // count of 1 shows that repeated requests are absorbed.
    for (const char* name : {"top", "a", "kid", "b", "c"})
        EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), std::string(name) + ".OnDestroy"), 1) << name;
    for (auto& line : g_Log) EXPECT_EQ(line.rfind("spawned", 0), std::string::npos) << line;
    // Also accounts for "spawned", which no reference watches: an object left over from the
    // callback would be counted here.
    int left = 0;
    world.ForEachObject([&](engine::SceneObject&) { ++left; });
    EXPECT_EQ(left, 0);
}

}  // namespace
