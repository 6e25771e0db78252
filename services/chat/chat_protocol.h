#pragma once
// The wire format between a chat client and the chat service: one JSON object per frame (a
// WebSocket text message, or a call of ChatService::Receive in process).
//
// Client to service, by "op":
//   {"op":"connect","version":V,"username":PLAYER_ID,"token":REALTIME_TOKEN}
//   {"op":"addFriends","users":[PLAYER_ID...]}   watch these players' statuses; the player's own id
//       may be among them. Only mutual friends (and oneself) are ever reported.
//   {"op":"status","status":N}                  N in 0..3: 0 Offline, 2 Available, 3 Playing
//   {"op":"send","to":PLAYER_ID,"message":TEXT} a private message to a connected friend
//   {"op":"ping"}
//
// Service to client, by "ev":
//   {"ev":"connected","user":PLAYER_ID}
//   {"ev":"status","user":PLAYER_ID,"status":N}  at once for each watched friend, then on every
//       change; a friend who leaves, crashes or stops answering shows 0. Also once, unasked, to
//       a connected player that another has just become a mutual friend of (a request accepted):
//       the client then reads its friends list again and registers the newcomer.
//   {"ev":"message","from":PLAYER_ID,"to":PLAYER_ID,"message":TEXT}  to the target and, as the
//       echo, to the sender; "from" is stamped by the service
//   {"ev":"pong"}
//   {"ev":"error","error":CODE,"errorMessage":TEXT[,"to":PLAYER_ID]}  a refused request; the
//       connection stays. "to" names the target of a refused private message.
//   {"ev":"disconnected","reason":REASON,"message":TEXT}  the last frame

namespace Tavrin::Services::ChatProtocol {

inline constexpr int OFFLINE = 0;
inline constexpr int AVAILABLE = 2;
inline constexpr int PLAYING = 3;
inline constexpr int HIGHEST_STATUS = 3;

// error codes of a refused private message.
inline constexpr const char* USER_OFFLINE = "UserOffline";
inline constexpr const char* NOT_A_FRIEND = "NotAFriend";

// disconnected reasons.
inline constexpr const char* INVALID_AUTHENTICATION = "InvalidAuthentication";
inline constexpr const char* MESSAGE_TOO_LARGE = "MessageTooLarge";
inline constexpr const char* RATE_LIMITED = "RateLimited";
inline constexpr const char* REPLACED = "ReplacedByNewConnection";
inline constexpr const char* TIMED_OUT = "TimedOut";

}  // namespace Tavrin::Services::ChatProtocol
