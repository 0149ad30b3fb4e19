#pragma once
// The modal screens of the game. A dialog is a template instantiated on Show and destroyed
// on Hide, never kept hidden; the manager keeps the shown ones in the order they were
// shown. The newest one is the current dialog, the focus of the whole UI: only its buttons
// take clicks, and the character takes touches only while no dialog is shown or the top
// menu is current. The manager survives scene loads; the dialogs themselves belong to the
// scene they were shown in, which is why every path that loads a scene hides its dialog
// first.

#include "dialogs/DialogId.h"
#include "engine/core/Object.h"
#include "util/Singleton.h"

#include <utility>
#include <vector>

namespace engine {
class SceneObject;
}

namespace Kestrova::Manager {

class DialogManager : public Util::Singleton<DialogManager> {
public:
    // The registered dialog for dialogId, created from "Prefabs/Dialogs/<name>" as the newest
    // one when none is shown. Null when the template is missing (the engine reports it).
    engine::SceneObject* Show(Dialogs::DialogId dialogId);
    void Hide(Dialogs::DialogId dialogId);
    void Hide(engine::SceneObject* dialog);
    engine::SceneObject* GetDialog(Dialogs::DialogId dialogId) const;
    int GetDialogCount() const;
    engine::SceneObject* GetCurrentDialog() const;
    // Only meaningful while a dialog is shown (test GetDialogCount() first); TopDialog
    // otherwise.
    Dialogs::DialogId GetCurrentDialogId() const;
    bool isCurrentDialog(const engine::SceneObject* dialog) const;
    bool isCurrentDialogId(Dialogs::DialogId dialogId) const;
    // Destroys every shown dialog and forgets them all.
    void Clear();

    static constexpr const char* PATH_FORMAT = "Prefabs/Dialogs/{0}";

    // The desktop's back key (Escape, a gamepad's back button): taps the current dialog's
    // close button where it has one, so the click filter and the current-dialog rule apply
    // as to a finger; otherwise the player is asked whether to quit.
    void Back();
    static constexpr const char* CLOSE_BUTTON_NAME = "ButtonClose";

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::SceneObject* CreateDialog(Dialogs::DialogId dialogId);
    void DestroyDialog(Dialogs::DialogId dialogId);

    using Entry = std::pair<Dialogs::DialogId, engine::Ref<engine::SceneObject>>;
    // Registration order; at most one entry per identifier.
    std::vector<Entry> dialogs;
};

}  // namespace Kestrova::Manager
