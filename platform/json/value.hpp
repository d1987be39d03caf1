// One parsed JSON document, as the bridge hands a call's arguments over.
// Object members are kept in ascending byte order of their keys, and of a key
// given twice the later value wins, e.g.
//   parse_value(R"({"path":"/w","b":1,"b":2})") -> {"b":2,"path":"/w"}
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace corvane::json {

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;

struct Null {
    bool operator==(const Null&) const = default;
};

class Value {
public:
    Value() = default;
    Value(Null) {}
    Value(bool boolean) : data_(boolean) {}
    Value(std::uint64_t number) : data_(number) {}
    Value(std::int64_t number) : data_(number) {}
    Value(double number) : data_(number) {}
    Value(std::string text) : data_(std::move(text)) {}
    Value(const char* text) : data_(std::string(text)) {}
    Value(Array array) : data_(std::move(array)) {}
    Value(Object object) : data_(std::move(object)) {}

    bool is_null() const { return std::holds_alternative<Null>(data_); }
    bool is_bool() const { return std::holds_alternative<bool>(data_); }
    bool is_unsigned() const { return std::holds_alternative<std::uint64_t>(data_); }
    bool is_signed() const { return std::holds_alternative<std::int64_t>(data_); }
    bool is_double() const { return std::holds_alternative<double>(data_); }
    bool is_string() const { return std::holds_alternative<std::string>(data_); }
    bool is_array() const { return std::holds_alternative<Array>(data_); }
    bool is_object() const { return std::holds_alternative<Object>(data_); }

    bool as_bool() const { return std::get<bool>(data_); }
    std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(data_); }
    std::int64_t as_signed() const { return std::get<std::int64_t>(data_); }
    double as_double() const { return std::get<double>(data_); }
    const std::string& as_string() const { return std::get<std::string>(data_); }
    const Array& as_array() const { return std::get<Array>(data_); }
    Array& as_array() { return std::get<Array>(data_); }
    const Object& as_object() const { return std::get<Object>(data_); }
    Object& as_object() { return std::get<Object>(data_); }

    // The member of that key, or nullptr when this is no object or lacks it.
    const Value* find(std::string_view key) const {
        if (!is_object()) return nullptr;
        auto found = as_object().find(key);
        return found == as_object().end() ? nullptr : &found->second;
    }

    bool operator==(const Value&) const = default;

private:
    std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> data_;
};

}  // namespace corvane::json
