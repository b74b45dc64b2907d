// Stored settings: integer, float and string values by key, on a SQLite database in the
// data directory. Every write is durable when the call returns; Save() is a full
// checkpoint. A database that cannot be opened is moved aside and a fresh one used.
#pragma once

#include <string>

namespace Settings {
// Opens (or creates) `dir`/settings.db; closes any store open before.
bool Open(const std::string& dir);
void Close();
bool IsOpen();

int GetInt(const std::string& key, int defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0.f);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
// The type a key holds; Other when its row is not a value we could have written.
enum class Type { Absent, Int, Float, String, Other };
Type TypeOf(const std::string& key);
// Copies the value of `from` as stored, whatever its type, to `to`; false when that failed
// or `from` is absent.
bool CopyValue(const std::string& from, const std::string& to);
// True when both keys are present with the same type and value.
bool SameValue(const std::string& a, const std::string& b);
void DeleteKey(const std::string& key);
void DeleteAll();
void Save();

// Every key with its type and value: {"Skin":{"type":"string","value":"01"}, ...}
std::string DumpJson();
}  // namespace Settings
