#pragma once
// Binding ids of the user panel: every constant's value is its own name.

#include <memory>

namespace tickle {

class IncreaseNumbersTweenModel;

struct UserPanelIds {
  struct Animations {
    static constexpr const char* ShowGetFreeAnimationTweenSequence = "ShowGetFreeAnimationTweenSequence";
    static constexpr const char* HideGetFreeAnimationTweenSequence = "HideGetFreeAnimationTweenSequence";
    static constexpr const char* ShowRefillAnimationTweenSequence = "ShowRefillAnimationTweenSequence";
    static constexpr const char* HideRefillAnimationTweenSequence = "HideRefillAnimationTweenSequence";
    static constexpr const char* SoftCurrencyFloatNumbersAnimationTweenSequence =
        "SoftCurrencyFloatNumbersAnimationTweenSequence";
    static constexpr const char* HardCurrencyFloatNumbersAnimationTweenSequence =
        "HardCurrencyFloatNumbersAnimationTweenSequence";
    static constexpr const char* SoftCurrencyIncreaseNumbersTweenSequence =
        "SoftCurrencyIncreaseNumbersTweenSequence";
    static constexpr const char* HardCurrencyIncreaseNumbersTweenSequence =
        "HardCurrencyIncreaseNumbersTweenSequence";
    static constexpr const char* SoftCurrencyIncreaseNumbersTweenModel =
        "SoftCurrencyIncreaseNumbersTweenModel";
    static constexpr const char* HardCurrencyIncreaseNumbersTweenModel =
        "HardCurrencyIncreaseNumbersTweenModel";
  };
  static constexpr const char* ShopButtonDiscountImage = "ShopButtonDiscountImage";
};

// The two counting models of the balances (coins, crystals), which the counters retune before
// each count.
struct UserPanelCountingModels {
  std::shared_ptr<IncreaseNumbersTweenModel> soft, hard;
};

}  // namespace tickle
