/*
 * Holds the process-wide haptics, URL opener and publisher, each replaceable through its setter. A
 * getter that finds its slot empty creates the local implementation there, so callers always get a
 * usable object.
 */
#include "engine/platform/Platform.h"
#include "engine/core/GlobalState.h"

#include "engine/platform/LocalHaptics.h"
#include "engine/platform/LocalPublisherService.h"
#include "engine/platform/LocalUrlOpener.h"

namespace engine {
namespace {

struct Seams {
    std::shared_ptr<IHaptics> haptics;
    std::shared_ptr<IUrlOpener> urlOpener;
    std::shared_ptr<IPublisherService> publisher;
};

// A function-local static is built on first use, so it does not depend on the order in which other
// files' globals are initialised.
Seams& Installed()
{
    static Seams s;
    return s;
}

}  // namespace

IHaptics& Platform::Haptics()
{
    auto& h = Installed().haptics;
    if (!h) h = std::make_shared<LocalHaptics>();
    return *h;
}

// Passing null brings back the local default on the next Haptics() call. References taken earlier
// may dangle once the old object is released.
void Platform::SetHaptics(std::shared_ptr<IHaptics> haptics)
{
    Installed().haptics = std::move(haptics);
}

IUrlOpener& Platform::UrlOpener()
{
    auto& o = Installed().urlOpener;
    if (!o) o = std::make_shared<LocalUrlOpener>();
    return *o;
}

void Platform::SetUrlOpener(std::shared_ptr<IUrlOpener> opener)
{
    Installed().urlOpener = std::move(opener);
}

IPublisherService& Platform::Publisher()
{
    auto& p = Installed().publisher;
    if (!p) p = std::make_shared<LocalPublisherService>();
    return *p;
}

void Platform::SetPublisher(std::shared_ptr<IPublisherService> publisher)
{
    Installed().publisher = std::move(publisher);
}

void Platform::Reset()
{
    Installed() = {};
}

namespace {
GlobalReset s_Reset("platform seams", [] { Platform::Reset(); });
}

}  // namespace engine
