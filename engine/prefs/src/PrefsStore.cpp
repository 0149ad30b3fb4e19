/*
 * Keeps typed key/value entries and append-only record tables in one SQLite file. The constructor
 * runs Impl::Open, which tries the file, moves a damaged one aside and starts again, and falls
 * back to an in-memory database when the file cannot be used, so the game can go on either way.
 * Setters pass through Impl::Write and StepWrite, which skip unchanged values and record the first
 * failure, while the typed getters pass through Impl::Read. They share one connection, its cached
 * statements and the transaction state, so statements must be finalized before the connection
 * closes. Transaction objects nest, and only the outermost one commits.
 */
#include "engine/prefs/PrefsStore.h"
#include "engine/core/GlobalState.h"

#include "engine/core/Log.h"
#include "engine/prefs/DataFolder.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <unordered_map>

namespace engine {

std::string_view PrefsTypeName(EPrefsType type)
{
    switch (type) {
        case EPrefsType::NONE:
            return "none";
        case EPrefsType::TEXT:
            return "text";
        case EPrefsType::INTEGER:
            return "integer";
        case EPrefsType::FLOAT:
            return "float";
    }
    return "none";
}

namespace {

// Entries keep SQLite's own value types (a column without a declared type converts
// nothing), so the stored type is typeof(value) and cannot drift from a separate tag.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('text', 'integer', 'real'))"
    ") WITHOUT ROWID";
constexpr int SCHEMA_VERSION = 1;
constexpr int BUSY_TIMEOUT_MS = 5000;

// DAMAGED makes Open move the file aside and try once more with a new one. FAILED leaves the file
// where it is and sends the session to memory.
enum class EOpenResult { OK, DAMAGED, FAILED };

bool IsDamageCode(int rc)
{
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff is 11, which is SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

EPrefsType TypeOfColumn(int sqliteType)
{
    switch (sqliteType) {
        case SQLITE_TEXT:
            return EPrefsType::TEXT;
        case SQLITE_INTEGER:
            return EPrefsType::INTEGER;
        case SQLITE_FLOAT:
            return EPrefsType::FLOAT;
        // NULL and blobs end up here. The table's CHECK keeps both out, so for a stored entry NONE
        // is not expected.
        default:
            return EPrefsType::NONE;
    }
}

// sqlite3_bind_text treats a null pointer as SQL NULL, and an empty string_view may carry one.
void BindText(sqlite3_stmt* s, int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view may point at a
    // temporary.
    sqlite3_bind_text(s, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int column)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its size. Using the length also keeps any zero bytes inside the string.
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Resets a cached statement however the caller leaves.
struct StatementUse {
    sqlite3_stmt* s;
    ~StatementUse()
    {
        // A statement left standing on a row keeps its read transaction open, which would hold
        // back checkpoints. Clearing the bindings frees the copies BindText had made.
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
};

void TightenMode(const std::filesystem::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600)
        ::chmod(file.c_str(), 0600);
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix)
{
    return std::filesystem::path(file.string() + std::string(suffix));
}

}  // namespace

struct PrefsStore::Impl {
    std::filesystem::path path;
    // May be non-null after a failed open too, because SQLite hands out a handle to carry the
    // error. Close has to run before the next open, or that handle leaks.
    sqlite3* db = nullptr;
    bool inMemory = false;
    bool readOnly = false;
    std::optional<std::filesystem::path> movedAside;
    // The record tables' statements, by their text.
    mutable std::unordered_map<std::string, sqlite3_stmt*> statements;
    // The entries' own statements, prepared on first use and kept until the store closes:
    // every read and write of a value runs one of these.
    struct Fixed {
        sqlite3_stmt* read = nullptr;
        sqlite3_stmt* write = nullptr;
        sqlite3_stmt* deleteKey = nullptr;
        sqlite3_stmt* deleteAll = nullptr;
        sqlite3_stmt* entries = nullptr;
        sqlite3_stmt* tableExists = nullptr;
    };
    // Mutable so that const readers can prepare their statement on first use.
    mutable Fixed fixed;
    // Set at the first write that does not reach the disk, or when the file cannot be
    // written at all; the player is told once, not once a value.
    std::optional<std::string> savingStopped;
    // Counts writes that failed or were refused after a failure in the same transaction. Close
    // reports the sum and sets it back to zero.
    int unsavedWrites = 0;
    // Number of nested BeginTransaction calls not yet ended. SQL sees one BEGIN and one COMMIT,
    // whatever the depth.
    int transactionDepth = 0;
    // True only if BEGIN succeeded, which EndTransaction needs to know before it tries a COMMIT.
    bool transactionOpen = false;
    // Once set, the remaining writes of the transaction are refused and its end rolls back.
    bool transactionFailed = false;

    ~Impl() { Close(); }

    void Close()
    {
        // Statements belong to the connection, so they go first. Both caches are emptied as well,
        // since OpenInMemory puts a new connection in the same Impl and old pointers would dangle.
        // Finalizing a null slot does nothing.
        for (auto& [sql, s] : statements) sqlite3_finalize(s);
        statements.clear();
        for (sqlite3_stmt* s : {fixed.read, fixed.write, fixed.deleteKey, fixed.deleteAll, fixed.entries,
                                fixed.tableExists})
            sqlite3_finalize(s);
        fixed = {};
        if (db && !inMemory) {
            // Fold the log back into the file, so an orderly exit leaves one complete file.
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        if (unsavedWrites > 0)
            EngineErrorF("preferences store {}: {} change(s) of this session were not saved", path.string(),
                         unsavedWrites);
        unsavedWrites = 0;
    }

    void StopSaving(const std::string& why)
    {
        // The first reason is kept, as later failures tend to follow from it.
        if (savingStopped) return;
        savingStopped = why;
        EngineErrorF("progress will not be saved: preferences store {} {}", path.string(), why);
    }

    std::string Where() const { return inMemory ? path.string() + " (in memory this session)" : path.string(); }

    sqlite3_stmt* PrepareNew(std::string_view sql) const
    {
        sqlite3_stmt* s = nullptr;
        // The persistent flag tells SQLite that the statement will be kept for long. The length is
        // passed along, so the text need not end in a zero byte.
        if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s,
                               nullptr) != SQLITE_OK) {
            EngineErrorF("preferences store {}: cannot prepare a statement: {}", Where(), sqlite3_errmsg(db));
            sqlite3_finalize(s);
            return nullptr;
        }
        return s;
    }

    sqlite3_stmt* Prepare(const std::string& sql) const
    {
        // The map owns what it returns, so callers reset a statement but never finalize it. A
        // failed prepare is not stored, so the next call tries again.
        if (auto it = statements.find(sql); it != statements.end()) return it->second;
        sqlite3_stmt* s = PrepareNew(sql);
        if (s) statements.emplace(sql, s);
        return s;
    }

    sqlite3_stmt* Prepare(sqlite3_stmt* Fixed::*slot, const char* sql) const
    {
        // The member pointer names the slot, for example &Fixed::read, which spares the frequent
        // statements a hash lookup by their text.
        sqlite3_stmt*& s = fixed.*slot;
        if (!s) s = PrepareNew(sql);
        return s;
    }

    sqlite3_stmt* ReadStatement() const { return Prepare(&Fixed::read, "SELECT value FROM prefs WHERE key = ?1"); }

    bool Exec(const char* sql, std::string& error)
    {
        char* message = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            // The text is copied before SQLite's own buffer is freed. On success error is left
            // untouched.
            error = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
        }
        return rc == SQLITE_OK;
    }

