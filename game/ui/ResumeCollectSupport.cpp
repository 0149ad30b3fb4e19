/*
 * Serves the collect buttons in two steps: the amount is written into the label first, and paid
 * into the profile later.
 */
#include "ui/ResumeCollectSupport.h"

#include "dialogs/DialogId.h"
#include "engine/core/Log.h"
#include "manager/DialogManager.h"
#include "manager/MoneyManager.h"
#include "manager/PlayerDataManager.h"
#include "util/AmountFormat.h"

namespace Kestrova::UI {

void ResumeCollectSupport::ShowAmount(const engine::Ref<engine::Text>& label, std::int64_t amount)
{
    engine::Text* text = label.Get();
    if (!text) return;
    // This uses up the placeholder, so a second call changes nothing unless the label gets its
    // template text back.
    text->text = Util::AmountFormat::ReplaceEarnedCoin(text->text, amount);
}

// The caller passes its own figure: with 100 waiting, the triple button pays 300.
void ResumeCollectSupport::Pay(std::int64_t amount)
{
    auto* profile = Manager::PlayerDataManager::Instance();
    if (Model::Player* player = profile ? profile->Player() : nullptr)
        player->SetMoney(player->Money() + amount);
    else
        engine::EngineError("offline earnings: no player profile; the coins are not paid");
    Manager::MoneyManager::offlineRewardMoney = 0;
    if (auto* dialogs = Manager::DialogManager::Instance()) dialogs->Hide(Dialogs::DialogId::ResumeDialog);
}

}  // namespace Kestrova::UI
