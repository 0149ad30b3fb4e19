#include "ui/ButtonResumeCollect.h"
#include "engine/core/ReflectJson.h"

#include "extensions/ButtonExtensions.h"
#include "manager/MoneyManager.h"
#include "ui/ResumeCollectSupport.h"

namespace Kestrova::UI {

void ButtonResumeCollect::Describe(engine::Fields<ButtonResumeCollect>& f)
{
    f.Field("gotRewards", &ButtonResumeCollect::gotRewards);
}

void ButtonResumeCollect::Awake()
{
    ButtonBase::Awake();
    m_Coin = Manager::MoneyManager::offlineRewardMoney;
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

// The label's own translation runs on creation too, after this button's; the amount goes in
// once every label of the dialog has its text.
void ButtonResumeCollect::Start()
{
    ResumeCollectSupport::ShowAmount(gotRewards, m_Coin);
}

void ButtonResumeCollect::OnClick()
{
    SaveTapTop();
    ResumeCollectSupport::Pay(m_Coin);
}

}  // namespace Kestrova::UI
