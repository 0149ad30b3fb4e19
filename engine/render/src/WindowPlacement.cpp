/*
 * Keeps a window's position, size and fullscreen flag in a text file of NAME=NUMBER lines. Loading
 * gathers the lines into a map, narrows the numbers to int and range-checks them; a file that
 * can't be opened gives a default placement silently, a bad one also sets the warning. Saving goes
 * through a temporary file beside the real one.
 */
#include "engine/render/WindowApp.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace engine {

namespace {

constexpr int MIN_SIDE = 16, MAX_SIDE = 16384, MAX_OFFSET = 1 << 20;

bool Sane(const WindowPlacement& p)
{
    // Side limits are inclusive, offset limits exclusive: width 16 passes, x = 1048576 fails.
    return p.width >= MIN_SIDE && p.width <= MAX_SIDE && p.height >= MIN_SIDE && p.height <= MAX_SIDE &&
           p.x > -MAX_OFFSET && p.x < MAX_OFFSET && p.y > -MAX_OFFSET && p.y < MAX_OFFSET;
}

}  // namespace

WindowPlacement LoadWindowPlacement(const std::filesystem::path& file, std::string& warning)
{
    std::ifstream in(file);
    if (!in) return {};
    std::map<std::string, long long> values;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty()) continue;
        auto eq = line.find('=');
        long long value = 0;
        std::istringstream number(eq == std::string::npos ? "" : line.substr(eq + 1));
        if (eq == std::string::npos || !(number >> value)) {
            warning = file.string() + ":" + std::to_string(lineNumber) + ": expected NAME=NUMBER; the window opens at its default place";
            return {};
        }
        // A repeated name keeps its last value; unknown names are ignored.
        values[line.substr(0, eq)] = value;
    }
    for (const char* key : {"x", "y", "width", "height"})
        if (!values.count(key)) {
            warning = file.string() + ": no " + key + "; the window opens at its default place";
            return {};
        }
    // Clamps to ±2097152, outside what Sane accepts, so 4294967376 is rejected instead of possibly
    // wrapping to 80.
    auto narrow = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -MAX_OFFSET * 2LL, MAX_OFFSET * 2LL)); };
    WindowPlacement p;
    p.x = narrow(values["x"]);
    p.y = narrow(values["y"]);
    p.width = narrow(values["width"]);
    p.height = narrow(values["height"]);
    // Optional: a missing key reads as 0, so windowed.
    p.fullscreen = values["fullscreen"] != 0;
    if (!Sane(p)) {
        warning = file.string() + ": the window size " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                  " or place is out of range; the window opens at its default place";
        return {};
    }
    p.known = true;
    return p;
}

bool SaveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& p, std::string& error)
{
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "x=" << p.x << "\ny=" << p.y << "\nwidth=" << p.width << "\nheight=" << p.height
            << "\nfullscreen=" << (p.fullscreen ? 1 : 0) << "\n";
        // Closing flushes the buffer, so a late write error shows in the check below.
        out.close();
        if (!out) {
            error = "cannot write the window's place to " + file.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The old file stays intact until this replaces it.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The message must be built before remove overwrites ec.
        error = "cannot write the window's place to " + file.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
