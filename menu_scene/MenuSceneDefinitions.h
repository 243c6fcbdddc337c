#pragma once
// Binding ids of the menu scene: every constant's value is its own name.

#include <string_view>

namespace tickle {

struct MenuSceneDefinitions {
  struct HomeScreen {
    static constexpr std::string_view HomeScreenCanvasGroup = "HomeScreenCanvasGroup";
    static constexpr std::string_view HomeScreenGraphicRaycaster = "HomeScreenGraphicRaycaster";
    static constexpr std::string_view HomeScreenSnapScrollController = "HomeScreenSnapScrollController";
    static constexpr std::string_view HomeScreenIUpdatableScroll = "HomeScreenIUpdatableScroll";
    static constexpr std::string_view HomeScreenISnapScrollElementsInfo = "HomeScreenISnapScrollElementsInfo";
    static constexpr std::string_view HomeScreenIScrollingPathInfo = "HomeScreenIScrollingPathInfo";
  };
  struct GirlScreen {
    static constexpr std::string_view GirlScreenCanvasGroup = "GirlScreenCanvasGroup";
    static constexpr std::string_view PlayEpisodeButtonCanvasGroup = "PlayEpisodeButtonCanvasGroup";
    static constexpr std::string_view BuyEpisodeButtonCanvasGroup = "BuyEpisodeButtonCanvasGroup";
    static constexpr std::string_view StarsCanvasGroup = "StarsCanvasGroup";
    static constexpr std::string_view DownloadAllFilesCanvasGroup = "DownloadAllFilesCanvasGroup";
    static constexpr std::string_view UploadAllFilesCanvasGroup = "UploadAllFilesCanvasGroup";
  };
  struct Animations {
    static constexpr std::string_view ShowGirlScreenAnimationTweener = "ShowGirlScreenAnimationTweener";
    static constexpr std::string_view HideGirlScreenAnimationTweener = "HideGirlScreenAnimationTweener";
    static constexpr std::string_view ShowHomeScreenAnimationTweener = "ShowHomeScreenAnimationTweener";
    static constexpr std::string_view HideHomeScreenAnimationTweener = "HideHomeScreenAnimationTweener";
    static constexpr std::string_view SensitivityArmpitsFillAmountTweenModel =
        "SensitivityArmpitsFillAmountTweenModel";
    static constexpr std::string_view SensitivityBellyFillAmountTweenModel =
        "SensitivityBellyFillAmountTweenModel";
    static constexpr std::string_view SensitivityHipsFillAmountTweenModel =
        "SensitivityHipsFillAmountTweenModel";
    static constexpr std::string_view SensitivityFootsFillAmountTweenModel =
        "SensitivityFootsFillAmountTweenModel";
  };
  struct CustomSignalIDs {
    static constexpr std::string_view GirlCollectionVisibleChanged = "GirlCollectionVisibleChanged";
    static constexpr std::string_view UpdateGirlInfoView = "UpdateGirlInfoView";
    static constexpr std::string_view EpisodeSelected = "EpisodeSelected";
  };
  struct Watchers {
    static constexpr std::string_view OnSceneLoadModulesWatcher = "OnSceneLoadModulesWatcher";
  };
};

}  // namespace tickle
