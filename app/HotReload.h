#pragma once
// Content hot reload for designers: F5 in the window (and, with --watch, any change under the
// content folder) reads the content again and restarts the current level. The new content is
// checked first, the same way --check-content checks it; when it has errors the game keeps
// the content it runs on and the errors are shown with file and place.

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

// Checks the content folder; when it is sound, drops every cached resource and reloads the
// active scene at the end of the frame (the main scene reads the localisation table again
// and builds the current level from the profile). Returns the errors, empty on success.
std::vector<std::string> ReloadContent(engine::World& world);

}  // namespace app
