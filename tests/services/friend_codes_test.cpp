// Friends by player code, on SQLite and PostgreSQL: request, accept, decline, the polite refusals,
// and the accepted friend in the backend's friends list; and the stored push messages.

#include <gtest/gtest.h>

#include <set>

#include "services/accounts.h"
#include "services/friend_codes.h"
#include "services/friends.h"
#include "services/push/push_messages.h"
#include "services/service_error.h"
#include "tests/services/storage_fixture.h"

namespace Tavrin::Testing {
namespace {

using Services::ErrorCode;
using Services::FriendCodes;
using Services::ServiceError;
using Services::Session;

// Each test runs once per database, and its players are real accounts created through a device
// login.
class FriendCodesTest : public StorageFixture {
  protected:
    // The device id is built from the name, so players with different names log in from different
    // devices.
    Session Player(const std::string& name) {
        auto login = GetServices().GetAccounts().LoginWithDevice("friend-code-device-" + name, name, "addr");
        return Session{login.playerId, ""};
    }
    FriendCodes& Codes() { return GetServices().GetFriendCodes(); }
    // A set, so that tests compare who is listed without depending on the order of the list.
    std::set<std::string> FriendIds(const Session& session) {
        std::set<std::string> ids;
        for (const auto& item : GetServices().GetFriends().List(session))
            ids.insert(item.playerId);
        return ids;
    }
    // Turns the expected exception into its code. When nothing is thrown the test is marked as
    // failed but goes on, and the returned InternalError matches none of the expected codes. Other
    // exception types pass through and fail the test.
    ErrorCode Refusal(const Session& session, const std::string& code) {
        try {
            Codes().Request(session, code);
        } catch (const ServiceError& error) {
            return error.Code();
        }
        ADD_FAILURE() << "no refusal for " << code;
        return ErrorCode::InternalError;
    }
};

TEST_P(FriendCodesTest, ARequestByCodeAcceptedMakesFriendsBothWays) {
    Session ann = Player("Ann"), bob = Player("Bob");
    const std::string code = Codes().CodeOf(bob.playerId);
    EXPECT_EQ(code.size(), FriendCodes::CODE_LENGTH);
    EXPECT_EQ(Codes().CodeOf(bob.playerId), code) << "a player keeps its code";
    EXPECT_NE(Codes().CodeOf(ann.playerId), code);

    // Typed in lower case with a dash, as people do.
    std::string typed = code.substr(0, 3) + "-" + code.substr(3);
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    for (auto& c : typed)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Codes().Request(ann, typed), FriendCodes::RequestOutcome::Requested);
    EXPECT_TRUE(FriendIds(ann).empty()) << "nothing before the answer";
    auto incoming = Codes().Incoming(bob);
    ASSERT_EQ(incoming.size(), 1u);
    EXPECT_EQ(incoming[0].playerId, ann.playerId);
    EXPECT_EQ(incoming[0].displayName, "Ann");

    // The answer names the asker and not a request id, so there is one open request at most to
    // settle between two players in this direction.
    Codes().Answer(bob, ann.playerId, true);
    EXPECT_EQ(FriendIds(ann), std::set<std::string>{bob.playerId});
    EXPECT_EQ(FriendIds(bob), std::set<std::string>{ann.playerId});
    // Answering uses the request up, which is why the second answer below throws.
    EXPECT_TRUE(Codes().Incoming(bob).empty());
    EXPECT_THROW(Codes().Answer(bob, ann.playerId, true), ServiceError) << "nothing answers twice";
}

TEST_P(FriendCodesTest, DeclinedCrossedAndRefusedRequests) {
    Session ann = Player("Ann"), bob = Player("Bob"), cid = Player("Cid");
    const std::string annCode = Codes().CodeOf(ann.playerId);
    const std::string bobCode = Codes().CodeOf(bob.playerId);

    // A declined request leaves neither a friendship nor an open entry. It does not bar cid for
    // good either: the same request is accepted again further down.
    Codes().Request(cid, annCode);
    Codes().Answer(ann, cid.playerId, false);
    EXPECT_TRUE(FriendIds(ann).empty());
    EXPECT_TRUE(Codes().Incoming(ann).empty());

    // Two players asking each other are friends at the second request.
    Codes().Request(ann, bobCode);
    // Bob's request finds ann's waiting and counts as its acceptance, so no Answer is called.
    EXPECT_EQ(Codes().Request(bob, annCode), FriendCodes::RequestOutcome::BecameFriends);
    EXPECT_EQ(FriendIds(bob), std::set<std::string>{ann.playerId});

    // The unknown code switches to YYYYYY if ann happens to have drawn ZZZZZZ. Codes are random
    // enough to need this, and a hit on her own would give InvalidRequest where NotFound is
    // expected.
    struct Case {
        const char* name;
        Session who;
        std::string code;
        ErrorCode expected;
    } cases[] = {
        {"own code", ann, annCode, ErrorCode::InvalidRequest},
        {"already friends", ann, bobCode, ErrorCode::InvalidRequest},
        {"unknown code", ann, "ZZZZZZ" == annCode ? "YYYYYY" : "ZZZZZZ", ErrorCode::NotFound},
        {"wrong length", ann, "ABC", ErrorCode::InvalidRequest},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(c.who, c.code), c.expected) << c.name;
    Codes().Request(cid, annCode);
    EXPECT_EQ(Refusal(cid, annCode), ErrorCode::InvalidRequest) << "twice";
    // The open request runs from cid to ann, so cid accepting it would be a player approving their
    // own request.
    EXPECT_THROW(Codes().Answer(cid, ann.playerId, true), ServiceError) << "only the asked player answers";
}

// Readers keep the last id they saw and ask for what came later, so ids must grow with each post
// and After must leave out the given id.
TEST_P(FriendCodesTest, PushMessagesAreReadInOrderAfterAnId) {
    Services::PushMessages messages(GetStorage());
    EXPECT_FALSE(messages.Latest());
    auto first = messages.Post("A", "one", "", 100);
    auto second = messages.Post("B", "two", "DefaultNotifications", 200);
    EXPECT_LT(first.id, second.id);
    auto after = messages.After(first.id);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].body, "two");
    EXPECT_EQ(after[0].channelId, "DefaultNotifications");
    EXPECT_EQ(messages.Latest()->title, "B");
    // Starting from 0 returns everything, which requires the first id to be above 0.
    EXPECT_EQ(messages.After(0).size(), 2u);
}

// Without this the TEST_P bodies would not run at all. DialectName supplies the suffix that tells
// the two runs apart in the output.
INSTANTIATE_TEST_SUITE_P(Databases, FriendCodesTest,
                         ::testing::Values(Services::StorageDialect::SQLite,
                                           Services::StorageDialect::PostgreSQL),
                         DialectName);

}  // namespace
}  // namespace Tavrin::Testing
