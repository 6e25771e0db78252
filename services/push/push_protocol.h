#pragma once
// The wire format between a device and the push topic service: one JSON object per frame.
//
// Device to service, by "op":
//   {"op":"subscribe","topic":"/topics/all","token":PUSH_TOKEN or ""}   "" asks for a new token
//   {"op":"ping"}
//
// Service to device, by "ev":
//   {"ev":"token","token":PUSH_TOKEN}    the device's token, new or confirmed; the device keeps it
//   {"ev":"subscribed","topic":TOPIC}
//   {"ev":"message","topic":TOPIC,"id":N,"notification":{"title":T,"body":B,"channelId":C}}
//       channelId is "" when the sender named none. A device that connects within a day of the
//       last message receives it once.
//   {"ev":"pong"}
//   {"ev":"error","error":CODE,"errorMessage":TEXT}
//   {"ev":"disconnected","reason":REASON,"message":TEXT}

namespace Tavrin::Services::PushProtocol {

inline constexpr const char* TOPIC_ALL = "/topics/all";

}  // namespace Tavrin::Services::PushProtocol
