#pragma once
// A run of the game in this test process that starts as a fresh process would: nobody signed in,
// no level chosen (both outlive an app within one process).

#include "core/records/SceneSignature.h"
#include "online/backend/PlayfabManager.h"
#include "tests/support/EngineFixture.h"

namespace tickle::testing {

class FreshProcessFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    PlayfabManager::ResetProcessState();
    SceneSignature::Reset();
  }
  void TearDown() override {
    PlayfabManager::ResetProcessState();
    SceneSignature::Reset();
    EngineFixture::TearDown();
  }
};

}  // namespace tickle::testing
