/*
 * Turns WAVE files into clips and uploads their samples to OpenAL when a device buffer is first
 * asked for. The clip keeps its samples afterwards, so DeviceBuffer can upload them again once a
 * closed device has been reopened.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/src/AudioDevice.h"
#include "engine/core/Log.h"

#include <AL/al.h>

#include <cassert>

namespace engine {

AudioClip::AudioClip(std::string name, PcmSound pcm) : m_Name(std::move(name)), m_Pcm(std::move(pcm))
{
    assert((m_Pcm.channels == 1 || m_Pcm.channels == 2) && m_Pcm.sampleRate > 0);
}

AudioClip::~AudioClip()
{
    // The generation goes along with the id because a later device may hand out the same number; a
    // stale pair deletes nothing.
    AlName buffer{m_Buffer, m_BufferGeneration};
    AudioDevice::ReleaseBuffer(buffer);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, const std::string& displayName)
{
    const std::string shown = displayName.empty() ? file.string() : displayName;
    std::error_code ec;
    // With ec given, a file system error counts as not found instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        EngineErrorF("{}: sound file not found", shown);
        return nullptr;
    }
    std::string why;
    auto pcm = WavFile::Read(file.string(), &why);
    if (!pcm) {
        EngineErrorF("{}: {}", shown, why);
        return nullptr;
    }
    return std::make_shared<AudioClip>(file.stem().string(), std::move(*pcm));
}

unsigned AudioClip::DeviceBuffer() const
{
    if (AudioDevice::IsLive({m_Buffer, m_BufferGeneration})) return m_Buffer;
    // Left over from a closed device: that device took the buffer with it.
    m_Buffer = 0;
    m_BufferGeneration = 0;
    AlName buffer = AudioDevice::NewBuffer();
    if (buffer.id == 0) return 0;
    ALenum format = m_Pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: 100 stereo frames are 200 samples, so 400 bytes.
    alBufferData(buffer.id, format, m_Pcm.samples.data(), static_cast<ALsizei>(m_Pcm.samples.size() * sizeof(int16_t)),
                 m_Pcm.sampleRate);
    // On failure both members stay 0, so the next call tries the upload again.
    if (AudioDevice::CheckError(("uploading the sound " + m_Name).c_str())) {
        AudioDevice::ReleaseBuffer(buffer);
        return 0;
    }
    m_Buffer = buffer.id;
    m_BufferGeneration = buffer.generation;
    return m_Buffer;
}

}  // namespace engine
