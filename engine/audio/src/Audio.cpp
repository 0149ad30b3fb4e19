/*
 * Forwards the public sound calls to AudioDevice, which holds all device state, and registers the
 * clip loader and the source component.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/src/AudioDevice.h"
#include "engine/core/ReflectJson.h"
#include "engine/core/Resources.h"

namespace engine {

void Audio::UseBackend(const std::string& backend, const std::filesystem::path& waveFile)
{
    AudioDevice::UseBackend(backend, waveFile);
}

// Asking may open the device. After a failed attempt the answer stays false, without a retry,
// until Shutdown or an accepted UseBackend clears the failure.
bool Audio::IsAvailable() { return AudioDevice::Ensure(); }
bool Audio::IsOpen() { return AudioDevice::IsOpen(); }
double Audio::MixedSeconds() { return AudioDevice::MixedSeconds(); }
void Audio::Shutdown() { AudioDevice::Shutdown(); }

void RegisterAudioTypes()
{
    // The path arrives without its extension, so the loader adds it back for error messages:
    // "Sounds/SEBound" is reported as "Resources/Sounds/SEBound.wav".
    Resources::RegisterLoader(typeid(AudioClip), {".wav"},
                              [](const std::filesystem::path& file, const std::string& path,
                                 bool /*reportErrors*/) -> std::shared_ptr<Resource> {
                                  // A sound file that is there but broken is always worth a line.
                                  return AudioClip::LoadFile(file, "Resources/" + path + file.extension().string());
                              });
    TypeRegistry::Instance().RegisterComponent<AudioSource>("AudioSource");
}

}  // namespace engine
