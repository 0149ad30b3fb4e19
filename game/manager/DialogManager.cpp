/*
 * Holds the shown dialogs as pairs of identifier and object reference, and answers every query by
 * searching that list or looking at its back. Show returns a live entry or goes through
 * CreateDialog, the one place that appends; Hide and Clear drop the entry before the world
 * destroys the object. A reference can go null while its entry remains, so the count and the
 * current identifier still include that dialog until Show, Hide or Clear removes it.
 */
#include "manager/DialogManager.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/QuitQuestion.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>

#include <algorithm>

namespace Kestrova::Manager {

using Dialogs::DialogId;

void DialogManager::Awake()
{
    Singleton::Awake();
    // If the base Awake leaves this object being destroyed, it must not be made to outlive its
    // scene.
    if (IsDestroying()) return;
    engine::World::Current().DontDestroyOnLoad(&GetSceneObject());
}

void DialogManager::Update()
{
    if (engine::Input::GetKeyDown(engine::EKey::ESCAPE)) Back();
}

void DialogManager::Back()
{
    if (engine::SceneObject* dialog = GetDialogCount() > 0 ? GetCurrentDialog() : nullptr) {
        for (engine::Button* button : dialog->GetComponentsInChildren<engine::Button>()) {
            if (button->GetSceneObject().Name() != CLOSE_BUTTON_NAME) continue;
            // A matching button without a RectTransform has no place to tap, so the search goes
            // on; when no button can be tapped, the quit question follows.
            if (auto* rect = button->GetSceneObject().GetComponent<engine::RectTransform>()) {
                engine::Input::TapAt(rect->ScreenRect().Center());
                return;
            }
        }
    }
    engine::AskToQuit();
}

void DialogManager::OnDestroy()
{
    Clear();
}

engine::SceneObject* DialogManager::Show(DialogId dialogId)
{
    auto it = std::find_if(dialogs.begin(), dialogs.end(), [&](const Entry& e) { return e.first == dialogId; });
    if (it != dialogs.end()) {
        // A live dialog keeps its place in the order: with A shown and then B, Show(A) returns A
        // but B stays current.
        if (engine::SceneObject* live = it->second.Get()) return live;
        // Its scene went without the dialog being hidden: forget the dead entry so the
        // dialog can be shown afresh instead of never again.
        engine::EngineErrorF("DialogManager: {} was destroyed without being hidden; showing a new one",
                             Dialogs::DialogIdName(dialogId));
        dialogs.erase(it);
    }
    return CreateDialog(dialogId);
}

engine::SceneObject* DialogManager::CreateDialog(DialogId dialogId)
{
    std::string path = fmt::format(fmt::runtime(PATH_FORMAT), Dialogs::DialogIdName(dialogId));
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>(path);
    if (!tpl) return nullptr;
    engine::SceneObject* dialog = engine::World::Current().Instantiate(tpl, nullptr);
    if (!dialog) return nullptr;
    // Registered only once the object exists, so a failed load or instantiation leaves no entry
    // and the next Show tries again.
    dialogs.emplace_back(dialogId, dialog);
    return dialog;
}

void DialogManager::DestroyDialog(DialogId dialogId)
{
    auto it = std::find_if(dialogs.begin(), dialogs.end(), [&](const Entry& e) { return e.first == dialogId; });
    if (it == dialogs.end()) return;
    // Read before the erase, which invalidates the iterator. Anything that Destroy sets off then
    // finds the dialog already forgotten.
    engine::SceneObject* dialog = it->second.Get();
    dialogs.erase(it);
    if (dialog) engine::World::Current().Destroy(dialog);
}

void DialogManager::Hide(DialogId dialogId)
{
    DestroyDialog(dialogId);
}

void DialogManager::Hide(engine::SceneObject* dialog)
{
    if (!dialog) return;
    auto it = std::find_if(dialogs.begin(), dialogs.end(), [&](const Entry& e) { return e.second == dialog; });
    // An object that is not registered here is left alone, not destroyed.
    if (it == dialogs.end()) return;
    dialogs.erase(it);
    engine::World::Current().Destroy(dialog);
}

engine::SceneObject* DialogManager::GetDialog(DialogId dialogId) const
{
    for (const Entry& e : dialogs)
        if (e.first == dialogId) return e.second.Get();
    return nullptr;
}

int DialogManager::GetDialogCount() const
{
    return static_cast<int>(dialogs.size());
}

engine::SceneObject* DialogManager::GetCurrentDialog() const
{
    return dialogs.empty() ? nullptr : dialogs.back().second.Get();
}

DialogId DialogManager::GetCurrentDialogId() const
{
    return dialogs.empty() ? DialogId::TopDialog : dialogs.back().first;
}

bool DialogManager::isCurrentDialog(const engine::SceneObject* dialog) const
{
    const engine::SceneObject* current = GetCurrentDialog();
    // The null test keeps a null argument from matching when there is no current dialog.
    return current && current == dialog;
}

bool DialogManager::isCurrentDialogId(DialogId dialogId) const
{
    // The emptiness test matters because GetCurrentDialogId answers TopDialog for an empty list,
    // which would otherwise pass for a shown one.
    return !dialogs.empty() && dialogs.back().first == dialogId;
}

void DialogManager::Clear()
{
    // The entries move to a local list first, so the loop cannot be disturbed by calls that change
    // the member while dialogs are being destroyed.
    auto shown = std::move(dialogs);
    dialogs.clear();
    engine::World* world = engine::World::CurrentOrNull();
    // OnDestroy also comes through here, possibly with no world left; forgetting the entries is
    // then enough.
    if (!world) return;
    for (Entry& e : shown)
        if (engine::SceneObject* dialog = e.second.Get()) world->Destroy(dialog);
}

}  // namespace Kestrova::Manager
