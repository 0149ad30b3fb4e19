/*
 * Keeps one process-wide listener pose and volume and turns world points into listener space.
 * AudioSystem has the pose follow the main camera each frame, before the sources place themselves
 * by it through ToListenerSpace.
 */
#include "engine/audio/AudioListener.h"
#include "engine/core/GlobalState.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {
namespace {

struct ListenerState {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float volume = 1.0f;
    // The last camera found, so that a frame does not search the scene while it lives on.
    Ref<SceneObject> camera;
};

ListenerState& State()
{
    static ListenerState s;
    return s;
}

}  // namespace

void AudioListener::SetPose(const Vec3& position, const Quat& rotation)
{
    State().position = position;
    // Normalized because ToListenerSpace rotates with it, and a quaternion off unit length would
    // distort the point.
    State().rotation = glm::normalize(rotation);
}

const Vec3& AudioListener::Position() { return State().position; }
const Quat& AudioListener::Rotation() { return State().rotation; }

SceneObject* AudioListener::FollowMainCamera(const World& world)
{
    auto& s = State();
    SceneObject* cam = s.camera.Get();
    // A camera that is dying, switched off or retagged is looked up again; if none is found, the
    // last pose stays.
    if (!cam || cam->IsDestroying() || !cam->ActiveInHierarchy() || !cam->CompareTag(MAIN_CAMERA_TAG)) {
        cam = world.FindWithTag(MAIN_CAMERA_TAG);
        s.camera = cam;
    }
    if (cam) SetPose(cam->GetTransform().Position(), cam->GetTransform().Rotation());
    return cam;
}

void AudioListener::SetVolume(float volume) { State().volume = std::clamp(volume, 0.0f, 1.0f); }
float AudioListener::Volume() { return State().volume; }

Vec3 AudioListener::ToListenerSpace(const Vec3& worldPoint)
{
    auto& s = State();
    // Without rotation, a listener at (0, 0, 5) hears a point at (0, 0, 8) as (0, 0, 3).
    return glm::inverse(s.rotation) * (worldPoint - s.position);
}

void AudioListener::Reset() { State() = ListenerState{}; }

namespace {
GlobalReset s_Reset("audio listener", [] { AudioListener::Reset(); });
}

}  // namespace engine
