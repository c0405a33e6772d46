// The key-value settings store: typed values with defaults, kept in one SQLite table and committed before
// each set returns, so a crash or a kill at any moment loses at most the set in flight, never the file.
//
// One store per process, opened on first use: the file given to setDatabasePath, else "UserDefault.sqlite"
// in the file layer's writable folder. A file that SQLite says is not a database, or that fails its integrity
// check, is moved aside (kept, never deleted) and a fresh store takes its place. A sound file that cannot be
// written (read-only, or in a folder that cannot be written) is read as it is: its values are kept, the run's
// changes read back but are not saved, and canSave() says so. Main thread only.
#pragma once

#include <functional>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class UserDefault {
public:
    /// The store, opened on first use.
    static UserDefault* getInstance();
    /// Closes the store; the next getInstance() opens the file again (tests reopen the store this way).
    static void destroyInstance();
    /// The file the store uses from its next opening; closes an open store on another file. Empty
    /// restores the default file in the writable folder, as the global state's teardown does.
    static void setDatabasePath(const std::string& path);
    static std::string getDatabasePath();

    // A key that holds another type answers a conversion where one makes sense (an int read as a
    // double, "12" read as an int, a number read as text) and the default otherwise; either way it is
    // logged once per key.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    /// Each answers true once the value is committed to disk; a failure is logged and answers false. A store
    /// that cannot save still takes the value for this run (and logs that once).
    bool setBoolForKey(const std::string& key, bool value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setFloatForKey(const std::string& key, float value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setStringForKey(const std::string& key, const std::string& value);

    bool deleteValueForKey(const std::string& key);
    /// Every set is already committed; kept for callers written against stores that batch their writes.
    void flush() {}

    /// False when no file could be used and the store lives in memory for this run only.
    bool isPersistent() const { return m_persistent; }
    /// False when changes are not saved: the file is read-only, no file could be used, or a write failed.
    bool canSave() const { return m_persistent && !m_readOnly && !m_writeFailed; }

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    enum class Kind { BOOL, INTEGER, FLOAT, DOUBLE, STRING };
    enum class OpenResult { OK, BAD_FILE, READ_ONLY, UNAVAILABLE };

    explicit UserDefault(const std::string& path);
    void open();
    OpenResult tryOpen(const std::string& path);
    OpenResult tryOpenReadOnly(const std::string& path);
    static OpenResult checkFile(sqlite3* db, const std::string& path);
    int prepareStatements();
    /// Before a write: true when it will be durable; logs the first refusal.
    bool noteWrite();
    void close();
    bool moveAside() const;

    bool write(const std::string& key, Kind kind, const std::function<int(sqlite3_stmt*)>& bindValue);
    void noteMismatch(const std::string& key, const std::string& storedType, Kind asked, bool converted);

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    bool m_persistent = false;
    bool m_readOnly = false;
    bool m_writeFailed = false;
    bool m_refusalLogged = false;
    std::set<std::string> m_loggedKeys;
};

}  // namespace engine
