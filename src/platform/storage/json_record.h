// JSON for plain records: a record lists its fields once and gets compact JSON (fields in
// declaration order) and a checked reader whose errors name the field.
//
//   struct InventoryItem {
//       std::string itemName;
//       static constexpr auto RecordFields() {
//           return JsonRecord::Fields(JsonRecord::F("itemName", &InventoryItem::itemName));
//       }
//   };
//   std::string text = JsonRecord::ToJson(item);  // {"itemName":"01"}
//   std::string error;
//   bool ok = JsonRecord::FromJson(text, item, &error);
//   // on failure error is e.g. "/itemName: expected a string"
//
// Field types: bool, integers (checked against their range), float/double, std::string,
// enumerations (as their integer), Vector2/Vector3 ([x, y] / [x, y, z]), std::vector<T>,
// std::optional<T> (null when empty) and nested records.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"

namespace JsonRecord {

template <class C, class M>
struct FieldRef {
    const char* name;
    M C::*member;
    bool omitEmpty = false;  // an optional extension: not written while it is empty
};
template <class C, class M>
constexpr FieldRef<C, M> F(const char* name, M C::*member) {
    return {name, member};
}
// A list field written only when it holds something, so records without it keep their text.
template <class C, class M>
constexpr FieldRef<C, M> FOptional(const char* name, M C::*member) {
    return {name, member, true};
}
template <class... Fs>
constexpr auto Fields(Fs... fs) {
    return std::make_tuple(fs...);
}

template <class T>
concept Record = requires {
    T::RecordFields();
};

// A read-only view of a value inside a parsed document; cheap to copy.
class Value {
  public:
    bool IsNull() const;
    bool IsBool() const;
    bool IsInteger() const;  // a number without fraction or exponent in the text
    bool IsNumber() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;
    bool AsBool() const;
    // The integer when it fits `int64_t`; false for unsigned values beyond it.
    bool AsInt64(int64_t& out) const;
    double AsDouble() const;
    std::string AsString() const;
    size_t Size() const;           // elements of an array
    Value At(size_t index) const;  // array element
    // Object member; `found` tells a missing key from a null.
    Value Get(std::string_view key, bool& found) const;
    std::vector<std::string> Keys() const;  // object keys, sorted
    std::string Dump() const;               // compact JSON text of this value

  private:
    friend class Document;
    explicit Value(const void* node) : node_(node) {}
    const void* node_;
};

class Document {
  public:
    // Parses `text`; on failure ok() is false and error() says where.
    explicit Document(std::string_view text);
    ~Document();
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    Value Root() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool ok_ = false;
    std::string error_;
};

// A value of any shape kept as its compact JSON text, for settings whose keys the record
// does not know. Empty text is written as null.
struct RawJson {
    std::string text;
    bool operator==(const RawJson&) const = default;
};

// Compact JSON text pieces.
void AppendString(std::string& out, std::string_view s);
void AppendFloat(std::string& out, float v);
void AppendDouble(std::string& out, double v);
void AppendInt(std::string& out, int64_t v);
void AppendUInt(std::string& out, uint64_t v);

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

inline std::string Pointer(const std::string& base, std::string_view key) {
    std::string p = base + "/";
    for (char c : key) {
        if (c == '~')
            p += "~0";
        else if (c == '/')
            p += "~1";
        else
            p += c;
    }
    return p;
}

template <class T>
void Write(std::string& out, const T& v);

template <Record T>
void WriteRecord(std::string& out, const T& r) {
    out += '{';
    bool first = true;
    auto one = [&](const auto& f) {
        if constexpr (IsVector<std::remove_cvref_t<decltype(r.*(f.member))>>::value)
            if (f.omitEmpty && (r.*(f.member)).empty()) return;
        out += first ? "" : ",";
        first = false;
        AppendString(out, f.name);
        out += ':';
        Write(out, r.*(f.member));
    };
    std::apply([&](auto... f) { (one(f), ...); }, T::RecordFields());
    out += '}';
}

template <class T>
void Write(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        AppendInt(out, static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        AppendInt(out, v);
    } else if constexpr (std::is_integral_v<T>) {
        AppendUInt(out, v);
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloat(out, v);
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendDouble(out, v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, v);
    } else if constexpr (std::is_same_v<T, RawJson>) {
        out += v.text.empty() ? "null" : v.text;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        out += '[';
        AppendFloat(out, v.x);
        out += ',';
        AppendFloat(out, v.y);
        out += ']';
    } else if constexpr (std::is_same_v<T, Vector3>) {
        out += '[';
        AppendFloat(out, v.x);
        out += ',';
        AppendFloat(out, v.y);
        out += ',';
        AppendFloat(out, v.z);
        out += ']';
    } else if constexpr (IsOptional<T>::value) {
        if (v)
            Write(out, *v);
        else
            out += "null";
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            if constexpr (std::is_same_v<typename T::value_type, bool>)
                Write(out, static_cast<bool>(v[i]));
            else
                Write(out, v[i]);
        }
        out += ']';
    } else if constexpr (Record<T>) {
        WriteRecord(out, v);
    } else {
        static_assert(sizeof(T) == 0, "type not supported by JsonRecord");
    }
}