    // Runs a one-row PRAGMA and returns its first column; rc says how it went.
    std::string PragmaText(const char* sql, int& rc)
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        std::string result;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                result = ColumnText(s, 0);
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(s);
        return result;
    }

    // "ok", or the first few problems the check lists, on one line for the report.
    std::string IntegrityVerdict(int& rc)
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(4)", -1, &s, nullptr);
        std::string verdict;
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            // A row puts rc back to OK so that the loop condition lets the next step run. The loop
            // ends on DONE, which becomes OK below, or on an error code, which is passed to the
            // caller.
            rc = SQLITE_OK;
            if (!verdict.empty()) verdict += "; ";
            verdict += ColumnText(s, 0);
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_finalize(s);
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        if (verdict.size() > 300) verdict = verdict.substr(0, 300) + "...";
        return verdict;
    }

    EOpenResult TryOpenFile(std::string& why)
    {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            why = "a folder is in the way";
            return EOpenResult::FAILED;
        }
        // Creation has its own path because SQLite would otherwise make the file itself, under its
        // final name and before the schema is in it.
        if (!std::filesystem::exists(path, ec)) {
            if (!CreateNewFile(why)) return EOpenResult::FAILED;
        } else if (IsEmptyStore()) {
            // New stores are born complete (see CreateNewFile), so an empty one lost its data.
            why = "the file is empty (0 bytes)";
            return EOpenResult::DAMAGED;
        }
        // Opening for writing first tells a file we may not write from a damaged one.
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            why = std::strerror(errno);
            return EOpenResult::FAILED;
        }
        ::close(fd);
        // Done before SQLite opens the file, because new -wal and -shm files take over its mode.
        TightenMode(path);

        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            return IsDamageCode(rc) ? EOpenResult::DAMAGED : EOpenResult::FAILED;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);

        // Opening reads nothing from the file yet, so this is the first real look at its contents.
        // A file that is no database at all gives SQLITE_NOTADB here and counts as damaged.
        std::string verdict = IntegrityVerdict(rc);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return IsDamageCode(rc) ? EOpenResult::DAMAGED : EOpenResult::FAILED;
        }
        if (verdict != "ok") {
            why = "integrity check: " + verdict;
            return EOpenResult::DAMAGED;
        }
        std::string mode = PragmaText("PRAGMA journal_mode=WAL", rc);
        if (rc != SQLITE_OK || mode != "wal") {
            why = rc != SQLITE_OK ? sqlite3_errmsg(db) : "journal mode stays " + mode;
            return IsDamageCode(rc) ? EOpenResult::DAMAGED : EOpenResult::FAILED;
        }
        // In WAL mode FULL syncs the log at each commit, and NORMAL would not. Flush relies on
        // this to have nothing to do.
        if (!Exec("PRAGMA synchronous=FULL", why)) return EOpenResult::FAILED;
        if (!CreateSchema(why)) return EOpenResult::DAMAGED;
        // Logs left by an earlier session may still carry a wider mode, so they are tightened as
        // well.
        TightenMode(WithSuffix(path, "-wal"));
        TightenMode(WithSuffix(path, "-shm"));
        return EOpenResult::OK;
    }

    bool IsEmptyStore() const
    {
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        if (ec || size != 0) return false;
        auto wal = std::filesystem::file_size(WithSuffix(path, "-wal"), ec);
        // Committed data can still sit in the log while the main file has 0 bytes, so a log with
        // content means the store is not empty. A log that is missing or cannot be measured counts
        // as empty.
        return ec || wal == 0;
    }

    // Builds the new store under a temporary name and renames it into place, so the store's
    // name never holds a half-made file, whenever the program is stopped. The file is born
    // 0600; SQLite gives its -wal and -shm files the database file's mode.
    bool CreateNewFile(std::string& why)
    {
        // The pid keeps two processes that start together from building in the same file, and
        // O_TRUNC below clears what an earlier run with that pid left behind.
        std::filesystem::path temp = WithSuffix(path, ".new-" + std::to_string(::getpid()));
        int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            why = std::strerror(errno);
            return false;
        }
        ::close(fd);
        sqlite3* fresh = nullptr;
        int rc = sqlite3_open_v2(temp.c_str(), &fresh, SQLITE_OPEN_READWRITE, nullptr);
        std::string sql = std::string(SCHEMA) + "; PRAGMA user_version=" + std::to_string(SCHEMA_VERSION);
        char* message = nullptr;
        if (rc == SQLITE_OK) rc = sqlite3_exec(fresh, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) why = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        // Closed before the rename, so no connection is left using the temporary name.
        sqlite3_close_v2(fresh);
        if (rc == SQLITE_OK && ::rename(temp.c_str(), path.c_str()) != 0) {
            why = std::strerror(errno);
            // Any code other than OK would do: it makes the lines below delete the temporary file
            // and return false.
            rc = SQLITE_CANTOPEN;
        }
        if (rc != SQLITE_OK) ::unlink(temp.c_str());
        return rc == SQLITE_OK;
    }

    // A store that cannot be written is read as it is, its log included when SQLite can
    // read it, into memory: the player keeps seeing their progress.
    bool OpenReadOnlyCopy()
    {
        std::string uriPath;
        for (char c : path.string()) {
            // These three have a meaning of their own in a URI. A file called "a#50%" becomes
            // "a%2350%25", while an unescaped '#' would cut the name short.
            if (c == '%' || c == '?' || c == '#')
                uriPath += fmt::format("%{:02X}", static_cast<unsigned char>(c));
            else
                uriPath += c;
        }
        // The plain read-only mode sees the log too but may need to create a -shm file, which
        // fails in a folder that cannot be written. With immutable=1 SQLite reads the main file
        // alone, without log or locks, so changes still in the log are missed.
        for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
            sqlite3* file = nullptr;
            std::string uri = "file:" + uriPath + mode;
            int rc = sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            // Opening alone proves little, since SQLite reads the file lazily. The count forces a
            // read and shows that the prefs table exists.
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(file, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                OpenInMemory();
                sqlite3_backup* copy = sqlite3_backup_init(db, "main", file, "main");
                // A step of -1 copies all pages in one go and answers SQLITE_DONE, not SQLITE_OK,
                // when the copy is complete. The copy replaces the schema that OpenInMemory has
                // just made.
                rc = copy ? sqlite3_backup_step(copy, -1) : SQLITE_ERROR;
                if (copy) sqlite3_backup_finish(copy);
            }
            sqlite3_close_v2(file);
            if (rc == SQLITE_DONE) return true;
        }
        return false;
    }

    // A database someone else made (another program's file at our path) fails here: it is
    // not our store, so it is kept aside like a damaged one.
    bool CreateSchema(std::string& why)
    {
        if (!Exec(SCHEMA, why)) return false;
        sqlite3_stmt* probe = nullptr;
        // IF NOT EXISTS accepts any table called prefs, whatever its columns. Preparing this query
        // checks the column names, and LIMIT 0 shows that no row is wanted.
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs LIMIT 0", -1, &probe, nullptr) != SQLITE_OK) {
            why = std::string("not a preferences store: ") + sqlite3_errmsg(db);
            sqlite3_finalize(probe);
            return false;
        }
        sqlite3_finalize(probe);
        int rc = SQLITE_OK;
        std::string version = PragmaText("PRAGMA user_version", rc);
        // SQLite reports 0 for a database whose version was never set. Such a file is marked with
        // SCHEMA_VERSION, and any other number is left alone.
        if (rc == SQLITE_OK && version == "0") {
            std::string sql = "PRAGMA user_version=" + std::to_string(SCHEMA_VERSION);
            Exec(sql.c_str(), why);
        }
        return true;
    }

    bool MoveAside(std::filesystem::path& aside)
    {
        std::string base = path.string() + ".corrupt-" + UtcStampForFileName();
        aside = base;
        std::error_code ec;
        // Two damaged files in the same second would get the same name, so the second one ends in
        // "-2", the next in "-3". rename would silently replace an existing file.
        for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
        // Returns at once on failure, because Open builds its message from errno.
        if (::rename(path.c_str(), aside.c_str()) != 0) return false;
        // A stale log must not be replayed into the new store; it travels with its file.
        for (const char* suffix : {"-wal", "-shm"}) {
            auto from = WithSuffix(path, suffix);
            if (std::filesystem::exists(from, ec)) ::rename(from.c_str(), WithSuffix(aside, suffix).c_str());
        }
        return true;
    }

    void OpenInMemory()
    {
        // Close comes before inMemory changes, because it uses the flag to decide whether the old
        // connection has a log to fold back.
        Close();
        inMemory = true;
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::string why;
        if (!Exec(SCHEMA, why)) EngineErrorF("in-memory preferences store failed: {}", why);
    }

    void Open()
    {
        std::string why;
        EOpenResult result = EOpenResult::FAILED;
        // A bare file name has an empty parent path, which stands for the current folder.
        if (CreatePrivateFolder(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path()))
            result = TryOpenFile(why);
        else
            why = "its folder cannot be created";

        if (result == EOpenResult::DAMAGED) {
            // The connection must be gone before the files are renamed, or it would go on using
            // them under their new names.
            Close();
            std::filesystem::path aside;
            if (!MoveAside(aside)) {
                // Saved first, since opening the in-memory database can overwrite errno.
                std::string error = std::strerror(errno);
                OpenInMemory();
                StopSaving("is damaged (" + why + ") and cannot be moved aside (" + error +
                           "); playing on from a fresh profile, the damaged file stays as it is");
                return;
            }
            movedAside = aside;
            EngineErrorF("preferences store {} is damaged ({}); kept it as {} and started a new store", path.string(),
                         why, aside.string());
            std::string again;
            // The path is free now, so this normally creates a new store. There is no third try: a
            // second DAMAGED is handled below like FAILED.
            result = TryOpenFile(again);
            why = again;
        }
        if (result != EOpenResult::OK) {
            Close();
            std::error_code ec;
            // When the copy fails halfway, the branch below calls OpenInMemory again and so drops
            // the partial data.
            if (std::filesystem::is_regular_file(path, ec) && OpenReadOnlyCopy()) {
                readOnly = true;
                StopSaving("cannot be written (" + why + "); playing on with what it holds");
            } else {
                OpenInMemory();
                StopSaving("cannot be opened (" + why + "); playing on from a fresh profile");
            }
        }
    }

    // Runs a write statement that has been bound. The first failure is reported with the
    // key; later ones are only counted (a full disk fails every write after it).
    bool StepWrite(sqlite3_stmt* s, std::string_view what, std::string_view key)
    {
        // If the third of five writes fails inside a transaction, the fourth and fifth are refused
        // here without running, and unsavedWrites goes up by 3.
        if (transactionFailed) {
            ++unsavedWrites;
            return false;
        }
        int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) return true;
        ++unsavedWrites;
        if (transactionOpen) transactionFailed = true;
        StopSaving(fmt::format("cannot be written: {} of key \"{}\" failed: {}", what, key, sqlite3_errmsg(db)));
        return false;
    }

    void BeginTransaction()
    {
        if (transactionDepth++ > 0) return;
        std::string why;
        transactionFailed = false;
        // IMMEDIATE takes the write lock now, so waiting for another process happens here and not
        // in the middle of the writes. If BEGIN fails, the writes that follow commit one by one
        // and EndTransaction returns false.
        transactionOpen = Exec("BEGIN IMMEDIATE", why);
        if (!transactionOpen) StopSaving("cannot start a transaction: " + why);
    }

    bool EndTransaction()
    {
        // At depth 2 the count drops to 1 and the caller learns only whether a write has failed so
        // far. At depth 1 it drops to 0 and the real end runs. Depth 0 is left as it is, so a
        // surplus call cannot make it negative.
        if (transactionDepth == 0 || --transactionDepth > 0) return !transactionFailed;
        bool ok = transactionOpen && !transactionFailed;
        std::string why;
        if (ok && !Exec("COMMIT", why)) {
            ok = false;
            ++unsavedWrites;
            StopSaving("cannot be written: a commit failed: " + why);
        }
        // Autocommit is off while a transaction is still open. SQLite ends the transaction itself
        // on some errors, such as a full disk, and a ROLLBACK would then only fail, so the
        // connection is asked first.
        if (!sqlite3_get_autocommit(db)) Exec("ROLLBACK", why);
        transactionOpen = false;
        transactionFailed = false;
        return ok;
    }

    // holds(stmt) says whether the value column already is the value to be written.
    template <typename Holds>
    bool AlreadyHolds(std::string_view key, Holds holds) const
    {
        sqlite3_stmt* s = ReadStatement();
        if (!s) return false;
        StatementUse use{s};
        BindText(s, 1, key);
        return sqlite3_step(s) == SQLITE_ROW && holds(s);
    }

    // A value the entry already holds is on disk already: writing it again would only cost
    // a commit and a sync (the profile load writes every value it reads straight back).
    template <typename Holds>
    bool Write(std::string_view key, auto bindValue, Holds holds)
    {
        // Tested before AlreadyHolds, which would otherwise compare with rows that the coming
        // rollback undoes.
        if (transactionFailed) {
            ++unsavedWrites;
            return false;
        }
        if (AlreadyHolds(key, holds)) return true;
        // The upsert changes the value in place when the key exists, so one statement serves both
        // new and known keys.
        sqlite3_stmt* s = Prepare(&Fixed::write,
                                  "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                  "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        if (!s) return false;
        StatementUse use{s};
        BindText(s, 1, key);
        bindValue(s, 2);
        return StepWrite(s, "write", key);
    }

    // Calls read(stmt) with the value column when the key holds `wanted`.
    template <typename T, typename Reader>
    T Read(std::string_view key, EPrefsType wanted, T fallback, Reader read) const
    {
        sqlite3_stmt* s = ReadStatement();
        if (!s) return fallback;
        StatementUse use{s};
        BindText(s, 1, key);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            // NONE wants the row whatever it holds.
            if (wanted == EPrefsType::NONE || TypeOfColumn(sqlite3_column_type(s, 0)) == wanted) return read(s);
        } else if (rc != SQLITE_DONE) {
            EngineErrorF("preferences store {}: read of key \"{}\" failed: {}", Where(), key, sqlite3_errmsg(db));
        }
        // Reached for a missing key, a failed read and a value of another type. Nothing is
        // converted: a key set with SetInt gives GetFloat its default.
        return fallback;
    }
};

