#pragma once
// Coin amounts as the player reads them: a whole number grouped by thousands the way the
// player's language writes it ("12,195" in English, "12.195" in German, "12 195" in French
// and Russian). Every amount on screen (the "{0:#,0}" amounts of the top menu, the
// upgrades, the offline earnings and the result screen) goes through Format, so the
// conventions live in this one table.
//
// The language is the one the localisation table uses (Localize::Language()). French and
// Russian group with a no-break space, so an amount never breaks over two lines.

#include <cstdint>
#include <string>
#include <string_view>

namespace Kestrova::Util {

class AmountFormat {
public:
    static constexpr const char* NO_BREAK_SPACE = "\u00a0";

    // In the player's language.
    static std::string Format(std::int64_t amount);
    // In the language with this table code ("en", "de", "zh_cn" ...); an unknown code groups
    // as English does.
    static std::string Format(std::int64_t amount, std::string_view lang);
    // "{earned-coin}" in text replaced, every time it appears, by the formatted amount.
    static std::string ReplaceEarnedCoin(std::string text, std::int64_t amount);

    static constexpr const char* EARNED_COIN = "{earned-coin}";
};

}  // namespace Kestrova::Util
