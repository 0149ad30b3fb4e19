// A recording file, as --replay reads it, and the excerpt its errors quote.

#include "FuzzSupport.h"

#include "Replay.h"

#include <sstream>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = fuzz::Text(data, size);
    std::istringstream in(text);
    app::Replay replay;
    std::string error;
    if (replay.Load(in, "fuzz.rec", error)) {
        for (size_t i = 0; i < replay.FrameCount() && i < 64; ++i) replay.Apply(i);
    } else if (error.size() > 400) {
        __builtin_trap();  // an error message must stay short whatever the line
    }
    app::Excerpt(text);
    return 0;
}