PrefsStore::PrefsStore(std::filesystem::path file) : m_Impl(std::make_unique<Impl>())
{
    m_Impl->path = std::move(file);
    m_Impl->Open();
}

// Defined here because unique_ptr needs the complete Impl to delete it. Deleting it runs Close.
PrefsStore::~PrefsStore() = default;

namespace {
std::unique_ptr<PrefsStore>& DefaultSlot()
{
    static std::unique_ptr<PrefsStore> s_Default;
    return s_Default;
}
}  // namespace

PrefsStore& PrefsStore::Default()
{
    auto& slot = DefaultSlot();
    // The folder is looked up once, when the store is first needed, so SetDataFolderOverride has
    // to come before that. After CloseDefault the next call opens a store again, and references
    // from before are invalid.
    if (!slot) slot = std::make_unique<PrefsStore>(DataFolder() / DEFAULT_FILE_NAME);
    return *slot;
}

void PrefsStore::CloseDefault()
{
    DefaultSlot().reset();
}

namespace {
GlobalReset s_Reset("default preferences store", [] { PrefsStore::CloseDefault(); });
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    return m_Impl->Read(key, EPrefsType::TEXT, std::string(defaultValue),
                        [](sqlite3_stmt* s) { return ColumnText(s, 0); });
}

std::int64_t PrefsStore::GetInt(std::string_view key, std::int64_t defaultValue) const
{
    return m_Impl->Read(key, EPrefsType::INTEGER, defaultValue,
                        [](sqlite3_stmt* s) { return static_cast<std::int64_t>(sqlite3_column_int64(s, 0)); });
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const
{
    return m_Impl->Read(key, EPrefsType::FLOAT, defaultValue,
                        [](sqlite3_stmt* s) { return static_cast<float>(sqlite3_column_double(s, 0)); });
}

bool PrefsStore::SetString(std::string_view key, std::string_view value)
{
    return m_Impl->Write(
        key, [value](sqlite3_stmt* s, int i) { BindText(s, i, value); },
        [value](sqlite3_stmt* s) {
            // Has to come first: column_text would turn a stored integer 5 into "5", and the
            // setter would then keep the integer where text was asked for.
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return false;
            const auto* p = sqlite3_column_text(s, 0);
            const auto n = static_cast<size_t>(sqlite3_column_bytes(s, 0));
            // With n at 0 the comparison is skipped, because an empty view may hold a null pointer
            // that memcmp must not get.
            return n == value.size() && (n == 0 || std::memcmp(p, value.data(), n) == 0);
        });
}

bool PrefsStore::SetInt(std::string_view key, std::int64_t value)
{
    return m_Impl->Write(
        key, [value](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, value); },
        [value](sqlite3_stmt* s) {
            // The type is compared as well, so a stored 5.0 is replaced by the integer 5.
            return sqlite3_column_type(s, 0) == SQLITE_INTEGER && sqlite3_column_int64(s, 0) == value;
        });
}

