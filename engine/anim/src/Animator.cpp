/*
 * Puts a rig's named poses on the bones below the animator's object and blends from one to the
 * next. Bind resolves bone paths and poses to indexes; triggers, the pose loop, Play and CrossFade
 * all end in BeginBlend, which records where the bones are, and Advance then moves time on and
 * lets Apply write the mix. With posesWhenRead, Advance only notes the weight for WritePendingPose
 * to write later. A deferred animator's frame steps wait too, so methods that read or change the
 * blend from outside call CatchUp first.
 */
#include "engine/anim/Animator.h"
#include "engine/core/ReflectJson.h"

#include "engine/anim/src/AnimationSystem.h"
#include "engine/core/GlobalState.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace engine {

void Animator::Describe(Fields<Animator>& f)
{
    f.Field("rig", &Animator::rig)
        .Field("blendTime", &Animator::blendTime)
        .Field("defaultPose", &Animator::defaultPose)
        .Field("loopPoses", &Animator::loopPoses)
        .Field("posesWhenRead", &Animator::posesWhenRead)
        .Field("look", &Animator::look);
}

void Animator::Awake()
{
    if (!std::isfinite(blendTime) || blendTime < 0) {
        EngineErrorF("Animator on \"{}\": blendTime {} is not a duration; using 0.15 s", GetSceneObject().Name(),
                     blendTime);
        blendTime = 0.15f;
    }
    Bind();
    if (look) World::Current().EnsureSystem<AnimationSystem>().AddUndressed(this);
}

void Animator::Dress()
{
    if (m_Dressed || !look || !IsAwake() || GetSceneObject().IsDestroying()) return;
    // Set before instantiating: a call that comes back here from a creation hook then returns at
    // the check above.
    m_Dressed = true;
    World::Current().InstantiateOnto(look, GetSceneObject());
}

void Animator::OnEnable()
{
    // Add also marks the steps kept so far as taken, so a deferred animator does not replay frames
    // from before it joined.
    World::Current().EnsureSystem<AnimationSystem>().Add(this);
    // Back from being switched off (a ragdoll, say): return to the pose from where the bones
    // are. The first time, a pose chosen while disabled is taken at once.
    if (m_Current >= 0) BeginBlend(m_Current, m_WasEnabled ? blendTime : 0.0f);
    m_WasEnabled = true;
}

void Animator::OnDisable()
{
    // A figure that goes unseen need not catch up: nothing will look at its bones again.
    if (!GetSceneObject().IsDestroying()) CatchUp();
    // Both this and the catch-up come before Remove, which clears m_Deferred and may discard the
    // kept steps.
    WritePendingPose();
    if (auto* s = World::Current().GetSystem<AnimationSystem>()) s->Remove(this);
    m_Blending = false;
}

void Animator::SetRig(std::shared_ptr<const RigDescription> newRig)
{
    // Steps that passed under the old rig are taken with its poses, before Bind throws them away.
    // Before Awake the rig is only stored, and Awake binds it.
    CatchUp();
    rig = std::move(newRig);
    if (IsAwake()) Bind();
}

namespace {
// The shared pose tables, one per rig whose poses bound without an error.
struct SharedPoses {
    // Weak, so the table does not keep a rig alive; it also tells a new rig at a reused address
    // from the one the poses were bound for.
    std::weak_ptr<const RigDescription> rig;
    std::shared_ptr<const void> poses;
};
std::unordered_map<const RigDescription*, SharedPoses>& PoseTables()
{
    static std::unordered_map<const RigDescription*, SharedPoses> tables;
    return tables;
}
GlobalReset s_Reset("animators' pose tables", [] { PoseTables().clear(); });
}  // namespace

