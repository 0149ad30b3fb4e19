/*
 * Takes a snapshot of how many subscribers each listed static event of the environment,
 * objectives, game and player classes has at the moment of the call. The rows come in a fixed
 * order, so two snapshots can be compared entry by entry.
 */
#include "util/StaticEvents.h"

#include "controller/PlayerController.h"
#include "manager/EnvironmentManager.h"
#include "manager/GameManager.h"
#include "manager/ObjectivesManager.h"

namespace Kestrova::Util {

std::vector<std::pair<std::string, std::size_t>> StaticEventSubscriberCounts()
{
    using Controller::PlayerController;
    using Manager::EnvironmentManager;
    using Manager::GameManager;
    using Manager::ObjectivesManager;
    // Each name is typed by hand beside its event, so the two must be kept matching, and an event
    // without a row here goes uncounted. The counts are plain numbers and do not follow later
    // subscriptions.
    return {
        {"EventOnZoneInitialisation", EnvironmentManager::EventOnZoneInitialisation.SubscriberCount()},
        {"EventOnStageInitialisation", EnvironmentManager::EventOnStageInitialisation.SubscriberCount()},
        {"EventOnFlipObjectivesInitialized", ObjectivesManager::EventOnFlipObjectivesInitialized.SubscriberCount()},
        {"EventOnGameStatedChanged", GameManager::EventOnGameStatedChanged.SubscriberCount()},
        {"EventOnFeverUpdated", PlayerController::EventOnFeverUpdated.SubscriberCount()},
        {"EventOnFeverStart", PlayerController::EventOnFeverStart.SubscriberCount()},
        {"EventOnFeverStop", PlayerController::EventOnFeverStop.SubscriberCount()},
        {"EventOnLevelStart", PlayerController::EventOnLevelStart.SubscriberCount()},
        {"EventOnLevelFailed", PlayerController::EventOnLevelFailed.SubscriberCount()},
        {"EventOnLevelComplete", PlayerController::EventOnLevelComplete.SubscriberCount()},
        {"EventOnFlipCountUpdated", PlayerController::EventOnFlipCountUpdated.SubscriberCount()},
        {"EventOnLanding", PlayerController::EventOnLanding.SubscriberCount()},
    };
}

}  // namespace Kestrova::Util
