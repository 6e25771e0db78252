#pragma once
// The wire format between a room client and the relay: one JSON object per frame (a WebSocket
// text message, or a call of RoomRelay::Receive in process). Numbers with a fraction or an
// exponent are 32-bit floats, other numbers 32-bit integers; property values and message
// arguments are booleans, numbers or texts, and null removes a property.
//
// Client to relay, by "op":
//   {"op":"connect","version":V,"username":PLAYER_ID,"token":REALTIME_TOKEN}
//   {"op":"setName","name":TEXT}
//   {"op":"setPlayer","props":{...}}             own player only ("actor", when given, must be it)
//   {"op":"joinRandom","expected":{...},"maxPlayers":N}
//   {"op":"join","room":NAME}
//   {"op":"create","room":NAME or "","maxPlayers":N,"props":{...},"lobbyKeys":[KEY...],
//    "visible":BOOL,"open":BOOL}
//   {"op":"joinRandomOrCreate","expected":{...},"expectedMaxPlayers":N, and the fields of
//    "create" but "room"}   a random join, or a new room when none matches, in one step; its
//    failures come as those of "create"
//   {"op":"leave"}
//   {"op":"setRoom","props":{...}}
//   {"op":"instantiate","view":V,"template":NAME}  V = actor * 1000 + n, n in 1..999
//   {"op":"destroy","view":V}                      owner or master client
//   {"op":"send","view":V,"name":NAME,"args":[...],"keep":BOOL}  V < 1000: a scene object
//   {"op":"ping"}
//
// A WebSocket message from the relay may carry several frames, one a line (a compact JSON text
// holds no raw newline): a busy relay sends what waits for a client in one write.
//
// Relay to client, by "ev" (the relay never echoes a client's own write or message: the
// client applied it at once):
//   {"ev":"connected","player":PLAYER_ID}   then {"ev":"lobby"}, or a resumed "joined"
//   {"ev":"lobby"}
//   {"ev":"joined","room":NAME,"actor":A,"master":M,"created":BOOL,"resumed":BOOL,
//    "maxPlayers":N,"players":[PLAYER...],"props":{...},"objects":[{"view","owner","template"}]}
//       followed by the kept messages as "message" frames, oldest first
//   {"ev":"joinFailed","op":OP,"code":CODE,"message":TEXT}
//   {"ev":"left"}
//   {"ev":"playerJoined","player":PLAYER}   PLAYER = {"actor","name","props","active"}
//   {"ev":"playerLeft","actor":A}           after the "destroyed" frames of its objects
//   {"ev":"playerDropped","actor":A}  {"ev":"playerResumed","actor":A}
//   {"ev":"master","actor":M}               to every member, the new master included
//   {"ev":"playerName","actor":A,"name":TEXT}
//   {"ev":"playerProps","actor":A,"props":{...}}
//   {"ev":"roomProps","from":A,"props":{...}}
//   {"ev":"instantiated","view":V,"owner":A,"template":NAME}
//   {"ev":"destroyed","view":V}
//   {"ev":"message","from":A,"view":V,"name":NAME,"args":[...]}
//   {"ev":"pong"}
//   {"ev":"error","error":CODE,"errorMessage":TEXT}   a refused request; the connection stays
//   {"ev":"disconnected","reason":REASON,"message":TEXT}  the last frame; the relay is done with
//       the client

namespace Tavrin::Services::RelayProtocol {

// joinFailed codes.
inline constexpr int NO_MATCH_FOUND = 32760;       // "No match found"
inline constexpr int GAME_DOES_NOT_EXIST = 32758;  // "Game does not exist"
inline constexpr int GAME_FULL = 32765;            // "Game full"
inline constexpr int GAME_CLOSED = 32764;          // "Game closed"
inline constexpr int GAME_ID_ALREADY_EXISTS = 32766;
inline constexpr int OPERATION_NOT_ALLOWED = 32762;  // not in the lobby, or already in a room

// disconnected reasons.
inline constexpr const char* INVALID_AUTHENTICATION = "InvalidAuthentication";
inline constexpr const char* MESSAGE_TOO_LARGE = "MessageTooLarge";
inline constexpr const char* RATE_LIMITED = "RateLimited";
inline constexpr const char* REPLACED = "ReplacedByNewConnection";

// A JSON text nested deeper than this is refused before it is parsed.
inline constexpr int MAX_DEPTH = 8;

}  // namespace Tavrin::Services::RelayProtocol
