#include "app/autoplay/ShopSteps.h"

#include <string>

#include "app/autoplay/RoadRecord.h"
#include "app/autoplay/RoadRules.h"

namespace tickle::autoplay {

namespace {

ShopSteps::Done& RunState() { return KeptForTheRun<ShopSteps::Done>(); }

// How long a screen of the road is left standing before the next press (so it is seen whole).
constexpr double kDwell = 1.0;
// The backend's answer to a refill, before the popup is closed.
constexpr double kRefillAnswer = 2.0;

// The record's step of the coin bundle: once asked for, never asked for again on this folder.
constexpr const char* kCoinBundleStep = "shop-coin-bundle";

constexpr const char* kCrystalsCounter = "HardCurrency";
constexpr const char* kCloseShop = "CloseShopButton";
constexpr const char* kRefill = "RefillEnergyButton";
constexpr const char* kCloseEnergy = "EnergyPopupCloseButton";

}  // namespace

const ShopSteps::Done& ShopSteps::RunDone() { return RunState(); }
void ShopSteps::Reset() { RunState() = {}; }

bool ShopSteps::Possible() { return RulesOfThisRun().shopAndEnergy; }

void ShopSteps::Enter(View& view, Stage next) {
  stage_ = next;
  stageSince_ = view.time;
  shown_.Forget();
  confirmed_ = false;
}

bool ShopSteps::Settled(View& view, bool shown) { return shown_.Stood(view, shown, kDwell); }

bool ShopSteps::GaveUp(View& view) {
  if (view.time - stageSince_ < kRoadPatience) return false;
  SayWarning("the shop road waited in vain and goes on");
  if (stage_ == Stage::Energy) {
    RunState().energyRefilled = true;  // not tried again this run
    Enter(view, afterEnergy_);
  } else {
    Enter(view, View::Showing(kCloseShop) ? Stage::Closing : Stage::Finished);
  }
  return true;
}

bool ShopSteps::Owns(View& view, bool energyDialogs) {
  if (stage_ != Stage::Idle && stage_ != Stage::Finished) return true;
  if (!Possible() || RunState().energyRefilled) return false;
  const bool popupUp = View::Showing(kRefill) || (energyDialogs && View::Showing("YesButton"));
  if (!popupUp) return false;
  afterEnergy_ = stage_;
  Enter(view, Stage::Energy);
  refillPressedAt_ = -1;
  return true;
}

bool ShopSteps::StartsShop(View& view) {
  if (stage_ != Stage::Idle || RunState().shopOpened || !Possible()) return false;
  if (RoadRecorded(kCoinBundleStep)) {
    Say("the shop's coin bundle was bought on an earlier run");
    RunState().shopOpened = true;  // not looked at again this run
    return false;
  }
  if (!View::Showing(kCrystalsCounter) || !View::Showing("HomePlayButton") || View::Showing("BackButton") ||
      View::Showing("OkButton") || View::Showing("YesButton") || View::Showing("BuyButton"))
    return false;
  Enter(view, Stage::Crystals);
  return true;
}

std::optional<Move> ShopSteps::TakesShortage(View& view) {
  if (!Possible() || RunState().shopOpenedByShortage || !View::Showing("BuyButton")) return std::nullopt;
  Enter(view, Stage::Shortage);
  return PressButton(view, "BuyButton", 1);
}

std::optional<Move> ShopSteps::Next(View& view) {
  Done& done = RunState();
  switch (stage_) {
    case Stage::Crystals:
      // The crystals counter opens the shop on the crystals tab.
      if (!View::Showing(kCloseShop)) {
        if (GaveUp(view)) return std::nullopt;
        if (!done.shopOpened && View::Showing(kCrystalsCounter)) {
          done.shopOpened = true;
          Say("the shop opens through the crystals counter");
          return PressButton(view, kCrystalsCounter);
        }
        return std::nullopt;
      }
      return Then(view, View::Showing("CrystalsBundle(1)"), Stage::BestOffers, "BestOffersTabButton");
    case Stage::BestOffers:
      return Then(view, View::Showing("BestOffersBundle(1)"), Stage::Coins, "CoinsTabButton");
    case Stage::Coins:
      return Then(view, View::Showing("CoinsBundle(1)"), Stage::Buying, "CoinsBundle(1)");
    case Stage::Buying:
      return Buying(view);
    case Stage::Shortage: {
      // The offer opens the shop on the crystals tab.
      const bool open = View::Showing(kCloseShop) && View::Showing("CrystalsBundle(1)");
      if (open && !done.shopOpenedByShortage) {
        done.shopOpenedByShortage = true;
        Say("the shop opens through a shortage of crystals");
      }
      return Then(view, open, Stage::Closing, nullptr);
    }
    case Stage::Closing:
      if (View::Showing("OkButton")) return PressButton(view, "OkButton");
      if (View::Showing(kCloseShop)) return PressButton(view, kCloseShop, 1);
      done.shopClosed = true;
      Enter(view, Stage::Finished);
      return std::nullopt;
    case Stage::Energy:
      return EnergyPopup(view);
    case Stage::Idle:
    case Stage::Finished:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Move> ShopSteps::Then(View& view, bool shown, Stage next, const char* button) {
  if (!Settled(view, shown)) {
    GaveUp(view);
    return std::nullopt;
  }
  Enter(view, next);
  if (!button) return std::nullopt;
  return PressButton(view, button);
}

// The price is confirmed; the purchase's message ends it. A second buy popup is a shortage.
std::optional<Move> ShopSteps::Buying(View& view) {
  if (View::Showing("BuyButton")) {
    if (confirmed_) {
      Say("too few crystals for the shop road's coin bundle");
      Enter(view, Stage::Closing);
      return PressButton(view, "CancelButton");
    }
    auto move = PressButton(view, "BuyButton", 2);
    if (!move) return std::nullopt;
    confirmed_ = true;
    // Recorded before the press: a kill right after it may have charged the bundle already.
    RecordRoadStep(kCoinBundleStep);
    return move;
  }
  if (View::Showing("OkButton")) {
    if (confirmed_) {
      RunState().coinsBought = true;
      Say("a coin bundle is bought in the shop");
    }
    Enter(view, Stage::Closing);
    return PressButton(view, "OkButton");
  }
  GaveUp(view);
  return std::nullopt;
}

// The shortage dialog's yes opens the energy popup; its refill is confirmed and answered, then the
// popup closed.
std::optional<Move> ShopSteps::EnergyPopup(View& view) {
  Done& done = RunState();
  if (View::Showing("YesButton")) return PressButton(view, "YesButton", 1);
  if (View::Showing("BuyButton")) {
    refillPressedAt_ = view.time;
    return PressButton(view, "BuyButton", kRefillAnswer);
  }
  if (View::Showing("OkButton")) return PressButton(view, "OkButton");
  if (View::Showing(kRefill)) {
    if (refillPressedAt_ >= 0) {
      done.energyRefilled = true;
      Say("energy is refilled in the energy popup");
      Enter(view, afterEnergy_);
      return PressButton(view, kCloseEnergy, 1);
    }
    if (!Settled(view, true)) return std::nullopt;
    return PressButton(view, kRefill);
  }
  if (refillPressedAt_ >= 0) {
    done.energyRefilled = true;
    Enter(view, afterEnergy_);
    return std::nullopt;
  }
  GaveUp(view);
  return std::nullopt;
}

}  // namespace tickle::autoplay