// Rebuilds what is derived from the rig and starts in defaultPose if there is one. Without a rig
// the animator is left with no bones and no current pose. Waiting triggers are kept.
void Animator::Bind()
{
    m_Bones.clear();
    m_Poses.reset();
    m_From.clear();
    m_Current = -1;
    m_Blending = false;
    m_PendingWeight = -1.0f;
    if (!rig) return;
    SceneObject& self = GetSceneObject();

    bool allBones = true;
    for (size_t i = 0; i < rig->bones.size(); ++i) {
        const std::string& path = rig->bones[i];
        SceneObject* bone = path.empty() ? nullptr : self.FindChild(path);
        if (!bone) {
            allBones = false;
            EngineErrorF("{}: bones[{}]: bone \"{}\" not found under \"{}\"; the animator goes on without it",
                         rig->DisplayName(), i, path, self.Name());
        }
        // A missing bone still takes its slot, so that m_Bones has the rig's order and targets can
        // hold plain indexes.
        m_Bones.push_back({path, bone});
    }

    // Targets hold bone indexes and no objects, so animators that found all their bones can share
    // one table per rig. With a bone missing, BindPoses leaves its entries out, and the result
    // fits this animator alone.
    if (allBones) {
        SharedPoses& shared = PoseTables()[rig.get()];
        if (shared.poses && shared.rig.lock() == rig) {
            m_Poses = std::static_pointer_cast<const std::vector<BoundPose>>(shared.poses);
        } else {
            size_t errors = 0;
            auto poses = std::make_shared<const std::vector<BoundPose>>(BindPoses(errors));
            m_Poses = poses;
            // A table with errors is used but not shared, so the next animator to bind this rig
            // reports them again. The erase removes the entry that operator[] made above.
            if (errors == 0) shared = {rig, poses};
            else PoseTables().erase(rig.get());
        }
    } else {
        size_t errors = 0;
        m_Poses = std::make_shared<const std::vector<BoundPose>>(BindPoses(errors));
    }

    if (!defaultPose.empty()) {
        int idx = FindPoseIndex(defaultPose, "defaultPose");
        if (idx >= 0) BeginBlend(idx, 0);
    }
}

// The error count covers only faults of the rig itself, which decide whether the table may be
// shared; a bone missing under this object is not one.
std::vector<Animator::BoundPose> Animator::BindPoses(size_t& errors) const
{
    std::vector<BoundPose> out;
    for (size_t p = 0; p < rig->poses.size(); ++p) {
        const RigPose& pose = rig->poses[p];
        if (pose.name.empty()) {
            EngineErrorF("{}: poses[{}]: a pose needs a \"name\"; it is left out", rig->DisplayName(), p);
            ++errors;
            continue;
        }
        if (std::any_of(out.begin(), out.end(), [&](const BoundPose& b) { return b.name == pose.name; })) {
            EngineErrorF("{}: poses[{}]: a second pose named \"{}\"; the first one is kept", rig->DisplayName(), p,
                         pose.name);
            ++errors;
            continue;
        }
        BoundPose bound;
        bound.name = pose.name;
        for (size_t e = 0; e < pose.bones.size(); ++e) {
            const BonePose& entry = pose.bones[e];
            auto it = std::find_if(m_Bones.begin(), m_Bones.end(), [&](const BoundBone& b) { return b.path == entry.bone; });
            if (it == m_Bones.end()) {
                EngineErrorF("{}: poses[{}].bones[{}].bone: pose \"{}\" names bone \"{}\", which is not one of the "
                             "rig's bones; the entry is left out",
                             rig->DisplayName(), p, e, pose.name, entry.bone);
                ++errors;
                continue;
            }
            if (!it->object) continue;  // already reported as missing
            Target t;
            t.bone = static_cast<size_t>(it - m_Bones.begin());
            t.hasRotation = entry.rotation.set;
            // The slerp in Apply expects unit quaternions.
            if (t.hasRotation) t.rotation = glm::normalize(entry.rotation.value);
            t.hasPosition = entry.position.set;
            t.position = entry.position.value;
            bound.targets.push_back(t);
        }
        out.push_back(std::move(bound));
    }
    return out;
}

