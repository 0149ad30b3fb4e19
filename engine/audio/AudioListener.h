#pragma once
// The ears of the scene. Sounds with a spatial blend are heard from where they are relative
// to the listener: panned by direction and quieter with distance. The listener follows
// the main camera (the active object tagged "MainCamera"), moved by the audio system once
// a frame after the after-frame hooks; without a main camera it stays where it last was.
// Its volume scales every sound, like a master fader.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class World;

class AudioListener {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    static void SetPose(const Vec3& position, const Quat& rotation);
    static const Vec3& Position();
    static const Quat& Rotation();

    // Takes the pose of the world's main camera, if there is one. Returns the object followed.
    static SceneObject* FollowMainCamera(const World& world);

    static void SetVolume(float volume);  // clamped to [0, 1]
    static float Volume();

    // A world point in the listener's frame: x to its right, y up, z ahead.
    static Vec3 ToListenerSpace(const Vec3& worldPoint);

    // Back to the origin, looking along +z, at full volume (tests, a fresh world).
    static void Reset();
};

}  // namespace engine
