#pragma once
// The player's data folder: where the preferences store, the analytics journal and the
// privacy choice live. It is the --data-dir folder when one was given, else
// $XDG_DATA_HOME/springline, else ~/.local/share/springline. Asking for it creates it
// (mode 0700, like every folder the XDG rules say a program creates for its data), so
// callers can write into it straight away.

#include <filesystem>

namespace engine {

// Creates the folder if needed. A folder that cannot be created is reported once per
// call through EngineError and returned all the same: the caller's open then fails with
// its own, more specific message.
std::filesystem::path DataFolder();

// The --data-dir override; an empty path goes back to the XDG rules. Set it before the
// first store is opened: PrefsStore::Default() keeps the file it opened first.
void SetDataFolderOverride(const std::filesystem::path& dir);

// Keeps a second program off the same save: takes an exclusive lock on DIR/"springline.lock"
// for the rest of this process's life (released by the system however the process ends).
// False, with `error` saying who holds it, when another process does. A folder that cannot
// hold the lock file cannot hold a writable store either; that is the store's to report, so
// this gives true.
bool LockDataFolder(const std::filesystem::path& dir, std::string& error);
inline constexpr const char* DATA_FOLDER_LOCK_NAME = "springline.lock";

// Creates dir and any missing parents with mode 0700. Returns false (and reports through
// EngineError) when that fails or dir exists but is not a folder.
bool CreatePrivateFolder(const std::filesystem::path& dir);

}  // namespace engine
