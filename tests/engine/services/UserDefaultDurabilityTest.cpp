// A writer process sets keys in a loop and reports each set that returned; it is killed with SIGKILL
// at a random moment. The store must then be a sound database holding every reported value.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "engine/services/UserDefault.h"
#include "tests/engine/TempDir.h"

using engine::UserDefault;

namespace {

// The round is part of the key because all rounds share one database: a value found in round 3
// cannot be a leftover from round 2.
std::string numberKey(int round, int i) {
    return "n" + std::to_string(round) + "_" + std::to_string(i);
}
std::string textKey(int round, int i) {
    return "s" + std::to_string(round) + "_" + std::to_string(i);
}
// Lengths vary up to several pages, so the file grows and checkpoints run while the writer is killed.
std::string text(int round, int i) {
    // The text depends on nothing but its arguments, so the parent can rebuild what the child
    // wrote. In round 0 the length is 0 for i = 0, 8734 for i = 22, and wraps to 131 for i = 23.
    return std::string((i * 397 + round) % 9000, static_cast<char>('a' + i % 26));
}

// Runs in the forked child until it is killed. It leaves through _exit on failure, so the exit
// handlers and test state inherited from the parent do not run there.
[[noreturn]] void runWriter(int round, int reportFd) {
    UserDefault* store = UserDefault::getInstance();
    for (int i = 0;; ++i) {
        // The order matters: "last" is set after both values of i have been set, so finding i
        // there means that both must be present too.
        if (!store->setIntegerForKey(numberKey(round, i), i) ||
            !store->setStringForKey(textKey(round, i), text(round, i)) || !store->setIntegerForKey("last", i)) {
            _exit(3);
        }
        // Reporting comes after the sets have returned, so a number in the pipe is a promise that
        // the values are stored. An int is small enough for a pipe write to be atomic, so the
        // parent never sees half of one.
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
}

std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    // Write access lets SQLite recover from a log the killed writer left behind. Without the
    // create flag, a missing file is an error rather than a new and sound database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // The text belongs to the statement and goes away with sqlite3_finalize, so it is
            // copied first.
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        } else {
            verdict = sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
    }
    // A failed open can still hand out a connection that needs closing, and closing null does
    // nothing.
    sqlite3_close(db);
    return verdict;
}

TEST(UserDefaultDurability, EverySetThatReturnedSurvivesSigkill) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    // The seed goes into the failure message so that a run's kill settings can be repeated.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The store from the previous round is closed before the fork, because an SQLite
        // connection must not be carried into a child process. Child and parent each open their
        // own later.
        UserDefault::destroyInstance();
        UserDefault::setDatabasePath(path);

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runWriter(round, fds[1]);
        }
        // While the parent held a write end, its read would never see the end of the pipe after
        // the writer died.
        close(fds[1]);

        // At least one report is awaited, so the writer has surely opened the store before it is
        // killed.
        const size_t killAfter = std::uniform_int_distribution<size_t>(1, 120)(random);
        const int extraMicros = std::uniform_int_distribution<int>(0, 4000)(random);
        std::vector<int> reported;
        bool killed = false;
        for (;;) {
            // The kill does not end the loop: reports still in the pipe are for sets that
            // returned, so they are read until the pipe ends.
            if (!killed && reported.size() >= killAfter) {
                usleep(extraMicros);
                kill(child, SIGKILL);
                killed = true;
            }
            pollfd ready{fds[0], POLLIN, 0};
            if (poll(&ready, 1, 60000) <= 0) break;  // a writer that hangs fails below
            int i = 0;
            if (read(fds[0], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) break;  // the writer is gone
            reported.push_back(i);
        }
        close(fds[0]);
        // After a timeout the writer may still be running, and waitpid would block without this.
        if (!killed) kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(killed) << "the writer stopped after " << reported.size() << " sets";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer failed, status " << status;

        // Checked before the store opens the file, because the store moves a corrupt file aside
        // and starts afresh, which would hide the damage.
        EXPECT_EQ(integrityOf(path), "ok");
        UserDefault* store = UserDefault::getInstance();
        ASSERT_TRUE(store->isPersistent());
        for (size_t n = 0; n < reported.size(); ++n) {
            int i = static_cast<int>(n);
            ASSERT_EQ(reported[n], i);
            ASSERT_EQ(store->getIntegerForKey(numberKey(round, i), -1), i);
            ASSERT_EQ(store->getStringForKey(textKey(round, i), "lost"), text(round, i));
        }
        // The set in flight may or may not have landed; nothing past it can have.
        int last = store->getIntegerForKey("last", -1);
        // Ten reports cover 0 to 9, so "last" may be 9 or 10. Set 11 starts after the report of 10
        // is in the pipe, so its key cannot exist.
        int reportedLast = static_cast<int>(reported.size()) - 1;
        EXPECT_TRUE(last == reportedLast || last == reportedLast + 1) << "last " << last;
        EXPECT_EQ(store->getIntegerForKey(numberKey(round, reportedLast + 2), -1), -1);
    }
    UserDefault::destroyInstance();
    UserDefault::setDatabasePath("");
}

}  // namespace
