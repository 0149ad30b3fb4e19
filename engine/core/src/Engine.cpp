#include "engine/core/Engine.h"

#include "engine/core/Resources.h"

#include <cstdlib>

namespace engine {

void InitCore(const std::filesystem::path& contentRoot)
{
    Resources::SetRoot(contentRoot / "Resources");
    Resources::RegisterCoreTypes();
}

std::filesystem::path FindContentRoot(const char* argv0)
{
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("SPRINGLINE_CONTENT")) return env;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0 ? argv0 : ""), ec).parent_path();
    for (fs::path p = exe; !p.empty(); p = p.parent_path()) {
        if (fs::is_directory(p / "content" / "Resources", ec)) return p / "content";
        if (fs::is_directory(p / "share" / "springline" / "content", ec)) return p / "share" / "springline" / "content";
        if (p == p.parent_path()) break;
    }
    return fs::current_path(ec) / "content";
}

}  // namespace engine
