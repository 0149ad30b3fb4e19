#include "ui/ButtonVideResumeCollect.h"
#include "engine/core/ReflectJson.h"

#include "extensions/ButtonExtensions.h"
#include "manager/MoneyManager.h"
#include "ui/ResumeCollectSupport.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

namespace Kestrova::UI {

void ButtonVideResumeCollect::Describe(engine::Fields<ButtonVideResumeCollect>& f)
{
    f.Field("gotRewards", &ButtonVideResumeCollect::gotRewards);
}

void ButtonVideResumeCollect::Awake()
{
    ButtonBase::Awake();
    coin = Manager::MoneyManager::offlineRewardMoney * MULTIPLIER;
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

// The label's own translation runs on creation too, after this button's; the amount goes in
// once every label of the dialog has its text.
void ButtonVideResumeCollect::Start()
{
    ResumeCollectSupport::ShowAmount(gotRewards, coin);
}

void ButtonVideResumeCollect::OnClick()
{
    SaveTapTop();
    EncryptedPrefs::SaveString(Util::Constants::KEY::TAPPED_VIDEO_BUTTON, "ButtonVideResumeCollect");
    VideoGetMoney();
}

void ButtonVideResumeCollect::VideoGetMoney()
{
    ResumeCollectSupport::Pay(coin);
}

}  // namespace Kestrova::UI
