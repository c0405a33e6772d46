// Sections: [instance] the process-wide store and its path, [open] opening, checking and moving aside a
// bad file, [convert] reading a stored value as another type, [get/set] the typed operations.
#include "engine/services/UserDefault.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/GlobalState.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace fs = std::filesystem;

namespace engine {

// ---------------------------------------------------------------------------------------------- [instance]

namespace {
// A function-local static, so the slot exists from its first use on; the reference lets callers
// replace or reset the store in place.
std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> slot;
    return slot;
}

// Empty means that no path was given, and getDatabasePath then falls back to the writable folder.
std::string& explicitPath() {
    static std::string path;
    return path;
}

// SQLite's reserved name for a private in-memory database. tryOpen compares against it to leave
// out the file-system steps.
const char* const kMemory = ":memory:";

// The global state's teardown: a fresh process has no store open and no file given.
void closeAndForget() {
    // The store goes first, which closes its database; with the path cleared too, the next
    // getInstance starts from the default location.
    instanceSlot().reset();
    explicitPath().clear();
}

void own() {
    GlobalState::add(GlobalState::SETTINGS, "UserDefault", &closeAndForget);
}
}  // namespace

// Opens the store on first use. The pointer is good until destroyInstance, the global teardown or
// a setDatabasePath that changes the path, so it should not be kept across those.
UserDefault* UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new UserDefault(getDatabasePath()));
        own();
    }
    return slot.get();
}

// Unlike closeAndForget this keeps the explicit path, so the next getInstance reopens the same
// file.
void UserDefault::destroyInstance() {
    instanceSlot().reset();
}

void UserDefault::setDatabasePath(const std::string& path) {
    explicitPath() = path;
    own();
    // The comparison uses the resolved path: passing "" while the default file is open resolves to
    // that same file and keeps the store. After a real change nothing is opened until the next
    // getInstance.
    auto& slot = instanceSlot();
    if (slot && slot->m_path != getDatabasePath()) slot.reset();
}

std::string UserDefault::getDatabasePath() {
    if (!explicitPath().empty()) return explicitPath();
    return FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite";
}

// Construction has no failure to report: if even the memory store cannot be opened, the statements
// stay null, getters answer their defaults and setters return false.
UserDefault::UserDefault(const std::string& path) : m_path(path) {
    open();
}

UserDefault::~UserDefault() {
    close();
}

// -------------------------------------------------------------------------------------------------- [open]

namespace {
// The first column of the first row as text; `rc` is SQLITE_ROW when there was one.
std::string firstText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    // A NULL column gives an empty string while `rc` still says SQLITE_ROW, so callers test `rc`
    // and not the text. The text is copied because SQLite's pointer dies with the statement.
    const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
    std::string answer = text ? reinterpret_cast<const char*>(text) : "";
    sqlite3_finalize(stmt);
    return answer;
}

std::string asideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code ec;
    // Two moves within the same second would share a stamp, so the second gets "-2", the next
    // "-3". The "-wal" name is tested as well, because moveAside puts the log beside the database
    // and a rename would replace an older one.
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}
}  // namespace

// Tries, in falling order: the file read-write, a fresh file after moving a bad one aside, a copy
// of an unwritable file in memory, and an empty memory store. The flags are set only after a try,
// since each try begins with close(), which clears them.
void UserDefault::open() {
    OpenResult result = tryOpen(m_path);
    // If the move fails the result stays BAD_FILE, which skips the read-only branch too and goes
    // straight to the memory store.
    if (result == OpenResult::BAD_FILE && moveAside()) result = tryOpen(m_path);
    // A sound file that cannot be written (or whose folder cannot be) is still the player's progress: read it.
    if (result == OpenResult::READ_ONLY || result == OpenResult::UNAVAILABLE) {
        std::error_code ec;
        if (fs::exists(m_path, ec) && tryOpenReadOnly(m_path) == OpenResult::OK) {
            m_persistent = true;
            m_readOnly = true;
            log("UserDefault: \"%s\" cannot be written; its values are read, and changes last for this run only",
                m_path.c_str());
            return;
        }
    }
    if (result == OpenResult::OK) {
        m_persistent = true;
        return;
    }
    log("UserDefault: cannot use \"%s\"; settings are kept in memory for this run only", m_path.c_str());
    if (tryOpen(kMemory) != OpenResult::OK) log("UserDefault: cannot open even an in-memory store");
}

