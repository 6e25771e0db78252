/*
 * Converts C++ values to and from a JSON tree, choosing the conversion from the static type at
 * compile time. Write and Read recurse through containers, optionals and records; a record's
 * JsonFields hands each field to a visitor, which calls Write or Read again for that field.
 * JsonUtility wraps them with text parsing and printing. Reading works on a copy of the target, so
 * an error part way through a record leaves the caller's value as it was.
 */
#pragma once
// The engine's JSON utility: compact text, fields in declaration order, enumerations as
// integers, unknown keys ignored, missing keys left at their defaults. Malformed or ill-typed
// text is reported to the caller as a JsonError; peers send it, so it must never crash.
//
// A record takes part by listing its fields with TAVRIN_JSON_FIELDS (platform/engine/json_fields.h);
// only .cpp files and tests include this header, since it brings in nlohmann-json.

#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/json_error.h"
#include "platform/engine/json_fields.h"

namespace Engine {

using Json = nlohmann::ordered_json;

namespace json_detail {

// Detects a record by testing whether its JsonFields can be called with a visitor. Types without
// one fall back to this false case, so the last branch of Write or Read can reject them.
template <class T, class = void>
struct HasFields : std::false_type {};
struct NullVisitor {
    template <class V>
    void operator()(const char*, V&) {}
};
template <class T>
struct HasFields<T, std::void_t<decltype(T::JsonFields(std::declval<T&>(), std::declval<NullVisitor&>()))>>
    : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Declared ahead because WriteVisitor and Write call each other.
template <class T>
Json Write(const T& value);

struct WriteVisitor {
    Json& out;
    template <class V>
    void operator()(const char* name, const V& value) {
        out[name] = Write(value);
    }
};

// The order of the branches matters: bool is also an integral type and float a floating-point one,
// so each is tested before its general case.
template <class T>
Json Write(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        // The shortest text that reads back as the same float, so 0.1f is written "0.1".
        if (!std::isfinite(value))
            return Json(0.0);
        // Widening 0.1f directly would print 0.10000000149011612. Its shortest float text, "0.1",
        // parsed as a double prints as 0.1 again. to_chars writes no terminator, hence the string
        // built from the range before strtod.
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return Json(std::strtod(std::string(buffer, result.ptr).c_str(), nullptr));
    } else if constexpr (std::is_floating_point_v<T>) {
        // JSON has no form for NaN or infinity, so both become 0.0, as for float above.
        return Json(std::isfinite(value) ? static_cast<double>(value) : 0.0);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return Json(std::string(std::string_view(value)));
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (const auto& item : value)
            array.push_back(Write(item));
        return array;
    } else if constexpr (IsStringMap<T>::value) {
        Json object = Json::object();
        for (const auto& [key, item] : value)
            object[key] = Write(item);
        return object;
    } else if constexpr (IsOptional<T>::value) {
        // An empty optional field is written as null, which ReadVisitor treats like a missing key.
        return value ? Write(*value) : Json(nullptr);
    } else if constexpr (HasFields<T>::value) {
        Json object = Json::object();
        WriteVisitor visitor{object};
        // The value is const here, so JsonFields deduces a const self; the same field list serves
        // Read with a mutable one.
        T::JsonFields(value, visitor);
        return object;
    } else {
        // The condition depends on T, so it fails only when this branch is instantiated for an
        // unsupported type.
        static_assert(sizeof(T) == 0, "type cannot be written as JSON: add TAVRIN_JSON_FIELDS");
    }
}

// Builds messages such as "'_cards[2]._rank': expected an integer, got string". An empty path
// means the top-level value.
[[noreturn]] inline void Fail(const std::string& path, const char* expected, const Json& got) {
    throw JsonError((path.empty() ? std::string("value") : "'" + path + "'") + ": expected " + expected +
                    ", got " + got.type_name());
}

template <class T>
void Read(const Json& json, T& value, const std::string& path);

struct ReadVisitor {
    const Json& in;
    const std::string& path;
    template <class V>
    void operator()(const char* name, V& value) {
        auto found = in.find(name);
        if (found == in.end() || found->is_null())
            return;  // missing keys keep their defaults
        // The path exists only for error messages: inside "_cards[2]", the field "_rank" becomes
        // "_cards[2]._rank".
        Read(*found, value, path.empty() ? std::string(name) : path + "." + name);
    }
};

// Stores an integer only if it fits T, so nothing is silently truncated. For an 8-bit signed T,
// 300 exceeds 127 and fails instead of wrapping to 44.
template <class T>
void ReadInteger(const Json& json, T& value, const std::string& path) {
    using Limits = std::numeric_limits<T>;
    if (json.is_number_integer()) {
        // The parser keeps non-negative integers as unsigned and negative ones as signed, so each
        // kind is fetched in its own 64-bit type before the range check.
        if (json.is_number_unsigned()) {
            auto v = json.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(Limits::max()))
                Fail(path, "an integer in range", json);
            value = static_cast<T>(v);
        } else {
            auto v = json.get<std::int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (v < static_cast<std::int64_t>(Limits::min()) ||
                    v > static_cast<std::int64_t>(Limits::max()))
                    Fail(path, "an integer in range", json);
            } else {
                // The sign is tested first, since a negative number cast to unsigned would turn
                // into a huge one.
                if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max()))
                    Fail(path, "an integer in range", json);
            }
            value = static_cast<T>(v);
        }
        return;
    }
    if (json.is_number_float()) {
        double d = json.get<double>();
        // A whole number written with a fraction part, such as 3.0, is accepted; 2.5 falls through
        // to the failure below.
        if (std::trunc(d) == d && d >= static_cast<double>(Limits::min()) &&
            d <= static_cast<double>(Limits::max())) {
            value = static_cast<T>(d);
            return;
        }
    }
    Fail(path, "an integer", json);
}

