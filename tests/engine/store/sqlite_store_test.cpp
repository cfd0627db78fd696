/*
 * Runs SqliteStore against a real database file and checks what it stores, refuses, logs and
 * counts. Each test gets its own temporary folder and opens the store inside it. Where the state
 * on disk matters, the test closes the store and opens it again, or looks through a second SQLite
 * connection that bypasses the store's code. That second connection also provokes failures, with
 * triggers that abort writes or a transaction that holds the write lock. Other failures come from
 * file modes, unusable paths and overwritten bytes.
 */
#include "engine/store/sqlite_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/store/temp_folder.hpp"

using namespace engine;
using engine::testing::PermissionsAreEnforced;
using engine::testing::TempFolder;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so compare against non-empty text when its existence matters.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held; the stream's destructor flushes it, so the text is on disk for
// other readers once this returns.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A second, plain connection to the same file: another process's view of it.
class RawConnection {
public:
    // Without SQLITE_OPEN_CREATE a missing file is not made, so the store must have created the
    // database before a RawConnection is opened on it.
    explicit RawConnection(const std::string& path) { sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
    ~RawConnection() { sqlite3_close(db_); }
    // A copy would hold the same handle, and both destructors would close it.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    // Empty on success, else SQLite's message.
    std::string Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return std::string();
        std::string text = message != nullptr ? message : "error";
        // SQLite allocated the message, so it goes back through sqlite3_free, and only after its
        // text has been copied.
        sqlite3_free(message);
        return text;
    }
    // Gives the first column of the first row as text. A statement that fails to prepare and a
    // query without rows both give "<no row>", so a broken query shows up in the comparison
    // instead of passing as empty text.
    std::string One(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::string text = "<no row>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
            text.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
        // Ends the life of the column pointer, which is why the text is copied out first. After a
        // failed prepare the statement is null, and finalizing null does nothing.
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
};

class SqliteStoreTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. It matters because with no folder
    // File() would give the bare name "store.sqlite3", a file in the working directory.
    void SetUp() override { ASSERT_TRUE(folder.Ok()); }
    // ASSERT macros need a function returning void, so this one only records a failure and may
    // return null. Callers therefore assert on the result before using it.
    std::unique_ptr<SqliteStore> OpenStore() {
        std::string error;
        auto store = SqliteStore::Open(path, error);
        EXPECT_NE(store, nullptr) << error;
        EXPECT_EQ(error, "");
        return store;
    }
    TempFolder folder;
    // Initialized from folder, so it must stay declared after it.
    std::string path = folder.File("store.sqlite3");
};

}  // namespace

TEST_F(SqliteStoreTest, SetGetHasDeleteAndOverwriteBehaveLikeAMap) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->Has("best"));
    EXPECT_EQ(store->Get("best"), std::nullopt);
    EXPECT_TRUE(store->All().empty());
    // Delete returns false when there was nothing to remove. A refused delete also returns false,
    // so the result alone does not tell the two apart.
    EXPECT_FALSE(store->Delete("best"));

    EXPECT_TRUE(store->Set("best", "120"));
    EXPECT_TRUE(store->Set("coins", "7"));
    EXPECT_TRUE(store->Has("best"));
    EXPECT_EQ(store->Get("best"), "120");

    EXPECT_TRUE(store->Set("best", "340"));
    EXPECT_EQ(store->Get("best"), "340");
    // Comparing the whole map also proves that the overwrite replaced the row for "best" rather
    // than adding another.
    EXPECT_EQ(store->All(), (std::map<std::string, std::string>{{"best", "340"}, {"coins", "7"}}));

    EXPECT_TRUE(store->Delete("best"));
    EXPECT_FALSE(store->Has("best"));
    EXPECT_EQ(store->Get("best"), std::nullopt);
    EXPECT_FALSE(store->Delete("best"));
    EXPECT_EQ(store->Get("coins"), "7");

    // A deleted key can be set again.
    EXPECT_TRUE(store->Set("best", "5"));
    EXPECT_EQ(store->Get("best"), "5");
}

