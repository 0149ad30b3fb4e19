#pragma once
// What every fuzz target shares: the engine started on the shipped content with the
// game's types registered, and its error lines kept off stderr (the targets feed the
// loaders broken input on purpose; a crash report still shows).

#include "GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/prefs/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <string>

namespace fuzz {

inline void StartEngine()
{
    engine::Log::SetEcho(false);
    engine::Log::SetEngineEcho(false);
    engine::InitEngine(SPRINGLINE_CONTENT_DIR);
    Kestrova::RegisterGameTypes();
    // Inputs that reach the store write into a throw-away save, never the real one.
    static std::string save = (std::filesystem::temp_directory_path() / "springline-fuzz-XXXXXX").string();
    if (::mkdtemp(save.data())) engine::SetDataFolderOverride(save);
}

inline std::string Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzz
