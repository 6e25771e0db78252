#pragma once
// The private chat between the player and each friend, kept in memory for the run: what the
// player sent and what friends wrote, the last MAX_KEPT lines a friend. Lines of the game's own
// messages (invitations and their replies, see Message::TypeOf) are not chat and are left to
// their managers. A line from a friend whose conversation is not on screen shows as a toast
// "<name>: <text>". A line the chat service refused is marked as not delivered. One per world
// for the whole run, beside the messenger it listens to.

#include <cstddef>
#include <deque>
#include <map>
#include <string>

#include "platform/engine/event.h"
#include "platform/engine/singleton.h"

class PrivateMessages : public Engine::Singleton<PrivateMessages> {
  public:
    static constexpr std::size_t MAX_KEPT = 50;
    // Characters of one line, sent or shown.
    static constexpr std::size_t MAX_LENGTH = 200;

    struct Line {
        bool mine = false;
        std::string text;
        bool delivered = true;
    };

    enum class SendOutcome {
        Sent,
        // Nothing but blanks: nothing is sent and nothing needs saying.
        Empty,
        TooLong,
        // Text that would read as one of the game's own messages.
        NotChatText,
        FriendOffline,
        NotConnected,
    };

    // The lines with a friend, oldest first.
    const std::deque<Line>& With(const std::string& friendId) const;
    // Sends the text (without its leading and trailing blanks) to the friend.
    SendOutcome Send(const std::string& friendId, const std::string& text);
    // What to tell the player about an outcome, in the current language; empty for Sent and Empty.
    std::string Explain(SendOutcome outcome, const std::string& friendName) const;

    // The friend whose conversation is on screen (empty: none); their lines raise no toast.
    void SetOpenConversation(const std::string& friendId) { _open = friendId; }
    const std::string& OpenConversation() const { return _open; }

    // Raised with the friend's id when a line with that friend came, went out or was refused.
    Engine::Event<const std::string&>& Changed() { return _changed; }

    // Keeps a line with a friend as if it had come or gone (the tour's samples).
    void Add(const std::string& friendId, Line line);

    void MessengerManagerOnGotMessage(const std::string& sender, const std::string& text);
    void MessengerManagerOnMessageRefused(const std::string& target, const std::string& code);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Pending {
        std::string target;
        std::string text;
    };
    std::string MyId() const;
    void Toast(const std::string& friendId, const std::string& text);

    std::map<std::string, std::deque<Line>> _lines;
    // Sent lines whose echo or refusal has not come back yet, oldest first.
    std::deque<Pending> _pending;
    std::string _open;
    Engine::Event<const std::string&> _changed;
    Engine::Subscription _gotMessage;
    Engine::Subscription _refused;
};
