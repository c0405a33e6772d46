/*
 * Checks the key-value store behind UserDefault: typed values, conversions between types, and what
 * becomes of the SQLite file when it is damaged, locked or closed to writing. Each test points the
 * singleton at a database in its own temporary folder, writes through it and often reopens it so
 * that answers come from the file. Damaged files must be moved aside under a new name, while files
 * that are merely out of reach must stay where they are. The permission tests run their checks in
 * a child process under another user when the tests run as root.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/base/GlobalState.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "tests/engine/TempDir.h"

using engine::UserDefault;
namespace fs = std::filesystem;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The singleton may still be open on another test's file, so it is closed before the path
        // changes.
        UserDefault::destroyInstance();
        path = dir / "settings.sqlite";
        UserDefault::setDatabasePath(path);
    }
    void TearDown() override { engine::GlobalState::shutdown(); }

    // Destroying the instance closes the database, so later answers have to come from the file and
    // not from memory. Use the pointer returned here; one obtained before the call no longer
    // holds.
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }

    /// Runs SQL on the file through a connection of its own (as another process would see it).
    std::string query(const std::string& sql) {
        sqlite3* db = nullptr;
        std::string answer;
        // Without SQLITE_OPEN_CREATE a missing file is an error and is not created by the look at
        // it; the answer then stays empty.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            // The callback runs once per row and overwrites the answer, so the first column of the
            // last row is what comes back.
            sqlite3_exec(
                db, sql.c_str(),
                [](void* out, int, char** values, char**) {
                    *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
                    // Anything but 0 would make SQLite abort the statement.
                    return 0;
                },
                &answer, nullptr);
        }
        // Needed after a failed open as well, since SQLite usually hands out a handle even then;
        // closing a null one does nothing.
        sqlite3_close(db);
        return answer;
    }

    std::vector<std::string> asideFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            std::string name = entry.path().filename().string();
            // A database moved aside may have brought its -wal and -shm files along. They are left
            // out so that each move counts once.
            bool sibling = name.size() > 4 && (name.compare(name.size() - 4, 4, "-wal") == 0 ||
                                               name.compare(name.size() - 4, 4, "-shm") == 0);
            if (name.rfind("settings.sqlite.corrupt-", 0) == 0 && !sibling) names.push_back(entry.path().string());
        }
        // A directory is listed in no particular order.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    std::string path;
};

TEST_F(UserDefaultTest, TypedValuesRoundTripAndSurviveReopening) {
    // The explicit length keeps the zero byte and what follows it, so the test shows that strings
    // are not cut there.
    const std::string text("héllo 世界\0tail", 17);
    UserDefault* store = UserDefault::getInstance();
    EXPECT_TRUE(store->setBoolForKey("bool", true));
    EXPECT_TRUE(store->setIntegerForKey("int", -42));
    EXPECT_TRUE(store->setIntegerForKey("intMax", INT_MAX));
    EXPECT_TRUE(store->setFloatForKey("float", 0.1f));
    // Far below the smallest float, so it would come back as 0 if it passed through one.
    EXPECT_TRUE(store->setDoubleForKey("double", 1e-300));
    // SQLite turns a NaN bound as a double into NULL. Stored that way, it would answer the default
    // 1.0 after reopening.
    EXPECT_TRUE(store->setDoubleForKey("nan", NAN));
    EXPECT_TRUE(store->setStringForKey("string", text));
    EXPECT_TRUE(store->setStringForKey("empty", ""));
    EXPECT_TRUE(store->setIntegerForKey("Gold", 10));
    EXPECT_TRUE(store->setIntegerForKey("Gold", 25));

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as set" : "after reopening");
        // reopen() runs in the second pass only, and store must not be used from then on.
        UserDefault* s = pass == 0 ? store : reopen();
        EXPECT_TRUE(s->getBoolForKey("bool"));
        EXPECT_EQ(s->getIntegerForKey("int"), -42);
        EXPECT_EQ(s->getIntegerForKey("intMax"), INT_MAX);
        // Compared exactly: the nearest float to 0.1 has to survive its way through the file.
        EXPECT_EQ(s->getFloatForKey("float"), 0.1f);
        EXPECT_EQ(s->getDoubleForKey("double"), 1e-300);
        EXPECT_TRUE(std::isnan(s->getDoubleForKey("nan", 1.0)));
        EXPECT_EQ(s->getStringForKey("string"), text);
        EXPECT_EQ(s->getStringForKey("empty", "default"), "");
        EXPECT_EQ(s->getIntegerForKey("Gold"), 25);
    }
}

TEST_F(UserDefaultTest, MissingKeysAnswerTheirDefaults) {
    UserDefault* store = UserDefault::getInstance();
    EXPECT_FALSE(store->getBoolForKey("none"));
    EXPECT_TRUE(store->getBoolForKey("none", true));
    EXPECT_EQ(store->getIntegerForKey("none"), 0);
    EXPECT_EQ(store->getIntegerForKey("none", 7), 7);
    EXPECT_EQ(store->getFloatForKey("none", 1.5f), 1.5f);
    EXPECT_EQ(store->getDoubleForKey("none", 2.5), 2.5);
    EXPECT_EQ(store->getStringForKey("none"), "");
    EXPECT_EQ(store->getStringForKey("none", "dflt"), "dflt");
}

TEST_F(UserDefaultTest, DeleteForgetsOnlyThatKeyForGood) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("a", 1);
    store->setIntegerForKey("b", 2);
    EXPECT_TRUE(store->deleteValueForKey("a"));
    // Removing a key that does not exist counts as success: afterwards it is absent, as asked.
    EXPECT_TRUE(store->deleteValueForKey("never-set"));
    // The deletion is checked after reopening, because a key forgotten only in memory would return
    // with the file.
    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("a", -1), -1);
    EXPECT_EQ(store->getIntegerForKey("b", -1), 2);
}

TEST_F(UserDefaultTest, KeysAreDataNeverSql) {
    // Pasted into a statement, this key would end the quoted text and drop the table. Bound as a
    // parameter it is an ordinary string, and the other key written after it shows that the table
    // still stands.
    const std::string key = "x'); DROP TABLE data; --";
    UserDefault* store = UserDefault::getInstance();
    EXPECT_TRUE(store->setStringForKey(key, "'; DELETE FROM data; --"));
    store->setIntegerForKey("other", 3);
    store = reopen();
    EXPECT_EQ(store->getStringForKey(key), "'; DELETE FROM data; --");
    EXPECT_EQ(store->getIntegerForKey("other"), 3);
}

TEST_F(UserDefaultTest, ASetIsInTheFileWhenItReturns) {
    UserDefault* store = UserDefault::getInstance();
    ASSERT_TRUE(store->isPersistent());
    store->setIntegerForKey("Gold", 99);
    // Read through a second connection while the store is still open, so the value must have been
    // committed by the time the setter returned.
    EXPECT_EQ(query("SELECT value FROM data WHERE key = 'Gold'"), "99");
    // The WAL mode is recorded in the file itself, which is why another connection sees it.
    EXPECT_EQ(query("PRAGMA journal_mode"), "wal");
}

TEST_F(UserDefaultTest, ReadingAnotherTypeConvertsOrAnswersTheDefault) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("int", 7);
    store->setBoolForKey("bool", true);
    store->setDoubleForKey("double", 2.75);
    store->setDoubleForKey("huge", 1e300);
    store->setDoubleForKey("big", 5e9);
    // Widened to double this is about 0.10000000149. The expected text "0.1" shows that the value
    // is printed with a float's precision.
    store->setFloatForKey("float", 0.1f);
    store->setStringForKey("digits", "12");
    store->setStringForKey("decimal", "3.5");
    store->setStringForKey("word", "abc");
    store->setStringForKey("true", "true");

    EXPECT_EQ(store->getDoubleForKey("int"), 7.0);
    EXPECT_EQ(store->getFloatForKey("int"), 7.0f);
    EXPECT_TRUE(store->getBoolForKey("int"));
    EXPECT_EQ(store->getStringForKey("int"), "7");
    EXPECT_EQ(store->getIntegerForKey("bool"), 1);
    EXPECT_EQ(store->getStringForKey("bool"), "true");
    // Conversion to integer drops the fraction: 2.75 gives 2, not 3.
    EXPECT_EQ(store->getIntegerForKey("double"), 2);
    EXPECT_EQ(store->getStringForKey("double"), "2.75");
    EXPECT_EQ(store->getStringForKey("float"), "0.1");
    EXPECT_EQ(store->getIntegerForKey("digits"), 12);
    EXPECT_EQ(store->getDoubleForKey("decimal"), 3.5);
    EXPECT_TRUE(store->getBoolForKey("true"));

    // No sensible conversion: the default.
    EXPECT_EQ(store->getIntegerForKey("word", 99), 99);
    EXPECT_TRUE(store->getBoolForKey("word", true));
    // Numbers out of range are refused, not clamped: 1e300 fits neither an int nor a float, and
    // 5e9 is above INT_MAX, 2147483647. A read of each gives the caller's default.
    EXPECT_EQ(store->getIntegerForKey("huge", 99), 99);
    EXPECT_EQ(store->getFloatForKey("huge", 1.5f), 1.5f);
    EXPECT_EQ(store->getIntegerForKey("big", 99), 99);
}

TEST_F(UserDefaultTest, OddRowsWrittenByOtherToolsAnswerTheDefault) {
    // Writing one value creates the file and its table, which the INSERT below relies on.
    UserDefault::getInstance()->setIntegerForKey("seed", 1);
    UserDefault::destroyInstance();
    // The columns are key, type and value. The three rows hold no value, a blob where text is
    // declared, and text that only begins with a number; 4x must not be read as 4.
    query("INSERT INTO data VALUES('null', 'integer', NULL), ('blob', 'string', x'00ff'), ('typo', 'integer', '4x')");
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("null", 5), 5);
    EXPECT_EQ(store->getStringForKey("blob", "dflt"), "dflt");
    EXPECT_EQ(store->getIntegerForKey("typo", 5), 5);
    EXPECT_EQ(store->getIntegerForKey("seed"), 1);
}

TEST_F(UserDefaultTest, ATypeMismatchIsLoggedOncePerKey) {
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("game_lang", "abc");
    ::testing::internal::CaptureStderr();
    // Three reads of the same mismatch, of which only the first may write to the log.
    for (int i = 0; i < 3; ++i) store->getIntegerForKey("game_lang", 0);
    std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("\"game_lang\" is stored as string, read as integer"), std::string::npos) << logged;
    // First and last position are equal only if the name occurs once; the check above has already
    // ruled out that it is missing.
    EXPECT_EQ(logged.find("game_lang"), logged.rfind("game_lang")) << logged;
}

TEST_F(UserDefaultTest, DefaultFileLiesInTheWritableFolder) {
    UserDefault::setDatabasePath("");
    engine::FileUtils::getInstance()->setWritablePath(dir / "data");
    // The expected path is the folder just given to FileUtils with the store's file name added.
    EXPECT_EQ(UserDefault::getDatabasePath(), dir / "data/UserDefault.sqlite");
    UserDefault::getInstance()->setBoolForKey("IsVoiceEnable", false);
    EXPECT_TRUE(fs::exists(dir / "data/UserDefault.sqlite"));
}

TEST_F(UserDefaultTest, ChangingThePathSwitchesFiles) {
    UserDefault::getInstance()->setIntegerForKey("k", 1);
    // The path changes while a store is open, with no destroyInstance() in between: the next
    // getInstance() has to work on the new file. Nothing here creates the sub folder, so the store
    // must do that too.
    UserDefault::setDatabasePath(dir / "sub/other.sqlite");
    UserDefault* other = UserDefault::getInstance();
    EXPECT_EQ(other->getIntegerForKey("k", -1), -1);
    other->setIntegerForKey("k", 2);
    UserDefault::setDatabasePath(path);
    // Still 1, so the 2 written under the same key went to the other file only.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("k"), 1);
}

// ---- unusable files

std::string realDatabase(const std::string& where) {
    // Answers the bytes of a sound database made by the store itself, and leaves no file behind.
    // It does leave the database path set to where, so a caller has to set its own path again.
    UserDefault::destroyInstance();
    UserDefault::setDatabasePath(where);
    UserDefault* store = UserDefault::getInstance();
    // 200 values of 900 bytes make some 180,000 bytes, enough to spread over many pages.
    for (int i = 0; i < 200; ++i)
        store->setStringForKey("key" + std::to_string(i), std::string(900, static_cast<char>('a' + i % 26)));
    UserDefault::destroyInstance();  // the last close folds the log into the file
    std::string bytes = TempDir::read(where);
    fs::remove(where);
    return bytes;
}

// Makes a valid SQLite file whose table is also called data but has other columns, so the file
// opens and only its layout is wrong.
std::string foreignDatabase(const std::string& where) {
    sqlite3* db = nullptr;
    sqlite3_open(where.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE data(a, b); INSERT INTO data VALUES(1, 2)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = TempDir::read(where);
    fs::remove(where);
    return bytes;
}

TEST_F(UserDefaultTest, AnUnusableFileIsMovedAsideAndAFreshStoreStarts) {
    const std::string good = realDatabase(dir / "good.sqlite");
    // Makes sure that the 4096 bytes replaced below lie well inside the file.
    ASSERT_GT(good.size(), 16 * 4096u);
    std::string overwritten = good;
    // With pages of 4096 bytes this is the third one. The header at the start of the file stays
    // intact, so the damage does not show from the first bytes alone.
    overwritten.replace(8192, 4096, std::string(4096, '\xab'));

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases go from bytes that are no database at all to a sound one with the wrong table. A
    // SQLite header is 100 bytes long, so header only has a valid beginning and nothing after it.
    const Case cases[] = {
        {"not a database", std::string(2000, 'x')},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"a page overwritten", overwritten},
        {"header only", good.substr(0, 100)},
        {"another program's table", foreignDatabase(dir / "foreign.sqlite")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Building the sample files and the previous case both leave state behind, so each case
        // closes the store, sets the path again and removes old files set aside. Without the last
        // step the count of 1 below would be wrong from the second case on.
        UserDefault::destroyInstance();
        UserDefault::setDatabasePath(path);
        for (const auto& f : asideFiles()) fs::remove(f);
        TempDir::read(dir.write("settings.sqlite", c.bytes));

        UserDefault* store = UserDefault::getInstance();
        EXPECT_TRUE(store->isPersistent());
        // key1 does exist in the database that several cases are made from, so the default shows
        // that the new store starts empty.
        EXPECT_EQ(store->getStringForKey("key1", "fresh"), "fresh");
        EXPECT_TRUE(store->setIntegerForKey("Gold", 5));
        EXPECT_EQ(reopen()->getIntegerForKey("Gold"), 5);

        std::vector<std::string> aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TempDir::read(aside[0]), c.bytes) << "the unusable file is kept as it was";
        // Closed before the file is removed, so that the next case does not find an open
        // connection to it.
        UserDefault::destroyInstance();
        fs::remove(path);
    }
}

TEST_F(UserDefaultTest, TheLogOfAnUnusableFileGoesAsideWithIt) {
    dir.write("settings.sqlite", std::string(3000, 'x'));
    dir.write("settings.sqlite-wal", "stale log");
    UserDefault* store = UserDefault::getInstance();
    EXPECT_TRUE(store->setIntegerForKey("Gold", 1));
    std::vector<std::string> aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // SQLite finds a log by the database's name with -wal added. It has to take the new name as
    // well, or it would stay beside the fresh database and be taken for its log.
    EXPECT_EQ(TempDir::read(aside[0] + "-wal"), "stale log");
    EXPECT_EQ(reopen()->getIntegerForKey("Gold"), 1);
}

// SQLite treats a file of zero length as a new database, so there is nothing to set aside.
TEST_F(UserDefaultTest, AnEmptyFileIsAnEmptyStoreNotACorruptOne) {
    dir.write("settings.sqlite", "");
    UserDefault* store = UserDefault::getInstance();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(store->setIntegerForKey("Gold", 1));
    EXPECT_TRUE(asideFiles().empty());
}

// Runs `scenario` as a user that owns nothing here (root passes every permission check), answering its exit
// code: 0 when every expectation held, else the number of the first that failed.
int asAnotherUser(const fs::path& dir, const std::function<int()>& scenario) {
    // Without root the permission bits already apply to this process, and no child is needed.
    if (geteuid() != 0) return scenario();
    // The other user must reach the folder: open the way through the temporary folders above it.
    for (fs::path p = dir; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat info {};
        // Adds the execute bit for group and others, so 0700 becomes 0711: the other user can pass
        // through the folder but not list it. Only folders owned by root are changed.
        if (stat(p.c_str(), &info) == 0 && info.st_uid == 0) chmod(p.c_str(), info.st_mode | 0011);
    }
    pid_t child = fork();
    if (child == 0) {
        // A SQLite connection must not be carried across a fork. The scenario then opens the file
        // anew, with the lesser rights.
        UserDefault::destroyInstance();
        // The group goes first: once the user is no longer root, the process may not change its
        // group. 99 stands apart from the scenario's own numbers, as does the 100 below for a
        // child that did not exit normally.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
        int failed = scenario();
        UserDefault::destroyInstance();
        // _exit() leaves without running exit handlers or flushing output buffers copied from the
        // parent, which would otherwise be written twice.
        _exit(failed);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Permissions say nothing about what a file holds: it stays where it is. The folder is open to all, so that
// a store that wanted to could move the file aside.
TEST_F(UserDefaultTest, AnUnreadableFileIsLeftInPlace) {
    UserDefault::getInstance()->setIntegerForKey("Gold", 1);
    UserDefault::destroyInstance();
    chmod(path.c_str(), 0);
    chmod(dir.path().c_str(), 0777);
    // The checks return numbers because a failed EXPECT in the child would not be counted by the
    // parent.
    int failed = asAnotherUser(dir.path(), [] {
        UserDefault* store = UserDefault::getInstance();
        if (store->canSave()) return 1;
        // The stored 1 cannot be read, so the answer has to be the default.
        if (store->getIntegerForKey("Gold", -1) != -1) return 2;
        return 0;
    });
    EXPECT_EQ(failed, 0);
    chmod(dir.path().c_str(), 0700);
    EXPECT_TRUE(asideFiles().empty());
    // The owner needs the rights back to reopen the file, and the value found then proves that it
    // was not replaced.
    chmod(path.c_str(), 0600);
    EXPECT_EQ(reopen()->getIntegerForKey("Gold"), 1);
}

TEST_F(UserDefaultTest, AStoreThatCannotBeWrittenIsReadAndKept) {
    // In the second case the file itself may be written, but a database in WAL mode also needs its
    // -wal and -shm files beside it, and those cannot be created in a folder closed to writing.
    struct Case {
        const char* name;
        mode_t fileMode, folderMode;
    } cases[] = {
        {"a read-only file", 0444, 0777},
        {"a folder that cannot be written", 0666, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left the folder closed to writing, and the file could then be
        // neither removed nor created.
        chmod(dir.path().c_str(), 0700);
        fs::remove(path);
        UserDefault::getInstance()->setIntegerForKey("Gold", 42);
        UserDefault::getInstance()->setStringForKey("game_lang", "fr");
        UserDefault::destroyInstance();
        // Taken after the store is closed, when the log has been folded into the file, so the
        // bytes can be compared at the end.
        const std::string before = TempDir::read(path);
        chmod(path.c_str(), c.fileMode);
        chmod(dir.path().c_str(), c.folderMode);

        int failed = asAnotherUser(dir.path(), [] {
            UserDefault* store = UserDefault::getInstance();
            // The two answers differ here: the store does work on its file, but it cannot write to
            // it.
            if (!store->isPersistent() || store->canSave()) return 1;
            if (store->getIntegerForKey("Gold") != 42 || store->getStringForKey("game_lang") != "fr") return 2;
            if (store->setIntegerForKey("Gold", 43)) return 3;    // refused: it cannot last
            if (store->getIntegerForKey("Gold") != 43) return 4;  // yet this run sees it
            return 0;
        });
        EXPECT_EQ(failed, 0);
        chmod(dir.path().c_str(), 0700);
        chmod(path.c_str(), 0600);
        EXPECT_TRUE(asideFiles().empty()) << "a sound store is never moved aside";
        EXPECT_EQ(TempDir::read(path), before) << "nothing reached the file";
        EXPECT_EQ(reopen()->getIntegerForKey("Gold"), 42);
        UserDefault::destroyInstance();
    }
}

// A file held by another process is sound: it must not be moved aside, and nothing in it may be lost.
TEST_F(UserDefaultTest, ALockedFileIsLeftAloneAndTheStoreRunsInMemory) {
    UserDefault::getInstance()->setIntegerForKey("Gold", 42);
    UserDefault::destroyInstance();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, and the exclusive locking mode keeps it until the
    // connection is closed, even past a COMMIT.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    UserDefault* store = UserDefault::getInstance();
    // Unlike the read-only cases, the file cannot even be read, so the store has no file behind it
    // and works in memory alone.
    EXPECT_FALSE(store->isPersistent());
    EXPECT_FALSE(store->canSave());
    EXPECT_FALSE(store->setIntegerForKey("Gold", 7)) << "a value kept in memory is not saved";
    EXPECT_EQ(store->getIntegerForKey("Gold"), 7);
    EXPECT_TRUE(asideFiles().empty());

    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // With the lock gone the file answers with its old value; the 7 ended with the store that held
    // it in memory.
    EXPECT_EQ(reopen()->getIntegerForKey("Gold"), 42);
}

}  // namespace
