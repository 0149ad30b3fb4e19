#pragma once
// Opens URLs with the desktop's xdg-open, started with posix_spawnp and the URL as its one
// argument, so quotes, semicolons and "$(...)" in a URL stay characters.
//
// The game does not wait for xdg-open: without a desktop environment it runs the browser
// itself and only returns when the browser closes, which would freeze the frame loop.
// Instead every helper started is remembered and reaped as soon as it has exited (at the
// next Open, or whenever ReapFinished is called; the app may call it once a frame), so no
// zombie outlives the next call. A helper that exits with a failure status is reported then.
//
// URLs that xdg-open would misread are refused up front: empty ones, ones starting with '-'
// (xdg-open takes those as options) and ones carrying control characters.

#include "engine/platform/IUrlOpener.h"

#include <string>

namespace engine {

class LocalUrlOpener : public IUrlOpener {
public:
    explicit LocalUrlOpener(std::string program = "xdg-open");

    bool Open(std::string_view url) override;

    // Reaps every helper (of any LocalUrlOpener) that has exited; never blocks.
    static size_t ReapFinished();
    // Blocks until every helper still running has exited. True when all that were reaped by
    // this call exited with status 0 (tests and shutdown use it).
    static bool WaitForAll();
    static size_t RunningCount();

    static bool IsAcceptableUrl(std::string_view url);

private:
    std::string m_Program;
};

}  // namespace engine
