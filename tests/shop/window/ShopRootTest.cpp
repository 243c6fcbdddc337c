/*
 * Drives the shop window's state model by hand. The show and hide sequences hand their end
 * callback to the test side, which stores it and calls it when the test wants that sequence to be
 * over. This lets a test stop between two states, check that requests are dropped there, and then
 * go on. Window sequences, tab sequences and selection events append to one shared log, so their
 * order relative to one another can be compared.
 */
#include "shop/window/ShopRoot.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace tickle {
namespace {

// A tab whose sequences end when the test says so.
class FakeTab : public ShopTabSubController {
 public:
  // The log is borrowed: the fixture owns it and it has to outlive the tab.
  FakeTab(ShopRootController* root, std::string name, std::vector<std::string>* log)
      : ShopTabSubController(root), name_(std::move(name)), log_(log) {}
  // Does not call `end`, so the model stays busy until Finish().
  ShopTabSubController* EngageController(std::function<void()> end) override {
    log_->push_back("show " + name_);
    pending = std::move(end);
    return this;
  }
  void DisengageController(std::function<void()> end) override {
    log_->push_back("hide " + name_);
    pending = std::move(end);
  }
  void Finish() {
    // The callback is taken out before it is called, because the call may start another sequence
    // on this same tab and store a new `pending`; clearing afterwards would lose that one.
    auto end = std::move(pending);
    pending = nullptr;
    ASSERT_TRUE(end) << name_ << " has nothing playing";
    end();
  }
  std::function<void()> pending;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

class ShopRootTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The value 2 gets no tab here; ATypeWithNoTabLeavesTheWindowUsable relies on that.
    model.SetTab(ShopControllerType::BestOffersTab, &bestOffers);
    model.SetTab(ShopControllerType::CoinsBundlesTab, &coins);
    model.SetTab(ShopControllerType::CrystalsBundlesTab, &crystals);
    subscriptions.push_back(model.OnOpenWindow.Subscribe([this](std::function<void()> end) {
      log.push_back("show window");
      windowEnd = std::move(end);
    }));
    subscriptions.push_back(model.OnCloseWindow.Subscribe([this](std::function<void()> end) {
      log.push_back("hide window");
      windowEnd = std::move(end);
    }));
    // The type is logged as a number: the tests expect 3 for the coins tab, 4 for the crystals tab
    // and 0 for None.
    subscriptions.push_back(model.OnShopControllerSelected.Subscribe(
        [this](int t) { log.push_back("select " + std::to_string(t)); }));
    subscriptions.push_back(model.OnShopControllerUnselected.Subscribe(
        [this](int t) { log.push_back("unselect " + std::to_string(t)); }));
  }
  void FinishWindow() {
    auto end = std::move(windowEnd);
    windowEnd = nullptr;
    ASSERT_TRUE(end);
    end();
  }
  // The window open on `t` and idle.
  void OpenOn(ShopControllerType t, FakeTab& tab) {
    // The tab starts to show when the window's show has ended, so the two are finished in this
    // order. The log is cleared so that a test sees just its own steps.
    model.OpenShopWindow(t);
    FinishWindow();
    tab.Finish();
    ASSERT_FALSE(model.IsBusy());
    log.clear();
  }
  // Busy: every request is dropped and changes nothing.
  void ExpectRequestsDropped() {
    // An unchanged log means that no event was raised and no sequence started, while the last
    // check shows that the running sequence was not ended either.
    const auto before = log;
    const auto type = model.CurrentControllerType();
    model.OpenShopWindow(ShopControllerType::CoinsBundlesTab);
    model.ChangeController(ShopControllerType::CrystalsBundlesTab);
    model.ChangeController(ShopControllerType::BestOffersTab);
    model.CloseShopWindow();
    EXPECT_EQ(log, before);
    EXPECT_EQ(model.CurrentControllerType(), type);
    EXPECT_TRUE(model.IsBusy());
  }

  // Members are destroyed in reverse order: the subscriptions before the model, and the model
  // before the tabs it was given.
  std::vector<std::string> log;
  FakeTab bestOffers{nullptr, "bestOffers", &log}, coins{nullptr, "coins", &log},
      crystals{nullptr, "crystals", &log};
  ShopRootModel model;
  std::function<void()> windowEnd;
  std::vector<engine::Subscription> subscriptions;
};

