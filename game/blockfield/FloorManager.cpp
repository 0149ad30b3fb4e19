/*
 * Opens the top dialog when the scene starts, shows one more dialog if a launch option names it,
 * then sets the shared AppUtil flags to ready but not playing.
 */
#include "blockfield/FloorManager.h"
#include "engine/core/ReflectJson.h"

#include "dialogs/DialogId.h"
#include "manager/DialogManager.h"
#include "util/AppUtil.h"
#include "LaunchOptions.h"
#include "engine/core/Log.h"
#include "manager/MoneyManager.h"

#include <string>
#include <utility>

namespace Kestrova::Manager {

void FloorManager::Describe(engine::Fields<FloorManager>& f)
{
    f.Field("baseLine", &FloorManager::baseLine)
        .Field("baseLineNum", &FloorManager::baseLineNum)
        .Field("blockRowCount", &FloorManager::blockRowCount)
        .Field("baseCount", &FloorManager::baseCount);
}

void FloorManager::Start()
{
    if (auto* dialogs = DialogManager::Required()) dialogs->Show(Dialogs::DialogId::TopDialog);
    ShowQaDialog();
    Util::AppUtil::IS_GAMEOVER = false;
    Util::AppUtil::GAME_IS_READY = true;
    Util::AppUtil::IS_PLAYING = false;
}

void FloorManager::ShowQaDialog()
{
    auto& launch = LaunchOptions::Current();
    if (launch.qaDialog.empty()) return;
    // Taking the name out empties the option, so a later Start in the same run returns early
    // instead of showing the dialog again.
    const std::string name = std::exchange(launch.qaDialog, std::string());
    for (auto id : {Dialogs::DialogId::ReviewDialog, Dialogs::DialogId::ResumeDialog, Dialogs::DialogId::SettingDialog}) {
        if (name != Dialogs::DialogIdName(id)) continue;
        // The offline-earnings dialog shows a sample amount when nothing was earned.
        if (id == Dialogs::DialogId::ResumeDialog && MoneyManager::offlineRewardMoney == 0)
            MoneyManager::offlineRewardMoney = QA_OFFLINE_COINS;
        if (auto* dialogs = DialogManager::Required()) dialogs->Show(id);
        return;
    }
    // Reached only when the name matched none of the three ids; a match returns from the loop even
    // if there was no dialog manager to show it.
    engine::EngineErrorF("--qa-dialog: no dialog named \"{}\"", name);
}

}  // namespace Kestrova::Manager