namespace {
// Only SQLite's own verdict on the bytes makes a file unusable; every other failure (permissions, locks, a
// full disk, a folder that cannot be written) says nothing about what the file holds.
bool isBadFile(int rc) {
    // Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff is 11, SQLITE_CORRUPT.
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}
}  // namespace

// Checked before anything is written, so a file that is moved aside is kept exactly as it was found.
UserDefault::OpenResult UserDefault::checkFile(sqlite3* db, const std::string& path) {
    int rc = SQLITE_OK;
    // Captures `rc` by reference, so it judges the query that ran last. The connection's message
    // is preferred; when the connection holds no error, the general text for `rc` is logged
    // instead.
    auto fail = [&](const char* step) {
        log("UserDefault: \"%s\": %s failed: %s", path.c_str(), step,
            sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        return isBadFile(rc) ? OpenResult::BAD_FILE : OpenResult::UNAVAILABLE;
    };
    // A sound database answers the single row "ok"; otherwise the first row describes a problem.
    // Bytes that are no database at all make the query itself fail, and isBadFile sorts that out
    // from locks and permissions.
    std::string verdict = firstText(db, "PRAGMA quick_check", rc);
    if (rc != SQLITE_ROW) return fail("quick_check");
    if (verdict != "ok") {
        log("UserDefault: \"%s\" fails its integrity check: %s", path.c_str(), verdict.c_str());
        return OpenResult::BAD_FILE;
    }
    std::string tables = firstText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'data'", rc);
    if (rc != SQLITE_ROW) return fail("reading the table");
    // No such table is fine: a new or empty database passes here and prepareStatements creates the
    // table later.
    if (tables != "0") {
        std::string columns = firstText(db, "SELECT group_concat(name, ',') FROM pragma_table_info('data')", rc);
        if (rc != SQLITE_ROW) return fail("reading the table");
        // The names must match exactly, so a missing, extra or reordered column counts as another
        // shape: "key,value" is a BAD_FILE. Column types are not compared.
        if (columns != "key,type,value") {
            log("UserDefault: \"%s\" holds a table \"data\" of another shape (%s)", path.c_str(), columns.c_str());
            return OpenResult::BAD_FILE;
        }
    }
    return OpenResult::OK;
}

// Leaves either a fully usable store (OK) or a closed one; each failing exit calls close(), so
// open() can try the next choice or rename the file with no connection holding it.
UserDefault::OpenResult UserDefault::tryOpen(const std::string& path) {
    close();
    bool inMemory = path == kMemory;
    std::error_code ec;
    // Must be asked before the open below, which creates a missing file. Only a file that was
    // already there can be reported as BAD_FILE and moved aside.
    bool existed = !inMemory && fs::exists(path, ec);
    if (!inMemory && !existed) {
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
    }

    // `fail` sees this variable by reference, so each later assignment changes the stage that its
    // log line names.
    const char* step = "open";
    auto fail = [&](int rc) {
        log("UserDefault: \"%s\": %s failed: %s", path.c_str(), step,
            m_db && sqlite3_errcode(m_db) != SQLITE_OK ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        // After the message is logged, not before: the error text belongs to the connection that
        // close() frees.
        close();
        return existed && isBadFile(rc) ? OpenResult::BAD_FILE : OpenResult::UNAVAILABLE;
    };

    // SQLite usually hands back a connection even when opening fails; `fail` reads the message
    // from it and then releases it.
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // A lock held by another connection is waited for up to 2000 ms. If it lasts longer, the
    // outcome is UNAVAILABLE, and the file is not moved.
    sqlite3_busy_timeout(m_db, 2000);
    // Until the file has passed its checks, closing must not delete its log: a file moved aside keeps
    // everything it held.
    int persistLog = 1;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistLog);
    // SQLite falls back to a read-only connection when the file cannot be written, even though
    // READWRITE was asked for, so a successful open proves nothing yet.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        close();
        return OpenResult::READ_ONLY;
    }

    OpenResult checked = checkFile(m_db, path);
    if (checked != OpenResult::OK) {
        close();
        // A file that this call created holds nothing worth keeping, so a bad verdict on it is
        // UNAVAILABLE and does not lead to moveAside.
        return existed ? checked : OpenResult::UNAVAILABLE;
    }

    // WAL with synchronous=FULL syncs the log on every commit, so a set that returned survives a kill
    // and a power cut alike. Settings are written rarely; the sync is worth it.
    step = "journal_mode";
    std::string mode = firstText(m_db, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_ROW) return fail(rc);
    if (!inMemory && mode != "wal") {
        log("UserDefault: \"%s\" stays in journal mode %s (no WAL here)", path.c_str(), mode.c_str());
    }
    step = "synchronous";
    rc = sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    step = "creating the table";
    rc = prepareStatements();
    if (rc != SQLITE_OK) return fail(rc);
    // Reached only when every step has succeeded; from here on the last close may delete the log
    // as usual.
    persistLog = 0;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistLog);
    return OpenResult::OK;
}

