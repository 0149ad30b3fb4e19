/*
 * Turns inotify events for a folder tree into one yes-or-no answer. Start opens a non-blocking
 * descriptor and puts a watch on the folders below the root; Poll drains the queued events,
 * watches folders that appear, and answers true once things are quiet. m_Dirs maps each watch
 * descriptor to its path, because an event carries only the descriptor and a name relative to that
 * folder.
 */
#include "ContentWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {
namespace fs = std::filesystem;

namespace {
constexpr uint32_t EVENTS = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MODIFY;
}

ContentWatcher::~ContentWatcher()
{
    if (m_Fd >= 0) close(m_Fd);
}

bool ContentWatcher::Start(const fs::path& root, std::string& error)
{
    m_Fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_Fd < 0) {
        error = std::string("cannot watch for content changes: ") + std::strerror(errno);
        return false;
    }
    if (!fs::is_directory(root)) {
        error = "cannot watch " + root.string() + ": not a folder";
        return false;
    }
    WatchTree(root);
    return true;
}

void ContentWatcher::Watch(const fs::path& dir)
{
    int wd = inotify_add_watch(m_Fd, dir.c_str(), EVENTS);
    // A folder that cannot be watched is skipped silently.
    if (wd >= 0) m_Dirs[wd] = dir;
}

void ContentWatcher::WatchTree(const fs::path& dir)
{
    Watch(dir);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec)) Watch(it->path());
}

bool ContentWatcher::Poll()
{
    if (m_Fd < 0) return false;
    alignas(inotify_event) char buf[8192];
    for (;;) {
        ssize_t n = read(m_Fd, buf, sizeof buf);
        if (n <= 0) break;
        for (char* p = buf; p < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO)) && e->len) {
                auto it = m_Dirs.find(e->wd);
                // The whole new tree is walked, since folders inside it may have been made before
                // its watch existed.
                if (it != m_Dirs.end()) WatchTree(it->second / e->name);
            }
            m_Pending = true;
            m_LastChange = std::chrono::steady_clock::now();
            p += sizeof(inotify_event) + e->len;
        }
    }
    // Changes read at 0 ms and 200 ms give true at the first poll from 450 ms on.
    if (!m_Pending || std::chrono::steady_clock::now() - m_LastChange < QUIET) return false;
    m_Pending = false;
    return true;
}

}  // namespace app
