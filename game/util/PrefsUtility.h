#pragma once
// Plain (unencrypted) switches in the preferences store: a bool kept as the integer 1 or 0
// under its logical key, the way an unencrypted store writes one. The game reads these only
// as the fallback of an encrypted bool that is missing; it never writes them itself.

#include <string_view>

namespace Kestrova::Util {

class PrefsUtility {
public:
    // True exactly when the plain integer entry under key is 1; a missing entry reads as
    // defalutValue.
    static bool GetBool(std::string_view key, bool defalutValue);
    static void SetBool(std::string_view key, bool value);
};

}  // namespace Kestrova::Util