// The file is copied into memory: its values are all there, nothing can reach the file, and the run's own
// changes still read back.
UserDefault::OpenResult UserDefault::tryOpenReadOnly(const std::string& path) {
    close();
    sqlite3* file = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr);
    // Opening read-only may succeed before a byte is read, so checkFile is what shows whether the
    // contents can be used.
    OpenResult checked = rc == SQLITE_OK ? checkFile(file, path) : OpenResult::UNAVAILABLE;
    std::string folder = fs::path(path).parent_path().string();
    // A bare file name has an empty parent path, which stands for the current folder, hence ".".
    if (checked == OpenResult::UNAVAILABLE && access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) {
        // A log file cannot be opened beside the database in a folder that cannot be written; read the
        // database file alone then. (Not for a file that is only locked: its writer may be mid-change.)
        sqlite3_close(file);
        file = nullptr;
        // "immutable=1" tells SQLite that the file will not change, so it takes no locks and looks
        // for no log. Changes that are still only in the log are therefore absent from what is
        // read.
        std::string uri = "file:" + path + "?immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        checked = rc == SQLITE_OK ? checkFile(file, path) : OpenResult::UNAVAILABLE;
        if (checked == OpenResult::OK) log("UserDefault: \"%s\" is read without its log", path.c_str());
    }
    if (checked == OpenResult::OK) {
        rc = sqlite3_open_v2(kMemory, &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // sqlite3_backup_init reports failure as null and leaves the reason in the destination
        // connection, which is why the branch below asks `m_db` and not `file`.
        sqlite3_backup* copy = rc == SQLITE_OK ? sqlite3_backup_init(m_db, "main", file, "main") : nullptr;
        if (copy) {
            sqlite3_backup_step(copy, -1);
            rc = sqlite3_backup_finish(copy);
        } else if (rc == SQLITE_OK) {
            rc = sqlite3_errcode(m_db);
        }
        // Compiled against the memory copy, so later sets and deletes change only that copy. A
        // source without the table gets an empty one here.
        if (rc == SQLITE_OK) rc = prepareStatements();
        if (rc != SQLITE_OK) {
            log("UserDefault: cannot copy \"%s\" into memory: %s", path.c_str(), sqlite3_errstr(rc));
            checked = OpenResult::UNAVAILABLE;
        }
    }
    // The source is closed on success as well, since the copy no longer needs it. On failure
    // close() also drops a half-made memory store.
    sqlite3_close(file);
    if (checked != OpenResult::OK) close();
    return checked;
}

