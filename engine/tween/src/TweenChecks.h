#pragma once
// Guards on the numbers game code hands to tweens: a negative or non-finite time becomes 0
// with an engine error line naming the call, so a bad value never stalls or breaks a tween.

namespace engine::tween_checks {

double UsableSeconds(float seconds, const char* what);

}  // namespace engine::tween_checks
