#pragma once
// Where the game finds its platform seams. Each starts as the local implementation and can
// be replaced (the window layer installs haptics with a rumble output, tests install the
// scripted ones). A reference returned here stays valid until the seam is replaced.

#include "engine/platform/IHaptics.h"
#include "engine/platform/IPublisherService.h"
#include "engine/platform/IUrlOpener.h"

#include <memory>

namespace engine {

class Platform {
public:
    static IHaptics& Haptics();
    static void SetHaptics(std::shared_ptr<IHaptics> haptics);  // nullptr: back to LocalHaptics

    static IUrlOpener& UrlOpener();
    static void SetUrlOpener(std::shared_ptr<IUrlOpener> opener);  // nullptr: back to LocalUrlOpener

    // The default is a LocalPublisherService on DataFolder(), created on first use.
    static IPublisherService& Publisher();
    static void SetPublisher(std::shared_ptr<IPublisherService> publisher);

    // Drops every installed seam; the next access creates the local ones again.
    static void Reset();
};

}  // namespace engine