struct ReadError {
    std::string path;
    std::string message;
};

template <class T>
bool Read(const Value& v, T& out, const std::string& path, ReadError& err);

inline bool Fail(ReadError& err, const std::string& path, std::string message) {
    err.path = path.empty() ? "/" : path;
    err.message = std::move(message);
    return false;
}

template <class I>
bool ReadInteger(const Value& v, I& out, const std::string& path, ReadError& err) {
    int64_t n = 0;
    if (!v.IsInteger() || !v.AsInt64(n)) return Fail(err, path, "expected an integer");
    using L = std::numeric_limits<I>;
    if constexpr (std::is_signed_v<I>) {
        if (n < static_cast<int64_t>(L::min()) || n > static_cast<int64_t>(L::max()))
            return Fail(err, path, "integer out of range");
    } else {
        if (n < 0 || static_cast<uint64_t>(n) > static_cast<uint64_t>(L::max()))
            return Fail(err, path, "integer out of range");
    }
    out = static_cast<I>(n);
    return true;
}

bool ReadVectorN(const Value& v, float* dst, size_t n, const std::string& path, ReadError& err);

// Known keys are read in declaration order and reading stops at the first fault, so what
// was read before it stands; unknown keys are reported after the known ones are read.
template <Record T>
bool ReadRecord(const Value& v, T& r, const std::string& path, ReadError& err) {
    if (!v.IsObject()) return Fail(err, path, "expected an object");
    bool ok = true;
    std::vector<std::string_view> names;
    std::apply(
        [&](auto... f) {
            (
                [&] {
                    names.push_back(f.name);
                    if (!ok) return;
                    bool found = false;
                    Value member = v.Get(f.name, found);
                    if (found) ok = Read(member, r.*(f.member), Pointer(path, f.name), err);
                }(),
                ...);
        },
        T::RecordFields());
    if (!ok) return false;
    for (const auto& key : v.Keys()) {
        bool known = false;
        for (auto n : names) known = known || n == key;
        if (!known) return Fail(err, Pointer(path, key), "unknown field");
    }
    return true;
}

template <class T>
bool Read(const Value& v, T& out, const std::string& path, ReadError& err) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.IsBool()) return Fail(err, path, "expected true or false");
        out = v.AsBool();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> n{};
        if (!ReadInteger(v, n, path, err)) return false;
        out = static_cast<T>(n);  // values outside the named ones are kept as they are
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(v, out, path, err);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.IsNumber()) return Fail(err, path, "expected a number");
        double d = v.AsDouble();
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
            return Fail(err, path, "number out of range");
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.IsString()) return Fail(err, path, "expected a string");
        out = v.AsString();
        return true;
    } else if constexpr (std::is_same_v<T, RawJson>) {
        out.text = v.Dump();
        return true;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        float f[2];
        if (!ReadVectorN(v, f, 2, path, err)) return false;
        out = Vector2{f[0], f[1]};
        return true;
    } else if constexpr (std::is_same_v<T, Vector3>) {
        float f[3];
        if (!ReadVectorN(v, f, 3, path, err)) return false;
        out = Vector3{f[0], f[1], f[2]};
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!Read(v, inner, path, err)) return false;
        out = std::move(inner);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!v.IsArray()) return Fail(err, path, "expected an array");
        out.clear();
        for (size_t i = 0; i < v.Size(); ++i) {
            typename T::value_type e{};
            if (!Read(v.At(i), e, path + "/" + std::to_string(i), err)) return false;
            out.push_back(std::move(e));
        }
        return true;
    } else if constexpr (Record<T>) {
        return ReadRecord(v, out, path, err);
    } else {
        static_assert(sizeof(T) == 0, "type not supported by JsonRecord");
    }
}
}  // namespace detail

// Compact JSON: no spaces or line breaks, fields in declaration order.
template <Record T>
std::string ToJson(const T& record) {
    std::string out;
    detail::WriteRecord(out, record);
    return out;
}

// Reads `text` into `record`. Fields missing from the text keep their values. On failure
// returns false with `error` like "/gimmicks/2/pos: expected an array of 2 numbers"; the
// fields and list entries read before the fault stand.
template <Record T>
bool FromJson(std::string_view text, T& record, std::string* error = nullptr) {
    Document doc(text);
    if (!doc.ok()) {
        if (error) *error = doc.error();
        return false;
    }
    detail::ReadError err;
    if (detail::ReadRecord(doc.Root(), record, "", err)) return true;
    if (error) *error = err.path + ": " + err.message;
    return false;
}

}  // namespace JsonRecord
