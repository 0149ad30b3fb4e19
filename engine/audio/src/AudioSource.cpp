/*
 * Plays clips for a scene object through one main voice and a pool of one-shot voices, on OpenAL
 * or against the wall clock when there is no device. Play and PlayOneShot both go through
 * StartVoice, which gets a source, attaches the clip's buffer and applies the settings. While the
 * component is enabled, AudioSystem calls Sync once a frame to refresh the gain, pitch and
 * position of playing voices and to halt finished ones. A source kept from an earlier play is
 * checked with IsLive before it is used again, since the device may have closed meanwhile.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/ReflectJson.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/src/AudioDevice.h"
#include "engine/audio/src/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Kept above zero because StartVoice divides the clip length by the pitch.
constexpr float MIN_PITCH = 0.01f;
constexpr float MAX_PITCH = 3.0f;
// Beyond this distance a positional sound gets no quieter.
constexpr float MAX_DISTANCE = 500.0f;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

struct AudioSource::Voice {
    AlName source;  // {0, 0} when there was no device to play on
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1.0f;
    bool loop = false;
    bool active = false;  // started and not stopped since
    // Wall-clock stand-in for the device: when the voice started and how long one pass lasts.
    Clock::time_point start;
    double passSeconds = 0;

    // Asks the device when the source is live; without one, a loop sounds until stopped and a
    // single pass until its time is up.
    bool Sounding() const
    {
        if (!active) return false;
        if (AudioDevice::IsLive(source)) {
            ALint state = AL_STOPPED;
            alGetSourcei(source.id, AL_SOURCE_STATE, &state);
            return state == AL_PLAYING;
        }
        // A device closed under a playing voice stopped it.
        if (source.id != 0) return false;
        return loop || SecondsSince(start) < passSeconds;
    }

    // Detaches the buffer before letting go of the clip, since OpenAL will not delete a buffer
    // still attached to a source. The source itself is kept for the next play.
    void Halt()
    {
        if (AudioDevice::IsLive(source)) {
            alSourceStop(source.id);
            alSourcei(source.id, AL_BUFFER, 0);
        }
        active = false;
        clip.reset();
    }
};

struct AudioSource::Playback {
    Voice main;
    std::vector<Voice> oneShots;

    template <typename Fn>
    void ForEachVoice(Fn&& fn)
    {
        fn(main);
        for (auto& v : oneShots) fn(v);
    }
};

AudioSource::AudioSource() : m_Playback(std::make_unique<Playback>()) {}

AudioSource::~AudioSource()
{
    AudioSystem::Unregister(this);
    // Sources go before the clips they hold, so no buffer is deleted while attached.
    m_Playback->ForEachVoice([](Voice& v) { AudioDevice::ReleaseSource(v.source); });
    m_Playback.reset();
}

void AudioSource::Describe(Fields<AudioSource>& f)
{
    f.Field("clip", &AudioSource::m_Clip)
        .Field("volume", &AudioSource::m_Volume)
        .Field("pitch", &AudioSource::m_Pitch)
        .Field("spatialBlend", &AudioSource::m_SpatialBlend)
        .Field("loop", &AudioSource::m_Loop)
        .Field("playOnAwake", &AudioSource::m_PlayOnAwake);
}

// Setting the same clip leaves it playing. A different one halts the main voice without starting
// the new clip, and one-shots play on.
void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip)
{
    if (clip == m_Clip) return;
    Voice& main = m_Playback->main;
    main.Halt();
    m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    m_Playback->ForEachVoice([this](Voice& v) { ApplySettings(v); });
}

void AudioSource::SetPitch(float pitch)
{
    m_Pitch = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    m_Playback->ForEachVoice([this](Voice& v) { ApplySettings(v); });
}

void AudioSource::SetSpatialBlend(float blend)
{
    m_SpatialBlend = std::clamp(blend, 0.0f, 1.0f);
    m_Playback->ForEachVoice([this](Voice& v) { ApplySettings(v); });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    Voice& main = m_Playback->main;
    if (!main.active || main.loop == loop) return;
    if (AudioDevice::IsLive(main.source)) {
        alSourcei(main.source.id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    } else if (!loop && main.passSeconds > 0) {
        // Like the device, finish the pass under way rather than stopping at once.
        double passes = std::floor(SecondsSince(main.start) / main.passSeconds);
        // Moves the start past the finished passes: 5 s into a 2 s loop, floor(2.5) = 2 passes
        // shift it by 4 s, so 1 s has elapsed and 1 s is left.
        main.start += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(passes * main.passSeconds));
    }
    main.loop = loop;
}

void AudioSource::Play()
{
    if (!m_Clip) return;
    if (!IsActiveAndEnabled()) {
        WarnCannotPlay();
        return;
    }
    StartVoice(m_Playback->main, *m_Clip, m_Loop, 1.0f);
    // Set after StartVoice, whose Halt clears the voice's clip; the reference keeps the clip alive
    // while it plays.
    m_Playback->main.clip = m_Clip;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale)
{
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        WarnCannotPlay();
        return;
    }
    auto& shots = m_Playback->oneShots;
    // Finished voices are reused, so the pool grows only to the largest number of shots that
    // overlapped.
    auto it = std::find_if(shots.begin(), shots.end(), [](const Voice& v) { return !v.Sounding(); });
    Voice& voice = it != shots.end() ? *it : shots.emplace_back();
    StartVoice(voice, *clip, false, std::max(0.0f, volumeScale));
    voice.clip = std::move(clip);
}

void AudioSource::StartVoice(Voice& voice, const AudioClip& clip, bool loop, float volumeScale)
{
    voice.Halt();
    voice.volumeScale = volumeScale;
    voice.loop = loop;
    voice.active = true;
    voice.start = Clock::now();
    // A 3 s clip at pitch 1.5 takes 2 s.
    voice.passSeconds = clip.Length() / m_Pitch;

    // A source is kept from play to play; a new one is needed on the first play or after the
    // device was closed.
    if (!AudioDevice::IsLive(voice.source)) {
        voice.source = AudioDevice::NewSource();
        if (voice.source.id != 0) {
            // ApplySettings passes positions already in listener space, so OpenAL must not take
            // them as world positions.
            alSourcei(voice.source.id, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(voice.source.id, AL_MAX_DISTANCE, MAX_DISTANCE);
        }
    }
    if (voice.source.id == 0) return;  // no device: the wall clock stands in
    unsigned buffer = clip.DeviceBuffer();
    if (buffer == 0) {
        AudioDevice::ReleaseSource(voice.source);
        return;
    }
    // Clears any earlier error so that CheckError answers only for the calls below.
    alGetError();
    alSourcei(voice.source.id, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.source.id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ApplySettings(voice);
    alSourcePlay(voice.source.id);
    if (AudioDevice::CheckError(("playing " + clip.Name()).c_str())) voice.active = false;
}

void AudioSource::ApplySettings(Voice& voice) const
{
    if (!voice.active || !AudioDevice::IsLive(voice.source)) return;
    ALuint id = voice.source.id;
    // The listener volume is read here, so a change to it reaches playing voices at the next Sync.
    alSourcef(id, AL_GAIN, m_Volume * voice.volumeScale * AudioListener::Volume());
    alSourcef(id, AL_PITCH, m_Pitch);
    // Placed relative to the listener; a partial blend pulls the sound in towards the
    // listener's head, where it is heard flat. OpenAL looks down -z where we look down +z.
    Vec3 p{0.0f};
    // Listener-space (0, 0, 3) at blend 0.5 becomes (0, 0, 1.5), handed to OpenAL as z = -1.5.
    // Blend 0, or no owner, leaves the sound at the head.
    if (m_SpatialBlend > 0.0f && Owner()) p = AudioListener::ToListenerSpace(GetTransform().Position()) * m_SpatialBlend;
    alSource3f(id, AL_POSITION, p.x, p.y, -p.z);
}

void AudioSource::Stop()
{
    m_Playback->ForEachVoice([](Voice& v) { v.Halt(); });
}

bool AudioSource::IsPlaying() const
{
    if (m_Playback->main.Sounding()) return true;
    for (auto& v : m_Playback->oneShots)
        if (v.Sounding()) return true;
    return false;
}

void AudioSource::Sync()
{
    m_Playback->ForEachVoice([this](Voice& v) {
        if (!v.active) return;
        if (!v.Sounding()) {
            v.Halt();
            return;
        }
        ApplySettings(v);
    });
}

void AudioSource::WarnCannotPlay() const
{
    Log::Warning("AudioSource on \"" + (Owner() ? Owner()->Name() : std::string("(no object)")) +
                 "\": cannot play while disabled");
}

void AudioSource::WarnIfOutOfRange()
{
    // Describe exposes the members directly, so a value set that way has not passed the setters'
    // clamps. A volume of 1.5 becomes 1; NaN or infinity takes the fallback, as clamp would let
    // NaN through.
    auto check = [this](const char* name, float& value, float lo, float hi, float fallback) {
        if (std::isfinite(value) && value >= lo && value <= hi) return;
        float fixed = std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
        EngineErrorF("AudioSource on \"{}\": {} {} is outside [{}, {}]; using {}", GetSceneObject().Name(), name, value,
                     lo, hi, fixed);
        value = fixed;
    };
    check("volume", m_Volume, 0.0f, 1.0f, 1.0f);
    check("pitch", m_Pitch, MIN_PITCH, MAX_PITCH, 1.0f);
    check("spatialBlend", m_SpatialBlend, 0.0f, 1.0f, 0.0f);
}

void AudioSource::Awake()
{
    // Done first because OnEnable, which follows Awake, may start playing with these values.
    WarnIfOutOfRange();
    if (World* w = World::CurrentOrNull()) w->EnsureSystem<AudioSystem>();
}

void AudioSource::OnEnable()
{
    AudioSystem::Register(this);
    // Runs at every enabling, so a source switched off and on again starts its clip afresh.
    if (m_PlayOnAwake && m_Clip) Play();
}

void AudioSource::OnDisable()
{
    Stop();
    AudioSystem::Unregister(this);
}

}  // namespace engine
