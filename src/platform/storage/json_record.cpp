// JSON for plain records: the parsed document behind JsonRecord::Value, and the text writers.
#include "platform/storage/json_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/detail/json_parse.h"
#include "platform/storage/detail/shortest_number.h"

using nlohmann::json;

namespace JsonRecord {
namespace {
const json& N(const void* p) { return *static_cast<const json*>(p); }
}  // namespace

struct Document::Impl {
    json root;
};

Document::Document(std::string_view text) : impl_(std::make_unique<Impl>()) {
    ok_ = JsonParse::Parse(text, impl_->root, error_);
}

Document::~Document() = default;

Value Document::Root() const { return Value(&impl_->root); }

bool Value::IsNull() const { return N(node_).is_null(); }
bool Value::IsBool() const { return N(node_).is_boolean(); }
bool Value::IsInteger() const { return N(node_).is_number_integer(); }
bool Value::IsNumber() const { return N(node_).is_number(); }
bool Value::IsString() const { return N(node_).is_string(); }
bool Value::IsArray() const { return N(node_).is_array(); }
bool Value::IsObject() const { return N(node_).is_object(); }
bool Value::AsBool() const { return N(node_).get<bool>(); }

bool Value::AsInt64(int64_t& out) const {
    const json& j = N(node_);
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    out = j.get<int64_t>();
    return true;
}

double Value::AsDouble() const { return N(node_).get<double>(); }
std::string Value::AsString() const { return N(node_).get<std::string>(); }
size_t Value::Size() const { return N(node_).is_array() ? N(node_).size() : 0; }
Value Value::At(size_t index) const { return Value(&N(node_)[index]); }

Value Value::Get(std::string_view key, bool& found) const {
    static const json null;
    const json& j = N(node_);
    auto it = j.find(key);
    found = it != j.end();
    return Value(found ? &*it : &null);
}

std::vector<std::string> Value::Keys() const {
    std::vector<std::string> out;
    for (auto& [k, v] : N(node_).items()) out.push_back(k);
    return out;
}

std::string Value::Dump() const {
    return N(node_).dump(-1, ' ', false, json::error_handler_t::replace);
}

void AppendString(std::string& out, std::string_view s) {
    // nlohmann's escaping; invalid UTF-8 is replaced rather than thrown on.
    out += json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
}

void AppendFloat(std::string& out, float v) {
    if (!std::isfinite(v)) {
        out += "null";  // JSON has no NaN or infinity
        return;
    }
    if (v == 0) v = 0;  // "-0" would read back as the integer 0: written as 0 from the start
    out += ShortestNumber::Text(v);  // shortest text that reads back exactly
}

void AppendDouble(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (v == 0) v = 0;
    out += ShortestNumber::Text(v);
}

void AppendInt(std::string& out, int64_t v) { out += std::to_string(v); }
void AppendUInt(std::string& out, uint64_t v) { out += std::to_string(v); }

namespace detail {
bool ReadVectorN(const Value& v, float* dst, size_t n, const std::string& path, ReadError& err) {
    std::string expected = "expected an array of " + std::to_string(n) + " numbers";
    if (!v.IsArray() || v.Size() != n) return Fail(err, path, expected);
    for (size_t i = 0; i < n; ++i) {
        Value e = v.At(i);
        if (!e.IsNumber()) return Fail(err, path, expected);
        double d = e.AsDouble();
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
            return Fail(err, path, "number out of range");
        dst[i] = static_cast<float>(d);
    }
    return true;
}
}  // namespace detail
}  // namespace JsonRecord
