// Stored settings on SQLite: one table of typed values, WAL journal with synchronous FULL
// so that a write the store reports Kept has reached the disk, even if the process is
// killed right after it. Every write is one BEGIN IMMEDIATE transaction, so a second copy
// of the game on the same data directory cannot slip a write between our read and write.
// A write never waits for a lock on the calling (frame) thread: when the store is busy or
// the write fails (disk full), it is kept in memory, in order, and run again, on the values
// stored by then, at the next save point.
#include "platform/storage/settings.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/storage/detail/shortest_number.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fs = std::filesystem;

namespace {
// Stored type tags; kept as small integers so the file stays readable with the sqlite3 CLI.
enum class Kind : int { Int = 0, Float = 1, String = 2 };
using Clock = std::chrono::steady_clock;

// How long a read, and opening the store, may wait for another connection's lock. Writes
// never wait: BEGIN IMMEDIATE is tried once and a busy store defers the write.
constexpr int kReadBusyMs = 100;
constexpr int kOpenBusyMs = 2000;
// A write deferred this long only because of a lock is shown to the player like a failure.
constexpr auto kBusyIsFailureAfter = std::chrono::seconds(2);
// A failed write (disk full, I/O error) is tried again no more often than this between
// explicit save points.
constexpr auto kFailedRetryInterval = std::chrono::seconds(1);

struct Store {
    sqlite3* db = nullptr;
    std::string file;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* copy = nullptr;  // copies the row of key ?1 to key ?2
    sqlite3_stmt* same = nullptr;  // 1 when keys ?1 and ?2 hold the same type and value
    std::set<std::string> mismatchReported;
    bool reportedClosed = false;

    // Writes not yet on disk, oldest first; each is run again whole in a transaction.
    struct Pending {
        std::function<bool()> body;
        std::function<void()> onKept;
    };
    std::deque<Pending> pending;
    bool inTransaction = false;
    bool transactionFailed = false;  // a write inside the running transaction failed
    std::string lastError;
    bool failing = false;  // the last attempt failed for a reason other than a lock
    bool failureReported = false;
    bool checkpointReported = false;
    bool sessionOnly = false;  // the file could not be used: nothing outlives this run
    Clock::time_point firstDeferred{}, nextRetry{};
};

Store& S() {
    static Store s;
    return s;
}

void Finalize(Store& s) {
    for (auto* st : {&s.get, &s.put, &s.del, &s.copy, &s.same}) {
        if (*st) sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

enum class Outcome { Ok, Damaged, Unusable, Busy };

// Damage is what is in the file; anything else (locked by another process, no permission,
// disk full) leaves the file alone, or we would move a good database out from under its user.
Outcome Classify(sqlite3* db) {
    switch (db ? sqlite3_errcode(db) : SQLITE_NOMEM) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:  // a "settings" table of another shape
            return Outcome::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::Busy;
        default:
            return Outcome::Unusable;
    }
}

// The one table must be exactly ours: without the key as primary key every run would add a
// row and reads would see a stale one; an extra NOT NULL column would make every write fail.
bool SchemaIsOurs(sqlite3* db, std::string& error) {
    struct Column {
        std::string name;
        bool notNull;
        int pk;
    };
    std::vector<Column> cols;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        cols.push_back(
            {name ? name : "", sqlite3_column_int(st, 3) != 0, sqlite3_column_int(st, 5)});
    }
    sqlite3_finalize(st);
    bool ours = cols.size() == 3 && cols[0].name == "key" && cols[0].pk == 1 &&
                cols[1].name == "type" && cols[1].pk == 0 && cols[2].name == "value" &&
                cols[2].pk == 0 && !cols[2].notNull;
    if (!ours) {
        error = "the settings table is not the game's own:";
        for (auto& c : cols)
            error += " " + c.name + (c.pk ? " primary key" : "") + (c.notNull ? " not null" : "");
    }
    return ours;
}

// A table can have our shape and still refuse writes (a trigger that aborts or drops them, a
// CHECK that fails): every write would be lost, launch after launch. So a probe row is
// written, replaced, read back and deleted in a transaction that is rolled back. Only a
// refusal by the database itself counts; a busy store or a full disk says nothing about
// the file and is left to the writes' own retry.
bool WritesRoundTrip(Store& s, std::string& error) {
    std::string ignored;
    if (!Exec(s.db, "BEGIN IMMEDIATE", ignored)) return true;
    const char* steps[] = {
        "INSERT OR REPLACE INTO settings (key, type, value) VALUES (' probe', 2, 'a')",
        "SELECT value = 'a' FROM settings WHERE key = ' probe'",
        "INSERT OR REPLACE INTO settings (key, type, value) VALUES (' probe', 2, 'b')",
        "SELECT value = 'b' FROM settings WHERE key = ' probe'",
        "DELETE FROM settings WHERE key = ' probe'",
        "SELECT count(*) = 0 FROM settings WHERE key = ' probe'",
    };
    bool refused = false;
    for (const char* sql : steps) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(s.db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        bool query = std::strncmp(sql, "SELECT", 6) == 0;
        if ((rc == SQLITE_ROW && sqlite3_column_int(st, 0) != 1) || (query && rc == SQLITE_DONE)) {
            error = "a write does not read back as written";
            refused = true;
        } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            int primary = sqlite3_errcode(s.db) & 0xff;
            refused = primary == SQLITE_CONSTRAINT || primary == SQLITE_ERROR ||
                      primary == SQLITE_MISMATCH;
            if (refused) error = std::string("writes are refused: ") + sqlite3_errmsg(s.db);
            sqlite3_finalize(st);
            break;
        }
        sqlite3_finalize(st);
        if (refused) break;
    }
    Exec(s.db, "ROLLBACK", ignored);
    return !refused;
}

