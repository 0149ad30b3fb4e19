#pragma once
// Helpers for the audio tests: sounds made in memory, a recorder of engine error lines,
// and a bounded wait for a source to fall silent.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace audio_test {

inline engine::PcmSound Tone(double seconds, double hz, double amplitude, int channels = 1, int rate = 44100)
{
    engine::PcmSound pcm;
    pcm.channels = channels;
    pcm.sampleRate = rate;
    size_t frames = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < frames; ++i) {
        double v = amplitude * 32767.0 * std::sin(6.283185307179586 * hz * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) pcm.samples.push_back(static_cast<int16_t>(std::lround(v)));
    }
    return pcm;
}

inline std::shared_ptr<engine::AudioClip> ToneClip(double seconds, double hz = 440.0, double amplitude = 0.5)
{
    return std::make_shared<engine::AudioClip>("Tone", Tone(seconds, hz, amplitude));
}

// Collects the engine error lines raised while it lives.
class ErrorLines {
public:
    ErrorLines()
    {
        m_Id = engine::Log::AddListener([this](engine::ELogLevel level, std::string_view line) {
            if (level == engine::ELogLevel::ENGINE_ERROR) lines.emplace_back(line);
        });
    }
    ~ErrorLines() { engine::Log::RemoveListener(m_Id); }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    size_t CountContaining(const std::string& part) const
    {
        size_t n = 0;
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;

private:
    int m_Id = 0;
};

// Playback runs on the mixer's clock; this polls it for a few seconds at most. Not a
// speed check: the limit only keeps a broken build from hanging.
inline bool WaitUntilSilent(const engine::AudioSource& source, double limitSeconds = 5.0)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (source.IsPlaying()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

inline int PeakOf(const engine::PcmSound& pcm, int channel = -1)
{
    int peak = 0;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        if (channel >= 0 && static_cast<int>(i % pcm.channels) != channel) continue;
        peak = std::max(peak, std::abs(static_cast<int>(pcm.samples[i])));
    }
    return peak;
}

inline double RmsOf(const engine::PcmSound& pcm, int channel)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(channel); i < pcm.samples.size(); i += pcm.channels) {
        sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
        ++n;
    }
    return n ? std::sqrt(sum / n) : 0.0;
}

}  // namespace audio_test
