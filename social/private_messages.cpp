/*
 * Keeps the conversations in step with the messenger's events. Send checks a line, hands it to
 * MessengerManager, queues it in _pending and adds it as delivered; the echo later takes it off
 * the queue, while a refusal also turns the kept line to not delivered. Friends' lines are tidied,
 * added and, unless their conversation is open, toasted. Add and the refusal handler raise
 * _changed once the lines are up to date, so a listener can read With straight away.
 */
#include "social/private_messages.h"

#include <algorithm>

#include "backend/user.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/localisation/text_source.h"
#include "social/message.h"
#include "social/messenger_manager.h"
#include "social/toast_panel.h"
#include "social/typed_text.h"
#include "ui/shared_ui_manager.h"

namespace {

// At most this many sent lines wait for their echo; older ones are taken as delivered.
constexpr std::size_t MAX_PENDING = 20;

// Counts the bytes that start a character: UTF-8 continuation bytes have the form 10xxxxxx and are
// skipped, so "é" (C3 A9) counts as 1.
std::size_t CodePoints(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `count` characters of a UTF-8 text.
std::string FirstCodePoints(const std::string& utf8, std::size_t count) {
    std::size_t seen = 0;
    // The cut falls on the first byte of the character after the last one kept, so no character is
    // split: "aéb" with count 2 stops at byte 3 and gives "aé". Continuation bytes fail the first
    // test and leave `seen` alone.
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == count)
            return utf8.substr(0, i);
    return utf8;
}

// A friend's line as it is shown: one line of text, cut to the length a player may send.
std::string Shown(const std::string& text) {
    std::string line = TypedText::Trimmed(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    // The ellipsis comes on top of the limit, so a line of 250 characters is shown as 200 and the
    // mark.
    if (CodePoints(line) > PrivateMessages::MAX_LENGTH)
        line = FirstCodePoints(line, PrivateMessages::MAX_LENGTH) + "\u2026";
    return line;
}

}  // namespace

void PrivateMessages::OnEnable() {
    Engine::World& world = GetWorld();
    _gotMessage = MessengerManager::GotMessage(world).Subscribe(
        [this](const std::string& sender, const std::string& text) {
            MessengerManagerOnGotMessage(sender, text);
        });
    _refused = MessengerManager::MessageRefused(world).Subscribe(
        [this](const std::string& target, const std::string& code) {
            MessengerManagerOnMessageRefused(target, code);
        });
}

void PrivateMessages::OnDisable() {
    _gotMessage.Reset();
    _refused.Reset();
}

const std::deque<PrivateMessages::Line>& PrivateMessages::With(const std::string& friendId) const {
    // A static empty list keeps the returned reference valid for a friend without lines, and find,
    // unlike operator[], adds no entry to the map.
    static const std::deque<Line> none;
    auto found = _lines.find(friendId);
    return found == _lines.end() ? none : found->second;
}

std::string PrivateMessages::MyId() const {
    MessengerManager* messenger = MessengerManager::Instance(GetWorld());
    return messenger ? messenger->User().Id() : std::string();
}

PrivateMessages::SendOutcome PrivateMessages::Send(const std::string& friendId, const std::string& text) {
    const std::string line = TypedText::Trimmed(text);
    if (line.empty())
        return SendOutcome::Empty;
    if (CodePoints(line) > MAX_LENGTH)
        return SendOutcome::TooLong;
    // The receiving side drops such texts before they reach a conversation, so the friend would
    // never see the line.
    if (Message::TypeOf(line))
        return SendOutcome::NotChatText;
    MessengerManager* messenger = MessengerManager::Instance(GetWorld());
    if (!messenger)
        return SendOutcome::NotConnected;
    // Only a friend known to be offline is turned down here; an id missing from the list goes on
    // to the chat service, which may refuse it.
    if (const Game::User* user = messenger->GetUserById(friendId);
        user && user->Status() == Game::UserStatus::Offline)
        return SendOutcome::FriendOffline;
    if (!messenger->SendMessage(friendId, line))
        return SendOutcome::NotConnected;
    // Queued and added only after the messenger took the line, so a failed send leaves no trace in
    // the conversation.
    _pending.push_back({friendId, line});
    if (_pending.size() > MAX_PENDING)
        _pending.pop_front();
    Add(friendId, {true, line, true});
    return SendOutcome::Sent;
}

std::string PrivateMessages::Explain(SendOutcome outcome, const std::string& friendName) const {
    Engine::World& world = GetWorld();
    switch (outcome) {
        case SendOutcome::TooLong:
            return Localisation::LocalisedFormat(world, "A message has at most {0} characters.",
                                                 std::to_string(MAX_LENGTH));
        case SendOutcome::NotChatText:
            return Localisation::Localised(world, "That text cannot be sent as a message.");
        case SendOutcome::FriendOffline:
            return Localisation::LocalisedFormat(world, "{0} is offline. Try again when they are back.",
                                                 friendName);
        case SendOutcome::NotConnected:
            return Localisation::Localised(world,
                                           "Not connected to the chat right now. Please try again soon.");
        case SendOutcome::Sent:
        case SendOutcome::Empty:
            break;
    }
    return {};
}

void PrivateMessages::MessengerManagerOnGotMessage(const std::string& sender, const std::string& text) {
    // Tested before the sender, so the echo of the player's own invitation cannot take a chat line
    // off the queue.
    if (Message::TypeOf(text))
        return;
    if (sender == MyId()) {
        // The service's echo: that line reached the friend.
        auto echoed = std::find_if(_pending.begin(), _pending.end(),
                                   [&](const Pending& pending) { return pending.text == text; });
        // An echo may find nothing, for instance when its entry was pushed out by MAX_PENDING
        // newer ones.
        if (echoed != _pending.end())
            _pending.erase(echoed);
        return;
    }
    const std::string line = Shown(text);
    if (line.empty())
        return;
    Add(sender, {false, line, true});
    if (_open != sender)
        Toast(sender, line);
}

void PrivateMessages::MessengerManagerOnMessageRefused(const std::string& target,
                                                       const std::string& /*code*/) {
    // A refusal names the target but not the text, so it is taken to mean the oldest line still
    // waiting for that friend.
    auto refused = std::find_if(_pending.begin(), _pending.end(),
                                [&](const Pending& pending) { return pending.target == target; });
    // A refused invitation is not a line of chat.
    if (refused == _pending.end())
        return;
    const std::string text = refused->text;
    _pending.erase(refused);
    auto& lines = _lines[target];
    // Searched from the newest line back, skipping those already marked: if "hi" was sent twice
    // and both are refused, the second refusal marks the earlier one. A line already dropped by
    // MAX_KEPT is simply not found.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (line->mine && line->delivered && line->text == text) {
            line->delivered = false;
            break;
        }
    _changed.Invoke(target);
}

void PrivateMessages::Add(const std::string& friendId, Line line) {
    auto& lines = _lines[friendId];
    lines.push_back(std::move(line));
    while (lines.size() > MAX_KEPT)
        lines.pop_front();
    _changed.Invoke(friendId);
}

void PrivateMessages::Toast(const std::string& friendId, const std::string& text) {
    Engine::World& world = GetWorld();
    MessengerManager* messenger = MessengerManager::Instance(world);
    const Game::User* user = messenger ? messenger->GetUserById(friendId) : nullptr;
    std::string name = user ? user->Name() : std::string();
    if (!user && messenger)
        // A friend made moments ago on the other side: the list catches up.
        messenger->RefreshFriends();
    // The name was looked up before the refresh, so this toast still uses the general wording for
    // an unknown sender.
    if (name.empty())
        name = Localisation::Localised(world, "A friend");
    SharedUIManager* shared = SharedUIManager::Instance(world);
    ToastPanel* toast = shared ? shared->GetGameObject().GetComponentInChildren<ToastPanel>(true) : nullptr;
    if (toast)
        toast->ShowToast(name, text);
    else
        world.GetLog().Write("Message from " + name + ": " + text);
}
