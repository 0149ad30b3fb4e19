// Registration of every type of game/localization/: the localised-label components.

#include "GameTypes.h"

#include "engine/core/ReflectJson.h"
#include "localization/LocalizeMeshText.h"
#include "localization/LocalizeMeshUIText.h"
#include "localization/LocalizeText.h"

namespace Kestrova {

void RegisterLocalizationTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<LocalizeText>("LocalizeText");
    r.RegisterComponent<LocalizeMeshText>("LocalizeMeshText");
    r.RegisterComponent<LocalizeMeshUIText>("LocalizeMeshUIText");
}

}  // namespace Kestrova
