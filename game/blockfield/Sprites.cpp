/*
 * Loads a sprite by file name and returns it only if its own name matches.
 */
#include "blockfield/Sprites.h"

#include "engine/core/Resources.h"

namespace Kestrova::Util {

std::shared_ptr<const engine::Sprite> Sprites::GetSprite(const std::string& fileName, const std::string& spriteName)
{
    auto sprite = engine::Resources::TryLoad<engine::Sprite>(fileName);
    if (!sprite) return nullptr;
    const std::string& path = sprite->Path();
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return name == spriteName ? sprite : nullptr;
}

}  // namespace Kestrova::Util