TEST_F(ShopRootTest, OpensEngagesSwitchesAndClosesThroughEveryState) {
  // Closed -> Opening.
  model.OpenShopWindow(ShopControllerType::CoinsBundlesTab);
  // The window counts as opened from the request on, while the current type stays None until the
  // window's show has ended.
  EXPECT_TRUE(model.IsWindowOpened());
  EXPECT_EQ(model.CurrentControllerType(), ShopControllerType::None);
  ExpectRequestsDropped();
  // Opening -> Engaging: the label is coloured as the engage starts.
  FinishWindow();
  EXPECT_EQ(model.CurrentControllerType(), ShopControllerType::CoinsBundlesTab);
  EXPECT_EQ(log, (std::vector<std::string>{"show window", "select 3", "show coins"}));
  ExpectRequestsDropped();
  // Engaging -> Open.
  coins.Finish();
  EXPECT_FALSE(model.IsBusy());
  // Open -> Switching: the old tab hides, then the new one shows.
  log.clear();
  model.ChangeController(ShopControllerType::CrystalsBundlesTab);
  EXPECT_EQ(log, (std::vector<std::string>{"unselect 3", "select 4", "hide coins"}));
  ExpectRequestsDropped();
  // Ends the hide of the old tab; the show of the new one starts inside this call.
  coins.Finish();
  EXPECT_EQ(log.back(), "show crystals");
  crystals.Finish();
  EXPECT_FALSE(model.IsBusy());
  EXPECT_EQ(model.LastControllerType(), ShopControllerType::CoinsBundlesTab);
  // Open -> Closing -> Closed, whichever of the window and the tab ends first.
  log.clear();
  model.CloseShopWindow();
  EXPECT_EQ(model.CurrentControllerType(), ShopControllerType::None);
  EXPECT_EQ(log, (std::vector<std::string>{"hide window", "unselect 4", "select 0", "hide crystals"}));
  ExpectRequestsDropped();
  // Closing waits for two sequences, so after the window's end the model is still busy with the
  // tab's.
  FinishWindow();
  EXPECT_TRUE(model.IsBusy());
  crystals.Finish();
  EXPECT_FALSE(model.IsBusy());
  EXPECT_FALSE(model.IsWindowOpened());
  EXPECT_EQ(model.CurrentController(), nullptr);
  // Closed again: it opens anew.
  model.OpenShopWindow(ShopControllerType::BestOffersTab);
  EXPECT_TRUE(model.IsWindowOpened());
}

TEST_F(ShopRootTest, ClosingEndsWhenTheTabIsReleasedAfterTheWindow) {
  OpenOn(ShopControllerType::BestOffersTab, bestOffers);
  model.CloseShopWindow();
  bestOffers.Finish();
  EXPECT_TRUE(model.IsBusy());
  FinishWindow();
  EXPECT_FALSE(model.IsBusy());
  EXPECT_FALSE(model.IsWindowOpened());
}

TEST_F(ShopRootTest, OpenOnAnOpenWindowAndChangeToTheSameTabAreIgnored) {
  OpenOn(ShopControllerType::CoinsBundlesTab, coins);
  model.OpenShopWindow(ShopControllerType::CrystalsBundlesTab);
  model.ChangeController(ShopControllerType::CoinsBundlesTab);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(model.IsBusy());
}

TEST_F(ShopRootTest, ATypeWithNoTabLeavesTheWindowUsable) {
  // The request is refused before the window's show starts, so nothing is left waiting for an end.
  model.OpenShopWindow(static_cast<ShopControllerType>(2));
  EXPECT_FALSE(model.IsBusy());
  EXPECT_FALSE(model.IsWindowOpened());
  EXPECT_TRUE(log.empty());
  OpenOn(ShopControllerType::CoinsBundlesTab, coins);
  model.ChangeController(static_cast<ShopControllerType>(2));
  EXPECT_FALSE(model.IsBusy());
  EXPECT_EQ(model.CurrentControllerType(), ShopControllerType::CoinsBundlesTab);
  model.ChangeController(ShopControllerType::CrystalsBundlesTab);
  EXPECT_TRUE(model.IsBusy());
}

TEST_F(ShopRootTest, ShopButtonTogglesAndIsDroppedWhileOpening) {
  model.OnShopButtonClicked();
  EXPECT_TRUE(model.IsWindowOpened());
  model.OnShopButtonClicked();  // during the show: dropped
  FinishWindow();
  EXPECT_EQ(model.CurrentControllerType(), ShopControllerType::BestOffersTab);
  bestOffers.Finish();
  model.OnShopButtonClicked();
  // The type is None as soon as closing starts, though both hide sequences are still running.
  EXPECT_EQ(model.CurrentControllerType(), ShopControllerType::None);
  EXPECT_TRUE(model.IsBusy());
}

TEST_F(ShopRootTest, SequencesThatEndAtOnceStillReachTheirEnd) {
  int ended = 0;
  // With no sequence to play, the end is called before PlayShopSequence returns, and once.
  PlayShopSequence(nullptr, [&] { ++ended; });
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace tickle
