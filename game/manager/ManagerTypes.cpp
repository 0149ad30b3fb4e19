// Registration of every type of game/manager/: the managers a scene holds.

#include "GameTypes.h"

#include "engine/core/ReflectJson.h"
#include "manager/DialogManager.h"
#include "manager/EnvironmentManager.h"
#include "manager/GameManager.h"
#include "manager/MoneyManager.h"
#include "manager/ObjectivesManager.h"
#include "manager/PlayerDataManager.h"
#include "manager/PlayerSkinManager.h"
#include "manager/Preloader.h"
#include "manager/SceneManager.h"
#include "manager/TimeManager.h"

namespace Kestrova {

// Binds each manager component to the text name the registry knows it by. The name is written out
// by hand and not derived from the class, so renaming a class leaves its registered name
// unchanged. SoundManager has no entry because it is a plain class of static members, not a
// component.
void RegisterManagerTypes()
{
    // Taken by reference so that the registrations land in the shared registry itself.
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Manager::Preloader>("Preloader");
    r.RegisterComponent<Manager::GameManager>("GameManager");
    r.RegisterComponent<Manager::SceneManager>("SceneManager");
    r.RegisterComponent<Manager::TimeManager>("TimeManager");
    r.RegisterComponent<Manager::EnvironmentManager>("EnvironmentManager");
    r.RegisterComponent<Manager::PlayerSkinManager>("PlayerSkinManager");
    r.RegisterComponent<Manager::PlayerDataManager>("PlayerDataManager");
    r.RegisterComponent<Manager::DialogManager>("DialogManager");
    r.RegisterComponent<Manager::MoneyManager>("MoneyManager");
    r.RegisterComponent<Manager::ObjectivesManager>("ObjectivesManager");
}

}  // namespace Kestrova
