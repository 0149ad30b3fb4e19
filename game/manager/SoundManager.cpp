#include "manager/SoundManager.h"
#include "engine/core/GlobalState.h"

#include "engine/core/World.h"
#include "manager/AbTestManager.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

namespace Kestrova::Manager {

using Util::Constants::KEY;

void SoundManager::Initialize()
{
    s_GameSoundData = engine::Resources::Load<::GameSoundData>(GAME_SOUND_DATA_PATH);
    SetSoundActive(EncryptedPrefs::LoadBool(KEY::IS_AUDIO, true));
}

const ::GameSoundData& SoundManager::GameSoundData()
{
    static const ::GameSoundData silent;
    return s_GameSoundData ? *s_GameSoundData : silent;
}

void SoundManager::SetSoundActive(bool value)
{
    s_SoundActive = value;
    EncryptedPrefs::SaveBool(KEY::IS_AUDIO, value);
}

void SoundManager::ChangeSoundValue(bool value)
{
    SetSoundActive(value);
}

// A source that is gone counts as busy, so the search passes over it and never plays on it.
bool SoundManager::IsBusy(const engine::Ref<engine::AudioSource>& source)
{
    return !source || source->IsPlaying();
}

void SoundManager::PlaySfx(const std::shared_ptr<const engine::AudioClip>& clip, float volume, float pitch,
                           bool isSpatial)
{
    if (!AbTestManager::isPlaySFX_AB) return;
    if (!s_SoundActive) return;
    if (!engine::World::CurrentOrNull()) return;

    // The container lives as long as the world it was made in; a new world (a test, a
    // restarted session) starts with a new pool rather than a list of dead sources.
    if (!m_Parent && !m_AudioSource.empty()) {
        m_AudioSource.clear();
        m_Index = 0;
    }

    engine::Ref<engine::AudioSource> source;
    if (m_AudioSource.empty())
        source = AddSource();
    else
        source = m_AudioSource[static_cast<size_t>(m_Index)];

    int attempts = 1;
    while (IsBusy(source)) {
        const int size = static_cast<int>(m_AudioSource.size());
        m_Index = (m_Index + 1) % size;
        source = m_AudioSource[static_cast<size_t>(m_Index)];
        // Every source has been looked at once: all are busy, so the pool grows.
        if (attempts >= size) source = AddSource();
        ++attempts;
    }

    source->SetClip(clip);
    source->SetVolume(volume);
    source->SetPitch(pitch);
    source->SetSpatialBlend(isSpatial ? 1.0f : 0.0f);
    source->Play();
}

void SoundManager::CreateParent()
{
    if (m_Parent) return;
    engine::World& world = engine::World::Current();
    engine::SceneObject* parent = world.CreateObject(PARENT_NAME);
    m_Parent = parent;
    world.DontDestroyOnLoad(parent);
}

engine::AudioSource* SoundManager::AddSource()
{
    CreateParent();
    engine::SceneObject* object = engine::World::Current().CreateObject(SOURCE_NAME, m_Parent.Get());
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(false);
    m_AudioSource.emplace_back(source);
    return source;
}

void SoundManager::Reset()
{
    s_SoundActive = false;
    m_Parent = nullptr;
    m_AudioSource.clear();
    m_Index = 0;
    s_GameSoundData.reset();
}

namespace {
engine::GlobalReset s_Reset("sound switch and pool", [] { SoundManager::Reset(); });
}

}  // namespace Kestrova::Manager
