// Trigger pairs are tested for overlap only: a trigger reports entry exactly when the shapes
// overlap, just inside, just outside or deep inside, for the shape pairs that Bullet would
// otherwise send through its penetration-depth solver, and for the children of a compound.

#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

enum class EProbe { BOX, SPHERE, CAPSULE_X, COMPOUND };

struct OverlapCase {
    EProbe probe;
    float gap;  // from the probe's near face to the zone's side; negative overlaps
    bool enters;
};

class TriggerOverlapTest : public PhysicsTest {};

TEST_F(TriggerOverlapTest, ATriggerReportsExactlyTheShapesThatOverlap)
{
    const float ZONE_RADIUS = 0.5f;
    const float PROBE_HALF = 0.2f;
    // clang-format off
    const OverlapCase CASES[] = {
        {EProbe::BOX, 0.01f, false},      {EProbe::BOX, -0.01f, true},      {EProbe::BOX, -1.1f, true},
        {EProbe::SPHERE, 0.01f, false},   {EProbe::SPHERE, -0.01f, true},   {EProbe::SPHERE, -0.7f, true},
        {EProbe::CAPSULE_X, 0.01f, false}, {EProbe::CAPSULE_X, -0.01f, true}, {EProbe::CAPSULE_X, -0.9f, true},
        {EProbe::COMPOUND, 0.01f, false}, {EProbe::COMPOUND, -0.01f, true}, {EProbe::COMPOUND, -0.7f, true},
    };
    // clang-format on
    std::vector<std::string> zones, probes;
    int i = 0;
    for (const OverlapCase& c : CASES) {
        const float x = 10.0f * float(i);
        const std::string id = std::to_string(i++);
        SceneObject* zone = Make("Zone" + id, Vec3(x, 0, 0));
        Capsule(zone, ZONE_RADIUS, 3.0f, ECapsuleDirection::Y_AXIS, true);
        Record(zone);
        // The probe's centre sits PROBE_HALF beyond its near face.
        SceneObject* probe = Make("Probe" + id, Vec3(x + ZONE_RADIUS + c.gap + PROBE_HALF, 0, 0));
        switch (c.probe) {
            case EProbe::BOX: Box(probe, Vec3(2 * PROBE_HALF)); break;
            case EProbe::SPHERE: Sphere(probe, PROBE_HALF); break;
            case EProbe::CAPSULE_X:
                probe->GetTransform().SetPosition(Vec3(x + ZONE_RADIUS + c.gap + 0.5f, 0, 0));
                Capsule(probe, PROBE_HALF, 1.0f, ECapsuleDirection::X_AXIS);
                break;
            case EProbe::COMPOUND: {
                Sphere(probe, PROBE_HALF);
                SceneObject* far = Make("Far" + id, Vec3(x + ZONE_RADIUS + c.gap + 2.0f, 0, 0), probe);
                Sphere(far, PROBE_HALF);
                break;
            }
        }
        RigidBody* body = Body(probe, 1, false);
        body->SetKinematic(true);
        zones.push_back("Zone" + id);
        probes.push_back("Probe" + id);
    }
    Steps(1);
    for (size_t k = 0; k < zones.size(); ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        EXPECT_EQ(log.Count(zones[k] + " TriggerEnter " + probes[k]), CASES[k].enters ? 1 : 0) << log.All();
        EXPECT_EQ(log.Count(zones[k] + " TriggerEnter Far" + std::to_string(k)), 0) << log.All();
    }

    // Every probe carried off: the overlapping ones report their exit in the next step.
    log.lines.clear();
    for (const std::string& p : probes) {
        SceneObject* probe = world.Find(p);
        ASSERT_NE(probe, nullptr);
        probe->GetTransform().Translate(Vec3(0, 5, 0), ESpace::WORLD);
    }
    Steps(1);
    for (size_t k = 0; k < zones.size(); ++k)
        EXPECT_EQ(log.Count(zones[k] + " TriggerExit " + probes[k]), CASES[k].enters ? 1 : 0) << "case " << k;
}

}  // namespace
}  // namespace physics_test
