// The friends panel and private messages between game clients over the real server's code: a
// request by code shows on the other client, which accepts or declines it; refused codes say why
// in red; a private line goes both ways, toasting only where its conversation is not open; bad
// lines (empty, too long, the game's own message form, to an offline friend) are not sent and the
// field keeps them. Once over the server's sockets as well.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "backend/backend_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/world.h"
#include "social/conversation_panel.h"
#include "social/friend_request_tile_ui.h"
#include "social/friend_tile_ui.h"
#include "social/friends_panel.h"
#include "social/friends_panel_scene.h"
#include "social/invitation_manager.h"
#include "social/messenger_manager.h"
#include "social/player_code_label.h"
#include "social/private_messages.h"
#include "social/toast_panel.h"
#include "tests/social/social_fixture.h"
#include "ui/menu/form_panel.h"
#include "ui/progress_panel.h"
#include "ui/shared_ui_manager.h"
#include "ui/shared_ui_scene.h"
#include "ui/ui_factory.h"

namespace Tavrin::Testing {
namespace {

// What one client shows of its friends.
struct FriendsView {
    // These pointers do not own anything; the objects belong to the player's world, and the
    // pointers are null until Begin fills them.
    FriendsPanel* panel = nullptr;
    ConversationPanel* conversation = nullptr;
    ToastPanel* toast = nullptr;
    PrivateMessages* messages = nullptr;
    ProgressPanel* progress = nullptr;
};

class FriendsPanelTest : public SocialFixture {
  protected:
    // Starts the player's messenger and builds its friends panel, conversation and toast.
    SocialPlayer& Begin(SocialPlayer& player) {
        // The messenger is started before the panels are built, and everything after it runs
        // inside this player's scope, because each client has a world of its own.
        Start(player);
        Engine::World& world = *player.client->world;
        Engine::World::Scope scope(world);
        FriendsView& view = _views[&player];
        // The shared UI comes first: the toast is built onto it, and the static ProgressPanel
        // getter below needs it to exist.
        SharedUIManager* shared = BuildSharedUI(world);
        view.toast = BuildToastPanel(*shared);
        view.progress = SharedUIManager::ProgressPanel();
        view.messages = world.CreateObject("PrivateMessages")->AddComponent<PrivateMessages>();
        Engine::GameObject* menu = UiFactory::Element(world, nullptr, "MainMenu");
        view.panel = BuildFriendsPanel(*menu);
        // The conversation panel is looked up by name under the menu, which was empty until
        // BuildFriendsPanel filled it, so this has to follow that call.
        view.conversation = menu->FindChild("ConversationPanel")->GetComponent<ConversationPanel>();
        return player;
    }
    // Creates a player and its panels in one go. Tests that need a friendship in place before the
    // messenger starts call NewPlayer, MakeFriends and Begin separately instead.
    SocialPlayer& Player(const std::string& name) { return Begin(NewPlayer(name)); }
    // Throws std::out_of_range for a player that has not been through Begin.
    FriendsView& View(SocialPlayer& player) { return _views.at(&player); }

