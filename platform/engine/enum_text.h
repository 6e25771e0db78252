#pragma once
// The one way an enumeration value becomes text and back. The text of a value is its
// enumerator's name. An enumeration takes part by naming its enumerators once, next to it:
//
//     enum class CardSuit : std::int32_t { Clubs = 0, Hearts = 1, Diamonds = 2, Spades = 3 };
//     TAVRIN_ENUM_NAMES(CardSuit, Clubs, Hearts, Diamonds, Spades)
//
// The macro declares EnumNames(CardSuit), which argument-dependent lookup finds from here; the
// names are the macro's own tokens, so a name cannot drift from its enumerator. Standard
// headers only: every folder may use it.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace Engine {

template <class E>
struct EnumName {
    E value{};
    std::string_view name;
};

namespace enum_detail {

constexpr std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Pairs each value with its name in the macro's text "A, B, C".
template <class E, std::size_t N>
constexpr std::array<EnumName<E>, N> Table(const E (&values)[N], std::string_view names) {
    std::array<EnumName<E>, N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto comma = names.find(',');
        table[i] = {values[i], Trim(names.substr(0, comma))};
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    return table;
}

template <class Table>
constexpr bool Distinct(const Table& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (table[i].value == table[j].value || table[i].name == table[j].name)
                return false;
    return true;
}

}  // namespace enum_detail

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E value) {
    EnumNames(value);
};

// Built once, at compile time.
template <NamedEnum E>
inline constexpr auto ENUM_NAMES = EnumNames(E{});

// The enumerator's name; fallback for a number outside the enumeration (peers send any number).
template <NamedEnum E>
constexpr std::string_view ToString(E value, std::string_view fallback = "?") {
    static_assert(enum_detail::Distinct(ENUM_NAMES<E>), "an enumerator is named twice");
    for (const auto& entry : ENUM_NAMES<E>)
        if (entry.value == value)
            return entry.name;
    return fallback;
}

// Whether value is one of the enumerators (a number read from a peer may be none of them).
template <NamedEnum E>
constexpr bool IsNamed(E value) {
    for (const auto& entry : ENUM_NAMES<E>)
        if (entry.value == value)
            return true;
    return false;
}

// The value named exactly name; none for any other text.
template <NamedEnum E>
constexpr std::optional<E> Parse(std::string_view name) {
    for (const auto& entry : ENUM_NAMES<E>)
        if (entry.name == name)
            return entry.value;
    return std::nullopt;
}

}  // namespace Engine

// Names the enumerators of Enum (a scoped enumeration); put it in the enumeration's namespace.
#define TAVRIN_ENUM_NAMES(Enum, ...)                                            \
    constexpr auto EnumNames(Enum) {                                            \
        using enum Enum;                                                        \
        return ::Engine::enum_detail::Table<Enum>({__VA_ARGS__}, #__VA_ARGS__); \
    }
