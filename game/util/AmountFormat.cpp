/*
 * Writes whole numbers with a language's separator between groups of three digits, and puts them
 * into label templates. The short Format asks Localize for the language and calls the longer one,
 * which picks a GROUPINGS row and builds the text from the left.
 */
#include "util/AmountFormat.h"

#include "localization/Localize.h"

#include <algorithm>

namespace Kestrova::Util {

namespace {

struct Grouping {
    std::string_view lang;
    // Text and not a single char, because a no-break space takes two bytes in UTF-8.
    std::string_view separator;
};

constexpr Grouping GROUPINGS[] = {
    {"ja", ","},   {"en", ","},  {"ko", ","},  {"zh_cn", ","}, {"zh_tw", ","},
    {"es", "."}, {"pt", "."}, {"fr", AmountFormat::NO_BREAK_SPACE}, {"id", "."}, {"de", "."},
    {"it", "."},   {"ru", AmountFormat::NO_BREAK_SPACE},
};

const Grouping& GroupingOf(std::string_view lang)
{
    for (const auto& g : GROUPINGS)
        if (g.lang == lang) return g;
    // Row 1 is English; keep it there when adding or moving rows.
    return GROUPINGS[1];
}

}  // namespace

std::string AmountFormat::Format(std::int64_t amount)
{
    return Format(amount, Localize::Instance().Language());
}

std::string AmountFormat::Format(std::int64_t amount, std::string_view lang)
{
    const Grouping& g = GroupingOf(lang);
    // Unsigned, so the most negative amount has a magnitude too.
    const std::uint64_t magnitude =
        amount < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    const std::string digits = std::to_string(magnitude);
    std::string out = amount < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t left = digits.size() - i;
        // For 12195, left is 3 at index 2, which gives "12,195"; i > 0 keeps 123456 from starting
        // with a separator.
        if (i > 0 && left % 3 == 0) out += g.separator;
        out += digits[i];
    }
    return out;
}

std::string AmountFormat::ReplaceEarnedCoin(std::string text, std::int64_t amount)
{
    const std::string formatted = Format(amount);
    const std::string_view key = EARNED_COIN;
    // Searching resumes behind the inserted amount.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + formatted.size()))
        text.replace(at, key.size(), formatted);
    return text;
}

}  // namespace Kestrova::Util