// Opens `file` and checks it is a sound settings database; on failure `error` says why.
Outcome TryOpen(Store& s, const std::string& file, std::string& error) {
    // No-follow: a link at settings.db is refused here as well, should one appear after the
    // check in Open.
    if (sqlite3_open_v2(file.c_str(), &s.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        error = s.db ? sqlite3_errmsg(s.db) : "out of memory";
        Outcome o = Classify(s.db);
        Finalize(s);
        return o;
    }
    sqlite3_busy_timeout(s.db, kOpenBusyMs);
    Outcome failure = Outcome::Damaged;
    // journal_mode reads the header first, so a file that is not a database fails here.
    bool ok = Exec(s.db, "PRAGMA journal_mode=WAL", error) &&
              Exec(s.db, "PRAGMA synchronous=FULL", error);
    if (ok) {
        sqlite3_stmt* check = nullptr;
        ok = sqlite3_prepare_v2(s.db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK;
        bool checked = false;
        while (ok) {
            int rc = sqlite3_step(check);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                ok = false;
                break;
            }
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            if (!text || std::string(text) != "ok") {
                error = std::string("integrity check: ") + (text ? text : "?");
                checked = true;
                ok = false;
            }
        }
        if (!ok && !checked) error = sqlite3_errmsg(s.db);
        if (!ok && !checked) failure = Classify(s.db);
        if (check) sqlite3_finalize(check);
    } else {
        failure = Classify(s.db);
    }
    auto prepare = [&](const char* sql, sqlite3_stmt** st) {
        if (!ok) return;
        ok = sqlite3_prepare_v2(s.db, sql, -1, st, nullptr) == SQLITE_OK;
        if (!ok) failure = Classify(s.db);
    };
    if (ok) {
        ok = Exec(s.db,
                  "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, "
                  "type INTEGER NOT NULL, value)",
                  error);
        if (!ok) failure = Classify(s.db);
    }
    if (ok && !SchemaIsOurs(s.db, error)) {
        ok = false;
        failure = Outcome::Damaged;
    }
    prepare("SELECT type, value FROM settings WHERE key = ?1", &s.get);
    prepare("INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)", &s.put);
    prepare("DELETE FROM settings WHERE key = ?1", &s.del);
    prepare(
        "INSERT OR REPLACE INTO settings (key, type, value) "
        "SELECT ?2, type, value FROM settings WHERE key = ?1",
        &s.copy);
    prepare(
        "SELECT x.type IS y.type AND x.value IS y.value FROM settings x, settings y "
        "WHERE x.key = ?1 AND y.key = ?2",
        &s.same);
    if (ok && !WritesRoundTrip(s, error)) {
        ok = false;
        failure = Outcome::Damaged;
    }
    if (ok) {
        sqlite3_busy_timeout(s.db, kReadBusyMs);
        return Outcome::Ok;
    }
    if (error.empty()) error = sqlite3_errmsg(s.db);
    Finalize(s);
    return failure;
}

// The store and its journals must be plain files in the data directory: a link would have
// our writes land wherever it points, and a pipe or device would hang or mislead SQLite.
// Such a file is not damage to move aside but someone's deliberate arrangement: refused.
bool RefuseLinks(const std::string& file, std::string& error) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        struct stat st {};
        std::string path = file + suffix;
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode))
            error = path + " is a symbolic link, refused";
        else if (!S_ISREG(st.st_mode))
            error = path + " is not a regular file, refused";
        else
            continue;
        return true;
    }
    return false;
}

