#pragma once
// Remains of the earlier ball-and-block field: a sprite looked up by name. Sprite sheets are
// gone, so a resource holds one sprite, named by the last part of its path.

#include "engine/ui/Sprite.h"

#include <memory>
#include <string>

namespace Kestrova::Util {

class Sprites {
public:
    // The sprite at fileName when its name is spriteName; none otherwise.
    static std::shared_ptr<const engine::Sprite> GetSprite(const std::string& fileName, const std::string& spriteName);
};

}  // namespace Kestrova::Util