bool PrefsStore::SetFloat(std::string_view key, float value)
{
    // SQLite would store NaN as NULL; refuse it rather than lose the key's old value.
    if (std::isnan(value)) {
        EngineErrorF("preferences store {}: refused to write NaN to key \"{}\"; it keeps its previous value",
                     m_Impl->Where(), key);
        return false;
    }
    return m_Impl->Write(
        key, [value](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, value); },
        [value](sqlite3_stmt* s) {
            // Bit for bit, so 0 and -0 are told apart.
            const double stored = sqlite3_column_double(s, 0), wanted = value;
            return sqlite3_column_type(s, 0) == SQLITE_FLOAT && std::memcmp(&stored, &wanted, sizeof stored) == 0;
        });
}

bool PrefsStore::HasKey(std::string_view key) const
{
    return EntryType(key) != EPrefsType::NONE;
}

EPrefsType PrefsStore::EntryType(std::string_view key) const
{
    sqlite3_stmt* s = m_Impl->ReadStatement();
    if (!s) return EPrefsType::NONE;
    StatementUse use{s};
    BindText(s, 1, key);
    // A missing key and a failed read both give NONE, so HasKey answers false for either.
    return sqlite3_step(s) == SQLITE_ROW ? TypeOfColumn(sqlite3_column_type(s, 0)) : EPrefsType::NONE;
}

