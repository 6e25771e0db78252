#include "services/store/sandbox_store.h"

#include <gtest/gtest.h>

#include "services/accounts.h"
#include "services/service_error.h"
#include "services/sessions.h"
#include "services/title_data.h"
#include "tests/services/storage_fixture.h"

namespace {

using Tavrin::Services::ErrorCode;
using Tavrin::Services::SandboxOutcome;
using Tavrin::Services::SandboxStore;
using Tavrin::Services::ServiceError;
using Tavrin::Services::Session;

class SandboxStoreTest : public Tavrin::Testing::StorageFixture {
  protected:
    Session Player(const std::string& device) {
        auto login = GetServices().GetAccounts().LoginWithDevice(device, "", "addr");
        return GetServices().GetSessions().Authenticate(login.ticket);
    }
    ErrorCode CodeOf(const std::function<void()>& work) {
        try {
            work();
        } catch (const ServiceError& error) {
            return error.Code();
        }
        ADD_FAILURE() << "no error";
        return ErrorCode::InternalError;
    }
};

TEST_P(SandboxStoreTest, APurchaseIsConsumedOnceAndOnlyByItsAccount) {
    GetServices().GetTitleData().Set(
        "Store", R"({"_chipProducts":[{"_productId":"p1","_value":1000,"_price":"$1"},{"_value":5}]})");
    SandboxStore store(GetStorage(), GetServices().GetTitleData());
    ASSERT_EQ(store.Products().size(), 1u) << "an entry without an id is not for sale";
    EXPECT_EQ(store.Products()[0].value, 1000);

    const Session ann = Player("sandbox-store-device-ann");
    const Session bob = Player("sandbox-store-device-bob");
    EXPECT_TRUE(store.Purchase(ann, "p1", SandboxOutcome::Cancelled).empty());
    EXPECT_TRUE(store.Purchase(ann, "p1", SandboxOutcome::Failed).empty());
    EXPECT_EQ(CodeOf([&] { store.Purchase(ann, "p2", SandboxOutcome::Purchased); }), ErrorCode::NotFound);
    EXPECT_TRUE(store.Pending(ann).empty()) << "nothing is left of a cancelled or failed purchase";

    const auto made = store.Purchase(ann, "p1", SandboxOutcome::Purchased);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(store.Pending(ann).size(), 1u);
    EXPECT_TRUE(store.Pending(bob).empty());
    EXPECT_EQ(CodeOf([&] { store.Consume(bob, made[0].transactionId); }), ErrorCode::NotFound);
    EXPECT_TRUE(store.Consume(ann, made[0].transactionId));
    EXPECT_FALSE(store.Consume(ann, made[0].transactionId)) << "a replay consumes nothing";
    EXPECT_TRUE(store.Pending(ann).empty());
}

INSTANTIATE_TEST_SUITE_P(Storage, SandboxStoreTest,
                         ::testing::Values(Tavrin::Services::StorageDialect::SQLite,
                                           Tavrin::Services::StorageDialect::PostgreSQL),
                         Tavrin::Testing::DialectName);

}  // namespace
