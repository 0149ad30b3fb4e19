#pragma once
// PNG files from RGBA pixels: the window's screenshots and the pictures the build draws on
// the CPU (the skin buttons), with one writer.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA pixels (rows from the top) to a PNG file; false with the reason on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace engine
