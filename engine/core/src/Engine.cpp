#include "engine/core/Engine.h"

#include "engine/core/Resources.h"

#include <cstdlib>

namespace engine {

void InitCore(const std::filesystem::path& contentRoot)
{
    Resources::SetRoot(contentRoot / "Resources");
    Resources::RegisterCoreTypes();
}

std::vector<std::filesystem::path> ContentRootCandidates(const char* argv0)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> out;
    if (const char* env = std::getenv("SPRINGLINE_CONTENT"); env && *env) out.emplace_back(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::absolute(fs::path(argv0 ? argv0 : ""), ec);
    const fs::path dir = exe.parent_path();
    out.push_back(dir / "content");
    out.push_back((dir / ".." / "share" / "springline" / "content").lexically_normal());
    return out;
}

std::filesystem::path FindContentRoot(const char* argv0)
{
    std::error_code ec;
    for (const auto& p : ContentRootCandidates(argv0))
        if (std::filesystem::is_directory(p / "Resources", ec)) {
            // The real folder, not the build tree's link to it: tools kept beside the
            // content in the source tree are found from there.
            auto real = std::filesystem::canonical(p, ec);
            return ec ? p : real;
        }
    return {};
}

}  // namespace engine