template <class T>
void Read(const Json& json, T& value, const std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean())
            Fail(path, "a boolean", json);
        value = json.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        // Only the range of the underlying type is checked. A number that matches no enumerator is
        // still stored, so code that switches on the result needs to cope with it.
        ReadInteger(json, raw, path);
        value = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(json, value, path);
    } else if constexpr (std::is_floating_point_v<T>) {
        // Integers count as numbers too, so 1 reads as 1.0.
        if (!json.is_number())
            Fail(path, "a number", json);
        value = static_cast<T>(json.get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string())
            Fail(path, "a string", json);
        value = json.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array())
            Fail(path, "an array", json);
        // Elements go into a new vector that replaces the old one, so an array in the text never
        // merges with existing elements. Each element starts from its own defaults.
        T result;
        result.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename T::value_type item{};
            Read(json[i], item, path + "[" + std::to_string(i) + "]");
            result.push_back(std::move(item));
        }
        value = std::move(result);
    } else if constexpr (IsStringMap<T>::value) {
        if (!json.is_object())
            Fail(path, "an object", json);
        // As with vectors, the map is replaced as a whole; keys absent from the text are lost.
        T result;
        for (const auto& [key, item] : json.items()) {
            typename T::mapped_type v{};
            Read(item, v, path.empty() ? key : path + "." + key);
            result.emplace(key, std::move(v));
        }
        value = std::move(result);
    } else if constexpr (IsOptional<T>::value) {
        // Reads into a fresh inner value, so a record inside an optional starts from its defaults,
        // not from what the optional held. A null field doesn't get here, because ReadVisitor
        // returns first.
        typename T::value_type v{};
        Read(json, v, path);
        value = std::move(v);
    } else if constexpr (HasFields<T>::value) {
        if (!json.is_object())
            Fail(path, "an object", json);
        ReadVisitor visitor{json, path};
        // Fields are read in place, so those missing from the text keep their present values, in
        // nested records as well.
        T::JsonFields(value, visitor);
    } else {
        static_assert(sizeof(T) == 0, "type cannot be read from JSON: add TAVRIN_JSON_FIELDS");
    }
}

}  // namespace json_detail

class JsonUtility {
  public:
    template <class T>
    static std::string ToJson(const T& value) {
        return json_detail::Write(value).dump();
    }
    template <class T>
    static Json ToTree(const T& value) {
        return json_detail::Write(value);
    }

    static Json Parse(std::string_view text) {
        // With exceptions off, the parser reports bad text as a discarded value, which is turned
        // into JsonError so that callers have one error type to catch.
        Json tree = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (tree.is_discarded())
            throw JsonError("malformed JSON text");
        return tree;
    }

    // Reads text into a fresh value; throws JsonError on malformed or ill-typed text.
    template <class T>
    static T FromJson(std::string_view text) {
        // Value initialization applies the member defaults of T, which is what missing keys fall
        // back to.
        T value{};
        FromJsonOverwrite(text, value);
        return value;
    }

    // Reads text over an existing value: fields absent from the text keep what they had.
    // On error the value is left unchanged.
    template <class T>
    static void FromJsonOverwrite(std::string_view text, T& value) {
        FromTree(Parse(text), value);
    }

    template <class T>
    static void FromTree(const Json& tree, T& value) {
        // Read changes fields one by one and may throw after some are set. Working on a copy and
        // moving it back at the end keeps the caller's value whole, and requires T to be copyable.
        T copy = value;
        json_detail::Read(tree, copy, "");
        value = std::move(copy);
    }

    // The non-throwing form for outside input: nullopt (and the reason in error) on failure.
    template <class T>
    static std::optional<T> TryFromJson(std::string_view text, std::string* error = nullptr) {
        // Only JsonError becomes nullopt; other exceptions, such as running out of memory, still
        // reach the caller.
        try {
            return FromJson<T>(text);
        } catch (const JsonError& e) {
            if (error)
                *error = e.what();
            return std::nullopt;
        }
    }
};

}  // namespace Engine
