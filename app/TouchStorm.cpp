/*
 * Plays random touches from one seeded generator and checks the game's state after every frame.
 * BeforeFrame presses, holds or releases the button, the level events count starts and ends while
 * the frame runs, and AfterFrame compares those counts, the player's figures and the dialogs with
 * the rules. The first broken rule is kept as the finding, which Summary repeats at the end. The
 * order and number of random draws decide the whole run, so an added draw changes what a given
 * seed plays.
 */
#include "TouchStorm.h"

#include "controller/PlayerController.h"
#include "dialogs/DialogId.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTesting.h"
#include "manager/DialogManager.h"
#include "manager/PlayerDataManager.h"
#include "model/Player.h"

#include <fmt/format.h>

#include <vector>

namespace app {

using Kestrova::Controller::PlayerController;

namespace {

std::string Joined(const std::set<std::string>& names)
{
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

}  // namespace

TouchStorm::TouchStorm(std::uint64_t seed) : m_Rng(seed)
{
    m_StartSub = PlayerController::EventOnLevelStart.Subscribe([this] {
        ++m_LevelsStarted;
        m_EndsThisLevel = 0;
        auto* manager = Kestrova::Manager::PlayerDataManager::Instance();
        // -1 stands for no player yet and turns off the play counter check in AfterFrame.
        m_PlayCountAtStart = manager && manager->Player() ? manager->Player()->PlayCount() : -1;
    });
    // Completing and failing share this handler, so a level that does both counts two ends.
    auto ended = [this] {
        ++m_EndsThisLevel;
        ++m_LevelsEnded;
    };
    m_CompleteSub = PlayerController::EventOnLevelComplete.Subscribe(ended);
    m_FailedSub = PlayerController::EventOnLevelFailed.Subscribe(ended);
}

// The button level lives in the shared input, so a touch still held when the storm ends is let go
// here.
TouchStorm::~TouchStorm() { engine::Input::SetMouseButtonLevel(0, false); }

void TouchStorm::SetButton(bool down, engine::Vec2 at)
{
    m_Down = down;
    m_At = at;
    engine::Input::SetMousePosition(at);
    engine::Input::SetMouseButtonLevel(0, down);
}

void TouchStorm::BeforeFrame(engine::World& world)
{
    ++m_Frame;
    if (m_Down) {
        // A hold lasts a few frames to a couple of seconds, sometimes sliding.
        if (--m_HoldFrames > 0) {
            if (std::uniform_int_distribution<int>(0, 9)(m_Rng) == 0)
                m_At += engine::Vec2(std::uniform_real_distribution<float>(-20.0f, 20.0f)(m_Rng),
                                     std::uniform_real_distribution<float>(-20.0f, 20.0f)(m_Rng));
            SetButton(true, m_At);
            return;
        }
        // A release takes a frame of its own: with a hold of 3 the button is down for frames N to
        // N+2 and up on N+3, and the next touch comes on N+4 at the earliest.
        SetButton(false, m_At);
        return;
    }
    // Of ten equal choices, 0 and 1 rest, 2 to 7 tap a button, 8 taps a random point and 9 holds
    // one.
    const int choice = std::uniform_int_distribution<int>(0, 9)(m_Rng);
    if (choice < 2) return;  // a frame without a touch
    // Drawn even when a button is wanted, since this point is used if none can be found. The
    // braces fix the order of the draws, x before y.
    engine::Vec2 at{std::uniform_real_distribution<float>(0.0f, static_cast<float>(engine::Screen::Width()))(m_Rng),
                    std::uniform_real_distribution<float>(0.0f, static_cast<float>(engine::Screen::Height()))(m_Rng)};
    if (choice < 8) {
        // A button on screen now: whatever scene or dialog put it there.
        std::vector<engine::SceneObject*> buttons;
        for (auto* b : world.FindObjectsOfType<engine::Button>())
            if (b->GetSceneObject().ActiveInHierarchy() && b->IsInteractable()) buttons.push_back(&b->GetSceneObject());
        // With an empty list, size() - 1 would wrap round to a huge index.
        if (!buttons.empty()) {
            engine::SceneObject* pick =
                buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(m_Rng)];
            if (auto centre = engine::ui::ScreenCenter(*pick)) {
                at = *centre;
                ++m_Clicks;
                m_ButtonsClicked.insert(pick->Name());
            }
        }
    }
    // A tap is pressed for one frame; a hold for up to two seconds.
    m_HoldFrames = choice == 9 ? std::uniform_int_distribution<int>(2, 120)(m_Rng) : 1;
    SetButton(true, at);
}

// Returns false so that a check can record its finding and leave AfterFrame in one statement.
bool TouchStorm::Fail(const std::string& what)
{
    m_Finding = fmt::format("touch-storm: frame {}: {}", m_Frame, what);
    return false;
}

bool TouchStorm::AfterFrame(engine::World& world)
{
    m_Scenes.insert(world.ActiveScene().Name());
    auto* manager = Kestrova::Manager::PlayerDataManager::Instance();
    if (const auto* player = manager ? manager->Player() : nullptr) {
        if (player->Money() < 0) return Fail(fmt::format("the money is negative ({})", player->Money()));
        if (player->LevelCount() < 1) return Fail(fmt::format("the level counter is {}", player->LevelCount()));
        // One level may raise the counter by one: from 7 at the start, 8 passes and 9 is a
        // finding.
        if (m_PlayCountAtStart >= 0 && player->PlayCount() > m_PlayCountAtStart + 1)
            return Fail(fmt::format("the play counter went from {} to {} within one level", m_PlayCountAtStart,
                                    player->PlayCount()));
    }
    if (m_EndsThisLevel > 1) return Fail(fmt::format("level {} ended {} times", m_LevelsStarted, m_EndsThisLevel));
    if (auto* dialogs = Kestrova::Manager::DialogManager::Instance()) {
        int current = 0;
        // The loop ends at this id, so it has to stay the highest; a dialog numbered after it
        // would not be looked at.
        for (int i = 0; i <= static_cast<int>(Kestrova::Dialogs::DialogId::UnlockedNewSkinDialog); ++i) {
            const auto id = static_cast<Kestrova::Dialogs::DialogId>(i);
            engine::SceneObject* d = dialogs->GetDialog(id);
            if (!d) continue;
            m_Dialogs.insert(Kestrova::Dialogs::DialogIdName(id));
            if (dialogs->isCurrentDialog(d)) ++current;
        }
        if (current > 1) return Fail(fmt::format("{} dialogs are current at once", current));
        // Having no current dialog is a finding only while the manager counts some as shown.
        if (dialogs->GetDialogCount() > 0) {
            engine::SceneObject* top = dialogs->GetCurrentDialog();
            if (!top || top->IsDestroying()) return Fail("the current dialog is gone while dialogs are shown");
        }
    }
    return true;
}

std::string TouchStorm::Summary() const
{
    return fmt::format("touch-storm: {} frames, {} clicks on {} buttons ({}), scenes {}, dialogs {}, {} levels started, "
                       "{} ended, {}",
                       m_Frame, m_Clicks, m_ButtonsClicked.size(), Joined(m_ButtonsClicked), Joined(m_Scenes),
                       Joined(m_Dialogs), m_LevelsStarted, m_LevelsEnded,
                       m_Finding.empty() ? "no finding" : m_Finding);
}

}  // namespace app