// Nowhere to keep anything: an in-memory store keeps the game running this session.
bool OpenSessionStore(Store& s, const std::string& error) {
    std::string ignored;
    TryOpen(s, ":memory:", ignored);
    s.sessionOnly = true;
    std::string line = "settings: " + s.file + " cannot be used (" + error +
                       "); settings are not kept this session";
    Log::Error(line);
    std::fprintf(stderr, "sunrise: %s\n", line.c_str());
    return false;
}

std::string TimestampSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames the database and its journal files aside, never over an earlier copy. The WAL
// and shared-memory files go with it: left behind they would be replayed into the new store.
std::string MoveAside(const std::string& file) {
    std::string base = file + ".damaged-" + TimestampSuffix();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code e2;
        if (fs::exists(file + suffix, e2)) fs::rename(file + suffix, target + suffix, e2);
    }
    return target;
}

// In a browser the data folder is in the page's memory and reaches the browser's persistent
// storage only when the page copies it there: each change tells the page to (it copies in
// the background, and again when the tab is hidden). On the desktop the write is already on
// the disk.
void Changed() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.onStoreChanged) Module.onStoreChanged();
    });
#endif
}

// Runs a statement to its end; on failure `error` (when given) says why.
bool Step(sqlite3_stmt* st, std::string* error = nullptr) {
    int rc = sqlite3_step(st);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok && error) *error = sqlite3_errmsg(sqlite3_db_handle(st));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

Store* Ready(const char* op) {
    auto& s = S();
    if (s.db) return &s;
    if (!s.reportedClosed) {
        Log::Error(std::string("settings: ") + op +
                   " before the store was opened; nothing is kept");
        s.reportedClosed = true;
    }
    return nullptr;
}

