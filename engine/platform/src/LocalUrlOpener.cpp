/*
 * Opens URLs by starting an external program and returning without waiting for it. Each started
 * child goes into a process-wide list, from which ReapFinished collects those that have ended and
 * WaitForAll waits for the rest. A true result from Open therefore means only that the program was
 * started; later failures show up in the log.
 */
#include "engine/platform/LocalUrlOpener.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace engine {
namespace {

// The URL is kept only so that a failure found later can name it.
struct Helper {
    pid_t pid;
    std::string url;
};

// Process-wide: a helper must be reaped even when the opener that started it is gone.
std::vector<Helper>& Running()
{
    static std::vector<Helper> s_Running;
    return s_Running;
}

// Returns true when the helper exited cleanly; reports anything else.
bool Judge(const Helper& helper, int status)
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (WIFEXITED(status))
        EngineErrorF("opening {} failed: the opener exited with status {}", helper.url, WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        EngineErrorF("opening {} failed: the opener was killed by signal {}", helper.url, WTERMSIG(status));
    return false;
}

// A refused URL may hold line breaks or NULs; the report shows them as escapes.
std::string Printable(std::string_view text)
{
    std::string out;
    // Unsigned, because a signed char would make UTF-8 bytes negative and escape them as control
    // characters. A line feed comes out as \x0a.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

LocalUrlOpener::LocalUrlOpener(std::string program) : m_Program(std::move(program)) {}

bool LocalUrlOpener::IsAcceptableUrl(std::string_view url)
{
    // A leading '-' would be taken by the started program as an option rather than an address.
    if (url.empty() || url.front() == '-') return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool LocalUrlOpener::Open(std::string_view url)
{
    // Collecting on each Open keeps finished children from piling up as zombies.
    ReapFinished();
    if (!IsAcceptableUrl(url)) {
        EngineErrorF("refused to open a URL that is empty, starts with '-' or holds control characters: \"{}\"",
                     Printable(url));
        return false;
    }

    // An owned copy gives the NUL-terminated, writable string that argv needs; argv points into
    // it, so it may be moved only after the spawn.
    std::string urlArg(url);
    std::vector<char*> argv = {m_Program.data(), urlArg.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The browser must not read the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Blocked and ignored signals are inherited across exec, so the child gets an empty mask and
    // default SIGPIPE and SIGCHLD handling whatever the game has set.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, m_Program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, hence strerror(rc) and not errno.
    if (rc != 0) {
        EngineErrorF("cannot open {}: starting {} failed: {}", urlArg, m_Program, std::strerror(rc));
        return false;
    }
    Running().push_back({pid, std::move(urlArg)});
    return true;
}

size_t LocalUrlOpener::ReapFinished()
{
    auto& running = Running();
    size_t reaped = 0;
    for (auto it = running.begin(); it != running.end();) {
        int status = 0;
        pid_t r = ::waitpid(it->pid, &status, WNOHANG);
        // ECHILD means the child was already collected elsewhere; its status is lost, so the entry
        // is dropped without a verdict.
        if (r == it->pid || (r < 0 && errno == ECHILD)) {
            if (r == it->pid) Judge(*it, status);
            it = running.erase(it);
            ++reaped;
        } else {
            ++it;
        }
    }
    return reaped;
}

bool LocalUrlOpener::WaitForAll()
{
    bool allOk = true;
    auto running = std::move(Running());
    Running().clear();
    for (const Helper& helper : running) {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(helper.pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        // Judge stands first so that it still runs and reports after an earlier failure. A child
        // whose status cannot be had does not count as failed.
        if (r == helper.pid) allOk = Judge(helper, status) && allOk;
    }
    return allOk;
}

size_t LocalUrlOpener::RunningCount()
{
    return Running().size();
}

}  // namespace engine
