#pragma once
// Drives a rig's bones between named poses. SetTrigger(name) asks for the pose of that
// name; the animator takes the last trigger set when it next steps (once a frame, after the
// timed sequences, before the after-frame hooks) and blends every bone the pose names from
// where it is to the pose over blendTime seconds of game time. ResetTrigger withdraws a
// trigger that has not been taken yet. Play(name) jumps to a pose at once.
//
// With loopPoses set, the animator keeps moving: once a pose is reached and no trigger
// waits, it blends on to the next pose of the list, round and round (a cheer, a dance).
//
// A disabled animator leaves the bones alone, so a ragdoll can take them over; enabled
// again, it blends from wherever the bones are back to its current pose.
//
// With posesWhenRead set, the animator keeps its clock every frame but writes the bones only
// when something is about to read them: before a frame is drawn (PoseAnimatedBones), when a
// blend starts (it starts from the bones), when it is switched off (a ragdoll takes over from
// the exact pose) and on PoseBones(). The bones then hold exactly what posing every frame
// would have left, since a blend's pose depends only on where it started, where it goes and
// how far it has come. For figures whose bones only the picture reads (a cheering crowd) a
// headless run then never poses them.
//
// Such an animator does not even step every frame: the animation system keeps the frame
// times it has not taken, and the animator takes them, one Advance per frame as it would
// have, when anything looks at it (the picture before a frame, a trigger, a query of its
// pose or blend, being switched off) or when the kept times grow long. Its bones and its
// state are then what stepping every frame would have left; a figure that is destroyed
// unseen never takes them.
//
// A look (a template of the bones' meshes, its objects named as the bones) is put on the
// bones the first time a picture is made of them (PoseAnimatedBones) or on Dress(): figures
// that only the picture needs to see whole (a crowd) then carry no meshes in a run that draws
// nothing, and pay for them only where they are drawn.
//
// Binding happens on creation (or SetRig): each bone path is looked up under the
// animator's object. A bone that is not there, a pose entry naming a bone outside the
// rig, or an unknown pose is reported once with the rig file and the entry, and the
// animator goes on with the rest.

#include "engine/anim/RigDescription.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class ObjectTemplate;
class SceneObject;
class World;

class Animator : public Component {
public:
    std::shared_ptr<const RigDescription> rig;
    float blendTime = 0.15f;
    std::string defaultPose;  // taken at once on creation when set
    std::vector<std::string> loopPoses;
    bool posesWhenRead = false;
    // Put on the bones by Dress(), and by the first picture made of them.
    std::shared_ptr<const ObjectTemplate> look;

    // Frames a posesWhenRead animator goes unseen at most before it takes their steps.
    static constexpr size_t MAX_UNSEEN_STEPS = 1024;

    static void Describe(Fields<Animator>& f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetRig(std::shared_ptr<const RigDescription> newRig);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void Play(const std::string& poseName);
    void CrossFade(const std::string& poseName, float seconds);

    // The pose reached or being blended to; empty before the first one.
    const std::string& CurrentPoseName() const;
    bool IsBlending() const;
    // 0 at the start of a blend, 1 when the pose is reached.
    float BlendProgress() const;
    bool HasPose(const std::string& name) const;
    // Bones of the rig that were found under the object.
    size_t BoundBoneCount() const;

    // One step of game time: takes a pending trigger, then moves the blend on.
    void Advance(float dt);
    // Writes a pose held back by posesWhenRead into the bones (nothing when none is).
    void PoseBones();
    // Puts the look on the bones if it is not on them yet.
    void Dress();
    bool IsDressed() const { return m_Dressed; }

private:
    friend class AnimationSystem;
    // A posesWhenRead animator takes the frame steps it has not taken yet.
    void CatchUp() const;
    void WritePendingPose();

    struct BoundBone {
        std::string path;
        Ref<SceneObject> object;
    };
    struct Target {
        size_t bone = 0;
        bool hasRotation = false;
        Quat rotation{1, 0, 0, 0};
        bool hasPosition = false;
        Vec3 position{0.0f};
    };
    struct BoundPose {
        std::string name;
        std::vector<Target> targets;
    };
    struct Start {
        Quat rotation{1, 0, 0, 0};
        Vec3 position{0.0f};
    };

    void Bind();
    // The poses of the rig bound to the bones; every pose error is reported. errors counts them.
    std::vector<BoundPose> BindPoses(size_t& errors) const;
    const std::vector<BoundPose>& Poses() const;
    int FindPoseIndex(const std::string& name, const char* caller);
    void BeginBlend(int pose, float seconds);
    void Apply(float weight);

    std::vector<BoundBone> m_Bones;
    // Bound poses depend only on the rig when every bone is there and the rig's poses are
    // sound: the animators of such a rig share one table, bound once.
    std::shared_ptr<const std::vector<BoundPose>> m_Poses;
    std::vector<Start> m_From;  // one per target of the current pose
    std::vector<std::string> m_Triggers;  // pending, in the order they were set
    std::set<std::string> m_Reported;
    int m_Current = -1;
    bool m_Blending = false;
    float m_Elapsed = 0;
    float m_Duration = 0;
    bool m_WasEnabled = false;
    float m_PendingWeight = -1.0f;  // a blend weight not yet written to the bones (posesWhenRead)
    // posesWhenRead: stepped by catching up (see CatchUp), and the animation system's frame
    // steps taken so far.
    bool m_Deferred = false;
    uint64_t m_StepsTaken = 0;
    bool m_Dressed = false;
};

// Brings every animator of the world that holds a pose back (posesWhenRead) up to date, and
// puts the looks not yet put on on their bones: the renderer calls it before it draws a frame.
void PoseAnimatedBones(World& world);

}  // namespace engine