// Each step runs only if the one before succeeded. After a failure some statements may already be
// prepared, and the caller's close() finalizes them. The `value` column has no declared type, so
// SQLite keeps what was bound: the integer 12 stays an INTEGER and the string "12" stays TEXT,
// which the conversions below depend on.
int UserDefault::prepareStatements() {
    int rc =
        sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
                     nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(m_db, "SELECT type, value FROM data WHERE key = ?1", -1, &m_select, nullptr);
    if (rc == SQLITE_OK) {
        // Replaces by primary key, type included: setting a string over an integer leaves one row
        // whose type is "string".
        rc = sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO data(key, type, value) VALUES(?1, ?2, ?3)", -1, &m_upsert,
                                nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(m_db, "DELETE FROM data WHERE key = ?1", -1, &m_delete, nullptr);
    return rc;
}

void UserDefault::close() {
    // Statements go before the connection, because sqlite3_close refuses while any is still open.
    // Finalizing null does nothing, so close() may be called repeatedly or on a partly opened
    // store.
    for (sqlite3_stmt** stmt : {&m_select, &m_upsert, &m_delete}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    m_persistent = false;
    m_readOnly = false;
}

// The log travels with its database: left behind, SQLite would replay its frames into the fresh file.
bool UserDefault::moveAside() const {
    // Needs the database closed, which tryOpen has seen to before it reports BAD_FILE.
    std::string aside = asideName(m_path);
    std::error_code ec;
    fs::rename(m_path, aside, ec);
    if (ec) {
        log("UserDefault: cannot move \"%s\" aside: %s", m_path.c_str(), ec.message().c_str());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!fs::exists(m_path + suffix, ec)) continue;
        // The suffix is put after the new name because SQLite finds a log by its database's name;
        // the moved set can still be opened together.
        fs::rename(m_path + suffix, aside + suffix, ec);
        if (ec) {
            log("UserDefault: cannot move \"%s%s\" aside: %s", m_path.c_str(), suffix, ec.message().c_str());
            // The database has already moved by now, but false still stops open() from creating a
            // fresh file beside the log left behind.
            return false;
        }
    }
    log("UserDefault: moved the unusable \"%s\" to \"%s\" and started a fresh store", m_path.c_str(), aside.c_str());
    return true;
}

// ----------------------------------------------------------------------------------------------- [convert]

namespace {
// `type` is the name the setter wrote, `storage` the class SQLite really holds. Conversions go by
// `storage`; `type` only shapes text, telling a bool from an integer and a float from a double.
// `text` is filled for TEXT values only.
struct Stored {
    std::string type;
    int storage = SQLITE_NULL;
    long long integer = 0;
    double real = 0;
    std::string text;
};

// Indexed by the numeric value of Kind, so the order must match that enum. The same names are
// stored in the type column, so changing one makes existing rows count as mismatched.
const char* kindName(int kind) {
    static const char* const names[] = {"bool", "integer", "float", "double", "string"};
    return names[kind];
}

#if defined(__cpp_lib_to_chars)
// The whole text must be a number: "1.5e3" gives 1500, while "12px", " 12" and "" fail. `out` may
// have been written even when the answer is false.
bool parseNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Gives the shortest text that reads back to the same value. Narrowing first matters for floats:
// 0.1f held as a double is about 0.10000000149, yet prints as "0.1".
std::string formatNumber(double value, bool asFloat) {
    char buffer[64];
    auto result = asFloat ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                          : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
#else
// Standard libraries without floating-point to_chars (the web toolchain's): the same text rules on strtod
// and the shortest %g that reads back to the same value.
bool parseNumber(const std::string& text, double& out) {
    // strtod would skip leading blanks and accept a plus sign; from_chars does neither, so they
    // are refused here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+') return false;
    size_t digits = text[0] == '-' ? 1 : 0;
    // Keeps out hexadecimal, which strtod also accepts: "0x10" and "-0x10" fail, while a lone "0"
    // is too short for the test and passes.
    if (text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        return false;
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it, so an older ERANGE would reject a good
    // number.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE) return false;
    out = value;
    return true;
}

std::string formatNumber(double value, bool asFloat) {
    char buffer[64];
    if (asFloat) value = static_cast<float>(value);
    // Without this branch 100000 would come out as "1e+05", since one digit of %g already reads
    // back equal.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    // 0.25 fails at one digit and stops at two; 17 digits are enough for any double. NaN equals
    // nothing, so it runs through all the rounds and still leaves its own text.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        double back = std::strtod(buffer, nullptr);
        if (asFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value) break;
    }
    return buffer;
}
#endif

bool asReal(const Stored& s, double& out);

bool asInteger(const Stored& s, int& out) {
    if (s.storage == SQLITE_INTEGER) {
        // Out of range is refused, not wrapped, and the getter then answers its default.
        if (s.integer < INT_MIN || s.integer > INT_MAX) return false;
        out = static_cast<int>(s.integer);
        return true;
    }
    double real = 0;
    // The cast drops the fraction, so the limits lie one past the int range and are themselves
    // excluded: 2147483647.9 gives 2147483647, while 2147483648.0 is refused. NaN and infinity
    // must be stopped before the cast, which is undefined for them.
    if (!asReal(s, real) || !std::isfinite(real) || real <= INT_MIN - 1.0 || real >= INT_MAX + 1.0) return false;
    out = static_cast<int>(real);
    return true;
}

bool asReal(const Stored& s, double& out) {
    switch (s.storage) {
        case SQLITE_INTEGER:
            out = static_cast<double>(s.integer);
            return true;
        case SQLITE_FLOAT:
            out = s.real;
            return true;
        case SQLITE_TEXT:
            return parseNumber(s.text, out);
        default:
            // NULL and BLOB values have no numeric reading.
            return false;
    }
}

bool asBool(const Stored& s, bool& out) {
    // Only these exact lower-case words count. Other text must parse as a number: "0" is false,
    // "0.5" is true, "yes" fails.
    if (s.storage == SQLITE_TEXT && (s.text == "true" || s.text == "false")) {
        out = s.text == "true";
        return true;
    }
    double real = 0;
    if (!asReal(s, real) || std::isnan(real)) return false;
    out = real != 0;
    return true;
}

bool asText(const Stored& s, std::string& out) {
    switch (s.storage) {
        case SQLITE_TEXT:
            out = s.text;
            return true;
        case SQLITE_INTEGER:
            // Bools are stored as 1 or 0; writing them as words gives text that asBool can read
            // back.
            out = s.type == "bool" ? (s.integer ? "true" : "false") : std::to_string(s.integer);
            return true;
        case SQLITE_FLOAT:
            out = formatNumber(s.real, s.type == "float");
            return true;
        default:
            return false;
    }
}
bool lookUp(sqlite3* db, sqlite3_stmt* select, const std::string& key, Stored& out) {
    // Null when no store could be opened; the key then counts as absent.
    if (!select) return false;
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(select);
    bool found = rc == SQLITE_ROW;
    if (found) {
        auto text = [&](int column) {
            // Read as bytes with a length, so zero bytes inside a string survive. SQLite gives
            // null for an empty value, which becomes an empty string.
            const void* bytes = sqlite3_column_blob(select, column);
            return bytes ? std::string(static_cast<const char*>(bytes), sqlite3_column_bytes(select, column))
                         : std::string();
        };
        out.type = text(0);
        // Asked before the numeric reads, because SQLite leaves the column type undefined once a
        // value has been converted.
        out.storage = sqlite3_column_type(select, 1);
        out.integer = sqlite3_column_int64(select, 1);
        out.real = sqlite3_column_double(select, 1);
        if (out.storage == SQLITE_TEXT) out.text = text(1);
    } else if (rc != SQLITE_DONE) {
        // SQLITE_DONE just means that the key is absent and stays silent; a real read error is
        // logged, though the caller gets its default in both cases.
        log("UserDefault: cannot read \"%s\": %s", key.c_str(), sqlite3_errmsg(db));
    }
    // The statement is shared by all the getters, and until it is reset it keeps its read
    // transaction open and cannot be bound again. The values were copied above because the reset
    // invalidates them.
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
    return found;
}

}  // namespace

void UserDefault::noteMismatch(const std::string& key, const std::string& storedType, Kind asked, bool converted) {
    const char* askedName = kindName(static_cast<int>(asked));
    // One line per key and asked type: reading "volume" each frame as an integer logs once, and
    // reading it as a string as well logs once more.
    if (!m_loggedKeys.insert(key + '\n' + askedName).second) return;
    log("UserDefault: \"%s\" is stored as %s, read as %s: %s", key.c_str(), storedType.c_str(), askedName,
        converted ? "converted" : "answering the default");
}

// ----------------------------------------------------------------------------------------------- [get/set]

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    Stored s;
    if (!lookUp(m_db, m_select, key, s)) return defaultValue;
    bool value = false;
    bool ok = asBool(s, value);
    // A differing type name is noted even when the conversion worked, and the converted value is
    // still returned. The other getters follow the same pattern.
    if (!ok || s.type != kindName(static_cast<int>(Kind::BOOL))) noteMismatch(key, s.type, Kind::BOOL, ok);
    return ok ? value : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    Stored s;
    if (!lookUp(m_db, m_select, key, s)) return defaultValue;
    int value = 0;
    bool ok = asInteger(s, value);
    if (!ok || s.type != kindName(static_cast<int>(Kind::INTEGER))) noteMismatch(key, s.type, Kind::INTEGER, ok);
    return ok ? value : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    Stored s;
    if (!lookUp(m_db, m_select, key, s)) return defaultValue;
    double value = 0;
    // A finite value too large for a float is refused, so 1e300 answers the default; infinity and
    // NaN pass, since a float can hold them.
    bool ok = asReal(s, value) && !(std::isfinite(value) && std::fabs(value) > FLT_MAX);
    if (!ok || s.type != kindName(static_cast<int>(Kind::FLOAT))) noteMismatch(key, s.type, Kind::FLOAT, ok);
    return ok ? static_cast<float>(value) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    Stored s;
    if (!lookUp(m_db, m_select, key, s)) return defaultValue;
    double value = 0;
    bool ok = asReal(s, value);
    if (!ok || s.type != kindName(static_cast<int>(Kind::DOUBLE))) noteMismatch(key, s.type, Kind::DOUBLE, ok);
    return ok ? value : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    Stored s;
    if (!lookUp(m_db, m_select, key, s)) return defaultValue;
    std::string value;
    bool ok = asText(s, value);
    if (!ok || s.type != kindName(static_cast<int>(Kind::STRING))) noteMismatch(key, s.type, Kind::STRING, ok);
    return ok ? value : defaultValue;
}

// True only when the row was stored and the store outlives the run. On a memory store the value is
// still written and reads back, but the answer is false.
bool UserDefault::write(const std::string& key, Kind kind, const std::function<int(sqlite3_stmt*)>& bindValue) {
    if (!m_upsert) return false;
    bool durable = noteWrite();
    sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The type names are literals that outlive the statement, so SQLite need not copy them; the
    // key belongs to the caller and is copied.
    sqlite3_bind_text(m_upsert, 2, kindName(static_cast<int>(kind)), -1, SQLITE_STATIC);
    bindValue(m_upsert);
    int rc = sqlite3_step(m_upsert);
    if (rc != SQLITE_DONE) {
        log("UserDefault: cannot store \"%s\": %s", key.c_str(), sqlite3_errmsg(m_db));
        m_writeFailed = true;
    }
    sqlite3_reset(m_upsert);
    sqlite3_clear_bindings(m_upsert);
    return durable && rc == SQLITE_DONE;
}

namespace {
// SQLite stores a NaN as NULL, which would read back as "no value"; its text form reads back as NaN.
int bindReal(sqlite3_stmt* stmt, double value) {
    // The type column still says "float" or "double", so asReal parses the text back to NaN and
    // the matching getter notes no mismatch.
    if (std::isnan(value)) return sqlite3_bind_text(stmt, 3, "nan", -1, SQLITE_STATIC);
    return sqlite3_bind_double(stmt, 3, value);
}
}  // namespace

bool UserDefault::setBoolForKey(const std::string& key, bool value) {
    return write(key, Kind::BOOL, [&](sqlite3_stmt* stmt) { return sqlite3_bind_int(stmt, 3, value ? 1 : 0); });
}

bool UserDefault::setIntegerForKey(const std::string& key, int value) {
    return write(key, Kind::INTEGER, [&](sqlite3_stmt* stmt) { return sqlite3_bind_int(stmt, 3, value); });
}

bool UserDefault::setFloatForKey(const std::string& key, float value) {
    // Widening to double is exact, so getFloatForKey narrows back to the very same float.
    return write(key, Kind::FLOAT, [&](sqlite3_stmt* stmt) { return bindReal(stmt, value); });
}

bool UserDefault::setDoubleForKey(const std::string& key, double value) {
    return write(key, Kind::DOUBLE, [&](sqlite3_stmt* stmt) { return bindReal(stmt, value); });
}

bool UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    return write(key, Kind::STRING, [&](sqlite3_stmt* stmt) {
        return sqlite3_bind_text(stmt, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool UserDefault::noteWrite() {
    if (canSave()) return true;
    // One log line for the first refused change is enough; later ones only return false.
    if (!m_refusalLogged) {
        m_refusalLogged = true;
        log("UserDefault: changes are not saved (\"%s\" %s); they last for this run only", m_path.c_str(),
            m_readOnly ? "cannot be written" : "could not be used");
    }
    return false;
}

bool UserDefault::deleteValueForKey(const std::string& key) {
    if (!m_delete) return false;
    bool durable = noteWrite();
    sqlite3_bind_text(m_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(m_delete);
    if (rc != SQLITE_DONE) {
        log("UserDefault: cannot delete \"%s\": %s", key.c_str(), sqlite3_errmsg(m_db));
        m_writeFailed = true;
    }
    sqlite3_reset(m_delete);
    sqlite3_clear_bindings(m_delete);
    // Deleting an absent key also ends in SQLITE_DONE, so it counts as success on a store that
    // saves.
    return durable && rc == SQLITE_DONE;
}

}  // namespace engine
