#include "services/backend/BackendClient.h"

#include <gtest/gtest.h>

#include "tests/services/backend/BackendTestSupport.h"

namespace services::backend::testing {
namespace {

class BackendClientTest : public BackendFixture {};

TEST_F(BackendClientTest, AnswersArriveOnALaterFrameNeverInsideTheCall) {
  bool answered = false;
  std::int64_t frame = -1;
  LoginWithCustomIdRequest req;
  req.customId = "later-frame";
  client_->LoginWithCustomId(
      req, [&](const LoginResult&) { answered = true; frame = engine::FrameCount(); }, [&](const BackendError&) {});
  EXPECT_FALSE(answered);
  std::int64_t calledAt = engine::FrameCount();
  Tick();
  EXPECT_TRUE(answered);
  EXPECT_GT(frame, calledAt);
}

}  // namespace
}  // namespace services::backend::testing
