#pragma once
// Constants of the upgrade economy and the resource paths the buttons and the block field
// name. Only IMAGE_NAME is used by the game today; the others stay for the tables and
// materials that were authored with them.

namespace Kestrova::Util::Parameter {

class BallPower {
public:
    static constexpr int BASE = 1;
    static constexpr int ADD = 1;
};

class BallSpeed {
public:
    static constexpr float BASE = 20.0f;
    static constexpr float ADD = 0.5f;
};

class Block {};

}  // namespace Kestrova::Util::Parameter

namespace Kestrova::Util::EnemyParameter {
class Datas {};
}  // namespace Kestrova::Util::EnemyParameter

namespace Kestrova::Util::Constants {

class IMAGE_NAME {
public:
    static constexpr const char* COMMON_BUTTON_ON = "Images/button_positive";
    static constexpr const char* COMMON_BUTTON_OFF = "Images/button_negative";
    static constexpr const char* UPGRADE_ON = "Images/upgrade";
    static constexpr const char* UPGRADE_OFF = "Images/upgrade_off";
};

class SHADER {
public:
    static constexpr const char* COLOR_BLOCK = "Material/block/block_";
    static constexpr const char* COLOR_DAMAGE = "Material/damage_effect_color";
    static constexpr const char* COLOR_SPLAT = "Material/splats/splat_";
    static constexpr const char* COLOR_SPLAT_FEVER = "Material/splats/splat_fever_";
};

}  // namespace Kestrova::Util::Constants
