#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/rooms/delivery.h"
#include "platform/rooms/name.h"
#include "platform/rooms/room_value.h"
#include "table/message_senders.h"
#include "table/wire_value.h"

namespace Tavrin {

// How a receiver takes an argument of type T.
template <class T>
using WireParameter = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

// Whether the room service keeps a message for clients that join later. The service keeps only
// the latest kept message of each name on each object, so a kept message always replaces the
// earlier one of its name: a late joiner replays the latest value of each.
enum class Kept { No, LatestOfItsName };

// A message name fixed at compile time, so that each message of a table is a type of its own.
template <std::size_t N>
struct MessageName {
    char text[N];
    constexpr MessageName(const char (&name)[N]) { std::copy_n(name, N, text); }
    constexpr std::string_view View() const { return {text, N - 1}; }
};

// One named message of the table's protocol: its name on the wire, who may send it, whether it
// is kept for late joiners and the types of its arguments, in order. The protocol classes send
// and receive messages only through these descriptors, so that a misspelt message or an
// argument of the wrong type does not compile.
template <MessageName N, MessageSenders From, Kept K, class... Args>
struct TableMessage {
    static constexpr std::string_view Text = N.View();
    static constexpr Rooms::Name Name{Text};
    static constexpr MessageSenders Senders = From;
    static constexpr Rooms::Delivery Delivery =
        K == Kept::LatestOfItsName ? Rooms::Delivery::ToAllKept : Rooms::Delivery::ToAll;
    static constexpr std::size_t Arity = sizeof...(Args);

    // The receiver's signature on a class C.
    template <class C>
    using Receiver = void (C::*)(WireParameter<Args>...);

    template <class... Given>
    static constexpr bool Accepts() {
        if constexpr (sizeof...(Given) != sizeof...(Args))
            return false;
        else
            return (WireCompatible<Given, Args> && ...);
    }

    // The arguments as the room service carries them.
    template <class... Given>
    requires(Accepts<Given...>()) static std::array<Rooms::RoomValue, Arity> Encode(const Given&... given) {
        return {WireValue<Args>::Encode(given)...};
    }

    // Runs the receiver with the decoded arguments; false, without running it, when an argument
    // is missing or does not decode. Arguments beyond the declared ones are not read.
    template <class C>
    static bool Deliver(C& object, Receiver<C> receiver, Rooms::RoomArgsView args) {
        return DeliverDecoded(object, receiver, args, std::index_sequence_for<Args...>{});
    }

  private:
    template <class C, std::size_t... I>
    static bool DeliverDecoded(C& object, Receiver<C> receiver, Rooms::RoomArgsView args,
                               std::index_sequence<I...>) {
        if (args.size() < Arity)
            return false;
        [[maybe_unused]] const auto decoded = std::make_tuple(WireValue<Args>::Decode(args[I])...);
        if (!(static_cast<bool>(std::get<I>(decoded)) && ...))
            return false;
        (object.*receiver)(*std::get<I>(decoded)...);
        return true;
    }
};

// True when message M may be sent with arguments of these types.
template <class M, class... Given>
concept SendableWith = M::template Accepts<Given...>();

}  // namespace Tavrin
