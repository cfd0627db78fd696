#include "engine/store/sqlite_store.hpp"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/log.hpp"

namespace engine {
namespace {

// Another process writing the same file (a second copy of the game) holds the write lock only for the
// length of one small transaction; waiting a moment for it beats failing a save.
constexpr int kBusyTimeoutMs = 1000;

// Resets a statement when a call is done with it, whichever way it leaves: a statement left mid-step would
// keep a read snapshot open and hold back checkpoints.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
    // An empty view may carry no data pointer, which SQLite would bind as NULL instead of "".
    const char* data = text.data() != nullptr ? text.data() : "";
    // SQLITE_STATIC: the bytes outlive the step, and the binding is cleared before the call returns.
    return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
    // The pointer first, then its length: the order SQLite documents as safe from conversions.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    if (data == nullptr || size <= 0) return std::string();
    return std::string(data, static_cast<std::size_t>(size));
}

// SQLite's message when the failure came from SQLite, else the generic text for the code (a value too long
// to bind is refused before SQLite sees it). A full disk says so: SQLite reports one that fills while
// it grows its shared-memory file as a mere "disk I/O error".
std::string Reason(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_FULL || sqlite3_system_errno(db) == ENOSPC) return "the disk is full (no space left on the device)";
    return sqlite3_extended_errcode(db) == rc ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Why a path cannot be a store before SQLite is asked (it would only say "unable to open database
// file"), or empty.
std::string UnusablePath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    if (fs::is_symlink(link)) {
        const std::string to = fs::read_symlink(path, ec).string();
        const fs::file_status target = fs::status(path, ec);
        if (!fs::exists(target)) return "the store '" + path + "' is a symbolic link to '" + to + "', which does not exist";
        if (fs::is_directory(target)) return "the store '" + path + "' is a symbolic link to the folder '" + to + "', not to a file";
    } else if (fs::is_directory(link)) {
        return "the store '" + path + "' is a folder, not a file; move it away or give another data folder";
    }
    return std::string();
}

std::string Quoted(std::string_view key) {
    std::string text;
    text.reserve(key.size() + 2);
    text += '"';
    text += key;
    text += '"';
    return text;
}

}  // namespace

SqliteStore::SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqliteStore::~SqliteStore() {
    for (sqlite3_stmt* statement : {get_, has_, set_, delete_, all_, begin_, commit_, rollback_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error) {
    error = UnusablePath(path);
    if (!error.empty()) return nullptr;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        error = "cannot open the store '" + path + "': " + (db != nullptr ? Reason(db, opened) : sqlite3_errstr(opened));
        sqlite3_close(db);
        return nullptr;
    }
    // From here on the store owns the connection and closes it on every failure path.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // SQLite quietly falls back to reading when the file is write-protected; a store that cannot save must
    // be an error now, not a save lost later. Checked before anything else touches the file: a read-only
    // connection asked for WAL leaves read-only -wal and -shm files behind, which would keep the store
    // unusable even after the file's mode is fixed.
    if (sqlite3_db_readonly(db, "main") == 1) {
        error = "the store '" + path + "' cannot be written: the file is read-only";
        return nullptr;
    }

    // SQLite reads the file lazily: this is the first statement that looks at it, so a file that is not a
    // database fails here.
    sqlite3_stmt* journal = nullptr;
    std::string mode;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &journal, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(journal);
        if (rc == SQLITE_ROW) {
            mode = ColumnBytes(journal, 0);
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) {
        error = "cannot open the store '" + path + "': " + Reason(db, rc);
        // A folder without write rights shows here, as SQLite cannot make the -wal and -shm files.
        if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN) error += " (is its folder read-only?)";
        sqlite3_finalize(journal);
        return nullptr;
    }
    sqlite3_finalize(journal);
    if (mode != "wal") {
        error = "cannot open the store '" + path + "': it cannot be switched to write-ahead logging (journal mode '" +
                mode + "'); the file or its folder may be read-only";
        return nullptr;
    }

    // Per connection, not stored in the file: without it a commit is not yet on disk when Set returns.
    if (const int pragma = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); pragma != SQLITE_OK) {
        error = "cannot open the store '" + path + "': " + Reason(db, pragma);
        return nullptr;
    }

    // Taking the write lock proves the WAL and shared-memory files can be made beside the store, even when
    // the table is already there and nothing else would be written.
    if (const int created = sqlite3_exec(db,
                                         "BEGIN IMMEDIATE;"
                                         "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                         "COMMIT;",
                                         nullptr, nullptr, nullptr);
        created != SQLITE_OK) {
        error = "the store '" + path + "' cannot be written: " + Reason(db, sqlite3_extended_errcode(db) != SQLITE_OK ? sqlite3_extended_errcode(db) : created);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return nullptr;
    }

    if (!store->Prepare(error)) return nullptr;
    return store;
}

