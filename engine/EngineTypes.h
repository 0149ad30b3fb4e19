#pragma once
// One call that sets up the engine for a run: the content folder, the core types and the
// types of every engine module built into this program.

#include <filesystem>

namespace engine {

void InitEngine(const std::filesystem::path& contentRoot);

}  // namespace engine
