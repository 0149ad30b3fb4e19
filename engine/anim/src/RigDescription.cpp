/*
 * Lists the fields through which rigs, poses and bone poses are reflected, and finds a rig's poses
 * by name.
 */
#include "engine/anim/RigDescription.h"
#include "engine/core/ReflectJson.h"

namespace engine {

void BonePose::Describe(Fields<BonePose>& f)
{
    f.Field("bone", &BonePose::bone).Field("rotation", &BonePose::rotation).Field("position", &BonePose::position);
}

void RigPose::Describe(Fields<RigPose>& f) { f.Field("name", &RigPose::name).Field("bones", &RigPose::bones); }

void RigDescription::Describe(Fields<RigDescription>& f)
{
    f.Field("bones", &RigDescription::bones).Field("poses", &RigDescription::poses);
}

const RigPose* RigDescription::FindPose(const std::string& name) const
{
    // With duplicate names the first pose wins; the returned pointer refers into poses and lasts
    // no longer than that element.
    for (auto& p : poses)
        if (p.name == name) return &p;
    return nullptr;
}

std::string RigDescription::DisplayName() const
{
    // A path of "Rigs/Hero" shows as "Resources/Rigs/Hero.json".
    if (Path().empty()) return "<rig made in code>";
    return "Resources/" + Path() + ".json";
}

}  // namespace engine
