/*
 * Fills a UI Text from the table, in Awake and again whenever SetLanguage calls OnLocalize.
 */
#include "localization/LocalizeText.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "localization/Localize.h"
#include "localization/LocalizedLabel.h"

void LocalizeText::Describe(engine::Fields<LocalizeText>& f)
{
    f.Field("key", &LocalizeText::key);
}

void LocalizeText::OnLocalize()
{
    // Looked up afresh on each call, so no pointer is kept.
    if (auto* text = LocalizedLabel::Target<engine::Text>(*this, "Text", key))
        text->text = Localize::Instance().Get(key);
}
