/*
 * Registers the UI component types by name, along with the loader that turns PNG files into
 * sprites.
 */
#include "engine/ui/Ui.h"

#include "engine/core/ReflectJson.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes()
{
    auto& r = TypeRegistry::Instance();
    // The names identify components in files, so renaming one stops existing files from matching
    // it.
    r.RegisterComponent<Canvas>("Canvas");
    r.RegisterComponent<RectTransform>("RectTransform");
    r.RegisterComponent<Image>("Image");
    r.RegisterComponent<Text>("Text");
    r.RegisterComponent<Button>("Button");
    r.RegisterComponent<CanvasGroup>("CanvasGroup");
    Sprite::RegisterLoader();
}

}  // namespace engine