void BindKey(sqlite3_stmt* st, const std::string& key) {
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// A read that failed inside a write's transaction must not pass for an absent key: the
// write would be computed from a default and store over the real value.
void NoteReadFailure(Store& s, int rc) {
    if (s.inTransaction && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        s.transactionFailed = true;
        s.lastError = sqlite3_errmsg(s.db);
    }
}

// One statement of a write, inside the transaction its write runs in.
void RunWrite(Store& s, sqlite3_stmt* st) {
    if (!Step(st, &s.lastError)) s.transactionFailed = true;
}

enum class Attempt { Kept, Busy, Failed };

bool IsBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Runs `body` once as one IMMEDIATE transaction: committed whole, or rolled back whole.
Attempt RunOnce(Store& s, const std::function<bool()>& body) {
    sqlite3_busy_timeout(s.db, 0);  // a frame never waits for another program's lock
    char* msg = nullptr;
    int rc = sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, &msg);
    sqlite3_busy_timeout(s.db, kReadBusyMs);
    if (rc != SQLITE_OK) {
        s.lastError = msg ? msg : sqlite3_errmsg(s.db);
        sqlite3_free(msg);
        return IsBusy(rc) ? Attempt::Busy : Attempt::Failed;
    }
    s.inTransaction = true;
    s.transactionFailed = false;
    bool write = body();
    s.inTransaction = false;
    std::string ignored;
    if (s.transactionFailed || !write) {
        if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK", ignored);
        return s.transactionFailed ? Attempt::Failed : Attempt::Kept;
    }
    rc = sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) {
        Changed();
        return Attempt::Kept;
    }
    s.lastError = msg ? msg : sqlite3_errmsg(s.db);
    sqlite3_free(msg);
    if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK", ignored);
    return IsBusy(rc) ? Attempt::Busy : Attempt::Failed;
}

// Says once per spell of failures, in the log and on stderr, that progress is not on disk.
void ReportDeferred(Store& s) {
    if (s.failureReported) return;
    bool longBusy = Clock::now() - s.firstDeferred >= kBusyIsFailureAfter;
    if (!s.failing && !longBusy) return;
    s.failureReported = true;
    std::string line = "settings: progress could not be saved (" + s.lastError +
                       "); it is kept in memory and saved again at the next save point";
    Log::Error(line);
    std::fprintf(stderr, "sunrise: %s\n", line.c_str());
}

// Runs the deferred writes in order until one cannot be kept.
void Flush(Store& s) {
    while (!s.pending.empty()) {
        Attempt a = RunOnce(s, s.pending.front().body);
        if (a != Attempt::Kept) {
            if (s.firstDeferred == Clock::time_point{}) s.firstDeferred = Clock::now();
            s.failing = a == Attempt::Failed;
            if (s.failing) s.nextRetry = Clock::now() + kFailedRetryInterval;
            ReportDeferred(s);
            return;
        }
        auto onKept = std::move(s.pending.front().onKept);
        s.pending.pop_front();
        if (onKept && !s.sessionOnly) onKept();  // a session store keeps nothing past the run
    }
    if (s.failureReported) Log::Info("settings: progress is saved again");
    s.failing = s.failureReported = false;
    s.firstDeferred = {};
}

// Every write comes here: run now behind any writes still deferred, or deferred itself.
// Inside another write's transaction it is simply part of that transaction.
Settings::WriteResult Submit(std::function<bool()> body, std::function<void()> onKept = {}) {
    Store* s = Ready("write");
    if (!s) return Settings::WriteResult::Lost;
    if (s->inTransaction) {
        body();
        return Settings::WriteResult::Kept;
    }
    s->pending.push_back({std::move(body), std::move(onKept)});
    Flush(*s);
    return s->pending.empty() ? Settings::WriteResult::Kept : Settings::WriteResult::Deferred;
}

template <class Put>
Settings::WriteResult Write(const std::string& key, Kind kind, Put bindValue) {
    return Submit([key, kind, bindValue] {
        Store& s = S();
        BindKey(s.put, key);
        sqlite3_bind_int(s.put, 2, static_cast<int>(kind));
        bindValue(s.put);
        RunWrite(s, s.put);
        return true;
    });
}