const std::vector<Animator::BoundPose>& Animator::Poses() const
{
    static const std::vector<BoundPose> none;
    return m_Poses ? *m_Poses : none;
}

int Animator::FindPoseIndex(const std::string& name, const char* caller)
{
    for (size_t i = 0; i < Poses().size(); ++i)
        if (Poses()[i].name == name) return static_cast<int>(i);
    // Once per name: a trigger set every frame must not flood the log.
    if (m_Reported.insert(name).second)
        EngineErrorF("Animator on \"{}\": {} \"{}\" names no pose of {}", GetSceneObject().Name(), caller, name,
                     rig ? rig->DisplayName() : std::string("its rig (it has none)"));
    return -1;
}

bool Animator::HasPose(const std::string& name) const
{
    return std::any_of(Poses().begin(), Poses().end(), [&](const BoundPose& p) { return p.name == name; });
}

size_t Animator::BoundBoneCount() const
{
    return static_cast<size_t>(std::count_if(m_Bones.begin(), m_Bones.end(), [](const BoundBone& b) { return b.object.Get() != nullptr; }));
}

// Takes, in order, the frame steps this animator has not yet seen. m_StepsTaken moves only after
// the loop, so nothing Advance calls may come back here, or the same steps would be taken twice.
// Example: with steps 10 to 13 kept and m_StepsTaken at 12, it takes 12 and 13 and sets 14.
void Animator::CatchUp() const
{
    if (!m_Deferred) return;
    auto* system = World::Current().GetSystem<AnimationSystem>();
    if (!system) return;
    // Looking at the animator is logically const: it shows the state stepping every frame
    // would have reached.
    auto* self = const_cast<Animator*>(this);
    const uint64_t end = system->StepsEnd();
    for (uint64_t step = std::max(m_StepsTaken, system->FirstKeptStep()); step < end; ++step)
        self->Advance(system->StepTime(step));
    self->m_StepsTaken = end;
}

bool Animator::IsBlending() const
{
    CatchUp();
    return m_Blending;
}

const std::string& Animator::CurrentPoseName() const
{
    CatchUp();
    static const std::string none;
    return m_Current >= 0 ? Poses()[static_cast<size_t>(m_Current)].name : none;
}

float Animator::BlendProgress() const
{
    CatchUp();
    if (m_Current < 0) return 0.0f;
    if (!m_Blending || m_Duration <= 0) return 1.0f;
    return std::clamp(m_Elapsed / m_Duration, 0.0f, 1.0f);
}

void Animator::SetTrigger(const std::string& name)
{
    // The steps already past come first, or one of them would spend a trigger that was set after
    // it.
    CatchUp();
    // Erasing first keeps each name once and puts the latest at the back, where Advance looks.
    std::erase(m_Triggers, name);
    m_Triggers.push_back(name);
}

void Animator::ResetTrigger(const std::string& name)
{
    CatchUp();
    std::erase(m_Triggers, name);
}

bool Animator::IsTriggerSet(const std::string& name) const
{
    CatchUp();
    return std::find(m_Triggers.begin(), m_Triggers.end(), name) != m_Triggers.end();
}

void Animator::Play(const std::string& poseName)
{
    CatchUp();
    int idx = FindPoseIndex(poseName, "Play");
    if (idx >= 0) BeginBlend(idx, 0);
}

void Animator::CrossFade(const std::string& poseName, float seconds)
{
    CatchUp();
    int idx = FindPoseIndex(poseName, "CrossFade");
    if (idx >= 0) BeginBlend(idx, std::isfinite(seconds) ? std::max(0.0f, seconds) : blendTime);
}

