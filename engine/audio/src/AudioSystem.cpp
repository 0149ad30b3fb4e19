#include "engine/audio/src/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {
namespace {
// Never destroyed: a source that was never enabled (in a template's prototype) may still be
// destroyed with the resource cache as the process exits.
std::vector<AudioSource*>& Sources()
{
    static auto* s = new std::vector<AudioSource*>();
    return *s;
}
}  // namespace

void AudioSystem::OnRender()
{
    AudioListener::FollowMainCamera(World::Current());
    for (AudioSource* s : Sources()) s->Sync();
}

void AudioSystem::Register(AudioSource* source)
{
    auto& v = Sources();
    if (std::find(v.begin(), v.end(), source) == v.end()) v.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(Sources(), source); }

const std::vector<AudioSource*>& AudioSystem::EnabledSources() { return Sources(); }

}  // namespace engine
