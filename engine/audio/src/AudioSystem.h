#pragma once
// Inside the audio module: the per-frame hook that moves the listener to the main camera
// and brings every enabled audio source in line with its object, after the after-frame
// hooks have moved things for this frame. Every world has one from the start (InitEngine).

#include "engine/core/World.h"

#include <vector>

namespace engine {

class AudioSource;

class AudioSystem : public System {
public:
    void OnRender() override;

    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
    static const std::vector<AudioSource*>& EnabledSources();
};

}  // namespace engine
