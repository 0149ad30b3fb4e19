#pragma once
// A rig: the bones an animator drives and the named poses it can take. A data asset file
// ("type": "RigDescription") lists the bones by path under the animator's object, and the
// poses as per-bone local rotations (Euler degrees, [pitch, yaw, roll]) and, where wanted,
// local positions; a bone a pose does not mention keeps whatever it has:
//
//   {"type": "RigDescription",
//    "bones": ["Hips", "Hips/Spine", "Hips/Spine/Arm_L"],
//    "poses": [{"name": "Idle", "bones": [{"bone": "Hips/Spine", "rotation": [0, 0, 0]}]},
//              {"name": "Flip", "bones": [{"bone": "Hips", "rotation": [-40, 0, 0], "position": [0, 0.9, 0]},
//                                         {"bone": "Hips/Spine/Arm_L", "rotation": [0, 0, 150]}]}]}
//
// Unknown fields and values of the wrong type are load errors with the file and line (the
// rig is then not loaded); bones that do not exist under the object, and pose entries that
// name a bone the rig does not list, are reported by the animator that binds the rig.

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"

#include <string>
#include <vector>

namespace engine {

struct BonePose {
    std::string bone;
    OptionalField<Quat> rotation;
    OptionalField<Vec3> position;

    static void Describe(Fields<BonePose>& f);
};

struct RigPose {
    std::string name;
    std::vector<BonePose> bones;

    static void Describe(Fields<RigPose>& f);
};

class RigDescription : public Resource {
public:
    std::vector<std::string> bones;
    std::vector<RigPose> poses;

    static void Describe(Fields<RigDescription>& f);

    const RigPose* FindPose(const std::string& name) const;
    // "Resources/<path>.json", the way errors name the file.
    std::string DisplayName() const;
};

}  // namespace engine
