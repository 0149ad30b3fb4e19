/*
 * Fills a UI Text from the table, once, when Awake calls OnLocalize.
 */
#include "localization/LocalizeMeshUIText.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "localization/Localize.h"
#include "localization/LocalizedLabel.h"

void LocalizeMeshUIText::Describe(engine::Fields<LocalizeMeshUIText>& f)
{
    f.Field("key", &LocalizeMeshUIText::key);
}

void LocalizeMeshUIText::OnLocalize()
{
    // Target has already reported a missing Text when it returns null.
    if (auto* text = LocalizedLabel::Target<engine::Text>(*this, "Text", key))
        text->text = Localize::Instance().Get(key);
}
