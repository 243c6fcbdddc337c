/*
 * Shows popups through the manager, presses their buttons and compares the texts, the visibility
 * and the order of what follows. Analytics, sounds and popup actions all write to one log, so a
 * single comparison proves both which of them ran and in what order. A press is logged, the popup
 * hides, and only then does its action run, which leaves an action free to open another popup. A
 * newer popup cancels a displaced dialog, while information and choice popups wait and return
 * after an answer or a close. Build must come first, as it creates the manager and connects the
 * log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "tests/support/ScreenCheck.h"
#include "tests/ui/support/InputRig.h"
#include "tests/ui/support/LocalizationRig.h"
#include "ui/popups/PopupBuilder.h"
#include "ui/popups/PopupTest.h"

namespace tickle {
namespace {

// Writes button names into a log owned by the fixture. It keeps only a pointer, so that log must
// outlive it.
struct RecordingAnalytics : IButtonAnalyticsLogger {
  std::vector<std::string>* log;
  explicit RecordingAnalytics(std::vector<std::string>* l) : log(l) {}
  void LogButton(const std::string& name) override { log->push_back("analytics:" + name); }
};

class PopupManagerTest : public testing::LocalizationRigFixture {
 protected:
  // The scene name chooses which localization tables are loaded. With gameChain set, a gesture
  // recogniser joins the input installers, so a test can see whether a tap got through to the
  // game.
  void Build(bool gameChain = false, const std::string& scene = "LoginScene") {
    BuildLocalized(scene, [this, gameChain](engine::Scene& s) {
      auto canvas = BuildSceneCanvas(s);
      s.CreateObject("InputInstallers").AddComponent<InputSystemInstaller>();
      if (gameChain) {
        auto& rec = s.CreateObject("GameInstallers").AddComponent<testing::RecogniserInstaller>();
        // The recogniser reports straight into the fixture's vector.
        rec.reports = &gestures;
      }
      popup = BuildPopupCanvas(s, canvas);
      // Bound while the scene is being built, so that the popup buttons report to the recorder.
      s.Container().Bind<IButtonAnalyticsLogger>().FromInstance(&analytics).AsSingle();
    });
    Tick();  // the touch areas register
    manager = Resolve<PopupManager>();
    // The container must hand out the same manager that the canvas builder made, or the tests
    // would drive one and inspect another.
    ASSERT_EQ(manager, popup.manager);
    // Sounds are noted by name from the signal's first argument. An argument that is not a string
    // is skipped.
    Signal("PlaySound")->AddEventHandler(CustomDelegate([this](const SignalArgs& a) {
      if (auto* k = a.Get<std::string>(0)) log.push_back("sound:" + *k);
    }));
    Signal("SceneModulesLoaded")->Invoke();
  }
  // Records the action's run and whether the popup was hidden when it ran.
  PopupAction Action(std::string name) {
    // The alpha is read when the action runs, not when it is made, so the suffix tells whether
    // hiding came before the answer. The name is copied because the action outlives this call.
    return [this, name] {
      log.push_back(name + (popup.canvas.canvas && Container()->alpha() == 0 ? "(hidden)" : "(shown)"));
    };
  }
  engine::CanvasGroup* Container() { return manager->popupContainer.Get(); }
  std::string BuyText() { return manager->popupBuyText->text(); }
  float WindowScale() { return manager->windowRectTransform->localScale().x; }
  // Invokes the click handlers directly, past touches and raycasts. Buttons of a hidden popup or
  // an inactive object can therefore be pressed too, which several tests rely on.
  void Press(engine::Button* b) { b->onClick.Invoke(); }

  std::vector<std::string> log;
  std::vector<TickleAction> gestures;
  RecordingAnalytics analytics{&log};
  PopupObjects popup;
  PopupManager* manager = nullptr;
};

TEST_F(PopupManagerTest, InfoShowsItsMessageAndOkAnswersAfterHiding) {
  Build();
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs = LocalizedMessage("blockPurchaseItemDuePrevious", {"Finger"});
  info.OnSubmit = Action("submit");
  manager->ShowPopupInfo(info);
  EXPECT_EQ(manager->ShownKind(), PopupKind::Info);
  EXPECT_EQ(Container()->alpha(), 1);
  EXPECT_EQ(manager->infoPreset->alpha(), 1);
  EXPECT_EQ(manager->dialogPreset->alpha(), 0);
  EXPECT_TRUE(manager->graphicRaycaster->enabled());
  // Item names are not in the login scene's tables: the argument keys pass through.
  EXPECT_EQ(manager->popupInfoMessageText->text(), "Buy the Finger first.");
  // One press leaves three entries: analytics, then sound, then the action with the window already
  // hidden.
  Press(popup.infoOk);
  EXPECT_EQ(log, (std::vector<std::string>{"analytics:PopupOKButton", "sound:DefaultClickSound",
                                           "submit(hidden)"}));
  EXPECT_FALSE(manager->IsShown());
  EXPECT_FALSE(manager->graphicRaycaster->enabled());
  Press(popup.infoOk);  // nothing pending: nothing runs
  // Three entries from the first press and two from the second: a late press is still logged and
  // heard, but no action is left to run.
  EXPECT_EQ(log.size(), 5u);
}

TEST_F(PopupManagerTest, DialogButtonsLogYesAndNoAndTheScaleStaysWithDialogs) {
  Build();
  PopupDialogConfig dialog;
  dialog.LocalizedMessageArgs = LocalizedMessage("logOutPrompt");
  dialog.OnSubmit = Action("yes");
  dialog.OnCancel = Action("no");
  // The scale belongs to this request and is applied to the whole window, which the other popup
  // kinds share.
  dialog.Scale = 1.5f;
  manager->ShowPopupDialog(dialog);
  EXPECT_EQ(manager->popupDialogMessageText->text(), "Do you really want to log out?");
  EXPECT_EQ(WindowScale(), 1.5f);
  Press(popup.dialogOk);
  manager->ShowPopupDialog(dialog);
  Press(popup.dialogCancel);
  EXPECT_EQ(log,
            (std::vector<std::string>{"analytics:PopupYESButton", "sound:DefaultClickSound", "yes(hidden)",
                                      "analytics:PopupNOButton", "sound:DefaultClickSound", "no(hidden)"}));
  // An information popup after a scaled dialog is shown at its own size.
  manager->ShowPopupInfo({});
  EXPECT_EQ(WindowScale(), 1);
  // A config with no message falls back to a general error text.
  EXPECT_EQ(manager->popupInfoMessageText->text(), "Oops! Something went wrong.");
}

TEST_F(PopupManagerTest, BuyConfirmationPricesTheItemInItsCurrency) {
  Build();
  PopupBuyConfig buy;
  buy.ItemNameLocalizedKey = "Feather";
  buy.Price = "150";
  buy.CurrencyNameKey = "SC";
  manager->ShowPopupBuy(buy);
  EXPECT_EQ(manager->ShownKind(), PopupKind::Buy);
  // With no item colour the name stands without a tag. SC supplies both the price colour and
  // sprite 1.
  EXPECT_EQ(BuyText(), "Buy Feather for <color=#EC9F39><b>150</b></color> <sprite=1>?");
  EXPECT_EQ(manager->popupBuyText->font()->name(), "Inter-Medium");

  buy.isQuestion = true;
  buy.ItemColor = "#FFFFFF";
  buy.CurrencyNameKey = "HC";
  manager->ShowPopupBuy(buy);
  // The item colour wraps only the name. The text still ends in one question mark with isQuestion
  // set.
  EXPECT_EQ(BuyText(),
            "Buy <color=#FFFFFF>Feather</color> for <color=#0F9BE0><b>150</b></color> <sprite=2>?");

  buy.CurrencyNameKey = "";
  buy.isQuestion = false;
  manager->ShowPopupBuy(buy);
  // With the fallback currency the price is black and no sprite tag follows, so the question mark
  // stands directly after the price.
  EXPECT_EQ(BuyText(), "Buy <color=#FFFFFF>Feather</color> for <color=#000000><b>150</b></color>?");

  // A custom message replaces the whole sentence, so the item and price still in the config do not
  // appear, and isQuestion adds no second mark.
  buy.CustomLocalizedMessage = LocalizedMessage("logOutPrompt");  // already a question
  buy.isQuestion = true;
  manager->ShowPopupBuy(buy);
  EXPECT_EQ(BuyText(), "Do you really want to log out?");
}

// A buy question reads as one sentence in either language: the thing bought by its name, its
// count in the word's form, one space between words, a question mark at its end, and counts never
// looked up as keys; a shortage question's button says where it leads.
TEST_F(PopupManagerTest, BuyQuestionsReadAsOneSentenceInBothLanguages) {
  // Uses the menu scene, because the login scene's tables have no item names and would pass the
  // keys through.
  Build(false, "MenuScene");
  struct Case {
    const char* language;
    PopupBuyConfig buy;
    const char* shown;  // tags removed
    const char* button;
  };
  auto buy = [](const char* key, std::vector<std::string> args, const char* price, const char* currency,
                bool question) {
    // Fields not listed here keep their defaults, so these cases have no item colour and no custom
    // message.
    PopupBuyConfig c;
    c.ItemNameLocalizedKey = key;
    c.ItemNameArguments = std::move(args);
    c.Price = price;
    c.CurrencyNameKey = currency;
    c.isQuestion = question;
    return c;
  };
  PopupBuyConfig shortage;
  // The arguments are the currency's key and its sprite number, the same pair that HC gives in the
  // not-enough-currency dialog.
  shortage.CustomLocalizedMessage = LocalizedMessage("BuyCurrencyMessageTemplate", {"HC", "2"});
  // A space before a final mark is where the currency sprite stands, as in "100 ?". The Feather
  // case has no sprite and so no gap: "150?".
  const Case cases[] = {
      {"EN", buy("coinsCount", {"1000"}, "100", "HC", true), "Buy 1000 coins for 100 ?", "Buy"},
      {"RU", buy("coinsCount", {"1000"}, "100", "HC", true), "Купить «1000 монет» за 100 ?", "Купить"},
      {"RU", buy("coinsCount", {"1"}, "10", "HC", true), "Купить «1 монета» за 10 ?", "Купить"},
      {"EN", buy("media", {}, "200", "SC", false), "Buy photo or video for 200 ?", "Buy"},
      {"RU", buy("media", {}, "200", "SC", false), "Купить «фото или видео» за 200 ?", "Купить"},
      {"EN", buy("Feather", {}, "150", "", true), "Buy Feather for 150?", "Buy"},
      {"EN", shortage, "Not enough crystals . Would you like to get more in the shop?", "To the shop"},
      {"RU", shortage, "Недостаточно кристаллов . Хотите пополнить запас в магазине?", "В магазин"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.shown);
    // The language is set before the popup is shown, so its texts are built in that language.
    service->SetCurrentLanguageAbbriviature(c.language);
    manager->ShowPopupBuy(c.buy);
    // As a player reads it, its lines joined: tags out, a sprite leaves no letter.
    engine::testing::ScreenCheck screen;
    screen.Render();
    std::string message, button;
    for (const auto& g : screen.record().graphics) {
      // Texts that were not drawn are skipped, so the presets of other popup kinds cannot supply
      // the message or the caption.
      if (g.kind != engine::DrawnGraphic::Kind::Text || !g.drawn) continue;
      if (g.path.ends_with("BuyPreset/Message")) message = g.shown;
      if (g.path.ends_with("BuyButton/Caption")) button = g.shown;
    }
    // A line broken at a space keeps that space at its end.
    for (auto at = message.find('\n'); at != std::string::npos; at = message.find('\n')) {
      // Joins lines without doubling or losing a space: "for \n100" drops the break and "for\n100"
      // turns it into a space, and both read "for 100". Each pass removes one break, so the loop
      // ends.
      if (at > 0 && message[at - 1] == ' ')
        message.erase(at, 1);
      else
        message[at] = ' ';
    }
    EXPECT_EQ(message, c.shown);
    EXPECT_EQ(button, c.button);
    // Hiding drops the request, so the next case starts with nothing displaced or waiting.
    manager->HidePopup();
  }
  // A count looked up as a key would leave this message in the log.
  EXPECT_EQ(Logged("does not contains 'key' 1000"), 0);
  // The line break ends the key, so a message about a longer key such as 1000 does not match.
  EXPECT_EQ(Logged("does not contains 'key' 1\n"), 0);
}

TEST_F(PopupManagerTest, BuyButtonsAndTheCloseButtonAnswerOnce) {
  Build();
  PopupBuyConfig buy;
  buy.OnSubmit = Action("bought");
  buy.OnCancel = Action("cancelled");
  manager->ShowPopupBuy(buy);
  EXPECT_TRUE(popup.close->gameObject().activeSelf());
  // On a buy popup the close button counts as a refusal: it logs the NO button and runs OnCancel.
  Press(popup.close);
  EXPECT_EQ(log, (std::vector<std::string>{"analytics:PopupNOButton", "sound:DefaultClickSound",
                                           "cancelled(hidden)"}));
  log.clear();
  manager->ShowPopupBuy(buy);
  Press(popup.buyOk);
  // The buy confirmation is logged as OK, where a dialog's confirmation is logged as YES.
  EXPECT_EQ(log, (std::vector<std::string>{"analytics:PopupOKButton", "sound:DefaultClickSound",
                                           "bought(hidden)"}));
}

TEST_F(PopupManagerTest, ChoiceShowsItsOwnCaptionsAndLogsNothing) {
  Build();
  PopupChoiceConfig choice;
  choice.LocalizedMessageArgs = LocalizedMessage("loginWithDeviceIdPrompt");
  choice.LocalizedLeftButtonTextArgs = LocalizedMessage("enterViaGoogle");
  choice.LocalizedRightButtonTextArgs = LocalizedMessage("enterAsGuest");
  choice.OnLeft = Action("google");
  choice.OnRight = Action("guest");
  choice.Scale = 1.5f;
  manager->ShowPopupChoice(choice);
  EXPECT_EQ(manager->popupLeftText->text(), "Sign in with Google");
  EXPECT_EQ(manager->popupRightText->text(), "Play as guest");
  EXPECT_EQ(WindowScale(), 1.5f);
  Press(popup.choiceRight);
  // The press leaves only the sound and the action, with no analytics entry.
  EXPECT_EQ(log, (std::vector<std::string>{"sound:DefaultClickSound", "guest(hidden)"}));
  // The buttons stand left and right in the window.
  EXPECT_LT(popup.choiceLeft->rectTransform()->position().x,
            popup.choiceRight->rectTransform()->position().x);
  EXPECT_LT(popup.dialogCancel->rectTransform()->position().x, popup.dialogOk->rectTransform()->position().x);
  EXPECT_LT(popup.buyCancel->rectTransform()->position().x, popup.buyOk->rectTransform()->position().x);
}

TEST_F(PopupManagerTest, NotEnoughCurrencyIsADialogNamingTheCurrencyWithItsIcon) {
  Build();
  PopupNotEnoughCurrencyConfig config;
  config.ItemNameKey = "HC";
  config.OnSubmit = Action("shop");
  manager->ShowNotEnoughCurrencyPopup(config);
  // The shortage popup is shown as a dialog, so the dialog's buttons answer it and its text goes
  // to the dialog's message field.
  EXPECT_EQ(manager->ShownKind(), PopupKind::Dialog);
  EXPECT_EQ(manager->popupDialogMessageText->text(),
            "Not enough crystals <sprite=2>. Would you like to get more in the shop?");
  Press(popup.dialogOk);
  EXPECT_EQ(log.back(), "shop(hidden)");
}

TEST_F(PopupManagerTest, AnActionMayOpenTheNextPopup) {
  Build();
  PopupBuyConfig buy;
  // The action opens a popup while the first one's press is still being handled. This works
  // because hiding comes first; a hide after the action would close the new popup as well.
  buy.OnSubmit = [this] {
    PopupInfoConfig done;
    done.PopupLocalizedMessageArgs = LocalizedMessage("loginFailure");
    manager->ShowPopupInfo(done);
  };
  manager->ShowPopupBuy(buy);
  Press(popup.buyOk);
  EXPECT_EQ(manager->ShownKind(), PopupKind::Info);
  EXPECT_EQ(manager->popupInfoMessageText->text(), "Sign-in failed. Please try again.");
  EXPECT_EQ(Container()->alpha(), 1);
}

TEST_F(PopupManagerTest, ADisplacedRequestIsAlwaysAnswered) {
  Build();
  // A dialog displaced by a newer popup hears its cancel.
  PopupDialogConfig dialog;
  dialog.OnSubmit = Action("dialog-yes");
  dialog.OnCancel = Action("dialog-no");
  manager->ShowPopupDialog(dialog);
  PopupInfoConfig first;
  first.PopupLocalizedMessageArgs = LocalizedMessage("technicalWorks");
  first.OnSubmit = Action("first-ok");
  manager->ShowPopupInfo(first);
  // The cancel runs while the container is still visible, since the window passes straight from
  // one popup to the next, hence "(shown)" and not "(hidden)".
  EXPECT_EQ(log, std::vector<std::string>{"dialog-no(shown)"});
  // An information popup displaced by another one comes back once that one is answered.
  PopupInfoConfig second;
  second.PopupLocalizedMessageArgs = LocalizedMessage("loginFailure");
  second.OnSubmit = Action("second-ok");
  manager->ShowPopupInfo(second);
  // Only the first information popup waits. The dialog was answered with its cancel and is not
  // kept.
  EXPECT_EQ(manager->WaitingCount(), 1u);
  Press(popup.infoOk);
  EXPECT_EQ(manager->ShownKind(), PopupKind::Info);
  EXPECT_EQ(manager->popupInfoMessageText->text(),
            "The game is under maintenance. Please come back a little later.");
  Press(popup.infoOk);
  EXPECT_FALSE(manager->IsShown());
  // "second-ok" is marked hidden, so the answered popup's action runs before the waiting one
  // appears again.
  EXPECT_EQ(
      log, (std::vector<std::string>{"dialog-no(shown)", "analytics:PopupOKButton", "sound:DefaultClickSound",
                                     "second-ok(hidden)", "analytics:PopupOKButton",
                                     "sound:DefaultClickSound", "first-ok(hidden)"}));
}

TEST_F(PopupManagerTest, TheCloseButtonHidesAnInformationOrChoicePopupAndRunsNoAction) {
  Build();
  PopupInfoConfig info;
  info.OnSubmit = Action("info-ok");
  PopupChoiceConfig choice;
  choice.OnLeft = Action("left");
  choice.OnRight = Action("right");
  // The configs are captured by reference and stay alive for the whole loop, so each entry can
  // show its popup when its turn comes.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"info", [&] { manager->ShowPopupInfo(info); }},
      {"choice", [&] { manager->ShowPopupChoice(choice); }},
  };
  for (const auto& [name, show] : cases) {
    SCOPED_TRACE(name);
    log.clear();
    show();
    EXPECT_FALSE(popup.close->gameObject().activeSelf()) << "the popup's own buttons answer it";
    // The close button is inactive for these kinds, but the press calls its handler directly and
    // so tests what closing does.
    Press(popup.close);
    EXPECT_EQ(Container()->alpha(), 0);
    EXPECT_FALSE(manager->graphicRaycaster->enabled());
    EXPECT_FALSE(manager->IsShown());
    // Closing plays the click sound, but logs no button and runs neither popup's action.
    EXPECT_EQ(log, std::vector<std::string>{"sound:DefaultClickSound"});
    // The closed request is gone: its buttons answer nothing any more.
    Press(popup.infoOk);
    Press(popup.choiceLeft);
    // Entries written by Action carry a bracketed suffix, so counting "(" counts the actions that
    // ran and ignores the sounds and analytics of the late presses.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& l) { return l.find("(") != std::string::npos; }),
              0);
  }
}

TEST_F(PopupManagerTest, WaitingPopupsComeBackInTheOrderTheyWereDisplaced) {
  Build();
  std::vector<std::string> keys = {"technicalWorks", "loginFailure", "logOutPrompt"};
  // Each popup displaces the one before it, so technicalWorks and then loginFailure go to wait
  // while logOutPrompt stays on show.
  for (const auto& key : keys) {
    PopupInfoConfig info;
    info.PopupLocalizedMessageArgs = LocalizedMessage(key);
    info.OnSubmit = Action(key);
    manager->ShowPopupInfo(info);
  }
  EXPECT_EQ(manager->WaitingCount(), 2u);
  Press(popup.infoOk);  // the newest, shown last
  Press(popup.infoOk);
  Press(popup.infoOk);
  EXPECT_FALSE(manager->IsShown());
  // The newest popup is answered first, then the waiting ones from the oldest on: logOutPrompt,
  // technicalWorks, loginFailure.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "analytics:PopupOKButton", "sound:DefaultClickSound", "logOutPrompt(hidden)",
                     "analytics:PopupOKButton", "sound:DefaultClickSound", "technicalWorks(hidden)",
                     "analytics:PopupOKButton", "sound:DefaultClickSound", "loginFailure(hidden)"}));
  // Closing a popup frees the window for the next waiting one as well.
  manager->ShowPopupChoice({});
  PopupInfoConfig after;
  after.PopupLocalizedMessageArgs = LocalizedMessage("loginFailure");
  manager->ShowPopupInfo(after);
  Press(popup.close);
  // A displaced choice waits like an information popup. It has no cancel action to be answered
  // with.
  EXPECT_EQ(manager->ShownKind(), PopupKind::Choice);
}

TEST_F(PopupManagerTest, HidePopupAnswersNothingAndTheHiddenPopupNeverComesBack) {
  Build();
  PopupDialogConfig dialog;
  dialog.OnCancel = Action("no");
  manager->ShowPopupDialog(dialog);
  // Unlike the close button and the answers, HidePopup runs no action and brings back no waiting
  // popup.
  manager->HidePopup();
  EXPECT_EQ(Container()->alpha(), 0);
  EXPECT_FALSE(manager->IsShown());
  manager->ShowPopupInfo({});  // displaces nothing: the hidden dialog is not cancelled now either
  EXPECT_TRUE(log.empty());

  PopupInfoConfig hidden;
  hidden.OnSubmit = Action("hidden-ok");
  manager->ShowPopupInfo(hidden);  // the empty info waits behind it
  manager->HidePopup();
  EXPECT_EQ(Container()->alpha(), 0) << "nothing shows until another popup is answered";
  EXPECT_EQ(manager->WaitingCount(), 1u) << "a displaced request is not lost";
  PopupInfoConfig next;
  next.OnSubmit = Action("next-ok");
  // The window counts as free after HidePopup, so this popup displaces nothing and the waiting
  // count stays at 1.
  manager->ShowPopupInfo(next);
  EXPECT_EQ(manager->WaitingCount(), 1u) << "the hidden request does not wait to return";
  Press(popup.infoOk);
  EXPECT_EQ(manager->ShownKind(), PopupKind::Info);
  // The default text identifies the empty info shown before the hidden one.
  EXPECT_EQ(manager->popupInfoMessageText->text(), "Oops! Something went wrong.");
  Press(popup.infoOk);
  EXPECT_FALSE(manager->IsShown());
  // The hidden request's action never ran, neither when it was hidden nor after the later answers.
  EXPECT_EQ(std::count(log.begin(), log.end(), "hidden-ok(hidden)"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "next-ok(hidden)"), 1);
}

TEST_F(PopupManagerTest, AShownPopupKeepsTouchesFromTheGameAndItsButtonsTakeClicks) {
  Build(true);
  PopupInfoConfig info;
  info.OnSubmit = Action("ok");
  // Without a popup a tap is a gesture.
  engine::Input::PointerDown(0, {300, 300});
  Tick();
  engine::Input::PointerUp(0, {300, 300});
  TickFrames(3);
  // This tap sets the base count: the recogniser works, so an unchanged count later means that the
  // popup stopped the touch.
  EXPECT_EQ(gestures.size(), 1u);
  manager->ShowPopupInfo(info);
  Tick();
  // The OK button's centre on a 1920 x 1080 screen.
  engine::Input::PointerDown(0, {960, 345});
  Tick();
  engine::Input::PointerUp(0, {960, 345});
  TickFrames(3);
  // The count is still 1 and the log ends with the action, so the same tap was kept from the game
  // and delivered to the button.
  EXPECT_EQ(gestures.size(), 1u);
  EXPECT_EQ(log.back(), "ok(hidden)");
}

TEST_F(PopupManagerTest, AManagerWithoutItsLayoutsSaysWhichIsMissing) {
  Build();
  PopupManager* bare = nullptr;
  auto& g = ActiveScene().CreateObject("Bare");
  // Added without the popup builder, so none of its layout references are set.
  bare = &g.AddComponent<PopupManager>();
  Tick();
  // The message names the first missing layout, and it is logged once.
  EXPECT_EQ(Logged("Err|PopupManager: Start failed, cuz 'infoPreset' is null!"), 1);
  bare->ShowPopupInfo({});  // no layouts: nothing to show, nothing breaks
  // The request is accepted and counted as shown even with no layout to draw it.
  EXPECT_TRUE(bare->IsShown());
}

TEST_F(PopupManagerTest, TheDiagnosticComponentChainsThreeBuyConfirmations) {
  Build();
  auto& g = ActiveScene().CreateObject("PopupTest");
  auto& test = g.AddComponent<PopupTest>();
  // The object is made after the scene was set up, so its dependencies are injected by hand before
  // ShowFastBuy needs the manager.
  ActiveScene().Container().InjectGameObject(g);
  test.ShowFastBuy();
  EXPECT_EQ(BuyText(), "Buy Feather for <color=#0F9BE0><b>10000</b></color> <sprite=2>?");
  Press(popup.buyOk);
  // Confirming the first purchase opens the second from within its action, now with a price of
  // 1000 in SC.
  EXPECT_EQ(BuyText(), "Buy Feather for <color=#EC9F39><b>1000</b></color> <sprite=1>?");
  Press(popup.buyOk);
  EXPECT_TRUE(manager->IsShown());
  // The final handler waits for the third confirmation; two answers are not enough to reach it.
  EXPECT_FALSE(ConsoleContains("Popup handler called"));
  Press(popup.buyOk);
  EXPECT_FALSE(manager->IsShown());
  EXPECT_TRUE(ConsoleContains("Popup handler called"));
}

TEST(PopupCurrencyViewDataTest, KnownCurrenciesAndTheFallback) {
  auto eg = PopupCurrencyViewDataConfig::GetPopupCurrencyViewDataByCurrencyCode("EG");
  EXPECT_EQ(eg.SpriteId, 0);
  EXPECT_EQ(eg.Color, "#CF1F21");
  EXPECT_EQ(PopupCurrencyViewDataConfig::GetPopupCurrencyViewDataByCurrencyCode("SC").SpriteId, 1);
  EXPECT_EQ(PopupCurrencyViewDataConfig::GetPopupCurrencyViewDataByCurrencyCode("HC").Color, "#0F9BE0");
  // An unknown code gets black and sprite 0. EG uses sprite 0 too, so the colour is what tells the
  // two apart.
  auto other = PopupCurrencyViewDataConfig::GetPopupCurrencyViewDataByCurrencyCode("XX");
  EXPECT_EQ(other.SpriteId, 0);
  EXPECT_EQ(other.Color, "#000000");
}

}  // namespace
}  // namespace tickle