PrefsValue PrefsStore::Get(std::string_view key) const
{
    PrefsValue v;
    // The result travels through v. The 0 and the returned 0 only give Read a type to work with,
    // and for a missing key v stays as it was constructed.
    m_Impl->Read(key, EPrefsType::NONE, 0, [&](sqlite3_stmt* s) {
        switch (v.type = TypeOfColumn(sqlite3_column_type(s, 0))) {
        case EPrefsType::TEXT: v.text = ColumnText(s, 0); break;
        case EPrefsType::INTEGER: v.integer = sqlite3_column_int64(s, 0); break;
        case EPrefsType::FLOAT: v.real = static_cast<float>(sqlite3_column_double(s, 0)); break;
        case EPrefsType::NONE: break;
        }
        return 0;
    });
    return v;
}

bool PrefsStore::DeleteKey(std::string_view key)
{
    sqlite3_stmt* s = m_Impl->Prepare(&Impl::Fixed::deleteKey, "DELETE FROM prefs WHERE key = ?1");
    if (!s) return false;
    StatementUse use{s};
    BindText(s, 1, key);
    // Deleting a key that does not exist also ends in SQLITE_DONE, so the result is true.
    return m_Impl->StepWrite(s, "delete", key);
}

bool PrefsStore::DeleteAll()
{
    // Clears the entries only; record tables keep their rows. The "*" below stands in for a key in
    // the failure report.
    sqlite3_stmt* s = m_Impl->Prepare(&Impl::Fixed::deleteAll, "DELETE FROM prefs");
    if (!s) return false;
    StatementUse use{s};
    return m_Impl->StepWrite(s, "delete", "*");
}

