#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/engine/enum_text.h"
#include "platform/rooms/room_value.h"

namespace Tavrin {

// How one declared value type of the table's protocol (a seat-message argument, a room or
// player property) is written to and read from the room service's values. Decode gives
// something that tests false when the value is of another kind or out of range; otherwise
// *decoded is the value.
template <class T>
struct WireValue;

template <>
struct WireValue<bool> {
    static Rooms::RoomValue Encode(bool value) { return value; }
    static const bool* Decode(const Rooms::RoomValue& value) { return std::get_if<bool>(&value); }
};

template <>
struct WireValue<std::int32_t> {
    static Rooms::RoomValue Encode(std::int32_t value) { return value; }
    static const std::int32_t* Decode(const Rooms::RoomValue& value) {
        return std::get_if<std::int32_t>(&value);
    }
};

template <>
struct WireValue<float> {
    static Rooms::RoomValue Encode(float value) { return value; }
    static const float* Decode(const Rooms::RoomValue& value) { return std::get_if<float>(&value); }
};

template <>
struct WireValue<std::string> {
    static Rooms::RoomValue Encode(std::string_view value) { return std::string(value); }
    static const std::string* Decode(const Rooms::RoomValue& value) {
        return std::get_if<std::string>(&value);
    }
};

// An enumeration travels as a 32-bit integer; a number that names none of its enumerators is
// refused.
template <Engine::NamedEnum E>
struct WireValue<E> {
    static Rooms::RoomValue Encode(E value) { return static_cast<std::int32_t>(value); }
    static std::optional<E> Decode(const Rooms::RoomValue& value) {
        const auto* number = std::get_if<std::int32_t>(&value);
        if (!number || !Engine::IsNamed(static_cast<E>(*number)))
            return std::nullopt;
        return static_cast<E>(*number);
    }
};

// A value a caller may hand over where the protocol declares Declared: the very type (so that a
// bool never passes for a number, nor a number for an enumeration), or any text for a text.
template <class Given, class Declared>
concept WireCompatible = std::same_as<std::remove_cvref_t<Given>, Declared> ||
    (std::same_as<Declared, std::string>&& std::convertible_to<const Given&, std::string_view>);

}  // namespace Tavrin
