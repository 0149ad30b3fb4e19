/*
 * Supplies what ButtonSwitch leaves to the derived switch: reading the sound state, storing a new
 * one and naming the pictures. The state itself lives in SoundManager, so this class keeps no copy
 * that could fall out of step.
 */
#include "ui/ButtonAudio.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"
#include "manager/SoundManager.h"

namespace Kestrova::UI {

using Manager::SoundManager;

void ButtonAudio::Describe(engine::Fields<ButtonAudio>& f)
{
    f.Field("AudioImage", &ButtonAudio::AudioImage).Field("AudioImageBg", &ButtonAudio::AudioImageBg);
}

bool ButtonAudio::IsOn() const { return SoundManager::s_SoundActive; }

void ButtonAudio::Store(bool on)
{
    engine::Log::Info(on ? "音ON" : "音OFF");
    SoundManager::ChangeSoundValue(on);
}

ButtonSwitch::Pictures ButtonAudio::SwitchPictures() const
{
    return {AudioImage.Get(), AudioImageBg.Get(), BUTTON_ON_IMAGE_NAME, BUTTON_OFF_IMAGE_NAME};
}

}  // namespace Kestrova::UI
