/*
 * Answers each tutorial question with one read of an encrypted save flag; the defaults make a save
 * without these flags read as first play, not second.
 */
#include "manager/TutorialManager.h"

#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

namespace Kestrova::Manager {

using Util::Constants::KEY;

bool TutorialManager::IsFirstPlay()
{
    return EncryptedPrefs::LoadBool(KEY::IS_FIRST_PLAY, true);
}

bool TutorialManager::IsSecondPlay()
{
    return EncryptedPrefs::LoadBool(KEY::IS_SECOND_PLAY, false);
}

bool TutorialManager::IsFirstLevelupPower()
{
    return EncryptedPrefs::LoadBool(KEY::IS_FIRST_LEVELUP_POWER, true);
}

}  // namespace Kestrova::Manager