    void OpenFriends(SocialPlayer& player) {
        Engine::World::Scope scope(*player.client->world);
        View(player).panel->Show(false, nullptr);
    }
    // Types a code and presses Add; waits for the answer.
    std::string AddByCode(SocialPlayer& player, const std::string& code) {
        FriendsPanel* panel = View(player).panel;
        {
            // The scope covers only the typing and the press; it ends before RunAll, which runs
            // the other clients too.
            Engine::World::Scope scope(*player.client->world);
            panel->GetGameObject().GetComponentInChildren<Engine::InputField>(true)->SetText(code);
            panel->OnClickAdd();
        }
        // Waits for both a status text and a hidden busy indicator, so a text shown while the
        // request is still under way does not end the wait. The check is not fatal, since a fatal
        // one cannot be used in a function that returns a value; on a timeout the caller gets
        // whatever text is there.
        EXPECT_TRUE(RunAll([&] { return !panel->StatusText().empty() && !View(player).progress->Showing(); }))
            << code;
        return panel->StatusText();
    }
    // The names and status labels of the friend rows on screen.
    std::vector<std::string> FriendRows(SocialPlayer& player) {
        std::vector<std::string> rows;
        // Entries that are null or inactive are skipped, so only visible rows count. A row reads
        // as name, space, status, for example "Ann Available".
        for (const auto& row : View(player).panel->FriendRows())
            if (row && row->GetGameObject().ActiveSelf())
                rows.push_back(
                    row->User().Name() + " " +
                    row->GetGameObject().FindChild("StatusTxt")->GetComponent<Engine::Text>()->text);
        return rows;
    }
    // Gives null when the list is empty or its first entry is null or hidden, which lets the tests
    // use it both to wait for a request and to check that none is left. Later rows are not looked
    // at.
    FriendRequestTileUI* FirstRequest(SocialPlayer& player) {
        const auto& rows = View(player).panel->RequestRows();
        return !rows.empty() && rows[0] && rows[0]->GetGameObject().ActiveSelf() ? rows[0].Get() : nullptr;
    }
    // The code is not there at once after the start, so this runs the clients until it has
    // arrived.
    std::string Code(SocialPlayer& player) {
        EXPECT_TRUE(RunAll([&] { return !player.messenger->PlayerCode().empty(); }));
        return player.messenger->PlayerCode();
    }
    // Writes a line into the open conversation and presses Enter.
    void Say(SocialPlayer& player, const std::string& text) {
        Engine::World::Scope scope(*player.client->world);
        auto* field =
            View(player).conversation->GetGameObject().GetComponentInChildren<Engine::InputField>(true);
        field->SetText(text);
        // Setting the text alone sends nothing; the submit event does. The text is put into the
        // field first so that a test can see afterwards whether the panel emptied it or kept it.
        field->onSubmit.Invoke(text);
    }
    void OpenConversation(SocialPlayer& player, const SocialPlayer& with) {
        Engine::World::Scope scope(*player.client->world);
        // The user is taken from the player's own messenger, so the two must already know each
        // other there. The fatal check below leaves only this helper, not the test that called it.
        const Game::User* user = player.messenger->GetUserById(with.id);
        ASSERT_NE(user, nullptr);
        View(player).panel->OpenConversation(*user);
    }

