#pragma once
// Easing curves: how a tween's progress (0 at its start, 1 at its end) maps to the share
// of the way its value has travelled. The set is the one our motion designers tune with;
// every curve is 0 at 0 and 1 at 1, and out-back overshoots in between on purpose.
// Tweens default to out-quad, which reads as a quick start that settles softly.

#include <string>
#include <vector>

namespace engine {

enum class EEase {
    LINEAR,
    IN_QUAD,
    OUT_QUAD,
    IN_OUT_QUAD,
    IN_CUBIC,
    OUT_CUBIC,
    IN_OUT_CUBIC,
    IN_QUART,
    OUT_QUART,
    IN_OUT_QUART,
    IN_EXPO,
    OUT_EXPO,
    IN_OUT_EXPO,
    IN_SINE,
    OUT_SINE,
    IN_OUT_SINE,
    OUT_BOUNCE,
    OUT_BACK,
};

constexpr EEase DEFAULT_EASE = EEase::OUT_QUAD;

// Progress t is clamped to [0, 1]. A value outside the enumeration (a bad integer in a
// content file) eases as the default curve.
float Evaluate(EEase ease, float t);

// Names in value order ("LINEAR", "OUT_QUAD", ...), as authored in content files.
const std::vector<std::string>& EaseNames();

template <typename E>
struct EnumNames;

// Lets components author an ease field by name.
template <>
struct EnumNames<EEase> {
    static std::vector<std::string> Get() { return EaseNames(); }
};

}  // namespace engine
