// An eleven-bone ragdoll, authored as a template of nested bones with cone-twist and hinge
// joints, must land in one piece.

#include "engine/physics/PhysicsFixture.h"

#include "engine/core/JsonDoc.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Resources.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"

#include <cmath>
#include <map>

namespace physics_test {
namespace {

// One row of the table below. A parent's row must come before its children's, because both the
// paths and the nesting in RagdollTemplate depend on that order.
struct Bone {
    const char* name;
    const char* parent;  // nullptr: child of the template root
    Vec3 position;       // relative to the parent bone
    // Anything but "box" and "sphere" is built as a capsule, and only "capsuleX" lies along X.
    const char* shape;   // "box", "sphere", "capsuleX", "capsuleY"
    Vec3 size;           // box size, or (radius, height, -)
    float mass;
    const char* joint;  // "cone", "hinge" or nullptr
    // Offset from the bone's own centre to the pivot. ShinL sits 0.45 below ThighL and its anchor
    // is 0.225 up, so the knee is 0.225 below the thigh's centre, halfway between the two.
    Vec3 anchor;
    Vec3 axis;
    // A hinge ignores the third number. The elbows share an axis but bend opposite ways, hence 0
    // to 130 on the left and -130 to 0 on the right.
    Vec3 limits;  // cone: swing1, swing2, twist; hinge: min, max
};

// clang-format off
const Bone BONES[] = {
    {"Pelvis", nullptr, {0, 1.0f, 0}, "box", {0.34f, 0.2f, 0.2f}, 10, nullptr, {}, {}, {}},
    {"Spine", "Pelvis", {0, 0.3f, 0}, "box", {0.32f, 0.36f, 0.2f}, 10, "cone", {0, -0.15f, 0}, {0, 1, 0}, {30, 30, 20}},
    {"Head", "Spine", {0, 0.33f, 0}, "sphere", {0.11f, 0, 0}, 4, "cone", {0, -0.13f, 0}, {0, 1, 0}, {40, 40, 30}},
    {"UpperArmL", "Spine", {-0.3f, 0.12f, 0}, "capsuleX", {0.05f, 0.3f, 0}, 2, "cone", {0.15f, 0, 0}, {1, 0, 0}, {60, 60, 30}},
    {"LowerArmL", "UpperArmL", {-0.29f, 0, 0}, "capsuleX", {0.045f, 0.28f, 0}, 1.5f, "hinge", {0.145f, 0, 0}, {0, 1, 0}, {0, 130, 0}},
    {"UpperArmR", "Spine", {0.3f, 0.12f, 0}, "capsuleX", {0.05f, 0.3f, 0}, 2, "cone", {-0.15f, 0, 0}, {1, 0, 0}, {60, 60, 30}},
    {"LowerArmR", "UpperArmR", {0.29f, 0, 0}, "capsuleX", {0.045f, 0.28f, 0}, 1.5f, "hinge", {-0.145f, 0, 0}, {0, 1, 0}, {-130, 0, 0}},
    {"ThighL", "Pelvis", {-0.1f, -0.3f, 0}, "capsuleY", {0.07f, 0.45f, 0}, 6, "cone", {0, 0.22f, 0}, {0, 1, 0}, {45, 30, 15}},
    {"ShinL", "ThighL", {0, -0.45f, 0}, "capsuleY", {0.06f, 0.45f, 0}, 4, "hinge", {0, 0.225f, 0}, {1, 0, 0}, {-130, 0, 0}},
    {"ThighR", "Pelvis", {0.1f, -0.3f, 0}, "capsuleY", {0.07f, 0.45f, 0}, 6, "cone", {0, 0.22f, 0}, {0, 1, 0}, {45, 30, 15}},
    {"ShinR", "ThighR", {0, -0.45f, 0}, "capsuleY", {0.06f, 0.45f, 0}, 4, "hinge", {0, 0.225f, 0}, {1, 0, 0}, {-130, 0, 0}},
};
// clang-format on

Json Arr(const Vec3& v)
{
    return Json::array({v.x, v.y, v.z});
}

// The template: Ragdoll/Pelvis/..., each bone a body with one collider and, except the
// pelvis, a joint to its parent bone.
std::string RagdollTemplate()
{
    // Full path of each bone by name, such as "Ragdoll/Pelvis/Spine/Head"; joints refer to their
    // connected body by it.
    std::map<std::string, std::string> path;
    std::map<std::string, Json> bones;
    for (const Bone& b : BONES) {
        // The parent's path must be there already: operator[] would quietly add an empty one for a
        // parent listed later, and the joint's reference would then lack its beginning.
        path[b.name] = (b.parent ? path[b.parent] : std::string("Ragdoll")) + "/" + b.name;
        Json comps = Json::array();
        comps.push_back({{"type", "RigidBody"}, {"mass", b.mass}});
        std::string shape = b.shape;
        if (shape == "box")
            comps.push_back({{"type", "BoxCollider"}, {"size", Arr(b.size)}});
        else if (shape == "sphere")
            comps.push_back({{"type", "SphereCollider"}, {"radius", b.size.x}});
        else
            comps.push_back({{"type", "CapsuleCollider"},
                             {"radius", b.size.x},
                             {"height", b.size.y},
                             {"direction", shape == "capsuleX" ? "X" : "Y"}});
        if (b.joint) {
            Json j = {{"connectedBody", {{"ref", path[b.parent]}}}, {"anchor", Arr(b.anchor)}, {"axis", Arr(b.axis)}};
            if (std::string(b.joint) == "cone") {
                j["type"] = "ConeTwistJoint";
                j["swing1Limit"] = b.limits.x;
                j["swing2Limit"] = b.limits.y;
                j["twistLimit"] = b.limits.z;
            } else {
                j["type"] = "HingeJoint";
                j["useLimits"] = true;
                j["minLimit"] = b.limits.x;
                j["maxLimit"] = b.limits.y;
            }
            comps.push_back(j);
        }
        // The children start as an empty array and not as null, because the insert below works
        // only on arrays.
        bones[b.name] = {{"name", b.name},
                         {"transform", {{"position", Arr(b.position)}}},
                         {"components", comps},
                         {"children", Json::array()}};
    }
    // Nest children under parents, deepest first.
    for (auto it = std::rbegin(BONES); it != std::rend(BONES); ++it)
        if (it->parent) {
            // The insert copies the child's node, so the child must already hold its own children.
            // Walking the table backwards ensures it: ShinR goes into ThighR before ThighR goes
            // into Pelvis. Inserting at the front undoes the reversal, so Spine ends up with Head,
            // UpperArmL, UpperArmR as in the table.
            auto& kids = bones[it->parent]["children"];
            kids.insert(kids.begin(), bones[it->name]);
        }
    // By now the pelvis holds all the other bones. The root itself has no body, which is why the
    // test follows the pelvis and not the root.
    Json root = {{"name", "Ragdoll"}, {"children", Json::array({bones["Pelvis"]})}};
    return root.dump(2);
}

class RagdollTest : public PhysicsTest {};

TEST_F(RagdollTest, DroppedFromFiveMetresItStaysAssembled)
{
    std::vector<std::string> errors;
    // Collects errors logged while the template is loaded and instantiated, so a bad reference or
    // field that is only logged still fails the test.
    int listener = Log::AddListener([&](ELogLevel level, std::string_view line) {
        if (level == ELogLevel::ENGINE_ERROR) errors.emplace_back(line);
    });
    content.Resource("Prefabs/Ragdoll.json", RagdollTemplate());
    // The box is 1 m high and centred at -0.5, so the ground's surface is y = 0, which the height
    // checks at the end rely on.
    SceneObject* ground = Make("Ground", Vec3(0, -0.5f, 0));
    Box(ground, Vec3(20, 1, 20));

    // Loaded by its name without the .json it was written under.
    auto tpl = Resources::Load<ObjectTemplate>("Prefabs/Ragdoll");
    ASSERT_TRUE(tpl);
    // Tipped a little so it does not land balanced on its feet.
    SceneObject* ragdoll = world.Instantiate(*tpl, Vec3(0, 5, 0), AngleAxis(25, Vec3(1, 0, 0.3f)));
    ASSERT_NE(ragdoll, nullptr);
    Log::RemoveListener(listener);
    ASSERT_TRUE(errors.empty()) << errors.front();

    auto joints = ragdoll->GetComponentsInChildren<Joint>();
    // Eleven bones, each but the pelvis with one joint.
    ASSERT_EQ(joints.size(), 10u);
    ASSERT_EQ(ragdoll->GetComponentsInChildren<RigidBody>().size(), 11u);
    Steps(1);
    EXPECT_EQ(Physics().ActiveJointCount(), 10);
    // After a single step of free fall nothing has pulled at the joints, so both sides must still
    // give the same pivot to within 0.1 mm. A larger gap means that the anchors were set up
    // wrongly.
    for (Joint* j : joints) EXPECT_LT(glm::distance(j->WorldAnchor(), j->ConnectedWorldAnchor()), 1e-4f);

    SceneObject* pelvis = ragdoll->FindChild("Pelvis");
    float startHeight = pelvis->GetTransform().Position().y;
    // Only recorded, not judged: the impact may open the joints for a moment. The name says fall,
    // but the loop covers the landing and the settling too.
    float worstDuringFall = 0;
    // These 249 steps and the one above make 250, the five seconds of the property recorded below,
    // at 0.02 s a step.
    for (int step = 1; step < 250; ++step) {
        Steps(1);
        for (Joint* j : joints)
            worstDuringFall = std::max(worstDuringFall, glm::distance(j->WorldAnchor(), j->ConnectedWorldAnchor()));
    }
    float worstAtEnd = 0;
    for (Joint* j : joints) {
        SCOPED_TRACE(j->GetSceneObject().Name());
        Vec3 a = j->WorldAnchor();
        worstAtEnd = std::max(worstAtEnd, glm::distance(a, j->ConnectedWorldAnchor()));
        // std::max(worst, NaN) returns worst, so a joint that blew up would not show in the
        // recorded gap; this stops the test at it instead.
        ASSERT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z));
        // Once the ragdoll has settled, 5 cm is the most a joint may stand open.
        EXPECT_LT(glm::distance(a, j->ConnectedWorldAnchor()), 0.05f);
        EXPECT_GT(a.y, -0.05f) << "above the ground";
    }
    // Upright, the shins reach 0.3 + 0.45 + 0.225 = 0.975 m below the pelvis's centre, so a height
    // under 0.6 shows that the ragdoll has collapsed and is not standing on stiff legs.
    EXPECT_LT(pelvis->GetTransform().Position().y, 0.6f) << "fell from " << startHeight;
    EXPECT_EQ(ragdoll->FindChild("Pelvis/Spine/Head")->Parent()->Name(), "Spine") << "bones keep their parents";
    // Both gaps go into the test report as properties, where a slow worsening can be seen before
    // the limit above is reached.
    RecordProperty("worstJointGapDuringFall", std::to_string(worstDuringFall));
    RecordProperty("worstJointGapAfterFiveSeconds", std::to_string(worstAtEnd));
}

}  // namespace
}  // namespace physics_test
