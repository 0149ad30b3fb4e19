#pragma once
// The game's static events and how many subscribers each has now. Scenes subscribe as they
// come and must unsubscribe as they go: after every load of the same scene the counts are the
// same, or a handler of a scene that is gone is still being called (the soak run checks it).

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Kestrova::Util {

std::vector<std::pair<std::string, std::size_t>> StaticEventSubscriberCounts();

}  // namespace Kestrova::Util
