#pragma once
// Start-up of the engine core: the content folder and the core types. Each engine module
// and the game add their own registrations on top (RegisterXxxTypes functions), called
// explicitly so static libraries never lose a registration to the linker.

#include <filesystem>
#include <vector>

namespace engine {

// Sets the content folder (holding Scenes/ and Resources/) and registers the core types.
void InitCore(const std::filesystem::path& contentRoot);

// Where the content of this program may be, in the order they are tried: $SPRINGLINE_CONTENT
// when set, "content" beside the executable (a build tree links it there), then
// "../share/springline/content" from the executable's folder (an installed bin/). The
// executable is the running one (/proc/self/exe), so the current folder and PATH do not
// matter; argv0 serves only where that link cannot be read.
std::vector<std::filesystem::path> ContentRootCandidates(const char* argv0);
// The first candidate holding Resources/ with its links resolved, or an empty path.
std::filesystem::path FindContentRoot(const char* argv0);

}  // namespace engine
