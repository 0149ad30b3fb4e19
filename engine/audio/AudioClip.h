#pragma once
// A sound as the game holds it: decoded 16-bit samples from a WAVE file, loaded by
// resource path ("Sounds/SEBound" is content/Resources/Sounds/SEBound.wav). The samples
// reach the sound device only when the clip is first played, so loading content (and
// checking it) never needs a device.

#include "engine/audio/WavFile.h"
#include "engine/core/Resources.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip : public Resource {
public:
    AudioClip(std::string name, PcmSound pcm);
    ~AudioClip() override;

    // Reads a WAVE file. A missing, damaged or unsupported file is reported on stderr with
    // the file name (displayName when given, "Resources/Sounds/SEBound.wav") and the
    // reason, and gives nullptr: the caller goes on without the sound.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, const std::string& displayName = {});

    // The file name without its extension ("SEBound").
    const std::string& Name() const { return m_Name; }
    int Channels() const { return m_Pcm.channels; }
    int Frequency() const { return m_Pcm.sampleRate; }
    size_t Samples() const { return m_Pcm.FrameCount(); }  // per channel
    double Length() const { return m_Pcm.Duration(); }
    const PcmSound& Pcm() const { return m_Pcm; }

    // The device buffer holding the samples, uploaded on first use; 0 without a device.
    // Used by the audio sources.
    unsigned DeviceBuffer() const;

private:
    std::string m_Name;
    PcmSound m_Pcm;
    mutable unsigned m_Buffer = 0;
    mutable uint64_t m_BufferGeneration = 0;
};

}  // namespace engine
