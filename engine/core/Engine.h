#pragma once
// Start-up of the engine core: the content folder and the core types. Each engine module
// and the game add their own registrations on top (RegisterXxxTypes functions), called
// explicitly so static libraries never lose a registration to the linker.

#include <filesystem>

namespace engine {

// Sets the content folder (holding Scenes/ and Resources/) and registers the core types.
void InitCore(const std::filesystem::path& contentRoot);

// The content folder next to the executable or in the source tree, whichever exists.
std::filesystem::path FindContentRoot(const char* argv0);

}  // namespace engine
