// Stored settings on SQLite: one table of typed values, WAL journal with synchronous FULL
// so that a write has reached the disk when the call returns, even if the process is
// killed right after it.
#include "platform/settings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/detail/shortest_number.h"
#include "platform/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fs = std::filesystem;

namespace {
// Stored type tags; kept as small integers so the file stays readable with the sqlite3 CLI.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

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

enum class Outcome { Ok, Damaged, Unusable };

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

// Opens `file` and checks it is a sound settings database; on failure `error` says why.
Outcome TryOpen(Store& s, const std::string& file, std::string& error) {
    if (sqlite3_open_v2(file.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = s.db ? sqlite3_errmsg(s.db) : "out of memory";
        Outcome o = Classify(s.db);
        Finalize(s);
        return o;
    }
    sqlite3_busy_timeout(s.db, 2000);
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
    if (ok) return Outcome::Ok;
    if (error.empty()) error = sqlite3_errmsg(s.db);
    Finalize(s);
    return failure;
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

bool Step(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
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

void ReportWriteFailure(Store& s, const std::string& key) {
    Log::Error("settings: cannot write \"" + key + "\": " + sqlite3_errmsg(s.db));
}

template <class Put>
void Write(const std::string& key, Kind kind, Put bindValue) {
    Store* s = Ready("write");
    if (!s) return;
    BindKey(s->put, key);
    sqlite3_bind_int(s->put, 2, static_cast<int>(kind));
    bindValue(s->put);
    if (!Step(s->put)) ReportWriteFailure(*s, key);
    Changed();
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
    if (sqlite3_step(s->get) == SQLITE_ROW) {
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
    s.mismatchReported.clear();
    std::error_code ec;
    fs::create_directories(dir.empty() ? "." : dir, ec);
    s.file = (fs::path(dir.empty() ? "." : dir) / "settings.db").string();
    std::string error;
    Outcome first = TryOpen(s, s.file, error);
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
    // Nowhere to keep anything: an in-memory store keeps the game running this session.
    std::string ignored;
    TryOpen(s, ":memory:", ignored);
    Log::Error("settings: " + s.file + " cannot be used (" + error +
               "); settings are not kept this session");
    return false;
}

void Settings::Close() {
    auto& s = S();
    if (!s.db) return;
    Save();
    Finalize(s);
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
    if (sqlite3_step(s->get) == SQLITE_ROW) {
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

namespace {
// Runs the store's statement `which` with the two keys bound; returns the first column of
// the first row (0 if none).
int KeyPair(sqlite3_stmt* Store::*which, const std::string& a, const std::string& b) {
    Store* s = Ready("write");
    if (!s) return 0;
    sqlite3_stmt* st = s->*which;
    BindKey(st, a);
    sqlite3_bind_text(st, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    int result = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportWriteFailure(*s, b);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return result;
}
}  // namespace

bool Settings::CopyValue(const std::string& from, const std::string& to) {
    if (!HasKey(from)) return false;
    KeyPair(&Store::copy, from, to);
    Changed();
    return SameValue(from, to);
}

bool Settings::SameValue(const std::string& a, const std::string& b) {
    return KeyPair(&Store::same, a, b) != 0;
}

void Settings::SetInt(const std::string& key, int value) {
    Write(key, Kind::Int, [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

void Settings::SetFloat(const std::string& key, float value) {
    Write(key, Kind::Float,
          [&](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, static_cast<double>(value)); });
}

void Settings::SetString(const std::string& key, const std::string& value) {
    Write(key, Kind::String, [&](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Settings::HasKey(const std::string& key) {
    Store* s = Ready("read");
    if (!s) return false;
    BindKey(s->get, key);
    bool found = sqlite3_step(s->get) == SQLITE_ROW;
    sqlite3_reset(s->get);
    sqlite3_clear_bindings(s->get);
    return found;
}

void Settings::DeleteKey(const std::string& key) {
    Store* s = Ready("delete");
    if (!s) return;
    BindKey(s->del, key);
    if (!Step(s->del)) ReportWriteFailure(*s, key);
    Changed();
}

void Settings::DeleteAll() {
    Store* s = Ready("delete");
    if (!s) return;
    std::string error;
    if (!Exec(s->db, "DELETE FROM settings", error))
        Log::Error("settings: cannot delete all keys: " + error);
    Changed();
}

void Settings::Save() {
    Store* s = Ready("write-out");
    if (!s) return;
    int logFrames = 0, checkpointed = 0;
    int rc = sqlite3_wal_checkpoint_v2(s->db, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames,
                                       &checkpointed);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        Log::Error(std::string("settings: checkpoint failed: ") + sqlite3_errmsg(s->db));
    Changed();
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
