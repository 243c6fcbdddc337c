#include "online/signin/ErrorHandling.h"

#include <gtest/gtest.h>

#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

struct LoginErrorHandler : BaseErrorHandler {
  std::string GetErrorHandlerName() const override { return "LoginErrorHandler"; }
};

class ErrorHandlingTest : public testing::LoggerFixture {};

TEST_F(ErrorHandlingTest, TheHandlerLogsTheErrorsDetailedMessageUnderItsName) {
  int asked = 0;
  DefaultError error([&] { return "attempt " + std::to_string(++asked) + " {0} failed"; });
  EXPECT_EQ(asked, 0) << "the message is made when it is asked for";
  LoginErrorHandler handler;
  handler.HandleError(error);
  handler.HandleError(error);
  EXPECT_EQ(asked, 2);
  // Braces in the outside text stay as they are.
  EXPECT_EQ(Logged("Err|LoginErrorHandler: HandleError  error is:  attempt 1 {0} failed."), 1);
  EXPECT_EQ(Logged("Err|LoginErrorHandler: HandleError  error is:  attempt 2 {0} failed."), 1);

  // Any error will do, a backend call's among them; an error without a message maker is empty.
  handler.HandleError(PlayfabCommunicationError(PlayfabCommunicationErrorCode::CantGetData, "key", "detail"));
  EXPECT_EQ(Logged("Detailed error message detail"), 1);
  EXPECT_EQ(DefaultError(nullptr).GetDetailedErrorMessage(), "");
}

}  // namespace
}  // namespace tickle