void PrefsStore::Flush()
{
    // Every write is already synced when it returns.
}

std::vector<PrefsEntry> PrefsStore::Entries() const
{
    std::vector<PrefsEntry> out;
    sqlite3_stmt* s = m_Impl->Prepare(&Impl::Fixed::entries, "SELECT key, value FROM prefs ORDER BY key");
    if (!s) return out;
    StatementUse use{s};
    while (sqlite3_step(s) == SQLITE_ROW) out.push_back({ColumnText(s, 0), TypeOfColumn(sqlite3_column_type(s, 1))});
    return out;
}

bool PrefsStore::IsValidTableName(std::string_view table)
{
    // Names have 1 to 64 ASCII letters, digits or underscores and do not start with a digit.
    // "run_log" passes and "2nd" does not. Quotes are ruled out too, which lets callers put the
    // name straight into SQL.
    if (table.empty() || table.size() > 64) return false;
    auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!isAlpha(table[0])) return false;
    for (char c : table)
        if (!isAlpha(c) && !isDigit(c)) return false;
    // SQLite compares table names without regard to ASCII case.
    std::string lower;
    for (char c : table) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // "Prefs" would reach the entries' own table, and names starting with "sqlite_" are reserved
    // by SQLite.
    return lower != "prefs" && !lower.starts_with("sqlite_");
}

