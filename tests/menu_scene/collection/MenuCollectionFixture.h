/*
 * Signs in a player, loads the menu scene and drives it by object name, so that tests can open a
 * girl screen, buy its collection and read the popups on the way. Start ends on an idle home
 * screen, where OpenGirlScreen takes over, and BuyCollection in turn expects the girl screen.
 * Waiting goes through Run, which stops when its condition holds or its time is up. Presses invoke
 * a button's onClick directly, so they succeed wherever the button is drawn and prove nothing
 * about touch reach.
 */
#pragma once
// The menu scene as the game builds it, against the backend stand-in (a player rich in crystals)
// and the content server, for the collection's and the gallery's tests: frames of 0.1 s, presses
// by object name, popups and screenshots.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/ContentServices.h"
#include "delivery/transfers/Transfers.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Settings.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "hub/dailyreward/DailyReward.h"
#include "hub/levels/LevelsInfo.h"
#include "login_scene/LoginScene.h"
#include "media/viewers/VideoShowService.h"
#include "menu_scene/MenuScene.h"
#include "menu_scene/collection/GirlCollection.h"
#include "menu_scene/home/HomeScreen.h"
#include "menu_scene/root/MenuSceneRootController.h"
#include "tests/menu_scene/DailyRewardClaim.h"
#include "tests/menu_scene/support/MenuHubFixture.h"
#include "tests/online/support/OnlineFixture.h"
#include "tests/support/ScreenCheck.h"
#include "ui/localization/LocalizationService.h"
#include "ui/overlap/CircleWaitController.h"
#include "ui/popups/PopupManager.h"

namespace tickle::testing {

namespace backend = services::backend;
using Type = MenuSceneRootController::ControllerType;
constexpr PopupKind kNone = PopupKind::None, kInfo = PopupKind::Info, kDialog = PopupKind::Dialog,
                    kBuy = PopupKind::Buy;

// Nothing here runs from SetUp: a test calls Start itself, or prepares its own player and then
// calls LoadMenu alone.
class MenuCollectionFixture : public MenuHubFixture {
 protected:
  // A player rich enough in crystals to buy the collection.
  void SignInRich() {
    // The grant concerns new players, so it has to be set before the sign-in creates one.
    NewPlayersGet(2000);
    SignIn();
  }
  void LoadMenu() {
    engine::Scenes().RegisterScene(kMenuSceneName, BuildEpisodesMenuScene);
    // An empty builder under this name lets a switch to the login scene succeed without building
    // its screen.
    engine::Scenes().RegisterScene("LoginScene", [](engine::Scene&) {});
    engine::Scenes().LoadScene(kMenuSceneName);
  }
  void Start() {
    SignInRich();
    LoadMenu();
    // Root is tested first because it can be null until the scene stands. A failed ASSERT leaves
    // only this helper, not the calling test.
    ASSERT_TRUE(Run([&] {
      return Root() && Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy();
    })) << "the home screen never opened";
    ClaimTheDaysReward(Scene(), [&](const std::function<bool()>& done, double s) { return Run(done, s); });
  }
  GirlCollectionModel* Model() { return Scene().TryResolve<GirlCollectionModel>(); }
  // The number becomes part of the object's name, so Row(2) looks for ItemVideosContainer2. The
  // result is null when there is none, and RowImage and PressIn need a row that exists.
  engine::GameObject* Row(int n) {
    auto* rt = Named<engine::RectTransform>("ItemVideosContainer" + std::to_string(n));
    return rt ? &rt->gameObject() : nullptr;
  }
  engine::Image* RowImage(int n, const char* name) {
    for (auto* image : Row(n)->GetComponentsInChildren<engine::Image>(true))
      if (image->gameObject().name() == name) return image;
    return nullptr;
  }
  // Searching below one parent matters for names that repeat from row to row, such as ItemButton,
  // where Press would search the whole scene. The first match is pressed and ends the search.
  void PressIn(engine::GameObject* parent, const std::string& name) {
    for (auto* button : parent->GetComponentsInChildren<engine::Button>(true))
      if (button->gameObject().name() == name) return button->onClick.Invoke();
    ADD_FAILURE() << "no button " << name;
  }
  void Press(const std::string& name) {
    auto* button = Named<engine::Button>(name);
    ASSERT_NE(button, nullptr) << name;
    button->onClick.Invoke();
  }
  void OpenGirlScreen(int tileIndex = 0) {
    if (tileIndex > 0) {
      Named<HomeScreenView>("HomeScreen")->OnClickLayoutElement(tileIndex);
      // The condition never holds, so Run spends the full two seconds and the carousel can settle
      // on the tile before play is pressed.
      Run([] { return false; }, 2);
    }
    Press("HomePlayButton");
    ASSERT_TRUE(Run([&] { return Root()->CurrentControllerType() == Type::GirlScreen && !Root()->IsBusy(); }))
        << "the girl screen never opened";
  }
  // Compares the first 12 bytes, so texts that differ later still match; in Cyrillic that is about
  // six letters. Any popup kind other than info is read from the dialog's text.
  bool PopupSays(const std::string& key) {
    const std::string expected = Scene().TryResolve<LocalizationService>()->GetLocalizedText(key);
    engine::Text* text = Popups()->ShownKind() == kInfo
                             ? static_cast<engine::Text*>(Popups()->popupInfoMessageText.Get())
                             : static_cast<engine::Text*>(Popups()->popupDialogMessageText.Get());
    return text && text->text().substr(0, 12) == expected.substr(0, 12);
  }
  bool WindowOpen() { return Model() && Model()->IsCollectionVisible() && Model()->IsInteractable(); }
  std::string State() {
    return "visible " + std::to_string(Model()->IsCollectionVisible()) + " interactable " +
           std::to_string(Model()->IsInteractable()) + " area " +
           std::to_string(static_cast<int>(Model()->SelectedGirlArea())) + " popup " +
           std::string(EnumName(Popups()->ShownKind()));
  }
  // Buys the collection of the open girl screen's episode through both popups.
  void BuyCollection() {
    // The dialog must be up right after the press, as it is asserted without a wait. The buy popup
    // gets two seconds and the purchase result ten. The last OK dismisses the success notice, so
    // the caller can press on.
    Press("CollectionButton");
    ASSERT_EQ(Popups()->ShownKind(), kDialog)
        << (Popups()->popupInfoMessageText ? Popups()->popupInfoMessageText->text() : "");
    EXPECT_TRUE(PopupSays("collectionPriceInfo"));
    Popups()->PopupDialogOkButtonHandler();
    ASSERT_TRUE(Run([&] { return Popups()->ShownKind() == kBuy; }, 2));
    Popups()->PopupFastBuyOkButtonHandler();
    ASSERT_TRUE(Run([&] { return Popups()->ShownKind() == kInfo; }, 10));
    EXPECT_TRUE(PopupSays("purchaseSuccess"));
    Popups()->PopupInfoOkButtonHandler();
  }
};

}  // namespace tickle::testing
