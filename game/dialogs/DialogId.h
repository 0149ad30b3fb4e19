#pragma once
// The game's modal screens. Each name is also the name of the dialog's template under
// "Prefabs/Dialogs/". The last two are parts of their own scenes and are never shown
// through the dialog manager.

#include "engine/core/Reflect.h"

#include <string>
#include <vector>

namespace Kestrova::Dialogs {

enum class DialogId {
    TopDialog,
    ResumeDialog,
    ResultDialog,
    ReviewDialog,
    SettingDialog,
    SkinSelectDialog,
    UnlockedNewSkinDialog,
};

// "ResultDialog" for DialogId::ResultDialog.
const char* DialogIdName(DialogId id);

}  // namespace Kestrova::Dialogs

template <>
struct engine::EnumNames<Kestrova::Dialogs::DialogId> {
    static std::vector<std::string> Get()
    {
        std::vector<std::string> names;
        for (int i = 0; i <= static_cast<int>(Kestrova::Dialogs::DialogId::UnlockedNewSkinDialog); ++i)
            names.emplace_back(Kestrova::Dialogs::DialogIdName(static_cast<Kestrova::Dialogs::DialogId>(i)));
        return names;
    }
};
