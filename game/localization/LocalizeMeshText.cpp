/*
 * Fills a TextMesh from the table, with the key exposed as a described field.
 */
#include "localization/LocalizeMeshText.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/visual/TextMesh.h"
#include "localization/Localize.h"
#include "localization/LocalizedLabel.h"

void LocalizeMeshText::Describe(engine::Fields<LocalizeMeshText>& f)
{
    f.Field("key", &LocalizeMeshText::key);
}

void LocalizeMeshText::OnLocalize()
{
    // Without a TextMesh, Target reports the object and returns null.
    if (auto* text = LocalizedLabel::Target<engine::TextMesh>(*this, "TextMesh", key))
        text->text = Localize::Instance().Get(key);
}