TEST_F(SqliteStoreTest, ValuesSurviveCloseAndReopenInAPlainSqliteFile) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Set("a", "1"));
        ASSERT_TRUE(store->Set("b", "2"));
        ASSERT_TRUE(store->Set("c", "3"));
        ASSERT_TRUE(store->Set("b", "two"));
        ASSERT_TRUE(store->Delete("c"));
    }
    {
        // The first store is closed by now, so these values come from the file and not from a live
        // connection. Setting "d" shows that a reopened store can still write.
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->All(), (std::map<std::string, std::string>{{"a", "1"}, {"b", "two"}}));
        EXPECT_TRUE(store->Set("d", "4"));
    }
    // Another tool (the sqlite3 shell, a support script) sees the same rows, and the file stays in WAL mode.
    RawConnection raw(path);
    EXPECT_EQ(raw.One("SELECT value FROM kv WHERE key = 'b'"), "two");
    // "c" was deleted in the first session and "d" added in the second, which leaves a,b,d. The
    // inner ORDER BY gives the keys a fixed order to join in.
    EXPECT_EQ(raw.One("SELECT group_concat(key, ',') FROM (SELECT key FROM kv ORDER BY key)"), "a,b,d");
    // WAL mode is recorded in the database file, so this connection reports it without having
    // asked for it.
    EXPECT_EQ(raw.One("PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteStoreTest, OddKeysAndValuesComeBackByteForByte) {
    std::string fourKb;
    // Cycles through the 90 characters from '!' (33) to 'z' (33 + 89 = 122), so index 90 is '!'
    // again. A value cut short or shifted would not compare equal, as it might with one repeated
    // character.
    for (int i = 0; i < 4096; ++i) fourKb += static_cast<char>('!' + i % 90);
    std::string allBytes;
    // Starts at 1 to leave NUL out, giving 255 bytes. The counter is an int because an unsigned
    // char would wrap to 0 and never reach 256.
    for (int c = 1; c < 256; ++c) allBytes += static_cast<char>(c);
    // The quotes and placeholders would change a statement if they were pasted into its SQL text,
    // and the malformed UTF-8 would change if anything tried to repair or convert it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"", "the empty key"},
        {"4kb", fourKb},
        {"1mb", std::string(1 << 20, 'x')},
        {"it's", "he said \"hi\" and 'bye'"},
        {"'); DROP TABLE kv; --", "'); DELETE FROM kv; --"},
        {"params ?1 ? :a @b $c", "?1 ?2 %s %d \\ \\0"},
        {"utf8 \xc3\xa9\xe2\x9c\x93\xf0\x9f\x9a\x97", "h\xc3\xa9llo \xe2\x9c\x93 \xf0\x9f\x9a\x97"},
        {"invalid \xff", "\xff\xfe \xc0\x80 \xed\xa0\x80 \x80\x80 \xf8\x88\x80\x80\x80 \xc3"},
        {"every byte but NUL", allBytes},
        {"lines", "a\nb\r\nc\td"},
        {"  spaced  ", "  "},
    };
    std::map<std::string, std::string> expected;
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (const auto& [key, value] : cases) {
            ASSERT_TRUE(store->Set(key, value)) << key;
            EXPECT_EQ(store->Get(key), value) << key;
            expected[key] = value;
        }
        // A view with no data pointer is still the empty string, not a missing value.
        EXPECT_TRUE(store->Set("null view", std::string_view()));
        EXPECT_EQ(store->Get("null view"), "");
        expected["null view"] = "";
        // Keys differing only in case or by a trailing byte are different keys.
        EXPECT_FALSE(store->Has("EMPTY"));
        EXPECT_FALSE(store->Has("invalid "));
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    // Checking key by key names the one that differs; the whole-map comparison after it catches
    // extra rows.
    for (const auto& [key, value] : expected) EXPECT_EQ(store->Get(key), value) << key;
    EXPECT_EQ(store->All(), expected);
}