// Calls `read` with the statement positioned on the row when `key` holds a value of `kind`.
// A value of another kind reads as absent: the caller's default is what the game expects,
// and the stored value is left alone for whoever wrote it.
// `read` returns false when the value, though tagged with `kind`, cannot be one (a text
// under an integer tag, a number beyond a float): that too reads as the default.
template <class Read>
bool Lookup(const std::string& key, Kind kind, Read read) {
    Store* s = Ready("read");
    if (!s) return false;
    BindKey(s->get, key);
    bool found = false;
    int rc = sqlite3_step(s->get);
    NoteReadFailure(*s, rc);
    if (rc == SQLITE_ROW) {
        Kind stored = static_cast<Kind>(sqlite3_column_int(s->get, 0));
        if (stored == kind && read(s->get)) {
            found = true;
        } else if (s->mismatchReported.insert(key).second) {
            Log::Error("settings: \"" + key +
                       "\" is stored with another type; reading the default");
        }
    }
    sqlite3_reset(s->get);
    sqlite3_clear_bindings(s->get);
    return found;
}

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::String:
            return "string";
    }
    return "unknown";
}

// Floats are dumped with the fewest digits that read back as the same float (0.3, not
// 0.30000001192092896).
nlohmann::json FloatJson(float f) {
    if (!std::isfinite(f)) return nullptr;
    return nlohmann::json::parse(ShortestNumber::Text(f));
}
}  // namespace

bool Settings::Open(const std::string& dir) {
    Close();
    auto& s = S();
    s.reportedClosed = false;
    s.checkpointReported = false;
    s.sessionOnly = false;
    s.mismatchReported.clear();
    std::error_code ec;
    fs::create_directories(dir.empty() ? "." : dir, ec);
    s.file = (fs::path(dir.empty() ? "." : dir) / "settings.db").string();
    std::string error;
    if (RefuseLinks(s.file, error)) return OpenSessionStore(s, error);
    // Another copy opening the same new database at the same moment can find it locked
    // without the busy wait (SQLite's way out of two connections waiting on each other):
    // opening again shortly after succeeds. A lock held on for seconds is given up on.
    auto start = Clock::now();
    Outcome first = TryOpen(s, s.file, error);
    while (first == Outcome::Busy &&
           Clock::now() - start < std::chrono::milliseconds(kOpenBusyMs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        error.clear();
        first = TryOpen(s, s.file, error);
    }
    if (first == Outcome::Ok) return true;

    if (first == Outcome::Damaged) {
        std::string aside = fs::exists(s.file, ec) ? MoveAside(s.file) : std::string();
        std::string error2;
        if (!aside.empty() && TryOpen(s, s.file, error2) == Outcome::Ok) {
            Log::Error("settings: " + s.file + " is damaged (" + error + "); kept as " + aside +
                       ", starting a fresh store");
            Changed();
            return false;
        }
        if (!aside.empty())
            error += "; kept as " + aside + ", and a fresh store failed: " + error2;
        else
            error += "; it could not be moved aside";
    }
    return OpenSessionStore(s, error);
}

bool Settings::Close() {
    auto& s = S();
    if (!s.db) return true;
    Save();
    // Leaving is not a frame: a lock another copy holds is waited for a while.
    for (int tries = 0; !s.pending.empty() && tries < 20; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Flush(s);
    }
    bool kept = s.pending.empty();
    if (!kept) {
        std::string line = "settings: " + std::to_string(s.pending.size()) +
                           " writes could not be saved before leaving (" + s.lastError +
                           "); they are lost";
        Log::Error(line);
        std::fprintf(stderr, "sunrise: %s\n", line.c_str());
    }
    s.pending.clear();
    s.failing = s.failureReported = false;
    s.firstDeferred = {};
    Finalize(s);
    return kept;
}

bool Settings::IsOpen() { return S().db != nullptr; }

int Settings::GetInt(const std::string& key, int defaultValue) {
    int v = defaultValue;
    Lookup(key, Kind::Int, [&](sqlite3_stmt* st) {
        if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) return false;
        // We only ever store 32 bits; a wider value (written by something else) reads as
        // the nearest int rather than its low bits, and says so once.
        sqlite3_int64 wide = sqlite3_column_int64(st, 1);
        v = static_cast<int>(std::clamp<sqlite3_int64>(wide, INT_MIN, INT_MAX));
        if (v != wide && S().mismatchReported.insert(key).second)
            Log::Error("settings: \"" + key + "\" holds " + std::to_string(wide) +
                       ", beyond 32 bits; reading " + std::to_string(v));
        return true;
    });
    return v;
}

