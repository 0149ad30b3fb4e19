// sfxgen: writes the game's sound effects as WAVE files into a folder.
//   sfxgen OUTPUT_DIR          all clips
//   sfxgen OUTPUT_DIR NAME...  only the named ones
#include "tools/sfxgen/Recipes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Renders the recipes into a folder, one WAVE file each, named after the recipe. Requested names
// are all checked against the recipe list first, so a misspelt one ends the run with code 2 before
// the folder is created or a clip written. A folder or write failure ends it with 1, leaving
// earlier clips in place.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sfxgen OUTPUT_DIR [NAME...]\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::vector<std::string> only(argv + 2, argv + argc);
    for (const auto& name : only) {
        const auto& all = sfxgen::Recipes();
        if (std::none_of(all.begin(), all.end(), [&](const sfxgen::Recipe& r) { return r.name == name; })) {
            std::fprintf(stderr, "sfxgen: no sound called \"%s\"\n", name.c_str());
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    for (const auto& recipe : sfxgen::Recipes()) {
        // An empty list selects everything. A name given twice still yields one file, because the
        // loop walks the recipes.
        if (!only.empty() && std::find(only.begin(), only.end(), recipe.name) == only.end()) continue;
        std::string error;
        if (!sfxgen::WriteWav((dir / (recipe.name + ".wav")).string(), sfxgen::Render(recipe), error)) {
            std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
