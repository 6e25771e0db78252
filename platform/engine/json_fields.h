#pragma once
// The field list by which a record takes part in the engine's JSON utility. Records include only
// this header; the conversion itself (platform/engine/json_utility.h, over nlohmann-json) is
// included by the .cpp files that read or write them, so a model header stays light.
//
//     struct Card { CardSuit _suit; CardRank _rank; TAVRIN_JSON_FIELDS(_suit, _rank) };
//
// The JSON name of a field is its member name; fields are written in the order listed.

#define TAVRIN_JSON_FIELD_(f) visit(#f, self.f);
#define TAVRIN_JSON_EXPAND_(x) x
#define TAVRIN_JSON_GET_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, \
                         _19, _20, _21, _22, _23, _24, NAME, ...)                                         \
    NAME
#define TAVRIN_JSON_F1_(a) TAVRIN_JSON_FIELD_(a)
#define TAVRIN_JSON_F2_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F1_(__VA_ARGS__))
#define TAVRIN_JSON_F3_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F2_(__VA_ARGS__))
#define TAVRIN_JSON_F4_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F3_(__VA_ARGS__))
#define TAVRIN_JSON_F5_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F4_(__VA_ARGS__))
#define TAVRIN_JSON_F6_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F5_(__VA_ARGS__))
#define TAVRIN_JSON_F7_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F6_(__VA_ARGS__))
#define TAVRIN_JSON_F8_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F7_(__VA_ARGS__))
#define TAVRIN_JSON_F9_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F8_(__VA_ARGS__))
#define TAVRIN_JSON_F10_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F9_(__VA_ARGS__))
#define TAVRIN_JSON_F11_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F10_(__VA_ARGS__))
#define TAVRIN_JSON_F12_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F11_(__VA_ARGS__))
#define TAVRIN_JSON_F13_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F12_(__VA_ARGS__))
#define TAVRIN_JSON_F14_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F13_(__VA_ARGS__))
#define TAVRIN_JSON_F15_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F14_(__VA_ARGS__))
#define TAVRIN_JSON_F16_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F15_(__VA_ARGS__))
#define TAVRIN_JSON_F17_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F16_(__VA_ARGS__))
#define TAVRIN_JSON_F18_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F17_(__VA_ARGS__))
#define TAVRIN_JSON_F19_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F18_(__VA_ARGS__))
#define TAVRIN_JSON_F20_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F19_(__VA_ARGS__))
#define TAVRIN_JSON_F21_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F20_(__VA_ARGS__))
#define TAVRIN_JSON_F22_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F21_(__VA_ARGS__))
#define TAVRIN_JSON_F23_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F22_(__VA_ARGS__))
#define TAVRIN_JSON_F24_(a, ...) TAVRIN_JSON_FIELD_(a) TAVRIN_JSON_EXPAND_(TAVRIN_JSON_F23_(__VA_ARGS__))

// Declares the JSON fields of a record, in order; the JSON name of each is its member name.
#define TAVRIN_JSON_FIELDS(...)                                                                       \
    template <class TavrinSelf, class TavrinVisitor>                                                  \
    static void JsonFields(TavrinSelf& self, TavrinVisitor& visit) {                                  \
        TAVRIN_JSON_EXPAND_(TAVRIN_JSON_GET_(                                                         \
            __VA_ARGS__, TAVRIN_JSON_F24_, TAVRIN_JSON_F23_, TAVRIN_JSON_F22_, TAVRIN_JSON_F21_,      \
            TAVRIN_JSON_F20_, TAVRIN_JSON_F19_, TAVRIN_JSON_F18_, TAVRIN_JSON_F17_, TAVRIN_JSON_F16_, \
            TAVRIN_JSON_F15_, TAVRIN_JSON_F14_, TAVRIN_JSON_F13_, TAVRIN_JSON_F12_, TAVRIN_JSON_F11_, \
            TAVRIN_JSON_F10_, TAVRIN_JSON_F9_, TAVRIN_JSON_F8_, TAVRIN_JSON_F7_, TAVRIN_JSON_F6_,     \
            TAVRIN_JSON_F5_, TAVRIN_JSON_F4_, TAVRIN_JSON_F3_, TAVRIN_JSON_F2_,                       \
            TAVRIN_JSON_F1_)(__VA_ARGS__))                                                            \
    }
