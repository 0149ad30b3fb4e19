#pragma once
// The real main scene and the real skin screens with their real content, a clean save in a
// temp folder and the scripted publisher service. Buttons are pressed through the engine's
// pointer path, as the player's finger presses them; scene loads happen at the end of the
// frame that asked for them.

#include "support/GameSession.h"
#include "support/TempFolder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTesting.h"
#include "manager/AbTestManager.h"
#include "dialogs/DialogId.h"
#include "manager/DialogManager.h"
#include "manager/PlayerDataManager.h"
#include "manager/PlayerSkinManager.h"
#include "model/Player.h"
#include "dialogs/SkinSelectDialog.h"
#include "dialogs/UnlockedNewSkinDialog.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "ui/ButtonGetSkinRandomly.h"
#include "ui/ButtonRVGetCoin.h"
#include "ui/ButtonSkinScene.h"
#include "ui/ButtonSkinSelect.h"
#include "ui/ResultCoinCurrectEffect.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace skins_test {

using Kestrova::Manager::PlayerSkinManager;
using Kestrova::Util::Constants::KEY;

class SkinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Session.Begin(m_Data.Path());
        Kestrova::Manager::AbTestManager::Initialize();
        NewWorld();
    }

    // A world of its own, as after a restart of the game: the surviving managers go too.
    void NewWorld()
    {
        m_SceneLoads.Dispose();
        m_World.reset();
        m_World = std::make_unique<engine::World>();
        m_Loaded.clear();
        m_LoadMark = 0;
        m_SceneLoads = m_World->SceneLoaded().Subscribe([this](const std::string& name) { m_Loaded.push_back(name); });
    }

    void TearDown() override
    {
        m_SceneLoads.Dispose();
        m_World.reset();
        m_Session.End();
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) m_World->RunHeadlessFrame();
    }
    // Runs frames until the named scene has been loaded since the last mark, then one more
    // frame so its first-frame hooks have run.
    void MarkLoads() { m_LoadMark = m_Loaded.size(); }
    bool RunUntilLoaded(const std::string& scene, int budget = 120)
    {
        for (int i = 0; i <= budget; ++i) {
            if (m_Loaded.size() > m_LoadMark && m_Loaded.back() == scene) {
                m_World->RunHeadlessFrame();
                MarkLoads();
                return true;
            }
            m_World->RunHeadlessFrame();
        }
        return false;
    }
    // Clicks a button through the pointer path and waits for the scene it loads.
    bool ClickAndLoad(engine::SceneObject& button, const std::string& scene)
    {
        MarkLoads();
        return engine::ui::ClickObject(button) && RunUntilLoaded(scene);
    }
    bool ClickAndLoad(const std::string& button, const std::string& scene)
    {
        engine::SceneObject* o = m_World->Find(button);
        return o && ClickAndLoad(*o, scene);
    }

    void LoadMain()
    {
        ASSERT_TRUE(m_World->LoadSceneNow("MainScene"));
        Frames(3);
    }

    // The top menu's skin button: the one the top menu carries, or, where the menu does not
    // carry one, a button of that kind added to the shown menu.
    engine::SceneObject* TopMenuSkinButton()
    {
        if (auto* existing = m_World->FindObjectOfType<Kestrova::UI::ButtonSkinScene>()) return &existing->GetSceneObject();
        engine::SceneObject* menu = m_World->Find("TopDialog");
        if (!menu) return nullptr;
        engine::SceneObject* o = m_World->CreateObject("ButtonSkinScene", menu);
        auto* r = o->AddComponent<engine::RectTransform>();
        r->anchorMin = r->anchorMax = {0.0f, 1.0f};
        r->anchoredPosition = {110.0f, -300.0f};
        r->sizeDelta = {150.0f, 150.0f};
        o->AddComponent<engine::Image>();
        o->AddComponent<engine::Button>();
        o->AddComponent<Kestrova::UI::ButtonSkinScene>();
        return o;
    }

    // The main scene, then the skin screen through the top menu's skin button.
    void OpenSkinScreen()
    {
        LoadMain();
        engine::SceneObject* button = TopMenuSkinButton();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(ClickAndLoad(*button, "SkinScene"));
    }
    // The main scene (for the managers that outlive it), then the new-skin offer as the
    // result screen opens it.
    void OpenOffer()
    {
        LoadMain();
        MarkLoads();
        // As the result screen leaves: its dialogs are hidden before the load.
        Kestrova::Manager::DialogManager::Instance()->Hide(Kestrova::Dialogs::DialogId::TopDialog);
        m_World->LoadScene("UnlockedNewSkinScene");
        ASSERT_TRUE(RunUntilLoaded("UnlockedNewSkinScene"));
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    Kestrova::Dialogs::SkinSelectDialog& Screen() { return *m_World->FindObjectOfType<Kestrova::Dialogs::SkinSelectDialog>(); }
    Kestrova::UI::ButtonGetSkinRandomly& Purchase() { return *m_World->FindObjectOfType<Kestrova::UI::ButtonGetSkinRandomly>(); }
    Kestrova::UI::ButtonRVGetCoin& CoinVideo() { return *m_World->FindObjectOfType<Kestrova::UI::ButtonRVGetCoin>(); }
    Kestrova::Dialogs::UnlockedNewSkinDialog& Offer()
    {
        return *m_World->FindObjectOfType<Kestrova::Dialogs::UnlockedNewSkinDialog>();
    }
    Kestrova::UI::ButtonSkinSelect& SkinButton(int n) { return *Screen().ButtonOfSkin(n); }
    std::string PriceText() { return Purchase().priceText->text; }
    std::string CoinText() { return Screen().currentMoney->text; }
    bool Shortage() { return Purchase().ShotageCoin->ActiveSelf(); }
    engine::Animator* AnimatorOf(engine::SceneObject* skin) { return skin ? skin->GetComponentInChildren<engine::Animator>() : nullptr; }

    static std::vector<int> OwnedIds()
    {
        std::vector<int> out;
        for (int n = 1; n <= PlayerSkinManager::SKIN_COUNT; ++n)
            if (PlayerSkinManager::CheckSkinPosession(n)) out.push_back(n);
        return out;
    }

    Kestrova::Model::Player& Profile() { return *Kestrova::Manager::PlayerDataManager::Instance()->Player(); }

    static void StoreMoney(std::int64_t coins)
    {
        EncryptedPrefs::SaveString(KEY::CURRENT_MONEY, EncryptedPrefs::IntText(coins));
    }

    static void Own(std::initializer_list<int> ids)
    {
        for (int id : ids) EncryptedPrefs::SaveBool(PlayerSkinManager::OwnershipKey(id), true);
    }

    springline_test::TempFolder m_Data;
    testing_support::GameSession m_Session;
    std::unique_ptr<engine::World> m_World;
    engine::Subscription m_SceneLoads;
    std::vector<std::string> m_Loaded;
    size_t m_LoadMark = 0;
};

}  // namespace skins_test
