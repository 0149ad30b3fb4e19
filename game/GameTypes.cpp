#include "GameTypes.h"

#include "engine/core/Reflect.h"
#include "manager/Preloader.h"

namespace Kestrova {

namespace {
void RegisterFlowTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Manager::Preloader>("Preloader");
}
}  // namespace

void RegisterGameTypes()
{
    RegisterFlowTypes();
    RegisterProfileTypes();
    RegisterDialogTypes();
    RegisterSoundTypes();
    RegisterSpineTypes();
    RegisterResultTypes();
    RegisterLocalizationTypes();
    RegisterHudTypes();
    RegisterSkinTypes();
}

}  // namespace Kestrova
