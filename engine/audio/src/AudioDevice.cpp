#include "engine/audio/src/AudioDevice.h"
#include "engine/core/GlobalState.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    uint64_t generation = 0;       // of the open device, 0 when closed
    uint64_t lastGeneration = 0;   // generations are never reused
    bool openFailed = false;       // do not retry (and re-spam stderr) every frame
    bool reportedMissing = false;  // "no device" is said once per process

    std::string backend;            // requested backend
    std::filesystem::path waveFile; // requested wave output
    // OpenAL Soft reads its drivers and configuration once per process, when it is first
    // used; these record what it read.
    bool alInitialised = false;
    std::string initBackend;
    std::filesystem::path initWaveFile;

    std::set<ALuint> sources;
    std::set<ALuint> buffers;
};

DeviceState& State()
{
    // Never destroyed: sources held by static objects may be released after main returns.
    static DeviceState* s = new DeviceState();
    return *s;
}

// The configuration lives in a folder of its own that only this process can enter, made
// fresh by mkdtemp: a fixed or guessable name in the shared temporary folder would let
// another user plant a link there and have the game overwrite a file of theirs choosing.
struct WaveConfig {
    std::filesystem::path dir;
    std::filesystem::path file;
};

WaveConfig& Config()
{
    static WaveConfig* c = new WaveConfig();
    return *c;
}

void RemoveWaveConfig()
{
    WaveConfig& c = Config();
    if (c.dir.empty()) return;
    std::error_code ec;
    std::filesystem::remove(c.file, ec);
    std::filesystem::remove(c.dir, ec);
    c = {};
}

// Writes the OpenAL Soft configuration the wave backend reads: where the file goes, and
// 16-bit output without dither, so that the engine's own WAVE reader can read it back and
// silence comes out as zeros.
bool WriteWaveConfig(const std::filesystem::path& waveFile)
{
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    std::string pattern = (tmp / "springline-openal-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        EngineErrorF("audio: cannot make a private folder for the OpenAL configuration in {}: {}", tmp.string(),
                     std::strerror(errno));
        return false;
    }
    WaveConfig& c = Config();
    c.dir = pattern;
    c.file = c.dir / "alsoft.conf";
    const std::string text =
        "[general]\nsample-type = int16\ndither = false\n[wave]\nfile = " + waveFile.string() + "\n";
    int fd = ::open(c.file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
        EngineErrorF("audio: cannot write the OpenAL configuration {}: {}", c.file.string(), std::strerror(errno));
        RemoveWaveConfig();
        return false;
    }
    ::setenv("ALSOFT_CONF", c.file.c_str(), 1);
    return true;
}

void ApplyBackendEnvironment(DeviceState& s)
{
    if (s.backend.empty()) return;
    ::setenv("ALSOFT_DRIVERS", s.backend.c_str(), 1);
    if (s.backend == "wave") WriteWaveConfig(s.waveFile);
}

// The wave writer keeps writing to the file named when OpenAL Soft read its configuration;
// a later request for another file gets the finished recording moved there.
void DeliverWaveFile(const DeviceState& s)
{
    if (s.initBackend != "wave" || s.waveFile.empty() || s.waveFile == s.initWaveFile) return;
    std::error_code ec;
    std::filesystem::rename(s.initWaveFile, s.waveFile, ec);
    if (ec) {
        std::filesystem::copy_file(s.initWaveFile, s.waveFile, std::filesystem::copy_options::overwrite_existing, ec);
        if (!ec) std::filesystem::remove(s.initWaveFile, ec);
    }
    if (ec) EngineErrorF("audio: cannot move the recorded sound to {}: {}", s.waveFile.string(), ec.message());
}

const char* AlErrorText(ALenum e)
{
    switch (e) {
    case AL_INVALID_NAME: return "invalid name";
    case AL_INVALID_ENUM: return "invalid enum";
    case AL_INVALID_VALUE: return "invalid value";
    case AL_INVALID_OPERATION: return "invalid operation";
    case AL_OUT_OF_MEMORY: return "out of memory";
    default: return "unknown error";
    }
}

}  // namespace

void AudioDevice::UseBackend(const std::string& backend, const std::filesystem::path& waveFile)
{
    auto& s = State();
    if (backend == "wave" && waveFile.empty()) {
        EngineError("audio: the wave backend needs a file to write; keeping the current backend");
        return;
    }
    if (s.alInitialised && backend != s.initBackend) {
        EngineErrorF("audio: the sound backend was fixed to \"{}\" when this process first opened a device; "
                     "\"{}\" needs a new process",
                     s.initBackend, backend);
        return;
    }
    s.backend = backend;
    s.waveFile = backend == "wave" ? waveFile : std::filesystem::path{};
    s.openFailed = false;
}

