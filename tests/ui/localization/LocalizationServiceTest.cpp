/*
 * Runs the localization service inside built scenes and checks the whole path from a scene's table
 * list to the text and font a component shows. Building a scene loads its tables and fires
 * LocalizationLoaded; registered texts then render their signature, and a language switch or a
 * run-time table makes them render again. The chosen language lives in PlayerPrefs and is read
 * when the service is constructed, so a test that needs a certain start sets it before building.
 * Log lines are part of the contract: failures are reported there while the service goes on
 * answering, in the last resort with the key itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "tests/support/ScreenCheck.h"
#include "tests/support/TempDir.h"
#include "tests/ui/support/LocalizationRig.h"

namespace tickle {
namespace {

class LocalizationServiceTest : public testing::LocalizationRigFixture {};

// Stands in for the part that passes the player's language on; the count shows whether a switch
// really took place.
struct RecordingSetter : IUserLanguageSetter {
  int calls = 0;
  void UpdatePlayfabUserPreferredLanguage() override { ++calls; }
};

TEST_F(LocalizationServiceTest, LoadsTheScenesTablesAndAnswersInBothLanguagesWithASwitch) {
  RecordingSetter setter;
  BuildLocalized("LoginScene", [&](engine::Scene& s) {
    s.Container().Bind<IUserLanguageSetter>().FromInstance(&setter).AsSingle();
  });
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(Signal("LocalizationLoaded")->WasCalledOnce());
  // The scene has no texts of its own to wait for, so loaded tables alone complete the progress.
  EXPECT_EQ(service->GetLoadProgress(), 1);
  EXPECT_EQ(service->CurrentLanguageAbbriviature(), "EN");
  EXPECT_EQ(service->GetLocalizedText("enterAsGuest"), "Play as guest");
  EXPECT_EQ(service->GetLocalizedText("ServerResultErrorKey"),
            "Could not reach the game server. Please try again later.");

  service->SetCurrentLanguageAbbriviature("RU");
  EXPECT_EQ(service->CurrentLanguage(), Language::Russian);
  EXPECT_EQ(service->GetCurrentLanguageAbbriviatureIso639(), "ru");
  // The language is stored as its enum number: Russian is 1 and English 0. The -1 default would
  // show that nothing was stored.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Language", -1), 1);
  EXPECT_EQ(setter.calls, 1);
  EXPECT_EQ(service->GetLocalizedText("enterAsGuest"), "Играть как гость");

  // The current language again, or an unknown one: nothing happens.
  service->SetCurrentLanguageAbbriviature("RU");
  service->SetCurrentLanguageAbbriviature("DE");
  EXPECT_EQ(setter.calls, 1);
  EXPECT_EQ(service->CurrentLanguageAbbriviature(), "RU");
  EXPECT_EQ(Logged("Err|LocalizationService: LanguageChangeHandler failed, cuz 'languageAbbriviatures' does "
                   "not contains DE"),
            1);
}

TEST_F(LocalizationServiceTest, TheStoredLanguageIsUsedAndAMissingKeyShowsItself) {
  // Has to be stored before the scene is built, because the service picks its language in its
  // constructor.
  engine::PlayerPrefs::SetInt("Language", 1);
  BuildLocalized("MenuScene");
  EXPECT_EQ(service->CurrentLanguage(), Language::Russian);
  EXPECT_EQ(service->GetLocalizedText("Feather"), "Перо");
  EXPECT_EQ(service->GetLocalizedText("noSuchKey"), "noSuchKey");
  EXPECT_EQ(Logged("Warn|LocalizationService: GetLocalizedText failed, cuz 'languageDictionary' does not "
                   "contains 'key' noSuchKey"),
            1);
}

TEST_F(LocalizationServiceTest, TheSystemLanguageChoosesOnTheFirstRunAndOthersFallBackToEnglish) {
  engine::Settings::Get().Set(engine::setting::kSystemLanguage, "Russian");
  {
    // The constructor alone makes the choice, so neither a scene nor tables are needed here.
    LocalizationService s;
    EXPECT_EQ(s.CurrentLanguage(), Language::Russian);
  }
  // The first service has already stored Russian. Without this delete the second one would take
  // the stored value and never look at the system language.
  engine::PlayerPrefs::DeleteKey("Language");
  engine::Settings::Get().Set(engine::setting::kSystemLanguage, "Unknown");
  LocalizationService s;
  EXPECT_EQ(s.CurrentLanguage(), Language::English);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Language", -1), 0);  // stored at construction
}

TEST_F(LocalizationServiceTest, EachSceneLoadsItsOwnTablesThenTheSharedOnes) {
  BuildLocalized("TickleGameTutorialScene");
  auto* loader = Resolve<LocalizationCSVLoader>();
  // Its tutorial table, the pause window's and the eleven shared ones.
  EXPECT_EQ(loader->HeldTablesCount(), 13);
  EXPECT_EQ(loader->GetLoadProgress(), 1);
  BuildLocalized("ExploreGameTutorialScene");
  // Asked for anew, since the pointer above came from the previous scene. This scene holds one
  // table more, 14 against 13.
  EXPECT_EQ(Resolve<LocalizationCSVLoader>()->HeldTablesCount(), 14);
}

TEST_F(LocalizationServiceTest, ASceneWithoutATableListLoadsNothingAndAnswersKeys) {
  BuildLocalized("UnlistedScene");
  EXPECT_EQ(
      Logged("Err|LocalizationService: Can't load TextAssets, cuz 'sceneName' UnlistedScene is invalid!"), 1);
  EXPECT_FALSE(Signal("LocalizationLoaded")->WasCalledOnce());
  EXPECT_EQ(service->GetLocalizedText("enterAsGuest"), "enterAsGuest");
  EXPECT_EQ(Logged("GetLocalizedText failed, cuz LocalizationService is not ready yet!"), 1);
  // The tables count as not loaded, but no text is waiting, which gives one half. With a waiting
  // text the same scene gives 0, as ProgressOfTheServiceWaitsForItsTexts shows.
  EXPECT_EQ(service->GetLoadProgress(), 0.5f);
}

TEST_F(LocalizationServiceTest, OnlyTableTextsAreFormatted) {
  // In the first lookup {0} takes the text of the key SC, "coins", while {1} takes the 1 as it
  // stands, which ends up as the sprite's number.
  BuildLocalized("LoginScene");
  // A table text with argument keys.
  EXPECT_EQ(service->GetLocalizedText(LocalizedMessage("BuyCurrencyMessageTemplate", {"SC", "1"})),
            "Not enough coins <sprite=1>. Would you like to get more in the shop?");
  // A server key or an error text with braces is shown as it stands.
  EXPECT_EQ(service->GetLocalizedText(LocalizedMessage("Server error {0} at {")), "Server error {0} at {");
  // Braces in JSON are no valid placeholders, and an argument is even supplied. Because the text
  // comes from no table, formatting is not tried at all.
  EXPECT_EQ(service->GetLocalizedText(LocalizedMessage("{\"code\":301}", {"x"})), "{\"code\":301}");
  // A message without arguments keeps its text.
  EXPECT_EQ(service->GetLocalizedText(LocalizedMessage("loginFailure")), "Sign-in failed. Please try again.");
  // A table text that cannot take its arguments comes back unformatted.
  EXPECT_EQ(service->GetLocalizedText(LocalizedMessage("BuyCurrencyMessageTemplate")),
            "Not enough {0} <sprite={1}>. Would you like to get more in the shop?");
  // The single report belongs to the template without arguments; the server texts with braces
  // above add none.
  EXPECT_EQ(Logged("BuyCurrencyMessageTemplate can't be formatted"), 1);
}

// Counts read as a player of each language expects: the word after the number takes its form,
// and a number is never looked up as a key.
TEST_F(LocalizationServiceTest, CountsTakeTheFormTheirNumberAsksForInEachLanguage) {
  BuildLocalized("MenuScene");
  // A "...Count" key gives number and word, "coins" and "crystals" the word alone. Russian goes by
  // the number's end: 21 ends in 1 and takes the singular монета, 2 takes кристалла, 5 and 100
  // take the third form. A space between digits does not break the number: "1 000" is read as a
  // thousand and gives монет.
  const struct {
    const char* key;
    const char* count;
    const char* english;
    const char* russian;
  } cases[] = {
      {"coinsCount", "1", "1 coin", "1 монета"},
      {"coinsCount", "3", "3 coins", "3 монеты"},
      {"coinsCount", "1000", "1000 coins", "1000 монет"},
      {"coins", "1 000", "coins", "монет"},
      {"coins", "21", "coins", "монета"},
      {"crystals", "100", "crystals", "кристаллов"},
      {"crystals", "1 500", "crystals", "кристаллов"},
      {"crystals", "2", "crystals", "кристалла"},
      {"HardCurrencyRewardTitle", "5", "5 crystals", "5 кристаллов"},
      {"SoftCurrencyRewardTitle", "1", "1 coin", "1 монета"},
      {"EnergyRewardTitle", "2", "2 energy", "2 энергии"},
  };
  // The language is a plain character pointer, so it is wrapped in std::string below to compare
  // its letters and not its address.
  for (const char* language : {"EN", "RU"}) {
    service->SetCurrentLanguageAbbriviature(language);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(language) + " " + c.key + " " + c.count);
      EXPECT_EQ(service->GetLocalizedText(LocalizedMessage(c.key, {c.count})),
                std::string(language) == "RU" ? c.russian : c.english);
    }
  }
  // The search matches part of a line, so this one check also covers the counts 100, 1000, 1 000
  // and 1 500.
  EXPECT_EQ(Logged("does not contains 'key' 1"), 0);
  EXPECT_EQ(Logged("can't be chosen"), 0);
}

// Adds two small tables in a temporary folder: one without a Russian column, whose enterAsGuest
// clashes with a key of the login scene, and one with both languages.
class LocalizationTablesTest : public testing::LocalizationRigFixture {
 protected:
  void SetUp() override {
    LocalizationRigFixture::SetUp();
    engine::testing::WriteFile(
        extra / "Localization" / "Test.xlsx - English only.csv",
        "\"Key\",\"English\"~\"onlyHere\",\"English only\"~\"enterAsGuest\",\"shadowed\"~");
    engine::testing::WriteFile(extra / "Localization" / "Test.xlsx - Both.csv",
                               "\"Key\",\"English\",\"Russian\"~\"lateKey\",\"Late\",\"Поздно\"~");
  }
  // Kept apart from SetUp so that a test can build its scene first and make the extra tables
  // reachable afterwards, just before asking for them.
  void AddRoot() { engine::Res().AddRoot(extra.path()); }
  engine::testing::TempDir extra;
};

TEST_F(LocalizationTablesTest, ATableWithoutTheLanguageIsSkippedAndTheOthersStay) {
  BuildLocalized("LoginScene");
  AddRoot();
  service->SetCurrentLanguageAbbriviature("RU");
  service->UpdateLocalization({"Test.xlsx - English only", "Test.xlsx - Both", "Test.xlsx - Missing"});
  // The missing table is the third name in the list, so the message counts from 1. It does not
  // stop the tables before it from being merged.
  EXPECT_EQ(Logged("LoadingTextsCoroutine failed, cuz 'localizationFilePaths' with index 3 is wrong!"), 1);
  EXPECT_EQ(service->GetLocalizedText("lateKey"), "Поздно");
  EXPECT_EQ(service->GetLocalizedText("enterAsGuest"), "Играть как гость");
  // The table was skipped for Russian, so its key is unknown and comes back as its own text.
  EXPECT_EQ(service->GetLocalizedText("onlyHere"), "onlyHere");
  EXPECT_GE(Logged("GetLocalizationDictionary failed, cuz language Russian not present!"), 1);
  // In English the same table counts, after the scene's own (first key wins).
  service->SetCurrentLanguageAbbriviature("EN");
  // No second UpdateLocalization is needed: the switch reads the held tables again, now including
  // the one that had no Russian. Its "shadowed" still loses to the scene's text for enterAsGuest.
  EXPECT_EQ(service->GetLocalizedText("onlyHere"), "English only");
  EXPECT_EQ(service->GetLocalizedText("enterAsGuest"), "Play as guest");
}

TEST_F(LocalizationTablesTest, RunTimeTablesFireTheSignalAgainOnceTheirKeysAreMerged) {
  BuildLocalized("UnlistedScene");
  auto& root = ActiveScene().CreateObject("Root");
  auto& late = AddText(root, "Late", "lateKey");
  // An object created after the scene was built is not injected with it, so this has to be done by
  // hand before the first tick starts the text.
  ActiveScene().Container().InjectGameObject(root);
  Tick();
  EXPECT_EQ(late.text(), "lateKey");
  AddRoot();
  int fires = 0;
  Signal("LocalizationLoaded")->AddEventHandler(CustomDelegate([&](const SignalArgs&) { ++fires; }));
  service->UpdateLocalization({"Test.xlsx - Both"});
  EXPECT_EQ(fires, 1);
  // The text renders from within the signal, with no tick in between, so the new keys must be in
  // the dictionary before the signal fires.
  EXPECT_EQ(late.text(), "Late");
}

class LocalizedTextTest : public testing::LocalizationRigFixture {};

// A signature is a list of keys split by "~", with an optional font style after "|". The values
// are joined by line breaks, and without a style the face is Medium.
TEST_F(LocalizedTextTest, TwoKeysInBoldOnTwoLinesAndOneKeyInMedium) {
  LocalizedText *two = nullptr, *one = nullptr;
  BuildLocalized("LoginScene", [&](engine::Scene& s) {
    auto& root = s.CreateObject("Root");
    two = &AddText(root, "Two", "enterAsGuest~enterViaGoogle|Bold");
    one = &AddText(root, "One", "loginFailure");
  });
  EXPECT_EQ(two->text(), "Play as guest\nSign in with Google");
  ASSERT_NE(two->font(), nullptr);
  EXPECT_EQ(two->font()->name(), "Inter-Bold");
  EXPECT_EQ(one->font()->name(), "Inter-Medium");
  EXPECT_EQ(two->LocalizationProgress(), 1);
  // Components are counted, not keys: the two texts hold three keys between them.
  EXPECT_EQ(service->RegisteredTextsCount(), 2);
}

TEST_F(LocalizedTextTest, ALanguageSwitchReRendersEveryTextInactiveOnesToo) {
  LocalizedText* hidden = nullptr;
  LocalizedText* shown = nullptr;
  BuildLocalized("LoginScene", [&](engine::Scene& s) {
    auto& root = s.CreateObject("Root");
    shown = &AddText(root, "Shown", "enterAsGuest");
    // A style can also be given as a number; 3 is ExtraBold.
    hidden = &AddText(root, "Hidden", "loginFailure|3");
  });
  hidden->gameObject().SetActive(false);
  // The service reaches the texts through its own register, so an inactive one is rendered at
  // once, although no frame would update it.
  service->SetCurrentLanguageAbbriviature("RU");
  EXPECT_EQ(shown->text(), "Играть как гость");
  EXPECT_EQ(hidden->text(), "Не удалось войти. Попробуйте ещё раз.");
  EXPECT_EQ(hidden->font()->name(), "Inter-ExtraBold");
}

TEST_F(LocalizedTextTest, ATextStartedBeforeTheTablesRendersWhenTheSignalFires) {
  BuildLocalized("UnlistedScene");
  auto& root = ActiveScene().CreateObject("Root");
  auto& text = AddText(root, "Early", "EmptyMessage");
  ActiveScene().Container().InjectGameObject(root);  // made after the scene's injection
  Tick();
  EXPECT_EQ(text.text(), "EmptyMessage");  // not rendered: the tables are not loaded
  EXPECT_EQ(text.LocalizationProgress(), 0);
  // Tables arrive at run time: the signal fires and the text renders, and again at each fire.
  service->UpdateLocalization({"PopupMessages.xlsx - Common"});
  EXPECT_EQ(text.text(), "Oops! Something went wrong.");
  // A text set by hand is not kept: the next signal renders from the stored keys and overwrites
  // it.
  text.SetText("changed by hand");
  Signal("LocalizationLoaded")->Invoke();
  EXPECT_EQ(text.text(), "Oops! Something went wrong.");
}

TEST_F(LocalizedTextTest, ATextWaitingForItsTablesIsNotDrawn) {
  BuildLocalized("UnlistedScene");
  auto& root = ActiveScene().CreateObject("Canvas");
  root.AddComponent<engine::RectTransform>();
  root.AddComponent<engine::Canvas>();
  auto& text = AddText(root, "Early", "EmptyMessage|Bold");
  // A real size rules out that the text stays off the screen just for having no area.
  text.GetComponent<engine::RectTransform>()->SetSizeDelta({900, 100});
  ActiveScene().Container().InjectGameObject(root);
  Tick();
  engine::testing::ScreenCheck screen;
  screen.Render();
  EXPECT_EQ(screen.Text("EmptyMessage"), nullptr) << "the raw key reached the screen";
  // One graphic is recorded and marked as skipped, so the text was reached and held back, not
  // merely absent from the canvas.
  ASSERT_EQ(screen.record().graphics.size(), 1u);
  EXPECT_EQ(screen.record().graphics[0].skipped, "waiting");
  service->UpdateLocalization({"PopupMessages.xlsx - Common"});
  screen.Render();
  EXPECT_NE(screen.Text("Oops! Something went wrong."), nullptr) << screen.Describe();
}

// Unlike the case above, the tables are loaded here; what is still to come is the text's own
// start, which the first tick runs.
TEST_F(LocalizedTextTest, ATextMadeAfterTheTablesIsNotDrawnBeforeItHasRenderedThem) {
  BuildLocalized("LoginScene");
  auto& root = ActiveScene().CreateObject("Canvas");
  root.AddComponent<engine::RectTransform>();
  root.AddComponent<engine::Canvas>();
  AddText(root, "Late", "enterAsGuest|Bold").GetComponent<engine::RectTransform>()->SetSizeDelta({900, 100});
  ActiveScene().Container().InjectGameObject(root);
  engine::testing::ScreenCheck screen;
  screen.Render();  // drawn before its first frame has started it
  EXPECT_EQ(screen.Text("enterAsGuest"), nullptr) << "the raw signature reached the screen";
  Tick();
  screen.Render();
  EXPECT_NE(screen.Text("Play as guest"), nullptr) << screen.Describe();
}

TEST_F(LocalizedTextTest, InsideALayoutGroupProgressWaitsForTheRebuild) {
  LocalizedText* text = nullptr;
  BuildLocalized("LoginScene", [&](engine::Scene& s) {
    auto& root = s.CreateObject("Canvas");
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>();
    auto& column = engine::CreateUIObject(root, "Column");
    column.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    text = &AddText(column.gameObject(), "Item", "enterAsGuest");
  });
  // The first render ran before the parent group was known.
  EXPECT_EQ(text->LocalizationProgress(), 1);
  // UpdateText renders at once, so the new value can be read before the next tick.
  text->UpdateText("enterViaGoogle");
  EXPECT_EQ(text->text(), "Sign in with Google");
  EXPECT_EQ(text->LocalizationProgress(), 1);  // stays 1 between renders
  Tick();
  EXPECT_EQ(text->LocalizationProgress(), 1);
}

TEST_F(LocalizedTextTest, NewSignaturesEmptySignaturesAndBadStyles) {
  LocalizedText* text = nullptr;
  BuildLocalized("LoginScene",
                 [&](engine::Scene& s) { text = &AddText(s.CreateObject("Root"), "T", "enterAsGuest"); });
  // An empty signature is refused with a warning, and the text keeps what it showed.
  text->UpdateText("");
  EXPECT_EQ(text->text(), "Play as guest");
  EXPECT_EQ(Logged("Warn|LocalizationService: UpdateText failed, cuz 'signature' is empty!"), 1);
  // An unknown style falls back to Regular, which differs from leaving the style out: that gives
  // Medium. The keys before the "|" are still used.
  text->UpdateText("loginFailure|Heavy");
  EXPECT_EQ(text->FontStyle(), CustomFontStyle::Regular);
  EXPECT_EQ(text->font()->name(), "Inter-Regular");
  EXPECT_EQ(
      Logged("Err|LocalizationService: Start failed, cuz can't convert 'fontStyleName' Heavy to FontStyle!"),
      1);
  // A text that is no key renders as itself.
  text->UpdateText("Coins: 120");
  EXPECT_EQ(text->text(), "Coins: 120");
}

TEST_F(LocalizedTextTest, ASignatureHandedOverBeforeStartSurvivesALanguageSwitch) {
  LocalizedText* text = nullptr;
  BuildLocalized("LoginScene", [&](engine::Scene& s) {
    text = &AddText(s.CreateObject("Root"), "Late", "loginFailure");
    // Switched off during the build so that Start does not run yet, while injection still takes
    // place.
    text->gameObject().SetActive(false);
  });
  text->UpdateText("enterAsGuest");
  EXPECT_EQ(text->text(), "Play as guest");
  text->gameObject().SetActive(true);
  Tick();  // Start runs now, after the rendering
  service->SetCurrentLanguageAbbriviature("RU");
  EXPECT_EQ(text->text(), "Играть как гость");
  // Start must not go back to the authored loginFailure: the keys handed over later are the ones a
  // switch renders.
  ASSERT_EQ(text->Keys().size(), 1u);
  EXPECT_EQ(text->Keys()[0], "enterAsGuest");
}

// An installer may hand a text its signature while the scene is still being built, before the
// text knows the service: nothing is missing yet, so nothing is an error, and the text renders in
// its face once it starts.
TEST_F(LocalizedTextTest, ASignatureHandedOverBeforeTheTextIsInjectedLogsNoErrorAndRendersOnStart) {
  LocalizedText* text = nullptr;
  BuildLocalized("LoginScene", [&](engine::Scene& s) {
    text = &AddText(s.CreateObject("Root"), "Early", "loginFailure");
    // The style has to be remembered along with the key, because the font can be fetched only once
    // the text knows the service.
    text->UpdateText("enterAsGuest|Bold");
  });
  Tick();
  EXPECT_EQ(Logged("UpdateFont failed"), 0);
  EXPECT_EQ(text->text(), "Play as guest");
  ASSERT_NE(text->font(), nullptr);
  EXPECT_EQ(text->font()->name(), "Inter-Bold");
}

// A text handed a signature with arguments keeps them: its count's word is chosen again in the
// other language.
TEST_F(LocalizedTextTest, ASignatureWithArgumentsIsFormattedAgainAfterALanguageSwitch) {
  LocalizedText* name = nullptr;
  BuildLocalized("MenuScene", [&](engine::Scene& s) { name = &AddText(s.CreateObject("Root"), "Name", "x"); });
  // The number is not shown, as "coins" holds the word alone, but it is stored for choosing the
  // word's form.
  name->UpdateText("coins|Bold", {"2"});
  EXPECT_EQ(name->text(), "coins");
  EXPECT_EQ(name->font()->name(), "Inter-Bold");
  service->SetCurrentLanguageAbbriviature("RU");
  // No new UpdateText was made after the switch, so the kept "2" chose this form; "5" below gives
  // another.
  EXPECT_EQ(name->text(), "монеты");
  name->UpdateText("coins|Bold", {"5"});
  EXPECT_EQ(name->text(), "монет");
  // A plain signature afterwards drops the arguments.
  name->UpdateText("Feather");
  EXPECT_EQ(name->text(), "Перо");
}

TEST_F(LocalizedTextTest, SubscribersMirrorTheLastValueAndTheBasicFont) {
  LocalizedTextMeshPro* rich = nullptr;
  engine::Text* mirror = nullptr;
  BuildLocalized("LoginScene", [&](engine::Scene& s) {
    auto& root = s.CreateObject("Root");
    rich = &AddText<LocalizedTextMeshPro>(root, "Rich", "enterAsGuest~enterViaGoogle|Black");
    // The mirror is a plain engine text with no keys of its own; it shows what the localized text
    // passes to it.
    mirror = &engine::CreateUIObject(root, "Mirror").gameObject().AddComponent<engine::Text>();
  });
  rich->AddSubscriber(mirror);
  // Without a signature the current one is rendered again, which brings the new subscriber up to
  // date. It receives the last value only, not the joined lines.
  rich->UpdateText();
  EXPECT_EQ(rich->text(), "Play as guest\nSign in with Google");
  EXPECT_EQ(mirror->text(), "Sign in with Google");
  EXPECT_EQ(mirror->font()->name(), "Inter-Black");
  EXPECT_EQ(rich->font()->name(), "Inter-Black");
  // Removed before the switch, so the mirror stays in English while the text it followed changes.
  rich->RemoveSubscriber(mirror);
  service->SetCurrentLanguageAbbriviature("RU");
  EXPECT_EQ(mirror->text(), "Sign in with Google");
}

TEST_F(LocalizedTextTest, ProgressOfTheServiceWaitsForItsTexts) {
  LocalizedText* text = nullptr;
  BuildLocalized("UnlistedScene",
                 [&](engine::Scene& s) { text = &AddText(s.CreateObject("Root"), "T", "x"); });
  EXPECT_EQ(service->GetLoadProgress(), 0);  // tables not loaded, text not rendered
  service->UpdateLocalization({"PopupMessages.xlsx - Common"});
  // The signal rendered the text without a tick. "x" is no key and shows as itself, yet it counts
  // as rendered.
  EXPECT_EQ(service->GetLoadProgress(), 1);
  (void)text;
}

TEST_F(LocalizedTextTest, FontsOfTheSameNameAreSharedAndBadTablesReportedOnce) {
  BuildLocalized("LoginScene");
  auto* fonts = Resolve<FontsLoader>();
  ASSERT_NE(fonts, nullptr);
  auto en = fonts->GetLocalizedBasicFont(CustomFontStyle::Bold, Language::English);
  auto ru = fonts->GetLocalizedBasicFont(CustomFontStyle::Bold, Language::Russian);
  ASSERT_NE(en, nullptr);
  // The pointers are compared: both languages name the same face, so they share one font object.
  EXPECT_EQ(en, ru);
  EXPECT_EQ(fonts->GetLocalizedAdvancedFont(CustomFontStyle::Regular, Language::Russian)->name(),
            "Inter-Regular");
  // 9 is a style with no font table. The lookup gives null and leaves two different messages, each
  // logged once.
  EXPECT_EQ(fonts->GetLocalizedBasicFont(static_cast<CustomFontStyle>(9), Language::English), nullptr);
  EXPECT_EQ(
      Logged("GetCurrentFont failed, cuz 'fontsLoader.LanguagesBasicFonts' does not contains FontStyle 9"),
      1);
  EXPECT_EQ(Logged("GetCurrentFont failed, cuz FontStyle 9 for BasicFonts does not exist!"), 1);
}

TEST_F(LocalizedTextTest, AFontTableWithABadLanguageNameKeepsTheEntriesBeforeIt) {
  engine::testing::TempDir root;
  engine::testing::WriteFile(
      root / "AssetsData/DictoinaryConfigFiles/TestBrokenFonts.txt",
      R"({"SoundsTitle": "x", "English": "Inter-Bold", "Klingon": "Inter-Black", "Russian": "Inter-Bold"})");
  // The configuration must name the broken file before the scene is built, since the installer
  // hands it to the loader.
  basic.rawLanguageBoldFonts.Init("TestBrokenFonts");
  BuildLocalized("LoginScene");
  // The file can be found only from here on, so this has to come before the first font lookup.
  engine::Res().AddRoot(root.path());
  auto* fonts = Resolve<FontsLoader>();
  // Entries are taken in file order: SoundsTitle does not stop the reading, English is stored, and
  // Klingon ends it. Russian stands after it and is never reached, although its own entry is
  // valid.
  EXPECT_NE(fonts->GetLocalizedBasicFont(CustomFontStyle::Bold, Language::English), nullptr);
  EXPECT_EQ(fonts->GetLocalizedBasicFont(CustomFontStyle::Bold, Language::Russian), nullptr);
  EXPECT_EQ(Logged("LoadLanguageFonts failed, cuz can't convert 'languageName' Klingon to Language!"), 1);
  EXPECT_EQ(Logged("does not contains Language Russian for FontStyle Bold!"), 1);
}

TEST_F(LocalizedTextTest, TheInstallerNeedsBothFontConfigurations) {
  // The installer is added bare, with neither font configuration set. It then binds no service at
  // all, instead of one that would fail later when a text asks for its font.
  LoadScene([](engine::Scene& s) { s.CreateObject("I").AddComponent<LocalizationServiceInstaller>(); },
            "LoginScene");
  EXPECT_EQ(Resolve<LocalizationService>(), nullptr);
  EXPECT_EQ(Logged("Err|LocalizationServiceInstaller: CheckDependencies 'languageBasicFonts' is null!"), 1);
}

}  // namespace
}  // namespace tickle
