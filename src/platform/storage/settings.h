// Stored settings: integer, float and string values by key, on a SQLite database in the
// data directory. A database that cannot be opened, or that refuses writes, is moved aside
// and a fresh one used; a settings.db that is a link or not a regular file is refused.
//
// Writes: each is one transaction. A write that returns Kept is on disk (durable against a
// kill right after). A write the store cannot take at once (another program holds its lock,
// the disk is full) returns Deferred: it is kept in memory, in order, and run again at the
// next save point (the next write, Save(), the end of a frame, Close()); until then reads
// see the value stored before it. A write never waits for a lock on the calling thread.
#pragma once

#include <functional>
#include <string>

namespace Settings {
// Opens (or creates) `dir`/settings.db; closes any store open before.
bool Open(const std::string& dir);
// Saves what is deferred (waiting up to two seconds for a lock), then closes; false when
// some write could not be saved and is lost (said on stderr).
bool Close();
bool IsOpen();

enum class WriteResult {
    Kept,      // on disk
    Deferred,  // kept in memory, saved at the next save point
    Lost,      // no store is open
};

int GetInt(const std::string& key, int defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0.f);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
WriteResult SetInt(const std::string& key, int value);
WriteResult SetFloat(const std::string& key, float value);
WriteResult SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
// The type a key holds; Other when its row is not a value we could have written.
enum class Type { Absent, Int, Float, String, Other };
Type TypeOf(const std::string& key);
// Copies the value of `from` as stored, whatever its type, to `to`; false when that failed
// or `from` is absent.
bool CopyValue(const std::string& from, const std::string& to);
// True when both keys are present with the same type and value.
bool SameValue(const std::string& a, const std::string& b);
WriteResult DeleteKey(const std::string& key);
WriteResult DeleteAll();
// A read-modify-write no other connection can come between: `body` reads and writes with
// the calls above inside one BEGIN IMMEDIATE transaction and returns false to write nothing;
// any failed read or write inside it rolls the whole of it back. A deferred body is run
// again, later, on the values stored then, so it must compute its writes from what it reads.
// `onKept` runs once the body's writes are on disk (at once, or when a deferred run lands).
WriteResult Atomically(std::function<bool()> body, std::function<void()> onKept = {});
// A save point between writes: tries the deferred writes again (with `dueOnly`, a write
// that failed for a reason other than a lock only once its retry interval has passed).
void RetryPending(bool dueOnly = false);
// Writes not yet on disk.
int PendingWrites();
// True while progress is not being saved: a write failed, or has waited on a lock for two
// seconds, or the store is a session-only one because its file could not be used; what
// the player is told.
bool SavingFails();
// A write-out point: deferred writes are tried again and the journal is checkpointed.
void Save();

// Every key with its type and value: {"Skin":{"type":"string","value":"01"}, ...}
std::string DumpJson();
}  // namespace Settings
