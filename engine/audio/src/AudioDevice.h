#pragma once
// Inside the audio module: the OpenAL device and context behind engine::Audio, and the
// OpenAL objects made on it. Every object made here is remembered, so closing the device
// releases them all, and carries the device generation it belongs to, so a holder can
// tell a live name from one left over from a closed device.

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// An OpenAL source or buffer name together with the device it was made on.
struct AlName {
    unsigned id = 0;
    uint64_t generation = 0;
};

class AudioDevice {
public:
    static void UseBackend(const std::string& backend, const std::filesystem::path& waveFile);
    // Opens the device on first use; false when there is none (reported once).
    static bool Ensure();
    static bool IsOpen();
    static void Shutdown();
    static double MixedSeconds();

    // Generation of the open device, 0 when none is open.
    static uint64_t Generation();
    static bool IsLive(const AlName& name) { return name.id != 0 && name.generation != 0 && name.generation == Generation(); }

    // Make and release names on the open device; New* return {0, 0} without a device.
    static AlName NewSource();
    static AlName NewBuffer();
    static void ReleaseSource(AlName& source);  // stopped, detached and deleted
    static void ReleaseBuffer(AlName& buffer);

    // Reports an OpenAL error raised by the calls just made, naming what was being done.
    static bool CheckError(const char* doing);
};

}  // namespace engine