bool AudioDevice::Ensure()
{
    auto& s = State();
    if (s.context) return true;
    if (s.openFailed) return false;

    if (!s.alInitialised) {
        ApplyBackendEnvironment(s);
        s.alInitialised = true;
        s.initBackend = s.backend;
        s.initWaveFile = s.waveFile;
    }
    const char* stage = nullptr;
    s.device = alcOpenDevice(nullptr);
    if (s.initBackend == "wave") {
        // Read by now, and never again in this process.
        RemoveWaveConfig();
    }
    if (!s.device) {
        stage = "no sound device could be opened";
    } else {
        s.context = alcCreateContext(s.device, nullptr);
        if (!s.context || alcMakeContextCurrent(s.context) != ALC_TRUE) {
            stage = "the sound device refused a mixing context";
            if (s.context) alcDestroyContext(s.context);
            s.context = nullptr;
            alcCloseDevice(s.device);
            s.device = nullptr;
        }
    }
    if (stage) {
        s.openFailed = true;
        if (!s.reportedMissing) {
            s.reportedMissing = true;
            std::string backend = s.backend.empty() ? std::string("system default") : s.backend;
            EngineErrorF("audio: {} (OpenAL Soft, backend: {}); the game goes on without sound", stage, backend);
        }
        return false;
    }
    s.generation = ++s.lastGeneration;
    return true;
}

bool AudioDevice::IsOpen() { return State().context != nullptr; }

double AudioDevice::MixedSeconds()
{
    auto& s = State();
    if (!s.device || !alcIsExtensionPresent(s.device, "ALC_SOFT_device_clock")) return -1;
    auto getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(s.device, "alcGetInteger64vSOFT"));
    if (!getInteger64) return -1;
    ALCint64SOFT nanoseconds = -1;
    getInteger64(s.device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return nanoseconds < 0 ? -1.0 : double(nanoseconds) * 1e-9;
}

void AudioDevice::Shutdown()
{
    auto& s = State();
    if (s.context) {
        for (ALuint id : s.sources) {
            alSourceStop(id);
            alSourcei(id, AL_BUFFER, 0);
        }
        for (ALuint id : s.sources) alDeleteSources(1, &id);
        for (ALuint id : s.buffers) alDeleteBuffers(1, &id);
        s.sources.clear();
        s.buffers.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
        alcCloseDevice(s.device);
        s.context = nullptr;
        s.device = nullptr;
        s.generation = 0;
        DeliverWaveFile(s);
    }
    // A device that was missing may have been plugged in since.
    s.openFailed = false;
}

namespace {
// The device closes and the requested backend goes back to the system default. What OpenAL
// Soft fixed when this process first opened a device stays: a run that needs another
// backend than the first one still needs a process of its own.
GlobalReset s_Reset("sound device", [] {
    AudioDevice::Shutdown();
    State().backend.clear();
    State().waveFile.clear();
});
}  // namespace

uint64_t AudioDevice::Generation() { return State().generation; }

AlName AudioDevice::NewSource()
{
    if (!Ensure()) return {};
    ALuint id = 0;
    alGetError();
    alGenSources(1, &id);
    if (CheckError("creating a sound source")) return {};
    State().sources.insert(id);
    return {id, Generation()};
}

AlName AudioDevice::NewBuffer()
{
    if (!Ensure()) return {};
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (CheckError("creating a sound buffer")) return {};
    State().buffers.insert(id);
    return {id, Generation()};
}

void AudioDevice::ReleaseSource(AlName& source)
{
    if (IsLive(source)) {
        ALuint id = source.id;
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, 0);
        alDeleteSources(1, &id);
        State().sources.erase(id);
    }
    source = {};
}

void AudioDevice::ReleaseBuffer(AlName& buffer)
{
    if (IsLive(buffer)) {
        ALuint id = buffer.id;
        alDeleteBuffers(1, &id);
        State().buffers.erase(id);
    }
    buffer = {};
}

bool AudioDevice::CheckError(const char* doing)
{
    ALenum e = alGetError();
    if (e == AL_NO_ERROR) return false;
    EngineErrorF("audio: OpenAL error while {}: {}", doing, AlErrorText(e));
    return true;
}

}  // namespace engine