bool PrefsStore::AppendRecord(std::string_view table, std::string_view key, std::string_view text,
                              std::string_view timeUtc)
{
    if (!IsValidTableName(table)) {
        EngineErrorF(
            "preferences store {}: \"{}\" is not a usable record table name; record for key \"{}\" "
            "not written",
            m_Impl->Where(), table, key);
        return false;
    }
    // The name is checked above; table names cannot be bound as parameters.
    std::string name(table);
    // Runs on each append and does nothing once the table exists. AUTOINCREMENT never hands out an
    // old id again, even after deletes, so ReadRecords can sort by id to get the order of
    // appending.
    std::string create = "CREATE TABLE IF NOT EXISTS \"" + name +
                         "\" (id INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT NOT NULL, text TEXT NOT NULL, "
                         "time TEXT NOT NULL)";
    std::string why;
    if (!m_Impl->Exec(create.c_str(), why)) {
        EngineErrorF("preferences store {}: cannot create record table {}: {}", m_Impl->Where(), name, why);
        return false;
    }
    // The table name is part of the text, so each table gets its own statement in the map.
    sqlite3_stmt* s = m_Impl->Prepare("INSERT INTO \"" + name + "\" (key, text, time) VALUES (?1, ?2, ?3)");
    if (!s) return false;
    StatementUse use{s};
    std::string stamp = timeUtc.empty() ? UtcTimeIso8601() : std::string(timeUtc);
    BindText(s, 1, key);
    BindText(s, 2, text);
    BindText(s, 3, stamp);
    return m_Impl->StepWrite(s, "record in table " + name, key);
}

