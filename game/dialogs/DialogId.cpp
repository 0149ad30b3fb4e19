/*
 * Turns a DialogId into its text name through a table indexed by the enum value.
 */
#include "dialogs/DialogId.h"

#include <array>

namespace Kestrova::Dialogs {

namespace {
constexpr std::array<const char*, 7> NAMES = {
    "TopDialog",     "ResumeDialog",     "ResultDialog",         "ReviewDialog",
    "SettingDialog", "SkinSelectDialog", "UnlockedNewSkinDialog"};
// Checks length, not order; new entries belong before UnlockedNewSkinDialog, whose value sets the
// expected size.
static_assert(NAMES.size() == static_cast<size_t>(DialogId::UnlockedNewSkinDialog) + 1);
}  // namespace

const char* DialogIdName(DialogId id)
{
    // A negative value wraps to a huge index and so also yields "?".
    auto i = static_cast<size_t>(id);
    return i < NAMES.size() ? NAMES[i] : "?";
}

}  // namespace Kestrova::Dialogs
