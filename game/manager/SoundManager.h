#pragma once
// One-shot sound effects through a pool of audio sources.
//
// The pool is made on demand: the first sound that actually plays creates the container
// "AudioSources" (kept across scene loads) with one child "Source"; later sounds reuse an
// idle source, and a new one is added only when every source is busy, so the pool settles
// at the largest number of sounds that ever overlapped and after that playing allocates
// nothing. Sources stay at the scene origin: a spatial sound is heard from there.
//
// Two switches gate every sound: the player's sound switch (saved under "KEY_ISAUDIO",
// flipped in the settings dialog) and the A/B switch isPlaySFX_AB, read at every request.
// A sound requested while either is off is dropped, not queued. Main thread only.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "model/GameSoundData.h"

#include <memory>
#include <vector>

namespace Kestrova::Manager {

class SoundManager {
public:
    static constexpr const char* GAME_SOUND_DATA_PATH = "Sounds/GameSoundData";
    static constexpr const char* PARENT_NAME = "AudioSources";
    static constexpr const char* SOURCE_NAME = "Source";

    // Loads the clips, then takes the sound switch from the save (default on).
    static void Initialize();

    // The clips. Before Initialize, or when the asset could not be loaded (reported then),
    // every slot is empty and playing one makes no sound.
    static const ::GameSoundData& GameSoundData();

    static bool SoundActive() { return s_SoundActive; }
    // Stores the switch and saves it at once.
    static void SetSoundActive(bool value);
    // The settings dialog's sound button passes the inverse of SoundActive().
    static void ChangeSoundValue(bool value);

    // Plays clip once on a pooled source. Volume in [0, 1]; pitch is the playback rate;
    // spatial: heard from the source's position (the origin) rather than flat.
    static void PlaySfx(const std::shared_ptr<const engine::AudioClip>& clip, float volume, float pitch,
                        bool isSpatial);

    // Steps of PlaySfx: make sure the container exists; add one idle source to the pool.
    static void CreateParent();
    static engine::AudioSource* AddSource();

    // The pool as it stands (tests, diagnostics).
    static engine::SceneObject* Parent() { return m_Parent.Get(); }
    static const std::vector<engine::Ref<engine::AudioSource>>& Pool() { return m_AudioSource; }
    static int Index() { return m_Index; }
    // The switch off, the pool and the sound table forgotten, as before Initialize.
    static void Reset();

    // Read by the settings dialog to pick its icon.
    inline static bool s_SoundActive = false;

private:
    static bool IsBusy(const engine::Ref<engine::AudioSource>& source);

    inline static engine::Ref<engine::SceneObject> m_Parent;
    inline static std::vector<engine::Ref<engine::AudioSource>> m_AudioSource;
    inline static int m_Index = 0;
    inline static std::shared_ptr<const ::GameSoundData> s_GameSoundData;
};

}  // namespace Kestrova::Manager
