/*
 * Keeps bools as plain integers in the same store EncryptedPrefs uses; a stored integer other than
 * 1 reads as false, and each write is flushed at once.
 */
#include "util/PrefsUtility.h"

#include "engine/prefs/PrefsStore.h"
#include "util/EncryptedPrefs.h"

namespace Kestrova::Util {

bool PrefsUtility::GetBool(std::string_view key, bool defalutValue)
{
    return EncryptedPrefs::Store().GetInt(key, defalutValue ? 1 : 0) == 1;
}

void PrefsUtility::SetBool(std::string_view key, bool value)
{
    engine::PrefsStore& store = EncryptedPrefs::Store();
    store.SetInt(key, value ? 1 : 0);
    store.Flush();
}

}  // namespace Kestrova::Util
