#pragma once
// The key-value store on disk: one SQLite file, table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL), in
// WAL mode with synchronous=FULL, so every Set is committed and on disk before it returns and a crash or
// power loss leaves either the old or the new value, never a torn one.
//
// Values are byte strings: whatever bytes are set (also invalid UTF-8) are the bytes Get returns. They are
// stored as TEXT with an explicit length, never converted.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/key_value_store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore final : public KeyValueStore {
public:
    // Opens (or creates) the store file at path and proves it can be written, so that a read-only file or
    // folder shows at start-up rather than as a lost save later. Null on failure, with error naming the path
    // and SQLite's reason (not a database, cannot be opened, read-only, locked by another process...).
    static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string& error);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // A read that fails (a damaged page, a disk error) is logged and counted (FailedReads). Has and Get
    // then answer "absent"; Read says Failed, with SQLite's reason.
    bool Has(std::string_view key) const override;
    std::optional<std::string> Get(std::string_view key) const override;
    ReadResult Read(std::string_view key) const override;
    // One transaction per call, durable before it returns. False (logged with the key and SQLite's message,
    // and counted in FailedWrites) if it could not be stored; the previous value then stays.
    bool Set(std::string_view key, std::string_view value) override;
    // True if the key was there and is now gone; false if it was absent, or (logged) if it could not be
    // removed, in which case it stays.
    bool Delete(std::string_view key) override;
    // One transaction for the whole batch: committed (and on disk) whole, or rolled back whole. False
    // (logged with the keys and SQLite's message, and counted once in FailedWrites) if it could not be
    // stored.
    bool Apply(const std::vector<Change>& changes) override;
    std::map<std::string, std::string> All() const override;

    const std::string& Path() const { return path_; }

private:
    SqliteStore(sqlite3* db, std::string path);
    bool Prepare(std::string& error);

    sqlite3* db_ = nullptr;
    std::string path_;
    // Prepared once and reused: a Set costs the write, not a parse.
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace engine
