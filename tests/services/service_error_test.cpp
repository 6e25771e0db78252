/*
 * Walks the error codes by number and checks that each has a name of its own.
 */
#include "services/service_error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using Tavrin::Services::ErrorCode;
using Tavrin::Services::ServiceError;

// The error body carries the code's name; a code added without one would go out as
// "InternalError".
TEST(ServiceErrorTest, EveryCodeHasItsOwnName) {
    std::set<std::string> names;
    // Relies on InternalError being the last value: a code declared after it would not be checked.
    for (int number = 0; number <= static_cast<int>(ErrorCode::InternalError); ++number) {
        const auto code = static_cast<ErrorCode>(number);
        const std::string name(ServiceError::CodeName(code));
        EXPECT_TRUE(name != "InternalError" || code == ErrorCode::InternalError) << number;
        // The insert reports false when an earlier code already had this name.
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    EXPECT_EQ(ServiceError::CodeName(ErrorCode::InvalidRequest), "InvalidRequest");
    EXPECT_EQ(ServiceError::CodeName(ErrorCode::LinkedAccountAlreadyClaimed), "LinkedAccountAlreadyClaimed");
    // A number outside the enum gets the fallback name.
    EXPECT_EQ(ServiceError::CodeName(static_cast<ErrorCode>(-1)), "InternalError");
}

}  // namespace
