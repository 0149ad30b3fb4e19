/*
 * Fills the offline-earnings message once, on creation, from the localized template and
 * MoneyManager's offlineRewardMoney; a later change to that amount does not reach the text.
 */
#include "dialogs/ResumeDialog.h"
#include "engine/core/ReflectJson.h"

#include "localization/Localize.h"
#include "manager/MoneyManager.h"
#include "util/AmountFormat.h"

namespace Kestrova::Dialogs {

void ResumeDialog::Describe(engine::Fields<ResumeDialog>& f)
{
    f.Field("gotRewards", &ResumeDialog::gotRewards);
}

void ResumeDialog::Awake()
{
    if (auto* text = gotRewards.Get())
        text->text = Util::AmountFormat::ReplaceEarnedCoin(Localize::Instance().Get(MESSAGE_KEY),
                                                           Manager::MoneyManager::offlineRewardMoney);
}

}  // namespace Kestrova::Dialogs