bool SqliteStore::Prepare(std::string& error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&get_, "SELECT value FROM kv WHERE key = ?1"},
        {&has_, "SELECT 1 FROM kv WHERE key = ?1"},
        {&set_, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM kv WHERE key = ?1"},
        {&all_, "SELECT key, value FROM kv"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& [slot, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK) {
            error = "the store '" + path_ + "' has an unusable table kv: " + sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

bool SqliteStore::Has(std::string_view key) const {
    StatementUse use(has_);
    int rc = BindText(has_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(has_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        CountFailedRead();
        log::Error("store: could not read " + Quoted(key) + " from '" + path_ + "': " + Reason(db_, rc));
    }
    return false;
}

std::optional<std::string> SqliteStore::Get(std::string_view key) const {
    ReadResult result = Read(key);
    if (!result.Found()) return std::nullopt;
    return std::move(result.value);
}

KeyValueStore::ReadResult SqliteStore::Read(std::string_view key) const {
    ReadResult result;
    StatementUse use(get_);
    int rc = BindText(get_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        result.status = ReadResult::Status::Found;
        result.value = ColumnBytes(get_, 0);
    } else if (rc != SQLITE_DONE) {
        CountFailedRead();
        result.status = ReadResult::Status::Failed;
        result.error = Reason(db_, rc);
        log::Error("store: could not read " + Quoted(key) + " from '" + path_ + "': " + result.error);
    }
    return result;
}

bool SqliteStore::Set(std::string_view key, std::string_view value) {
    StatementUse use(set_);
    int rc = BindText(set_, 1, key);
    if (rc == SQLITE_OK) rc = BindText(set_, 2, value);
    // Autocommit: the statement is its own transaction, so a failure anywhere rolls it back whole.
    if (rc == SQLITE_OK) rc = sqlite3_step(set_);
    if (rc == SQLITE_DONE) return true;
    CountFailedWrite();
    log::Error("store: could not set " + Quoted(key) + " in '" + path_ + "': " + Reason(db_, rc));
    return false;
}

bool SqliteStore::Delete(std::string_view key) {
    StatementUse use(delete_);
    int rc = BindText(delete_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(delete_);
    if (rc == SQLITE_DONE) return sqlite3_changes(db_) > 0;
    CountFailedWrite();
    log::Error("store: could not delete " + Quoted(key) + " from '" + path_ + "': " + Reason(db_, rc));
    return false;
}

bool SqliteStore::Apply(const std::vector<Change>& changes) {
    if (changes.empty()) return true;
    const auto step = [](sqlite3_stmt* statement) {
        StatementUse use(statement);
        return sqlite3_step(statement);
    };
    int rc = step(begin_);
    bool began = rc == SQLITE_DONE;
    std::string failedKey;
    if (began) {
        for (const Change& change : changes) {
            sqlite3_stmt* statement = change.value ? set_ : delete_;
            StatementUse use(statement);
            rc = BindText(statement, 1, change.key);
            if (rc == SQLITE_OK && change.value) rc = BindText(statement, 2, *change.value);
            if (rc == SQLITE_OK) rc = sqlite3_step(statement);
            if (rc != SQLITE_DONE) {
                failedKey = change.key;
                break;
            }
        }
    }
    // A commit can fail too (a full disk shows here when the pages are written out).
    if (began && failedKey.empty()) rc = step(commit_);
    if (rc == SQLITE_DONE) return true;
    const std::string reason = Reason(db_, rc);
    // A failed COMMIT may leave the transaction open; a failed statement inside it always does.
    if (!sqlite3_get_autocommit(db_)) step(rollback_);
    CountFailedWrite();
    std::string keys;
    for (const Change& change : changes) keys += (keys.empty() ? "" : ", ") + Quoted(change.key);
    log::Error("store: could not store the changes to " + keys + " in '" + path_ + "'" +
               (failedKey.empty() ? std::string() : " (at " + Quoted(failedKey) + ")") + ": " + reason +
               "; none of them was stored");
    return false;
}

std::map<std::string, std::string> SqliteStore::All() const {
    std::map<std::string, std::string> values;
    StatementUse use(all_);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) values.emplace(ColumnBytes(all_, 0), ColumnBytes(all_, 1));
    if (rc != SQLITE_DONE) {
        CountFailedRead();
        log::Error("store: could not read every key from '" + path_ + "': " + sqlite3_errmsg(db_));
    }
    return values;
}

}  // namespace engine
