#pragma once
// The ids under which the tutorial scenes bind their objects, sequences and signals.

namespace tickle {

struct TutorialDefitinions {
  static constexpr const char* FirstTutorialConveyor = "FirstTutorialConveyor";
  static constexpr const char* SecondTutorialConveyor = "SecondTutorialConveyor";

  struct AnimationNames {
    static constexpr const char* ShowPopupWindow = "ShowPopupWindow";
    static constexpr const char* HidePopupWindow = "HidePopupWindow";
    static constexpr const char* ShowOverlapScreen = "ShowOverlapScreen";
    static constexpr const char* HideOverlapScreen = "HideOverlapScreen";
  };

  struct CustomSignalsIDs {
    static constexpr const char* CorrectAction = "CorrectAction";
    static constexpr const char* WrongAction = "WrongAction";
  };
};

}  // namespace tickle