float Settings::GetFloat(const std::string& key, float defaultValue) {
    float v = defaultValue;
    return Lookup(key, Kind::Float,
                  [&](sqlite3_stmt* st) {
                      int type = sqlite3_column_type(st, 1);
                      if (type == SQLITE_NULL) {  // SQLite stores NaN as NULL
                          v = NAN;
                          return true;
                      }
                      if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return false;
                      double d = sqlite3_column_double(st, 1);
                      if (std::isfinite(d) && std::abs(d) > FLT_MAX) return false;
                      v = static_cast<float>(d);
                      return true;
                  })
               ? v
               : defaultValue;
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    std::string v = defaultValue;
    Lookup(key, Kind::String, [&](sqlite3_stmt* st) {
        auto p = static_cast<const char*>(sqlite3_column_blob(st, 1));
        v.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, 1)));
        return true;
    });
    return v;
}

Settings::Type Settings::TypeOf(const std::string& key) {
    Store* s = Ready("read");
    if (!s) return Type::Absent;
    BindKey(s->get, key);
    Type t = Type::Absent;
    int rc = sqlite3_step(s->get);
    NoteReadFailure(*s, rc);
    if (rc == SQLITE_ROW) {
        int storage = sqlite3_column_type(s->get, 1);
        switch (static_cast<Kind>(sqlite3_column_int(s->get, 0))) {
            case Kind::Int:
                t = storage == SQLITE_INTEGER ? Type::Int : Type::Other;
                break;
            case Kind::Float:
                t = storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL
                        ? Type::Float
                        : Type::Other;
                break;
            case Kind::String:
                t = Type::String;
                break;
            default:
                t = Type::Other;
        }
    }
    sqlite3_reset(s->get);
    sqlite3_clear_bindings(s->get);
    return t;
}

bool Settings::CopyValue(const std::string& from, const std::string& to) {
    if (!HasKey(from)) return false;
    Submit([from, to] {
        Store& s = S();
        BindKey(s.copy, from);
        sqlite3_bind_text(s.copy, 2, to.data(), static_cast<int>(to.size()), SQLITE_TRANSIENT);
        RunWrite(s, s.copy);
        return true;
    });
    return SameValue(from, to);
}

bool Settings::SameValue(const std::string& a, const std::string& b) {
    Store* s = Ready("read");
    if (!s) return false;
    BindKey(s->same, a);
    sqlite3_bind_text(s->same, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s->same);
    NoteReadFailure(*s, rc);
    bool same = rc == SQLITE_ROW && sqlite3_column_int(s->same, 0) != 0;
    sqlite3_reset(s->same);
    sqlite3_clear_bindings(s->same);
    return same;
}

