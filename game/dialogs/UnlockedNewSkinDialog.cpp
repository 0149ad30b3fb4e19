/*
 * Runs the offer from draw to win. Start either leaves for the main scene or picks a skin, puts it
 * on show and starts the timer for the decline button; Update turns the glow and, until the win,
 * the character. GotSkin plays the winning sequence and changes only the display: it does not
 * itself record the skin as owned.
 */
#include "dialogs/UnlockedNewSkinDialog.h"
#include "engine/core/ReflectJson.h"

#include "dialogs/ResultDialog.h"
#include "dialogs/SkinDisplay.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "manager/PlayerSkinManager.h"
#include "util/SceneNames.h"

#include <fmt/format.h>

namespace Kestrova::Dialogs {

void UnlockedNewSkinDialog::Describe(engine::Fields<UnlockedNewSkinDialog>& f)
{
    f.Field("GlowEffect", &UnlockedNewSkinDialog::GlowEffect)
        .Field("defaultPlayerSkin", &UnlockedNewSkinDialog::defaultPlayerSkin)
        .Field("FadeImageCanvasGroup", &UnlockedNewSkinDialog::FadeImageCanvasGroup)
        .Field("Confetti", &UnlockedNewSkinDialog::Confetti)
        .Field("TextTitle", &UnlockedNewSkinDialog::TextTitle)
        .Field("NoThanksButtonObject", &UnlockedNewSkinDialog::NoThanksButtonObject)
        .Field("TextNoThanks", &UnlockedNewSkinDialog::TextNoThanks)
        .Field("playerSkinManager", &UnlockedNewSkinDialog::playerSkinManager);
}

void UnlockedNewSkinDialog::Flash(float seconds)
{
    engine::CanvasGroup* fade = FadeImageCanvasGroup.Get();
    if (!fade) return;
    // The winning flash may start while the 1.5 s opening fade is still running; killing that one
    // keeps two tweens from writing alpha at once. Kill finds it by the target set below.
    engine::Tween::Kill(fade);
    fade->alpha = 1.0f;
    // The tween's lambdas hold a Ref rather than the raw pointer, so they can test whether the
    // group still exists.
    engine::Ref<engine::CanvasGroup> target(fade);
    engine::Tween::To([target] { return target ? target->alpha : 0.0f; },
                      [target](float a) {
                          if (target) target->alpha = a;
                      },
                      0.0f, seconds)
        .SetTarget(fade)
        .SetLink(&fade->GetSceneObject());
}

void UnlockedNewSkinDialog::Start()
{
    Flash(FADE_IN_SECONDS);
    Manager::PlayerSkinManager* manager = playerSkinManager.Get();
    if (!manager || manager->NotOwnSkinList.empty()) {
        ResultDialog::LoadScene(Util::SceneNames::MAIN);
        // Set so that Update leaves the character alone while the scene switches.
        gotSlkin = true;
        return;
    }
    SpecifySelectedSkin();
    SetPlayerSkinOnUnlockNewSkin();
    if (auto* noThanks = NoThanksButtonObject.Get()) noThanks->SetActive(false);
    gotSlkin = false;
    engine::Platform::Publisher().RewardedVideoButtonShown(UNLOCK_PLACEMENT);
    StartCoroutine(ShowNoThankSButton());
}

void UnlockedNewSkinDialog::Update()
{
    // The step is per frame, not per second: at 60 frames a second, 0.5 degrees makes 30 degrees a
    // second, a full turn in 12 s.
    if (auto* glow = GlowEffect.Get()) glow->GetTransform().Rotate({0.0f, 0.0f, TURN_PER_FRAME});
    if (gotSlkin) return;
    if (auto* skin = playerSkin.Get()) skin->GetTransform().Rotate({0.0f, TURN_PER_FRAME, 0.0f});
}

void UnlockedNewSkinDialog::SpecifySelectedSkin()
{
    Manager::PlayerSkinManager* manager = playerSkinManager.Get();
    if (!manager) return;
    manager->UpdatOwnSkinStatus();
    if (manager->NotOwnSkinList.empty()) return;
    const int position = manager->PickNotOwnedPosition();
    // The draw gives a position in the list, not a skin id: with 4, 7 and 9 in the list, position
    // 1 offers skin 7.
    SkinId = manager->NotOwnSkinList[static_cast<size_t>(position)];
    engine::Log::Info(fmt::format("SelectedSkinFromNotOwnList{}", position));
    engine::Log::Info(fmt::format("SkinId{}", SkinId));
}

void UnlockedNewSkinDialog::SetPlayerSkinOnUnlockNewSkin()
{
    engine::SceneObject* skin = SkinDisplay::Replace(playerSkinManager.Get(), SkinId, defaultPlayerSkin.Get(), playerSkin.Get());
    playerSkin = skin;
    if (!skin) return;
    skin->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
}

void UnlockedNewSkinDialog::GotSkin()
{
    Flash(WIN_FLASH_SECONDS);
    // This stops the per-frame turn in Update, which would otherwise fight the rotation tween
    // below.
    gotSlkin = true;
    if (auto* skin = playerSkin.Get()) {
        // Without SetRelative the 180 degrees are the final heading, whatever angle the slow turn
        // had reached.
        engine::Tween::Rotate(skin->GetTransform(), {0.0f, 180.0f, 0.0f}, WIN_TURN_SECONDS).SetLink(skin);
        SkinDisplay::Dance(*skin);
    }
    if (engine::SceneObject* camera = engine::World::Current().FindWithTag("MainCamera"))
        engine::Tween::MoveZ(camera->GetTransform(), WIN_CAMERA_Z, WIN_CAMERA_SECONDS).SetLink(camera);
    if (auto* title = TextTitle.Get()) title->text = GOT_IT_TEXT;
    if (auto* noThanks = TextNoThanks.Get()) noThanks->text = NEXT_TEXT;
    if (auto* noThanks = NoThanksButtonObject.Get()) noThanks->SetActive(true);
    StartCoroutine(PlayParticle());
}

engine::Task UnlockedNewSkinDialog::ShowNoThankSButton()
{
    co_await engine::WaitForSeconds(NO_THANKS_DELAY);
    // After an early win the button is already showing, and this late call changes nothing.
    if (auto* noThanks = NoThanksButtonObject.Get()) noThanks->SetActive(true);
}

engine::Task UnlockedNewSkinDialog::PlayParticle()
{
    co_await engine::WaitForSeconds(CONFETTI_DELAY);
    if (auto* confetti = Confetti.Get()) confetti->Play();
}

}  // namespace Kestrova::Dialogs