TEST_F(SqliteStoreTest, UnusablePathsAreClearErrorsAndLeaveFilesAlone) {
    const std::string notADatabase = folder.File("notes.txt");
    // The content must not be empty: SQLite accepts a zero-length file as a new database, and the
    // open would then succeed.
    const std::string notes(8192, 'n');
    WriteFile(notADatabase, notes);
    const std::string regularFile = folder.File("plain");
    WriteFile(regularFile, "x");
    std::filesystem::create_directory(folder.Path() / "a-folder");

    struct Case {
        std::string path;
        std::string reason;
    };
    // The link may be made although its target never exists. The last check of this test makes
    // sure that opening it did not create the target.
    std::filesystem::create_symlink(folder.File("gone.sqlite3"), folder.File("dangling"));
    std::filesystem::create_directory_symlink(folder.File("a-folder"), folder.File("folder-link"));
    const std::vector<Case> cases = {
        {notADatabase, "file is not a database"},
        {folder.File("a-folder"), "is a folder, not a file"},
        {folder.File("dangling"), "is a symbolic link to '" + folder.File("gone.sqlite3") + "', which does not exist"},
        {folder.File("folder-link"), "is a symbolic link to the folder '" + folder.File("a-folder") + "', not to a file"},
        {regularFile + "/store.sqlite3", "unable to open database file"},
        {folder.File("missing/store.sqlite3"), "unable to open database file"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto store = SqliteStore::Open(c.path, error);
        EXPECT_EQ(store, nullptr) << c.path;
        // The quotes are part of the search, so the message must name the whole path as it was
        // given.
        EXPECT_NE(error.find("'" + c.path + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(ReadFile(notADatabase), notes);
    EXPECT_EQ(ReadFile(regularFile), "x");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "gone.sqlite3")) << "a dangling link is not followed to make a store";
}

TEST_F(SqliteStoreTest, ReadOnlyFileOrFolderIsAnErrorAtOpenAndLeavesTheStoreUsableOnceFixed) {
    // With such rights the locked file and folder would open normally and the expected errors
    // would never come.
    if (!PermissionsAreEnforced(folder)) GTEST_SKIP() << "running with rights that ignore file modes (root)";
    const std::filesystem::path sub = folder.Path() / "saves";
    std::filesystem::create_directory(sub);
    const std::string file = (sub / "store.sqlite3").string();
    {
        std::string error;
        auto store = SqliteStore::Open(file, error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->Set("best", "99"));
    }

    struct Case {
        // What gets locked is either the database or its folder, but the path opened is the
        // database in both cases.
        std::string target;
        mode_t locked;
        mode_t restored;
        std::string reason;
    };
    // A writable file in a folder where the -wal and -shm files cannot be made cannot commit either.
    const std::vector<Case> cases = {
        {file, 0444, 0644, "the file is read-only"},
        {sub.string(), 0555, 0755, "folder read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ::chmod(c.target.c_str(), c.locked);
        std::string error;
        // EXPECT rather than ASSERT, so that a wrong result still reaches the chmod that gives the
        // rights back.
        EXPECT_EQ(SqliteStore::Open(file, error), nullptr);
        EXPECT_NE(error.find("'" + file + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        ::chmod(c.target.c_str(), c.restored);

        // The failed attempt left nothing behind (such as read-only -wal or -shm files) that keeps the
        // store broken once the rights are back.
        auto store = SqliteStore::Open(file, error);
        ASSERT_TRUE(store) << error;
        // The store closes at the end of each round, so the next case locks its target with no
        // connection open.
        EXPECT_EQ(store->Get("best"), "99");
    }
}

TEST_F(SqliteStoreTest, RefusedWritesReturnFalseLogTheKeyAndKeepThePreviousValue) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Set("save", "old"));
    ASSERT_TRUE(store->Set("other", "kept"));
    // Opened beside the live store, so the triggers change the schema under statements the store
    // may already have prepared.
    RawConnection raw(path);
    // Triggers stand in for a disk that refuses the write: SQLite aborts the statement as it would on I/O
    // failure, and the store's prepared statements pick up the new schema by themselves.
    ASSERT_EQ(raw.Exec("CREATE TRIGGER no_update BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"
                       "CREATE TRIGGER no_insert BEFORE INSERT ON kv WHEN NEW.key = 'fresh' BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"
                       "CREATE TRIGGER no_delete BEFORE DELETE ON kv BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"),
              "");

    LogCapture capture;
    // "save" already has a row, so this write meets the no_update trigger. "fresh" below has none
    // and meets no_insert, which is limited to that key.
    EXPECT_FALSE(store->Set("save", "new"));
    EXPECT_TRUE(capture.Contains("error: store: could not set \"save\""));
    EXPECT_TRUE(capture.Contains("disk says no"));
    EXPECT_TRUE(capture.Contains(path));
    EXPECT_EQ(store->Get("save"), "old");

    // Without clearing, the next checks could be met by lines logged for the previous write.
    capture.Clear();
    EXPECT_FALSE(store->Set("fresh", "value"));
    EXPECT_TRUE(capture.Contains("\"fresh\""));
    EXPECT_FALSE(store->Has("fresh"));

    capture.Clear();
    EXPECT_FALSE(store->Delete("other"));
    EXPECT_TRUE(capture.Contains("could not delete \"other\""));
    // The row is still there, so the false above meant a refusal and not an absent key.
    EXPECT_EQ(store->Get("other"), "kept");

    // One each for setting "save", setting "fresh" and deleting "other". The reads in between add
    // nothing to either counter.
    EXPECT_EQ(store->FailedWrites(), 3) << "every refused write is counted (the runner's saveErrors)";
    EXPECT_EQ(store->FailedReads(), 0);

    // Once the cause is gone the same store writes again.
    ASSERT_EQ(raw.Exec("DROP TRIGGER no_update; DROP TRIGGER no_insert; DROP TRIGGER no_delete;"), "");
    EXPECT_TRUE(store->Set("save", "new"));
    EXPECT_EQ(store->Get("save"), "new");
    // The count is a running total that a later success does not reset.
    EXPECT_EQ(store->FailedWrites(), 3);
}

TEST_F(SqliteStoreTest, ADamagedPageIsAFailedReadNotAnAbsentKey) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Set("save", "the player's record"));
    }
    // Page 2 is the table's rows; page 1 (the schema) and page 3 (the key index) stay whole, so the store
    // opens and still finds the key in its index.
    {
        // Opening for both reading and writing keeps the existing content; writing alone would
        // truncate the file.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        std::string page(4096, '\0');
        unsigned x = 12345;
        // A generator with a fixed start, so the damage is the same on each run. The first step
        // gives 3554416254, whose top byte is 0xD3. SQLite's b-tree pages begin with 2, 5, 10 or
        // 13, so the page is recognized as malformed.
        for (char& c : page) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        // Pages are numbered from 1, so with 4096-byte pages page 2 begins at byte 4096.
        f.seekp(4096);
        f.write(page.data(), static_cast<std::streamsize>(page.size()));
        ASSERT_TRUE(f.good());
    }
    // Opened after the damage, so the new connection has no good copy of the page in its cache.
    auto store = OpenStore();
    ASSERT_TRUE(store);
    LogCapture capture;
    const KeyValueStore::ReadResult read = store->Read("save");
    EXPECT_EQ(read.status, KeyValueStore::ReadResult::Status::Failed);
    EXPECT_NE(read.error.find("malformed"), std::string::npos) << read.error;
    EXPECT_TRUE(capture.Contains("error: store: could not read \"save\"")) << capture.Text();
    // Get gives nullopt for a failed read just as it does for an absent key; only Read's status
    // separates them.
    EXPECT_EQ(store->Get("save"), std::nullopt);
    // The Read and the Get above each ran into the damaged page.
    EXPECT_EQ(store->FailedReads(), 2);
    EXPECT_EQ(store->Read("missing").status, KeyValueStore::ReadResult::Status::Absent) << "the index still answers for absent keys";
    EXPECT_EQ(store->FailedReads(), 2);
    EXPECT_EQ(store->FailedWrites(), 0);
}

