#pragma once
// Watches the content folder for changes (inotify, every folder below it), for --watch. An
// editor saves a file in several steps, so a change is reported once things have been quiet
// for a moment; folders made later are watched as they appear.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace app {

class ContentWatcher {
public:
    static constexpr std::chrono::milliseconds QUIET{250};

    ContentWatcher() = default;
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    // False with the reason when the folder cannot be watched.
    bool Start(const std::filesystem::path& root, std::string& error);
    // Never blocks: true once, after a burst of changes has settled.
    bool Poll();

private:
    void Watch(const std::filesystem::path& dir);
    void WatchTree(const std::filesystem::path& dir);

    int m_Fd = -1;
    std::map<int, std::filesystem::path> m_Dirs;
    bool m_Pending = false;
    std::chrono::steady_clock::time_point m_LastChange;
};

}  // namespace app
