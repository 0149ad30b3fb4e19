/*
 * Polls the save store and, on the first report that saving has stopped, builds a canvas holding a
 * strip, which in turn holds the text. The objects belong to the world; all that is kept here is
 * the flag that they were made.
 */
#include "SaveNotice.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localization/Localize.h"
#include "util/EncryptedPrefs.h"

namespace app {

namespace {
// Above every dialog of the game.
constexpr int NOTICE_SORTING_ORDER = 30000;
}  // namespace

void SaveNotice::Update(engine::World& world)
{
    // The flag is tested first, so the store is not asked again once the strip exists.
    if (m_Shown || !EncryptedPrefs::Store().SavingStopped()) return;
    m_Shown = true;
    engine::SceneObject* canvasObject = world.CreateObject("SaveNotice");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->sortingOrder = NOTICE_SORTING_ORDER;
    // The flag stops a second build, so the strip has to survive scene loads by itself.
    world.DontDestroyOnLoad(canvasObject);

    engine::SceneObject* strip = world.CreateObject("Strip", canvasObject);
    auto* rect = strip->AddComponent<engine::RectTransform>();
    // Both anchors lie on the top edge and span its width; the pivot at the top makes the 72 units
    // hang downwards.
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->sizeDelta = {0.0f, 72.0f};
    strip->AddComponent<engine::Image>()->color = {0.55f, 0.05f, 0.05f, 0.85f};

    engine::SceneObject* label = world.CreateObject("Text", strip);
    auto* labelRect = label->AddComponent<engine::RectTransform>();
    labelRect->anchorMin = {0.0f, 0.0f};
    labelRect->anchorMax = {1.0f, 1.0f};
    labelRect->sizeDelta = {0.0f, 0.0f};
    auto* text = label->AddComponent<engine::Text>();
    text->text = Localize::Instance().Get("UI_ProgressNotSaved");
    text->fontSize = 34;
    text->alignment = engine::ETextAnchor::MIDDLE_CENTER;
    text->color = {1, 1, 1, 1};
}

}  // namespace app