TEST_F(SqliteStoreTest, AnotherWriterHoldingTheLockFailsOpenAndSetButNotReads) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Set("save", "old"));
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    RawConnection other(path);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), "");

    std::string error;
    // Opening fails under the lock even though the store opened earlier stays usable.
    EXPECT_EQ(SqliteStore::Open(path, error), nullptr);
    EXPECT_NE(error.find("locked"), std::string::npos) << error;

    LogCapture capture;
    EXPECT_FALSE(store->Set("save", "new"));
    EXPECT_TRUE(capture.Contains("could not set \"save\""));
    EXPECT_TRUE(capture.Contains("locked"));
    // In WAL mode a reader sees the last committed state and does not wait for the writer.
    EXPECT_EQ(store->Get("save"), "old");

    ASSERT_EQ(other.Exec("COMMIT"), "");
    EXPECT_TRUE(store->Set("save", "new"));
    EXPECT_EQ(store->Get("save"), "new");
}

// A batch is one transaction: a change refused part way (here the third of four) leaves every key as it
// was, the ones changed before it included, and the store goes on working.
TEST_F(SqliteStoreTest, ABatchIsStoredWholeOrNotAtAll) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Set("a", "old a"));
    ASSERT_TRUE(store->Set("b", "old b"));
    ASSERT_TRUE(store->Set("gone", "old gone"));
    // A change without a value removes its key. "a" and "gone" come before the refused key and so
    // have to be rolled back; "b" and "never there" come after it.
    const std::vector<KeyValueStore::Change> batch = {
        {"a", "new a"}, {"gone", std::nullopt}, {"refused", "x"}, {"b", "new b"}, {"never there", std::nullopt}};

    RawConnection raw(path);
    ASSERT_EQ(raw.Exec("CREATE TRIGGER no_insert BEFORE INSERT ON kv WHEN NEW.key = 'refused' BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"), "");
    LogCapture capture;
    EXPECT_FALSE(store->Apply(batch));
    EXPECT_TRUE(capture.Contains("could not store the changes to \"a\", \"gone\", \"refused\", \"b\", \"never there\"")) << capture.Text();
    EXPECT_TRUE(capture.Contains("(at \"refused\")")) << capture.Text();
    EXPECT_TRUE(capture.Contains("disk says no")) << capture.Text();
    EXPECT_EQ(store->All(), (std::map<std::string, std::string>{{"a", "old a"}, {"b", "old b"}, {"gone", "old gone"}}));
    // A refused batch counts as one failed write, however many keys it holds.
    EXPECT_EQ(store->FailedWrites(), 1);

    ASSERT_EQ(raw.Exec("DROP TRIGGER no_insert;"), "");
    EXPECT_TRUE(store->Apply(batch)) << "removing a key that is not there is no failure";
    EXPECT_EQ(store->All(), (std::map<std::string, std::string>{{"a", "new a"}, {"b", "new b"}, {"refused", "x"}}));
    EXPECT_TRUE(store->Set("after", "1")) << "no transaction is left open";
    // Read through the other connection, which sees only committed rows. Had Apply left its
    // transaction open, the store itself would see "after" but this query would not.
    EXPECT_EQ(raw.One("SELECT value FROM kv WHERE key = 'after'"), "1");
}
