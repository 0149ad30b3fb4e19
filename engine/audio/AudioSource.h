#pragma once
// A sound emitter on a scene object. It plays one clip at a time (Play restarts it), plus
// any number of overlapping one-shots, from the position of its object: a spatial blend of
// 0 is heard flat, in both ears alike, 1 fully from where the object stands relative to the
// listener, and values between lean from one to the other.
//
// Playback runs on the sound device's own clock, in real time, unaffected by the game's
// time scale. Without a device the source keeps the same timing on the wall clock, so
// IsPlaying still tells the truth about when a sound would have ended.
//
// Enabling the source plays its clip when playOnAwake is set; disabling it stops it.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

#include <memory>

namespace engine {

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    static void Describe(Fields<AudioSource>& f);

    const std::shared_ptr<const AudioClip>& Clip() const { return m_Clip; }
    // Changing the clip stops what is playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float Volume() const { return m_Volume; }
    void SetVolume(float volume);  // [0, 1]
    float Pitch() const { return m_Pitch; }
    void SetPitch(float pitch);  // playback rate, [0.01, 3]
    float SpatialBlend() const { return m_SpatialBlend; }
    void SetSpatialBlend(float blend);  // 0 flat .. 1 positional
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool PlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

    // Starts the clip from its beginning (restarting it if it plays). No clip: nothing.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // True while the clip or a one-shot is sounding.
    bool IsPlaying() const;
    // Plays a clip over whatever this source is playing, with its volume scaled.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    // Brings the device in line with the object's position, the listener and the settings;
    // the audio system calls it once a frame for every enabled source.
    void Sync();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice;
    struct Playback;

    void StartVoice(Voice& voice, const AudioClip& clip, bool loop, float volumeScale);
    void ApplySettings(Voice& voice) const;
    void WarnIfOutOfRange();
    void WarnCannotPlay() const;

    std::shared_ptr<const AudioClip> m_Clip;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    float m_SpatialBlend = 0.0f;
    bool m_Loop = false;
    bool m_PlayOnAwake = true;
    std::unique_ptr<Playback> m_Playback;
};

}  // namespace engine