    // Keyed by the player's address, so a player must stay where it is once Begin has seen it.
    // Adding entries to a std::map does not move the others, so references from View stay valid.
    std::map<SocialPlayer*, FriendsView> _views;
};

// The friend's lower-case code, with a space and a dash typed into it, as a player might.
std::string Typed(const std::string& code) {
    std::string typed;
    // The cast is needed because std::tolower is undefined for negative char values.
    for (char c : code)
        typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "ABC123" becomes " abc -123 ". The code needs at least three characters, or substr(3)
    // throws.
    return " " + typed.substr(0, 3) + " -" + typed.substr(3) + " ";
}

// A suite of its own, so that it can be instantiated with the in-process adapter alone while the
// socket suite gets the HTTP one.
class FriendsPanelInProcessTest : public FriendsPanelTest {};

TEST_P(FriendsPanelInProcessTest, ARequestByCodeShowsOnTheOtherWhoAcceptsAndBothSeeEachOtherAvailable) {
    SocialPlayer& ann = Player("Ann");
    SocialPlayer& bob = Player("Bob");
    const std::string annCode = Code(ann);
    OpenFriends(ann);
    Engine::GameObject* window = View(ann).panel->GetGameObject().FindChild("Window");
    EXPECT_EQ(window->FindChild("CodeTxt")->GetComponent<Engine::Text>()->text, "Your code: " + annCode);
    EXPECT_TRUE(FriendRows(ann).empty());
    // The code goes in with lower-case letters, spaces and a dash, so this also checks that such
    // typing is tidied before the lookup.
    EXPECT_EQ(AddByCode(ann, Typed(Code(bob))), "Request sent. You become friends once they accept.");
    EXPECT_EQ(View(ann).panel->StatusColor(), Menu::FormPanel::SUCCESS_COLOR);

    OpenFriends(bob);
    ASSERT_TRUE(RunAll([&] { return FirstRequest(bob) != nullptr; }));
    EXPECT_EQ(FirstRequest(bob)->User().Name(), "Ann");
    {
        Engine::World::Scope scope(*bob.client->world);
        FirstRequest(bob)->OnClickAccept();
        // Checked before the clients run again, while the answer cannot have been dealt with yet.
        EXPECT_TRUE(View(bob).progress->Showing()) << "the busy indicator around the answer";
    }
    // The row may come first (through the chat service) and the answer a moment later.
    ASSERT_TRUE(RunAll([&] {
        return FriendRows(bob) == std::vector<std::string>{"Ann Available"} && !View(bob).progress->Showing();
    }));
    EXPECT_EQ(View(bob).panel->StatusText(), "Ann is now your friend.");
    EXPECT_EQ(FirstRequest(bob), nullptr);
    // Ann hears of it from the chat service.
    EXPECT_TRUE(RunAll([&] { return FriendRows(ann) == std::vector<std::string>{"Bob Available"}; }));
    EXPECT_EQ(View(ann).panel->StatusText(), "Bob is now your friend.") << "no longer waiting for the answer";

    // Live: Bob sits at an online table.
    bob.messenger->UpdateMyStatus(Game::UserStatus::Playing);
    EXPECT_TRUE(RunAll([&] { return FriendRows(ann) == std::vector<std::string>{"Bob Playing"}; }));
}

TEST_P(FriendsPanelInProcessTest, RefusedCodesSayWhyInRedAndAskNothingTwice) {
    SocialPlayer& ann = Player("Ann");
    SocialPlayer& bob = Player("Bob");
    SocialPlayer& cid = Player("Cid");
    // Makes Cid the friend that the "friends already" case needs; the request to Bob below
    // prepares the "asked already" case.
    MakeFriends(ann, cid);
    OpenFriends(ann);
    EXPECT_EQ(AddByCode(ann, Code(bob)), "Request sent. You become friends once they accept.");
    struct Case {
        const char* name;
        std::string code;
        std::string says;
    };
    // "ZZZZZZ" has the right length, so it gets past the rule that stops "AB1" and is refused for
    // being unknown. Building the list calls Code, which may run the clients, so it is done before
    // the loop.
    const Case cases[] = {
        {"blank", "   ", "Type your friend's player code first."},
        {"own code", Code(ann), "That is your own code."},
        {"unknown", "ZZZZZZ", "No player has that code."},
        {"too short", "AB1", "A player code has 6 letters and digits."},
        {"asked already", Typed(Code(bob)), "You have asked this player already."},
        {"friends already", Code(cid), "You are friends already."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddByCode(ann, c.code), c.says) << c.name;
        EXPECT_EQ(View(ann).panel->StatusColor(), Menu::FormPanel::ERROR_COLOR) << c.name;
        EXPECT_FALSE(View(ann).progress->Showing()) << c.name;
    }

    // Declined: the request is gone and Bob gets no friend.
    OpenFriends(bob);
    ASSERT_TRUE(RunAll([&] { return FirstRequest(bob) != nullptr; }));
    {
        Engine::World::Scope scope(*bob.client->world);
        FirstRequest(bob)->OnClickDecline();
        // Nothing has run since the decline, so the same row is still found. Had this press
        // counted, Bob would end up with Ann as a friend.
        FirstRequest(bob)->OnClickAccept();  // the second press of the same row does nothing
    }
    ASSERT_TRUE(RunAll([&] { return View(bob).panel->StatusText() == "You declined Ann."; }));
    // A check that something did not happen means little until late answers have had time to
    // arrive.
    SettleAll();
    EXPECT_EQ(FirstRequest(bob), nullptr);
    EXPECT_TRUE(FriendRows(bob).empty());

    // Both asking each other: the second request makes them friends at once.
    EXPECT_EQ(AddByCode(bob, Code(ann)), "Request sent. You become friends once they accept.");
    EXPECT_EQ(AddByCode(ann, Code(bob)), "You are friends now: they had asked you too.");
    EXPECT_TRUE(RunAll([&] {
        const auto rows = FriendRows(ann);
        // Searches for the row instead of comparing the whole list, because Ann has Cid as a
        // friend too.
        return std::find(rows.begin(), rows.end(), "Bob Available") != rows.end();
    }));
}

TEST_P(FriendsPanelInProcessTest, APrivateLineGoesBothWaysAndToastsOnlyWhereItsConversationIsClosed) {
    SocialPlayer& ann = NewPlayer("Ann");
    SocialPlayer& bob = NewPlayer("Bob");
    MakeFriends(ann, bob);
    Begin(ann);
    Begin(bob);
    // A line to an offline friend is refused, so Ann has to see Bob as available before she
    // writes.
    ASSERT_TRUE(RunAll([&] { return StatusSeenBy(ann, bob) == Game::UserStatus::Available; }));
    OpenFriends(ann);
    OpenConversation(ann, bob);
    // The spaces around the text are dropped before sending, as the toast and both conversations
    // show.
    Say(ann, "  see you at the table  ");
    ASSERT_TRUE(RunAll([&] { return View(bob).toast->Showing(); }));
    EXPECT_EQ(View(bob).toast->Text(), "Ann: see you at the table");
    EXPECT_EQ(View(ann).conversation->ShownLines(), std::vector<std::string>{"see you at the table"});
    EXPECT_TRUE(View(ann)
                    .conversation->GetGameObject()
                    .GetComponentInChildren<Engine::InputField>(true)
                    ->GetText()
                    .empty());

    OpenFriends(bob);
    OpenConversation(bob, ann);
    // The line arrived while this conversation was closed, so it must have been stored, not only
    // toasted.
    EXPECT_EQ(View(bob).conversation->ShownLines(), std::vector<std::string>{"see you at the table"});
    Say(bob, "on my way");
    const std::vector<std::string> both{"see you at the table", "on my way"};
    ASSERT_TRUE(RunAll([&] { return View(ann).conversation->ShownLines() == both; }))
        << "newest at the bottom";
    EXPECT_EQ(View(bob).conversation->ShownLines(), both);
    SettleAll();
    EXPECT_FALSE(View(ann).toast->Showing()) << "Ann reads it in the open conversation";

    // An invitation is the game's own message: no line and no toast.
    {
        // With the conversation left open a toast would be held back anyway, and the one from
        // Ann's first line could still be up; either would spoil the check that the invitation
        // raises none.
        Engine::World::Scope scope(*bob.client->world);
        for (ShowHidable* panel :
             std::initializer_list<ShowHidable*>{View(bob).conversation, View(bob).toast})
            if (panel->Showing())
                panel->Hide(false, nullptr);
    }
    Invitation invitation;
    invitation.roomId = "Room-1";
    invitation.roomInfoId = "room_2";
    invitation.friendId = bob.id;
    invitation.inviteIndex = 1;
    ann.invitations->InviteFriend(invitation);
    // Waits until the invitation has reached Bob, since only then does the lack of a toast or a
    // new line say anything.
    ASSERT_TRUE(RunAll([&] { return !bob.receiver.invitations.empty(); }));
    SettleAll();
    EXPECT_FALSE(View(bob).toast->Showing());
    // The two are Ann's line and Bob's reply; the invitation adds no third.
    EXPECT_EQ(View(bob).messages->With(ann.id).size(), 2u);
}

TEST_P(FriendsPanelInProcessTest, LinesThatCannotGoAreNotSentAndStayInTheField) {
    SocialPlayer& ann = NewPlayer("Ann");
    SocialPlayer& bob = NewPlayer("Bob");
    // Cid is never passed to Begin, so no messenger of his starts and Ann sees him offline.
    SocialPlayer& cid = NewPlayer("Cid", false);
    MakeFriends(ann, bob);
    MakeFriends(ann, cid);
    Begin(ann);
    Begin(bob);
    ASSERT_TRUE(RunAll([&] { return StatusSeenBy(ann, bob) == Game::UserStatus::Available; }));
    OpenFriends(ann);
    OpenConversation(ann, bob);
    auto* field = View(ann).conversation->GetGameObject().GetComponentInChildren<Engine::InputField>(true);
    struct Case {
        const char* name;
        std::string text;
        std::string says;
    };
    // The blank line is refused without a word, the others with a reason. The long one is a single
    // character over the limit; its expected text spells out 200, so a change of MAX_LENGTH has to
    // be made there too.
    const Case cases[] = {
        {"empty", "   ", ""},
        {"too long", std::string(PrivateMessages::MAX_LENGTH + 1, 'a'),
         "A message has at most 200 characters."},
        {"the game's own form", R"({"type":"invitation","_invitation":{}})",
         "That text cannot be sent as a message."},
    };
    for (const Case& c : cases) {
        Say(ann, c.text);
        EXPECT_EQ(View(ann).conversation->StatusText(), c.says) << c.name;
        // The field must hold the text exactly as typed, even the three spaces of the blank case.
        EXPECT_EQ(field->GetText(), c.text) << c.name << ": kept to edit";
    }
    // Exactly the longest line goes.
    Say(ann, std::string(PrivateMessages::MAX_LENGTH, 'b'));
    ASSERT_TRUE(RunAll([&] { return !View(bob).messages->With(ann.id).empty(); }));
    // The refused lines were submitted earlier, so a count of one after this line's arrival shows
    // that none of them went out.
    EXPECT_EQ(View(bob).messages->With(ann.id).size(), 1u) << "nothing of the refused lines arrived";

    // Cid never came online.
    OpenConversation(ann, cid);
    Say(ann, "are you there?");
    EXPECT_EQ(View(ann).conversation->StatusText(), "Cid is offline. Try again when they are back.");
    // A line that was not sent is not kept in the sender's own history either.
    EXPECT_TRUE(View(ann).messages->With(cid.id).empty());
}

// Two clients over the server's HTTP API and /chat WebSocket: friends by code, then a line each way.
class FriendsPanelSocketTest : public FriendsPanelTest {};

TEST_P(FriendsPanelSocketTest, TwoClientsBecomeFriendsByCodeAndChat) {
    SocialPlayer& ann = Player("Ann");
    SocialPlayer& bob = Player("Bob");
    OpenFriends(ann);
    EXPECT_EQ(AddByCode(ann, Code(bob)), "Request sent. You become friends once they accept.");
    OpenFriends(bob);
    ASSERT_TRUE(RunAll([&] { return FirstRequest(bob) != nullptr; }));
    {
        Engine::World::Scope scope(*bob.client->world);
        FirstRequest(bob)->OnClickAccept();
    }
    ASSERT_TRUE(RunAll([&] { return FriendRows(bob) == std::vector<std::string>{"Ann Available"}; }));
    ASSERT_TRUE(RunAll([&] { return FriendRows(ann) == std::vector<std::string>{"Bob Available"}; }));
    OpenConversation(bob, ann);
    Say(bob, "hi Ann");
    // Ann has not opened the conversation yet, so Bob's line reaches her as a toast.
    ASSERT_TRUE(RunAll([&] { return View(ann).toast->Showing(); }));
    EXPECT_EQ(View(ann).toast->Text(), "Bob: hi Ann");
    OpenConversation(ann, bob);
    Say(ann, "hi Bob");
    // Bob's conversation has stayed open since his own line, so the reply is added below it.
    EXPECT_TRUE(RunAll([&] {
        return View(bob).conversation->ShownLines() == std::vector<std::string>{"hi Ann", "hi Bob"};
    }));
}

TEST_P(FriendsPanelInProcessTest, TheHomeScreenLabelShowsThePlayersCode) {
    SocialPlayer& ann = Player("Ann");
    const std::string code = Code(ann);
    Engine::World::Scope scope(*ann.client->world);
    Engine::Text* text = UiFactory::Label(*UiFactory::Element(*ann.client->world, nullptr, "Card"), "CodeTxt",
                                          "", 20, Engine::Rgba{1, 1, 1, 1});
    // The label is right at once, without running the world, because Code above has already waited
    // for the player's code.
    text->GetGameObject().AddComponent<PlayerCodeLabel>()->SetText(text);
    EXPECT_EQ(text->text, "Code " + code);
}

INSTANTIATE_TEST_SUITE_P(Clients, FriendsPanelInProcessTest, ::testing::Values(Adapter::InProcess),
                         AdapterName);
// Kept to one test, which covers the same path as the in-process suite but over real sockets.
INSTANTIATE_TEST_SUITE_P(Clients, FriendsPanelSocketTest, ::testing::Values(Adapter::Http), AdapterName);

}  // namespace
}  // namespace Tavrin::Testing
