#pragma once
// One window for the whole render test program: opening a GL context under Xvfb takes a
// moment, and every test draws into the same kind of window anyway. Tests that need their
// own (the missing-display case) make their own.

#include "engine/render/WindowApp.h"

#include <cstdint>
#include <vector>

namespace rendertest {

// The shared hidden 540 × 960 window; the test fails when it cannot be opened.
engine::WindowApp& Window();
// Closes the shared window (after a test closed it for good); the next Window() opens anew.
void CloseWindow();

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top

    const uint8_t* At(int x, int yFromTop) const
    {
        return &rgba[(static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

}  // namespace rendertest