Settings::WriteResult Settings::SetInt(const std::string& key, int value) {
    return Write(key, Kind::Int, [value](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

Settings::WriteResult Settings::SetFloat(const std::string& key, float value) {
    return Write(key, Kind::Float, [value](sqlite3_stmt* st) {
        sqlite3_bind_double(st, 3, static_cast<double>(value));
    });
}

Settings::WriteResult Settings::SetString(const std::string& key, const std::string& value) {
    return Write(key, Kind::String, [value](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Settings::HasKey(const std::string& key) {
    Store* s = Ready("read");
    if (!s) return false;
    BindKey(s->get, key);
    int rc = sqlite3_step(s->get);
    NoteReadFailure(*s, rc);
    bool found = rc == SQLITE_ROW;
    sqlite3_reset(s->get);
    sqlite3_clear_bindings(s->get);
    return found;
}

Settings::WriteResult Settings::DeleteKey(const std::string& key) {
    return Submit([key] {
        Store& s = S();
        BindKey(s.del, key);
        RunWrite(s, s.del);
        return true;
    });
}

Settings::WriteResult Settings::DeleteAll() {
    return Submit([] {
        Store& s = S();
        if (!Exec(s.db, "DELETE FROM settings", s.lastError)) s.transactionFailed = true;
        return true;
    });
}

Settings::WriteResult Settings::Atomically(std::function<bool()> body,
                                           std::function<void()> onKept) {
    return Submit(std::move(body), std::move(onKept));
}

void Settings::RetryPending(bool dueOnly) {
    Store* s = S().db ? &S() : nullptr;
    if (!s || s->pending.empty() || s->inTransaction) return;
    if (dueOnly && s->failing && Clock::now() < s->nextRetry) return;
    Flush(*s);
}

int Settings::PendingWrites() { return static_cast<int>(S().pending.size()); }

bool Settings::SavingFails() {
    auto& s = S();
    if (s.db && s.sessionOnly) return true;
    return !s.pending.empty() &&
           (s.failing || Clock::now() - s.firstDeferred >= kBusyIsFailureAfter);
}

void Settings::Save() {
    Store* s = Ready("write-out");
    if (!s) return;
    Flush(*s);  // a save point: deferred writes are tried again first
    int logFrames = 0, checkpointed = 0;
    sqlite3_busy_timeout(s->db, 0);
    int rc = sqlite3_wal_checkpoint_v2(s->db, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames,
                                       &checkpointed);
    sqlite3_busy_timeout(s->db, kReadBusyMs);
    // What is in the journal is safe; a failing checkpoint is said once, and not at all
    // while the player has already been told that progress is not being saved.
    if (rc != SQLITE_OK && !IsBusy(rc) && !s->failureReported && !s->checkpointReported) {
        s->checkpointReported = true;
        Log::Error(std::string("settings: checkpoint failed: ") + sqlite3_errmsg(s->db));
    }
}

std::string Settings::DumpJson() {
    nlohmann::json out = nlohmann::json::object();
    Store* s = Ready("dump");
    if (!s) return out.dump();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s->db, "SELECT key, type, value FROM settings ORDER BY key", -1, &st,
                           nullptr) != SQLITE_OK) {
        Log::Error(std::string("settings: cannot list keys: ") + sqlite3_errmsg(s->db));
        return out.dump();
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string key(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        Kind kind = static_cast<Kind>(sqlite3_column_int(st, 1));
        nlohmann::json value;
        switch (kind) {
            case Kind::Int:
                value = sqlite3_column_int64(st, 2);
                break;
            case Kind::Float:
                value = sqlite3_column_type(st, 2) == SQLITE_NULL
                            ? nlohmann::json(nullptr)
                            : FloatJson(static_cast<float>(sqlite3_column_double(st, 2)));
                break;
            case Kind::String: {
                auto p = static_cast<const char*>(sqlite3_column_blob(st, 2));
                value = std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
                break;
            }
        }
        out[key] = {{"type", KindName(kind)}, {"value", value}};
    }
    sqlite3_finalize(st);
    // Stored strings may hold any bytes; replace invalid UTF-8 rather than fail the dump.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {
// Deferred writes are tried again at the end of frames, so a write deferred by a lock lands
// soon after the lock is gone even when the game writes nothing more.
class DeferredWrites final : public EngineSystem {
  public:
    const char* name() const override { return "settings"; }
    void OnEndOfFrame() override { Settings::RetryPending(true); }
};
[[maybe_unused]] const bool kRegistered =
    (World::RegisterSystemFactory(SystemOrder::Settings,
                                  [](World&) { return std::make_unique<DeferredWrites>(); }),
     true);
}  // namespace
