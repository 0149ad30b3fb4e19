#include "ui/ButtonAudio.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"
#include "extensions/ButtonExtensions.h"
#include "manager/SoundManager.h"

namespace Kestrova::UI {

using Manager::SoundManager;

void ButtonAudio::Describe(engine::Fields<ButtonAudio>& f)
{
    f.Field("AudioImage", &ButtonAudio::AudioImage).Field("AudioImageBg", &ButtonAudio::AudioImageBg);
}

void ButtonAudio::Awake()
{
    ButtonBase::Awake();
    SetImages(SoundManager::s_SoundActive);
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonAudio::OnClick()
{
    LogOneClick();
    SaveTapTop();
    const bool value = !SoundManager::s_SoundActive;
    engine::Log::Info(value ? "音ON" : "音OFF");
    SoundManager::ChangeSoundValue(value);
    SetImages(value);
    Vibrate();
}

void ButtonAudio::SetImages(bool value)
{
    if (auto* icon = AudioImage.Get()) {
        icon->SetSprite("");
        icon->SetSprite(value ? BUTTON_ON_IMAGE_NAME : BUTTON_OFF_IMAGE_NAME);
    }
    if (auto* bg = AudioImageBg.Get()) bg->SetSprite(value ? BUTTON_ON_IMAGE_BG_NAME : BUTTON_OFF_IMAGE_BG_NAME);
}

}  // namespace Kestrova::UI
