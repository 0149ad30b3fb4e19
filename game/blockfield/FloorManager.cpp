#include "blockfield/FloorManager.h"

#include "dialogs/DialogId.h"
#include "manager/DialogManager.h"
#include "util/AppUtil.h"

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
    DialogManager::Instance()->Show(Dialogs::DialogId::TopDialog);
    Util::AppUtil::IS_GAMEOVER = false;
    Util::AppUtil::GAME_IS_READY = true;
    Util::AppUtil::IS_PLAYING = false;
}

}  // namespace Kestrova::Manager
