// A content file of any shape: the JSON reader with its line table and limits, then the
// scene and template loader and the data-asset reader over whatever parsed, as the game
// and --check-content load them.

#include "FuzzSupport.h"

#include "engine/core/JsonDoc.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/ReflectJson.h"
#include "engine/core/SceneObject.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    auto doc = engine::JsonDoc::Parse(fuzz::Text(data, size), "Resources/Fuzz.json", error);
    if (!doc) return 0;
    std::vector<std::string> errors;
    doc->LineOf("/objects/0/components/0/type");
    const auto& j = doc->Root();
    if (j.is_object() && j.contains("type") && j["type"].is_string()) {
        if (const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(j["type"].get<std::string>());
            info && info->createAsset) {
            engine::LoadContext ctx(&*doc, &errors);
            engine::ReadDataAsset(*info, *doc, ctx);
        }
        return 0;
    }
    auto roots = engine::SceneLoader::BuildScene(*doc, errors);
    engine::ObjectTemplate tpl;
    tpl.SetDoc(std::move(*doc));
    auto object = engine::SceneLoader::BuildTemplate(tpl, errors);
    return 0;
}
