#pragma once
// The sound device of the process. There is one OpenAL Soft device and context, opened
// the first time anything wants to make a sound; a machine without a usable device runs
// the game silently and says so once on stderr. Sources and clips notice when the device
// has been closed and re-create what they need when they are used again.
//
// Backends: by default OpenAL Soft picks the system's (PulseAudio, ALSA ...). Headless runs
// choose "null", which mixes in real time into nothing, so playback still starts and ends
// as it would on a speaker. Tests that must hear a sound choose "wave", which writes
// everything that is mixed into a 16-bit PCM WAVE file; the file is complete once
// Shutdown has closed the device.

#include <filesystem>
#include <string>

namespace engine {

class Audio {
public:
    // Picks OpenAL Soft's backend ("null", "wave", another of its driver names, or "" for
    // the system default); for "wave" the mixed output goes to waveFile. Takes effect when the device next opens. OpenAL
    // Soft fixes its backend when a process first opens a device: a later change to
    // another backend is refused with an error, while the wave file may still change
    // between devices.
    static void UseBackend(const std::string& backend, const std::filesystem::path& waveFile = {});

    // Opens the device if needed; false when there is none to be had.
    static bool IsAvailable();
    // True while a device is open (does not try to open one).
    static bool IsOpen();
    // Seconds of sound the open device has mixed (OpenAL Soft's device clock); negative
    // without a device or when the device cannot tell. With the wave backend this is the
    // place in the file that the next sound started reaches first, however far the mixer
    // has fallen behind the wall clock.
    static double MixedSeconds();

    // Stops every sound and closes the device; the next sound opens it again. With the wave
    // backend this is what writes the final header of the file.
    static void Shutdown();
};

// Registers the audio resource and component types: ".wav" files load as AudioClip, and
// "AudioSource" becomes an authored component type.
void RegisterAudioTypes();

}  // namespace engine
