// Free play against the backend stand-in: reaction and calm videos by gesture, the energy charge
// every 60 s, the dialog when energy runs out, the energy popup and the way back.

#include <gtest/gtest.h>

#include "games/common/GameSceneLoadingManagmentService.h"
#include "media/video/VideoState.h"
#include "tests/games/explore/ExploreSceneFixture.h"

namespace tickle::testing {
namespace {

class FreeplayGameTest : public ExploreSceneFixture {
 protected:
  void SetUp() override {
    ExploreSceneFixture::SetUp();
    // Free play needs every item of the area.
    for (const char* id : {"E1Z1I1", "E1Z1I2", "E1Z1I3"}) {
      Json r = Direct("purchaseItem", Json{{"itemName", id}, {"currencyName", "HC"}});
      ASSERT_EQ(r["errorCode"], 0) << r.dump();
    }
  }
  // Leaves `left` energy.
  void DrainEnergyTo(int left) {
    for (;;) {
      auto e = Succeeded<EnergyResult>([&](auto ok, auto fail) { manager->GetEnergyInfo(ok, fail); });
      if (e.currentEnergyCount <= left) return;
      Json r = Direct("startLevel", Json{{"episodeNumber", 1},
                                         {"areaNumber", 1},
                                         {"itemNumber", 0},
                                         {"gameLetter", ""},
                                         {"gameGuid", NewGuid()}});
      ASSERT_EQ(r["errorCode"], 0) << r.dump();
    }
  }
  std::string NewGuid() {
    char b[40];
    std::snprintf(b, sizeof b, "00000000-0000-4000-8000-%012d", ++guids);
    return b;
  }
  int Charges() { return static_cast<int>(transport->Functions("spendEnergyFreeplay").size()); }
  int PlaytimeEvents() {
    int n = 0;
    for (const auto& d : eventLogger.records)
      n += d.AnalyticsName() == AnalyticsEventConfig{}.FreeplayPlayTime();
    return n;
  }
  GameVideoState Background() { return gameController->GetCurrentState(); }
  int guids = 0;
};

TEST_F(FreeplayGameTest, WithoutACarrierPlayAndItsSceneLoadingServiceAreBound) {
  BuildFreeplayScene();
  EXPECT_NE(Resolve<FreeplayGameHandler>(), nullptr);
  auto* service = Resolve<GameSceneLoadingManagmentService>();
  ASSERT_NE(service, nullptr);
  EXPECT_FALSE(service->QuitToMenuCollection()) << "quitting goes to the girl scene";
}

TEST_F(FreeplayGameTest, EachGestureRestartsTheCalmDelayWithItsOwnLength) {
  BuildFreeplayScene();
  ModulesLoaded();
  GestureAway(TickleAction::Tap);
  EXPECT_EQ(Background(), GameVideoState::Reaction);
  Frames(30);
  GestureAway(TickleAction::Swipe);
  // 2 s after the swipe, not 1 s after the tap.
  Frames(60);
  EXPECT_EQ(Background(), GameVideoState::Reaction);
  ASSERT_TRUE(FramesUntil([&] { return Background() == GameVideoState::Calm; }, 1.2));
}

TEST_F(FreeplayGameTest, ChargesEveryMinuteThenOffersEnergyAndCancelGoesBackToTheGirlScene) {
  DrainEnergyTo(2);
  BuildFreeplayScene();
  ModulesLoaded();
  Frames(59 * 60);
  EXPECT_EQ(Charges(), 0);
  ASSERT_TRUE(FramesUntil([&] { return Charges() == 1; }, 2));
  EXPECT_EQ(PlaytimeEvents(), 1);
  Frames(30 * 60);
  EXPECT_EQ(Charges(), 1) << "the next minute is counted from the answer";
  ASSERT_TRUE(FramesUntil([&] { return Charges() == 2; }, 32));
  // The energy is gone: the third charge says no.
  ASSERT_TRUE(FramesUntil([&] { return Charges() == 3; }, 62));
  ASSERT_TRUE(FramesUntil([&] { return Popups()->IsShown(); }, 10));
  EXPECT_EQ(Popups()->ShownKind(), PopupKind::Dialog);
  EXPECT_EQ(LoggedWith("ReturnToGirlScene"), 0);
  Popups()->PopupDialogCancelButtonHandler();
  EXPECT_EQ(LoggedWith("ReturnToGirlScene returning to girl scene"), 1);
  Frames(120 * 60);
  EXPECT_EQ(Charges(), 3) << "no charge after leaving";
}

TEST_F(FreeplayGameTest, TheEnergyPopupLeadsBackToPlayOnceEnergyIsBoughtAndOutOtherwise) {
  DrainEnergyTo(0);
  BuildFreeplayScene();
  ModulesLoaded();
  ASSERT_TRUE(FramesUntil([&] { return Popups()->IsShown(); }, 62));
  Popups()->PopupDialogOkButtonHandler();
  EXPECT_EQ(energyPopup.opened, 1);
  // The player refills and closes the popup: a charge at once, then a full new minute.
  Json refill = Direct("refillEnergy");
  ASSERT_EQ(refill["errorCode"], 0) << refill.dump();
  energyPopup.closed.Fire();
  ASSERT_TRUE(FramesUntil([&] { return Charges() == 2; }, 5));
  EXPECT_EQ(PlaytimeEvents(), 2) << "the charge after the popup is counted too";
  Frames(58 * 60);
  EXPECT_EQ(Charges(), 2);
  ASSERT_TRUE(FramesUntil([&] { return Charges() == 3; }, 3));
  EXPECT_EQ(LoggedWith("ReturnToGirlScene"), 0);

  // Closing the popup without buying: the charge says no and play ends.
  DrainEnergyTo(0);
  energyPopup.closed.Fire();
  ASSERT_TRUE(FramesUntil([&] { return LoggedWith("ReturnToGirlScene returning to girl scene") == 1; }, 5));
}

TEST_F(FreeplayGameTest, AFailedChargeIsAskedAgainAtTheNextPeriod) {
  BuildFreeplayScene();
  ModulesLoaded();
  services::backend::Fault fault;
  fault.target = "spendEnergyFreeplay";
  fault.transportError = true;
  fault.count = 5;  // every try of one call
  client->Faults().Add(fault);
  ASSERT_TRUE(
      FramesUntil([&] { return LoggedWith("StartEnergyCheck error while spending energy") == 1; }, 70));
  const int before = Charges();
  ASSERT_TRUE(FramesUntil([&] { return Charges() == before + 1; }, 62)) << "play is not free after one error";
  EXPECT_EQ(LoggedWith("StartEnergyCheck error while spending energy"), 1);
}

// A refusal would come back every minute: play does not go on for free.
TEST_F(FreeplayGameTest, ARefusedChargeShowsItsMessageAndGoesBackToTheGirlScene) {
  BuildFreeplayScene();
  ModulesLoaded();
  auto scripted = std::make_shared<ScriptedTransport>();
  UseTransport(scripted);
  SignIn();
  scripted->result = Json{{"errorCode", 202}, {"errorMessageKey", "notAllItemsUnlocked"}};
  // The minute, then the backend client's own retries.
  ASSERT_TRUE(FramesUntil([&] { return Popups()->IsShown(); }, 70));
  EXPECT_EQ(Popups()->ShownKind(), PopupKind::Info);
  const std::size_t sent = scripted->sent.size();
  Frames(61 * 60);
  EXPECT_EQ(scripted->sent.size(), sent) << "no further charge";
  EXPECT_EQ(LoggedWith("ReturnToGirlScene returning to girl scene"), 0) << "the message is read first";
  Popups()->PopupInfoOkButtonHandler();
  EXPECT_EQ(LoggedWith("ReturnToGirlScene returning to girl scene"), 1);
}

}  // namespace
}  // namespace tickle::testing
