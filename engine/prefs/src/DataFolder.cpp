/*
 * Picks, creates and locks the folder that holds the player's data. DataFolder takes the first
 * usable choice among the override, $XDG_DATA_HOME, the home folder and the current folder, and
 * tries to create it before returning the path. LockDataFolder then holds an flock on a file
 * inside the folder, so a second process asking for the same lock is refused while the first one
 * holds it. The override and the held lock are process-wide, so an override must be set before the
 * DataFolder call that should see it.
 */
#include "engine/prefs/DataFolder.h"
#include "engine/core/GlobalState.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace engine {
namespace {

std::filesystem::path& Override()
{
    static std::filesystem::path s_Override;
    return s_Override;
}

GlobalReset s_Reset("data folder", [] { Override().clear(); });

std::filesystem::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    // No usable $HOME (a service account, a stripped environment): ask the user database.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* result = nullptr;
    // A user without an entry gives return code 0 and a null result, hence both tests. pw_dir
    // points into buffer, so it has to become a path before buffer is destroyed.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return {};
}

}  // namespace

bool CreatePrivateFolder(const std::filesystem::path& dir)
{
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    if (std::filesystem::exists(dir, ec)) {
        EngineErrorF("data folder {} exists but is not a folder", dir.string());
        return false;
    }
    // Create from the top down so every folder we make gets 0700, not the umask's choice.
    std::filesystem::path partial;
    // For "/srv/a/b" partial grows through "/", "/srv", "/srv/a" and "/srv/a/b". Folders that
    // already exist are skipped and keep their mode.
    for (const auto& part : dir) {
        partial /= part;
        if (std::filesystem::is_directory(partial, ec)) continue;
        if (::mkdir(partial.c_str(), 0700) == 0) {
            ::chmod(partial.c_str(), 0700);  // a umask may have taken owner bits away
        } else if (errno != EEXIST) {
            EngineErrorF("cannot create data folder {}: {}", partial.string(), std::strerror(errno));
            return false;
        }
    }
    // mkdir also reports EEXIST for a plain file in the way, so only this last look settles
    // whether the folder is there.
    return std::filesystem::is_directory(dir, ec);
}

std::filesystem::path DataFolder()
{
    std::filesystem::path dir;
    if (!Override().empty()) {
        dir = Override();
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        // The XDG rules say a relative $XDG_DATA_HOME is invalid and must be ignored.
        dir = std::filesystem::path(xdg) / "springline";
    } else {
        std::filesystem::path home = HomeFolder();
        if (home.empty()) {
            EngineError("no home folder and no $XDG_DATA_HOME; keeping player data in ./springline-data");
            dir = std::filesystem::current_path() / "springline-data";
        } else {
            dir = home / ".local" / "share" / "springline";
        }
    }
    CreatePrivateFolder(dir);
    return dir;
}

namespace {
struct FolderLock {
    int fd = -1;
    std::filesystem::path file;
};

FolderLock& HeldLock()
{
    static FolderLock held;
    return held;
}

// A process at its start holds no folder.
GlobalReset s_LockReset("data folder lock", [] {
    if (HeldLock().fd >= 0) ::close(HeldLock().fd);
    HeldLock() = FolderLock{};
});
}  // namespace

bool LockDataFolder(const std::filesystem::path& dir, std::string& error)
{
    int& s_LockFd = HeldLock().fd;
    std::filesystem::path& s_Locked = HeldLock().file;
    std::filesystem::path file = dir / DATA_FOLDER_LOCK_NAME;
    if (s_LockFd >= 0 && s_Locked == file) return true;
    // The old lock is given up before the new one is tried, so after a refusal this process holds
    // neither.
    if (s_LockFd >= 0) {
        ::close(s_LockFd);
        s_LockFd = -1;
    }
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char pid[32] = {};
        ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : std::string();
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        error = "the save in " + dir.string() + " is in use by another springline" +
                (holder.empty() ? std::string() : " (process " + holder + ")") +
                "; close that one first, or give this one another --data-dir";
        ::close(fd);
        return false;
    }
    std::string pid = std::to_string(::getpid()) + "\n";
    // Emptying the file first matters when the new pid is shorter: "99\n" written over "12345\n"
    // would leave "99\n45\n".
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The pid only makes the other program's message friendlier.
    }
    s_LockFd = fd;
    s_Locked = file;
    return true;
}

void SetDataFolderOverride(const std::filesystem::path& dir)
{
    // Made absolute now, so a later change of the current folder does not move the data. An empty
    // path clears the override.
    Override() = dir.empty() ? dir : std::filesystem::absolute(dir);
}

}  // namespace engine
