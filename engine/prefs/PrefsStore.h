#pragma once
// The preferences store: the player's settings and progress as typed entries (text,
// 64-bit integer, float) by key, in one SQLite file in the data folder. Every write is
// committed and synced (WAL, synchronous=FULL) before the call returns, so a game that is
// killed right after a purchase still has it on the next start; Flush() exists for callers
// written against stores that buffer, and costs nothing here.
//
// Reads are typed: asking for an integer under a key that holds text gives the caller's
// default, never a conversion, so a value written by one version of the game can never be
// misread as another type by the next.
//
// A file that is not a database, fails SQLite's integrity check or is empty (0 bytes: a new
// store is built under a temporary name and renamed into place, so an empty one has lost its
// data) is moved aside (kept next to the original as "<name>.corrupt-<UTC time>", never
// deleted) and a fresh store is started; an EngineError names both files. A file that cannot
// be written (permissions, a read-only disk, its log cannot be made) is read as it is into
// memory and left untouched; when there is nothing to read the session starts from empty.
// Either way, and when a write fails later (a full disk), the player is told once through
// EngineError that progress will not be saved (SavingStopped()); later failed writes are
// only counted, and the count is reported when the store closes.
//
// Closing the store folds its write-ahead log back into the file.
//
// Besides the entries, callers may keep small append-only record tables (the game keeps save
// texts it could not read in one, so nothing the player had is thrown away).
//
// One thread: the store belongs to the engine's main thread and locks nothing itself.
// Several processes may open the same file; SQLite serialises their writes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class EPrefsType { NONE, TEXT, INTEGER, FLOAT };

std::string_view PrefsTypeName(EPrefsType type);

struct PrefsEntry {
    std::string key;
    EPrefsType type = EPrefsType::NONE;
};

// An entry as it is stored: its type and the value of that type (the others left empty).
struct PrefsValue {
    EPrefsType type = EPrefsType::NONE;
    std::string text;
    std::int64_t integer = 0;
    float real = 0.0f;
};

// One row of a record table. `time` is the UTC time the caller gave (ISO 8601).
struct PrefsRecord {
    std::int64_t id = 0;
    std::string key;
    std::string text;
    std::string time;
};

class PrefsStore {
public:
    // Opens (or creates, mode 0600) the store at `file`, creating its folder (0700) when
    // missing. Never throws for a bad or unopenable file: see the header comment.
    explicit PrefsStore(std::filesystem::path file);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // The process-wide store in DataFolder()/"prefs.sqlite", opened on first use.
    static PrefsStore& Default();
    // Closes the default store; the next Default() opens it again from the data folder as it
    // is then (tests and --data-dir handling use this).
    static void CloseDefault();
    static constexpr const char* DEFAULT_FILE_NAME = "prefs.sqlite";

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

    // Each returns true once the value is on disk. A write that fails (disk full, a file
    // locked for too long, a NaN float) is reported through EngineError with the key and
    // the file, and the previous value stays. Writing the value (and type) an entry already
    // holds writes nothing and syncs nothing: it is on disk already.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, std::int64_t value);
    bool SetFloat(std::string_view key, float value);

    bool HasKey(std::string_view key) const;
    EPrefsType EntryType(std::string_view key) const;
    // The entry's type and value in one read (a caller that would otherwise ask for the
    // text, then for the type, then for a number reads the row once).
    PrefsValue Get(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    void Flush();

    // Every entry with its stored type, sorted by key (byte order).
    std::vector<PrefsEntry> Entries() const;

    // Record tables. The name must match [A-Za-z_][A-Za-z0-9_]* and may not be one of the
    // store's own tables; a bad name is reported and nothing is written. An empty
    // `timeUtc` stamps the record with the current UTC time.
    bool AppendRecord(std::string_view table, std::string_view key, std::string_view text,
                      std::string_view timeUtc = {});
    // Oldest first. A table that was never written reads as empty.
    std::vector<PrefsRecord> ReadRecords(std::string_view table) const;
    static bool IsValidTableName(std::string_view table);

    const std::filesystem::path& Path() const;
    // True when the file could not be opened and this session's entries live only in memory.
    bool IsInMemory() const;
    // Where a damaged file was moved when this store was opened, if it was.
    const std::optional<std::filesystem::path>& MovedAsideTo() const;
    // True when the file could not be written and was read into memory as it is.
    bool IsReadOnly() const;
    // Why progress is not being saved, once the store has found it cannot write.
    const std::optional<std::string>& SavingStopped() const;

    // Writes made while one is alive reach the disk together when the outermost one ends, or
    // not at all: after a failed write the others of the transaction are not made either.
    class Transaction {
    public:
        explicit Transaction(PrefsStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Ends it now; true when the writes are on disk (an inner one reports the outer's so far).
        bool Commit();

    private:
        PrefsStore& m_Store;
        bool m_Ended = false;
    };

    // "20240131T235959Z"-style UTC stamp used for moved-aside files; ISO 8601 for records.
    static std::string UtcStampForFileName();
    static std::string UtcTimeIso8601();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
