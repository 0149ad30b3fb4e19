#pragma once
// The new-skin offer: one skin the player does not own, turning slowly in front of a
// rotating glow, for a rewarded video. The skin offered is drawn the way the skin screen's
// purchase draws (the highest not-owned id only when it is the last one). The decline button
// appears after 2 s, or at once when the video has been watched. A watched video wins the
// skin: a flash, the character turns to face the camera and dances, the camera moves in,
// the title says "GOT IT", the decline button becomes "NEXT", and confetti follows 1 s
// later. With nothing left to offer the scene goes straight back to the main scene.
//
// The offer is a scene of its own ("UnlockedNewSkinScene"), not a dialog of the dialog
// manager; the result screen sends the player here.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class CanvasGroup;
class ParticleSystem;
class SceneObject;
class Text;
}  // namespace engine

namespace Kestrova::Manager {
class PlayerSkinManager;
}

namespace Kestrova::Dialogs {

class UnlockedNewSkinDialog : public engine::Component {
public:
    static constexpr const char* UNLOCK_PLACEMENT = "RVGetUnlockedSkin";
    static constexpr float FADE_IN_SECONDS = 1.5f;
    static constexpr float NO_THANKS_DELAY = 2.0f;
    static constexpr float TURN_PER_FRAME = 0.5f;
    static constexpr float WIN_FLASH_SECONDS = 0.5f;
    static constexpr float WIN_TURN_SECONDS = 1.0f;
    static constexpr float WIN_CAMERA_Z = -3.5f;
    static constexpr float WIN_CAMERA_SECONDS = 0.6f;
    static constexpr float CONFETTI_DELAY = 1.0f;
    static constexpr const char* GOT_IT_TEXT = "GOT IT";
    static constexpr const char* NEXT_TEXT = "NEXT";

    engine::Ref<engine::SceneObject> GlowEffect;
    engine::Ref<engine::SceneObject> defaultPlayerSkin;
    engine::Ref<engine::CanvasGroup> FadeImageCanvasGroup;
    engine::Ref<engine::ParticleSystem> Confetti;
    engine::Ref<engine::Text> TextTitle;
    engine::Ref<engine::SceneObject> NoThanksButtonObject;
    engine::Ref<engine::Text> TextNoThanks;
    engine::Ref<Manager::PlayerSkinManager> playerSkinManager;
    engine::Ref<engine::SceneObject> playerSkin;
    int SkinId = 0;
    bool gotSlkin = false;

    static void Describe(engine::Fields<UnlockedNewSkinDialog>& f);

    void Start() override;
    void Update() override;

    void SpecifySelectedSkin();
    void SetPlayerSkinOnUnlockNewSkin();
    void GotSkin();

private:
    engine::Task ShowNoThankSButton();
    engine::Task PlayParticle();
    void Flash(float seconds);
};

}  // namespace Kestrova::Dialogs
