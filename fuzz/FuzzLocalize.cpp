// The tab-separated localisation table: the game's reader and the content check's rules.

#include "FuzzSupport.h"

#include "ContentChecks.h"
#include "localization/Localize.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    // Asks for the instance once before any input, so that what the first call sets up is done
    // outside the runs.
    Localize::Instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = fuzz::Text(data, size);
    std::vector<std::string> errors;
    Kestrova::CheckLocalizeTable(text, "Resources/Localize.tsv", errors);
    Kestrova::InvalidUtf8(text);
    Localize& table = Localize::Instance();
    table.LoadTable(text, "Resources/Localize.tsv");
    table.Get("UI_Level");
    table.GetTexts("");
    // Splits and unescapes cells whatever the header is, while CheckLocalizeTable returns early on
    // a wrong first cell.
    for (const auto& line : Localize::SplitTableLines(text))
        for (auto cell : Localize::SplitCells(line.text)) Localize::UnescapeCell(cell);
    return 0;
}