std::vector<PrefsRecord> PrefsStore::ReadRecords(std::string_view table) const
{
    std::vector<PrefsRecord> out;
    if (!IsValidTableName(table)) {
        EngineErrorF("preferences store {}: \"{}\" is not a usable record table name", m_Impl->Where(), table);
        return out;
    }
    // Asking first keeps a table that nobody has written to yet from being logged as a failed
    // prepare; the caller just gets an empty list.
    sqlite3_stmt* exists =
        m_Impl->Prepare(&Impl::Fixed::tableExists, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    if (!exists) return out;
    {
        // The inner block ends this use before the records are read, so the lookup is reset early.
        StatementUse use{exists};
        BindText(exists, 1, table);
        if (sqlite3_step(exists) != SQLITE_ROW) return out;
    }
    sqlite3_stmt* s = m_Impl->Prepare("SELECT id, key, text, time FROM \"" + std::string(table) + "\" ORDER BY id");
    if (!s) return out;
    StatementUse use{s};
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back({sqlite3_column_int64(s, 0), ColumnText(s, 1), ColumnText(s, 2), ColumnText(s, 3)});
    return out;
}

const std::filesystem::path& PrefsStore::Path() const
{
    // Stays the path that was asked for, even when the session runs in memory.
    return m_Impl->path;
}
bool PrefsStore::IsInMemory() const
{
    return m_Impl->inMemory;
}
const std::optional<std::filesystem::path>& PrefsStore::MovedAsideTo() const
{
    return m_Impl->movedAside;
}
bool PrefsStore::IsReadOnly() const
{
    // True when the session works on an in-memory copy of a file that could not be written.
    // IsInMemory is true then as well.
    return m_Impl->readOnly;
}
const std::optional<std::string>& PrefsStore::SavingStopped() const
{
    return m_Impl->savingStopped;
}

PrefsStore::Transaction::Transaction(PrefsStore& store) : m_Store(store)
{
    m_Store.m_Impl->BeginTransaction();
}
PrefsStore::Transaction::~Transaction()
{
    // Leaving the scope without Commit does not undo anything: it ends this level the same way,
    // and the outermost level commits unless a write failed.
    if (!m_Ended) m_Store.m_Impl->EndTransaction();
}
bool PrefsStore::Transaction::Commit()
{
    // A second Commit must not lower the depth again, or it would end a transaction that belongs
    // to an outer scope.
    if (m_Ended) return false;
    m_Ended = true;
    return m_Store.m_Impl->EndTransaction();
}

namespace {
std::string FormatUtc(const char* format)
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills the caller's tm, where gmtime would use a buffer shared by the whole process.
    gmtime_r(&now, &tm);
    char buffer[32];
    // The longer of the two formats used gives 20 characters plus the closing zero, well within
    // 32. strftime leaves the buffer undefined if the text does not fit, so a longer format needs
    // a larger one.
    std::strftime(buffer, sizeof buffer, format, &tm);
    return buffer;
}
}  // namespace

std::string PrefsStore::UtcStampForFileName()
{
    // Without colons, which some file systems refuse in names. Fields run from year to second, so
    // sorting by name sorts by time.
    return FormatUtc("%Y%m%dT%H%M%SZ");
}
std::string PrefsStore::UtcTimeIso8601()
{
    return FormatUtc("%Y-%m-%dT%H:%M:%SZ");
}

}  // namespace engine