// Makes a pose current and records the bones' present transforms as the start of the blend. With
// zero seconds the pose is written at once, even when posesWhenRead is set.
void Animator::BeginBlend(int pose, float seconds)
{
    WritePendingPose();  // the new blend starts from the bones
    // Not before the pending weight is written: Apply reads m_Current and m_From, which still
    // describe the old blend until here.
    m_Current = pose;
    if (!IsActiveAndEnabled()) {
        // Switched off: the bones are someone else's until OnEnable takes the pose up.
        m_Blending = false;
        return;
    }
    const BoundPose& p = Poses()[static_cast<size_t>(pose)];
    m_From.assign(p.targets.size(), Start{});
    for (size_t i = 0; i < p.targets.size(); ++i) {
        if (SceneObject* bone = m_Bones[p.targets[i].bone].object.Get()) {
            m_From[i].rotation = bone->GetTransform().LocalRotation();
            m_From[i].position = bone->GetTransform().LocalPosition();
        }
    }
    m_Elapsed = 0;
    m_Duration = seconds;
    if (seconds <= 0) {
        m_Blending = false;
        Apply(1.0f);
    } else {
        m_Blending = true;
    }
}

void Animator::Apply(float weight)
{
    if (m_Current < 0) return;
    const BoundPose& p = Poses()[static_cast<size_t>(m_Current)];
    for (size_t i = 0; i < p.targets.size() && i < m_From.size(); ++i) {
        const Target& t = p.targets[i];
        SceneObject* bone = m_Bones[t.bone].object.Get();
        if (!bone) continue;
        Transform& tr = bone->GetTransform();
        // The last step lands exactly on the pose, free of interpolation error.
        if (t.hasRotation) tr.SetLocalRotation(weight >= 1.0f ? t.rotation : glm::slerp(m_From[i].rotation, t.rotation, weight));
        if (t.hasPosition) tr.SetLocalPosition(weight >= 1.0f ? t.position : glm::mix(m_From[i].position, t.position, weight));
    }
}

void Animator::Advance(float dt)
{
    if (!m_Triggers.empty()) {
        // The latest trigger wins; the others are spent with it.
        std::string name = m_Triggers.back();
        m_Triggers.clear();
        int idx = FindPoseIndex(name, "trigger");
        if (idx >= 0) BeginBlend(idx, blendTime);
    }
    if (!m_Blending && !loopPoses.empty()) {
        // On to the pose after the current one in the loop (the first one from outside it).
        size_t next = 0;
        static const std::string none;
        const std::string& current = m_Current >= 0 ? Poses()[static_cast<size_t>(m_Current)].name : none;
        // With three loop poses and the third current, next is (2 + 1) % 3 = 0. A name listed
        // twice counts at its last place.
        for (size_t i = 0; i < loopPoses.size(); ++i)
            if (loopPoses[i] == current) next = (i + 1) % loopPoses.size();
        int idx = FindPoseIndex(loopPoses[next], "loop");
        if (idx >= 0) BeginBlend(idx, blendTime);
    }
    if (!m_Blending) return;
    m_Elapsed += std::max(0.0f, dt);
    float w = m_Duration > 0 ? std::min(1.0f, m_Elapsed / m_Duration) : 1.0f;
    // Later weights may overwrite an unwritten one: each is a mix from m_From, not from the bones'
    // last state.
    if (posesWhenRead) m_PendingWeight = w;
    else Apply(w);
    // A pending weight of 1 outlives the flag, so the final pose still reaches the bones.
    if (w >= 1.0f) m_Blending = false;
}

void Animator::PoseBones()
{
    CatchUp();
    WritePendingPose();
}

void Animator::WritePendingPose()
{
    // Negative means that no weight waits to be written.
    if (m_PendingWeight < 0.0f) return;
    const float w = m_PendingWeight;
    m_PendingWeight = -1.0f;
    Apply(w);
}

void PoseAnimatedBones(World& world)
{
    if (auto* s = world.GetSystem<AnimationSystem>()) s->PoseBones();
}

}  // namespace engine
