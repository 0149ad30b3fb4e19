#include "ContentCheck.h"

#include "engine/core/JsonDoc.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/ReflectJson.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Sprite.h"
#include "game/ContentChecks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <set>

namespace app {
namespace fs = std::filesystem;

namespace {

// The files with this extension anywhere under root, in a fixed order so errors read the
// same from run to run.
std::vector<fs::path> FilesUnder(const fs::path& root, const char* extension)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == extension) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

void CheckScenes(std::vector<std::string>& errors)
{
    fs::path dir = engine::Resources::ContentRoot() / "Scenes";
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::string err;
        auto doc = engine::JsonDoc::Load(f.string(), "Scenes/" + f.filename().string(), err);
        if (!doc) {
            errors.push_back(err);
            continue;
        }
        auto roots = engine::SceneLoader::BuildScene(*doc, errors);
    }
}

void CheckResources(std::vector<std::string>& errors)
{
    // Every .json under Resources is a template or a data asset of a registered type.
    fs::path root = engine::Resources::Root();
    for (auto& f : FilesUnder(root, ".json")) {
        std::string rel = fs::relative(f, root).generic_string();
        std::string display = "Resources/" + rel;
        std::string err;
        auto doc = engine::JsonDoc::Load(f.string(), display, err);
        if (!doc) {
            errors.push_back(err);
            continue;
        }
        const auto& j = doc->Root();
        if (j.is_object() && j.contains("type")) {
            if (!j["type"].is_string()) {
                errors.push_back(display + ":" + std::to_string(doc->LineOf("/type")) + ": \"type\" must be a name");
                continue;
            }
            const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(j["type"].get<std::string>());
            if (!info || !info->createAsset) {
                errors.push_back(display + ":" + std::to_string(doc->LineOf("/type")) + ": unknown data asset type \"" +
                                 j["type"].get<std::string>() + "\"");
                continue;
            }
            engine::LoadContext ctx(&*doc, &errors);
            engine::ReadDataAsset(*info, *doc, ctx);
        } else {
            engine::ObjectTemplate tpl;
            tpl.SetDoc(std::move(*doc));
            auto obj = engine::SceneLoader::BuildTemplate(tpl, errors);
        }
    }
}

// The game reads only a picture's header when it loads a sprite and its pixels when it is
// first drawn, so damaged picture data would otherwise be found by a player, as an empty
// image: the check decodes every picture in full.
void CheckImages(std::vector<std::string>& errors)
{
    fs::path root = engine::Resources::Root();
    for (auto& f : FilesUnder(root, ".png")) {
        std::string display = "Resources/" + fs::relative(f, root).generic_string();
        std::ifstream in(f, std::ios::binary);
        if (!in) {
            errors.push_back(display + ": cannot be read");
            continue;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        if (!engine::Sprite::Decode(bytes, why)) errors.push_back(display + ": " + why);
    }
}

}  // namespace

std::vector<std::string> CheckContent()
{
    std::vector<std::string> errors;
    CheckScenes(errors);
    CheckResources(errors);
    CheckImages(errors);
    Kestrova::CheckGameContent(errors);
    Kestrova::CheckParameterTables(errors);
    Kestrova::CheckPlayableContent(errors);
    // Values the game replaces by defined ones are told, not counted as errors.
    std::vector<std::string> warnings;
    Kestrova::CheckCourseContent(errors, warnings);
    for (const auto& w : warnings) std::cerr << "warning: " << w << "\n";
    // The playability rules read the table and build the stage templates again: their
    // errors once.
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (auto& e : errors)
        if (seen.insert(e).second) unique.push_back(std::move(e));
    return unique;
}

}  // namespace app
