// The girl scene's screens as the player meets them in the whole game: the areas, the item
// circle of an area, buying its next item and starting its games.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "delivery/transfers/Transfers.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Settings.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "girl_scene/animations/GirlSceneAnimationIds.h"
#include "girl_scene/layout/GirlSceneLayout.h"
#include "girl_scene/layout/GirlScreensLayout.h"
#include "girl_scene/screens/InventoryScreen.h"
#include "girl_scene/screens/TickleModesScreen.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "tests/girl_scene/screens/GirlSceneScript.h"
#include "ui/popups/PopupManager.h"
#include "ui/widgets/RadialLayoutGroup.h"

namespace tickle {
namespace {

using testing::GirlSceneScript;
using Type = GirlSceneScript::Type;
// Root of the item circle in the active scene's tree. ReadCircle appends "/ItemsContent" for the
// item buttons and "/InventoryForegroundCircleImage" for the ring, so a renamed object here makes
// each circle check fail together.
constexpr const char* kCircle = "Canvas/Workspace/GirlSceneInterface/InventoryScreen/CirclesParent";

// Returns -1 when the object or its Image is missing. No real alpha has that value, so a wrong
// path fails an expectation of 0 or 1 instead of passing as an invisible image.
float ImageAlpha(GirlSceneScript& s, const std::string& path) {
  auto* o = s.Find(path);
  auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
  return image ? image->color().a : -1.f;
}

// One reading of the item circle. `active`, `alphas` and `locks` run in parallel: index i is the
// same button in all three. The defaults (-1, empty lists) match no expected state, so a reading
// taken without a circle never looks like a valid one.
struct CircleState {
  std::vector<std::string> active;  // the active item buttons, in sibling order
  // 1 for an owned item, 0.5 for the one that can be bought next, 0.01 for those after it. A fresh
  // player on the armpits reads {1, 0.5, 0.01, 0.01}.
  std::vector<float> alphas;
  // True while the lock image is enabled. The next item to buy has no lock although it is not
  // owned yet, so with one item owned of four this reads {false, false, true, true}.
  std::vector<bool> locks;
  // The filled part of the ring, which is the share of the area's items owned: one of four gives
  // 0.25, two give 0.5.
  float ring = -1;
  float startAngle = -1;
  std::vector<std::string> texts;
  std::vector<std::string> problems;
};

// Reads the circle from the active scene, and returns the defaults when it is not there, so a
// waiting step can call this each frame and simply try again. Once ItemsContent exists, the rest
// is taken for granted: each active child needs an Image and a first child with an Image, and the
// ring and the RadialLayoutGroup must be present.
CircleState ReadCircle(GirlSceneScript& s) {
  CircleState c;
  auto* content = s.Find(std::string(kCircle) + "/ItemsContent");
  if (!content) return c;
  for (std::size_t i = 0; i < content->childCount(); ++i) {
    engine::GameObject* item = content->GetChild(i);
    // Inactive children are left out, so an index into the vectors counts active buttons and need
    // not equal the sibling index.
    if (!item->activeSelf()) continue;
    c.active.push_back(item->name());
    c.alphas.push_back(item->GetComponent<engine::Image>()->color().a);
    // The lock is found by position, as the item's first child. Putting another child before it in
    // the layout would change what this reads.
    c.locks.push_back(item->GetChild(0)->GetComponent<engine::Image>()->enabled());
  }
  c.ring = s.Find(std::string(kCircle) + "/InventoryForegroundCircleImage")
               ->GetComponent<engine::Image>()
               ->fillAmount();
  c.startAngle = content->GetComponent<RadialLayoutGroup>()->StartAngle();
  // Look() lays out and renders the whole screen again into the script's single ScreenCheck, so
  // each reading costs a render and replaces the record of an earlier Look().
  c.problems = s.Look().Problems();
  return c;
}

// The pattern shared by the tests here: steps are queued first, nothing happens until RunGirlScene
// plays them, and the steps write what they see into locals captured by reference. Ownership of
// the script passes to the app, a local of RunGirlScene, so after that call only the locals may be
// read, not `s`.
TEST(GirlScreensTest, TheAreasOpenAnAreasItemCircleInBuyingOrderAndTheBackButtonReturns) {
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  std::vector<std::string> areasProblems;
  float armpitsRing = -1;
  CircleState circle;
  bool areasShownAgain = false;
  GirlAreaName selectedWhileBusy = GirlAreaName::None;
  Type afterBusyTap = Type::None;
  s.WaitFor(Type::GirlAreas);
  s.Wait(40);  // the rings fill on after the show ends
  s.Do("look at the areas", [&](GirlSceneScript& s) {
    auto& screen = s.Look();
    areasProblems = screen.Problems();
    screen.ExpectTexts({"Choose where to tickle", "Armpits", "Belly", "Hips", "Feet", "Menu"});
    auto* ring = s.Find("Canvas/Workspace/GirlSceneInterface/GirlAreasScreen/ArmpitsAreaButton/Foreground");
    armpitsRing = ring ? ring->GetComponent<engine::Image>()->fillAmount() : -1;
    s.Shot("areas");
  });
  s.Press("ArmpitsAreaButton");
  s.WaitFor(Type::Inventory);
  s.Do("look at the circle", [&](GirlSceneScript& s) {
    circle = ReadCircle(s);
    s.Look().ExpectTexts({"Pick an item or buy the next one", "Free play", "Back"});
    s.Shot("circle_armpits");
  });
  s.Press("BackToGirlAreasButton");
  // A tap while the areas still show: the area is selected, the switch is dropped.
  s.Add("the areas are showing", [](GirlSceneScript& s) {
    // The root already names GirlAreas while the switch back still runs, so IsBusy() is what marks
    // the moment wanted here. The button must be drawn too, or the following press would wait and
    // could miss that moment.
    auto* root = s.Root();
    return root && root->CurrentControllerType() == Type::GirlAreas && root->IsBusy() &&
           s.Drawn("BellyAreaButton");
  });
  s.Press("BellyAreaButton");
  s.WaitFor(Type::GirlAreas);
  s.Do("the tap was dropped", [&](GirlSceneScript& s) {
    // The area and the controller are read apart because the tap affects them differently: the
    // area changes to the belly, while the controller stays on the areas. Had the tap started a
    // switch, the wait before this step would not have settled on GirlAreas.
    selectedWhileBusy = s.Root()->CurrentGirlArea();
    afterBusyTap = s.Root()->CurrentControllerType();
  });
  s.Do("the areas again", [&](GirlSceneScript& s) {
    auto* group =
        s.Find("Canvas/Workspace/GirlSceneInterface/GirlAreasScreen")->GetComponent<engine::CanvasGroup>();
    auto* circleGroup =
        s.Find("Canvas/Workspace/GirlSceneInterface/InventoryScreen")->GetComponent<engine::CanvasGroup>();
    // Checks both sides of the switch: the areas are fully shown and the circle is fully gone, not
    // just covered.
    areasShownAgain = group->alpha() == 1 && circleGroup->alpha() == 0;
  });
  ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned)), 0);

  EXPECT_EQ(selectedWhileBusy, GirlAreaName::BellyArea);
  EXPECT_EQ(afterBusyTap, Type::GirlAreas);
  EXPECT_TRUE(areasProblems.empty()) << ::testing::PrintToString(areasProblems);
  // A fresh player owns the first item of each area: a quarter of the armpits' four.
  EXPECT_FLOAT_EQ(armpitsRing, 0.25f);
  EXPECT_EQ(circle.active, (std::vector<std::string>{"HandItem_Image", "FingerItem_Image",
                                                     "FeatherItem_Image", "ToothbrushItem_Image"}));
  // First item owned, second on offer, the last two still out of reach. The values are compared
  // exactly, so the fades must have finished by the time of the reading.
  EXPECT_EQ(circle.alphas, (std::vector<float>{1, 0.5f, 0.01f, 0.01f}));
  EXPECT_EQ(circle.locks, (std::vector<bool>{false, false, true, true}));
  EXPECT_FLOAT_EQ(circle.ring, 0.25f);
  EXPECT_FLOAT_EQ(circle.startAngle, 45);
  EXPECT_TRUE(circle.problems.empty()) << ::testing::PrintToString(circle.problems);
  EXPECT_TRUE(areasShownAgain);
}

// Each episode's area circles stand at that episode's own points, drawn whole, and a press on
// one opens its own area.
TEST(GirlScreensTest, TheAreaCirclesStandAtTheirEpisodesOwnPoints) {
  // The order matters twice: it must match `points` below, and circles[episode - 1] must be the
  // button of the area whose GirlAreaName value is `episode`.
  const char* circles[] = {"ArmpitsAreaButton", "BellyAreaButton", "HipsAreaButton", "FootsAreaButton"};
  // The episode also picks the circle that is pressed: episode 1 presses the armpits, 2 the belly,
  // 3 the hips. The feet are checked by position only.
  for (auto [episode, russian] : {std::pair{1, false}, {2, false}, {3, false}, {1, true}, {2, true}}) {
    SCOPED_TRACE("episode " + std::to_string(episode) + (russian ? " in Russian" : ""));
    // A device in Russian on a fresh data folder: the game starts in Russian.
    if (russian) engine::Settings::Get().Set(engine::setting::kSystemLanguage, "Russian");
    auto owned = std::make_unique<GirlSceneScript>();
    GirlSceneScript& s = *owned;
    std::vector<engine::Vector2> drawn;
    std::vector<std::string> problems;
    engine::Vector2 scale;
    s.WaitFor(Type::GirlAreas);
    s.Wait(40);  // the rings fill on after the show ends
    s.Do("look at the areas", [&](GirlSceneScript& s) {
      auto& screen = s.Look();
      problems = screen.Problems();
      screen.ExpectTexts(russian ? std::vector<std::string>{"Подмышки", "Живот", "Бёдра", "Ступни"}
                                 : std::vector<std::string>{"Armpits", "Belly", "Hips", "Feet"});
      // The layout's points are in a 1920 by 1080 space, while the drawn boxes are in the record's
      // own pixels. With a record 960 wide, for example, the factor is 0.5 and a point at x = 400
      // is expected at 200.
      scale = {static_cast<float>(screen.record().width) / 1920.f,
               static_cast<float>(screen.record().height) / 1080.f};
      for (const char* circle : circles) {
        const engine::DrawnGraphic* g = s.Drawn(circle);
        // A circle that is not drawn is entered as (-1, -1), which keeps the list at four entries
        // in the order of `circles` and lets the position check name the missing one. Drawn()
        // renders anew on each call, so the centre is copied out before the next one.
        drawn.push_back(g ? g->box.center() : engine::Vector2{-1, -1});
      }
      s.Shot("areas_episode_" + std::to_string(episode) + (russian ? "_ru" : ""));
    });
    // A press where a circle is drawn opens that circle's area.
    const auto pressed = static_cast<GirlAreaName>(episode);
    GirlAreaName opened = GirlAreaName::None;
    s.Press(circles[episode - 1]);
    s.WaitFor(Type::Inventory);
    s.Do("the opened area", [&](GirlSceneScript& s) { opened = s.Root()->CurrentGirlArea(); });
    // The episode is set through RunGirlScene, which resets it after the run, so each pass of the
    // loop starts from its own episode.
    ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned), 20000, false, episode), 0);
    EXPECT_EQ(opened, pressed) << circles[episode - 1];
    // The language was set outside the run, so it is taken back here; otherwise the override would
    // stay in force for whatever runs next. In the English passes there is no override to clear.
    engine::Settings::Get().ClearOverride(engine::setting::kSystemLanguage);
    ASSERT_EQ(drawn.size(), 4u);
    // The table counts from 0 and episodes from 1.
    const auto& table = girl_layout::kEpisodeAreaPoints[episode - 1];
    const engine::Vector2 points[] = {table.armpitsGirlAreaPointPosition, table.bellyGirlAreaPointPosition,
                                      table.hipsGirlAreaPointPosition, table.footsGirlAreaPointPosition};
    for (std::size_t i = 0; i < 4; ++i) {
      // The tolerance is two pixels of the rendered record, applied after scaling, not two units
      // of the layout.
      EXPECT_NEAR(drawn[i].x, points[i].x * scale.x, 2) << circles[i];
      EXPECT_NEAR(drawn[i].y, points[i].y * scale.y, 2) << circles[i];
    }
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  }
}

// The lit super items sparkle while the areas screen shows, the dark one not; on the item
// circle none does.
TEST(GirlScreensTest, TheLitSuperItemsSparkleWhileTheAreasShow) {
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  std::map<std::string, int> seenOnAreas, seenOnCircle;
  std::vector<std::string> problems;
  // Renders the current frame and adds one for each sparkle drawn under a super item button, so
  // the totals grow with both frames and particles. A key is made only when a sparkle is seen,
  // which is why an empty map means that none was seen at all.
  auto count = [](GirlSceneScript& s, std::map<std::string, int>& seen) {
    for (const auto& g : s.Look().record().graphics)
      if (g.drawn && g.path.find("/SuperItemParticles/Sparkle") != std::string::npos)
        for (const char* button : {"SuperItemButton1", "SuperItemButton2", "SuperItemButton3"})
          if (g.path.find(button) != std::string::npos) ++seen[button];
  };
  s.WaitFor(Type::GirlAreas);
  auto frames = std::make_shared<int>(0);
  s.Add("watch the areas", [&, frames](GirlSceneScript& s) {
    // Counts over 91 frames instead of looking once, since a single frame could fall where no
    // particle is drawn. The problems and the picture are taken on the 31st of them.
    count(s, seenOnAreas);
    if (*frames == 30) problems = s.Look().Problems();
    if (*frames == 30) s.Shot("areas_super_items_sparkle");
    return ++*frames > 90;
  });
  s.Press("ArmpitsAreaButton");
  s.WaitFor(Type::Inventory);
  auto more = std::make_shared<int>(0);
  s.Add("watch the circle", [&, more](GirlSceneScript& s) {
    // Starts only once the circle has settled, so sparkles still drawn during the switch away from
    // the areas are not counted. It watches 61 frames.
    count(s, seenOnCircle);
    return ++*more > 60;
  });
  ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned)), 0);
  EXPECT_GT(seenOnAreas["SuperItemButton1"], 0);
  EXPECT_GT(seenOnAreas["SuperItemButton2"], 0);
  // Only the third button is dark for a fresh player; the other two must have sparkled at least
  // once.
  EXPECT_EQ(seenOnAreas["SuperItemButton3"], 0);
  EXPECT_TRUE(seenOnCircle.empty()) << seenOnCircle.size();
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// Opens the armpits' circle (four items, the first owned).
void OpenArmpits(GirlSceneScript& s) {
  // Only queues steps, so it must be called before the run and before the steps that need the open
  // circle.
  s.WaitFor(Type::GirlAreas);
  s.Press("ArmpitsAreaButton");
  s.WaitFor(Type::Inventory);
}

// The message of the popup now shown. An empty string covers every other case: no PopupManager in
// this scene, nothing shown, another kind of popup, or a text field that is not set. The text can
// be read before the popup takes presses, so it does not mean that its buttons work yet.
std::string PopupText(GirlSceneScript& s) {
  auto* popups = s.Resolve<PopupManager>();
  if (!popups || !popups->IsShown()) return "";
  auto text = [](auto& ref) { return ref ? ref->text() : std::string(); };
  switch (popups->ShownKind()) {
    case PopupKind::Info:
      return text(popups->popupInfoMessageText);
    case PopupKind::Dialog:
      return text(popups->popupDialogMessageText);
    case PopupKind::Buy:
      return text(popups->popupBuyText);
    default:
      return "";
  }
}

// Waits until the popup shows a text containing `fragment`.
void WaitForPopup(GirlSceneScript& s, std::string fragment, std::string* seen = nullptr) {
  // `seen` is written on each try, also with texts that do not match and with the empty string;
  // what remains is the text that ended the wait. The pointer is used during the run, so its
  // target must outlive RunGirlScene.
  s.Add("popup '" + fragment + "'", [fragment, seen](GirlSceneScript& s) {
    const std::string text = PopupText(s);
    if (seen) *seen = text;
    return text.find(fragment) != std::string::npos;
  });
  s.Wait(30);  // it has opened
}

// Walks through one purchase: a tap on the third item is refused with a notice, the second is
// bought, its reaction clip plays with the circle still in its old state, and only then does the
// circle move on by one item.
TEST(GirlScreensTest, TheNextItemIsBoughtInOrderAndBrightensAfterItsReactionClip) {
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  std::shared_ptr<testing::ScriptTransport> sent;
  std::string blocked;
  std::vector<std::string> clipsDuringPurchase;
  std::vector<float> alphasDuringReaction;
  CircleState after;
  OpenArmpits(s);
  // The transport is created in GirlSceneScript::Start, so it can be fetched only from a step. The
  // shared pointer keeps it, with the calls it recorded, after the app is gone.
  s.Do("keep the transport", [&](GirlSceneScript& s) { sent = s.transport; });
  // The third item is not next: the player is told to buy the second first.
  s.Press("FeatherItem_Image");
  // "first" is a word of the notice that refuses the tap. The full text is kept to check below
  // that it names the Finger as the item to buy.
  WaitForPopup(s, "first", &blocked);
  s.Do("shot of the notice", [](GirlSceneScript& s) { s.Shot("circle_buy_in_order"); });
  s.Press("OkButton");
  s.Wait(30);
  s.Press("FingerItem_Image");
  WaitForPopup(s, "Finger");
  s.Do("shot of the offer", [](GirlSceneScript& s) { s.Shot("circle_buy_offer"); });
  s.Press("BuyButton");
  // The reaction plays on the overlap layer first; the looks change only at its end.
  s.Add("the reaction ends", [&](GirlSceneScript& s) {
    // Runs each frame until the circle has changed. Only the player on the overlap layer counts,
    // and a clip is added when it differs from the last one noted, so one clip playing over many
    // frames gives one entry.
    for (auto* player : engine::FindObjectsOfType<engine::VideoPlayer>())
      if (player->isPlaying() && player->clip() && player->gameObject().name() == "OverlapVideoPlayer" &&
          (clipsDuringPurchase.empty() || clipsDuringPurchase.back() != player->clip()->name())) {
        clipsDuringPurchase.push_back(player->clip()->name());
        // Taken only on the frame a new clip is first noticed, so it holds how the circle looked
        // when the reaction began, not when it ended.
        alphasDuringReaction = ReadCircle(s).alphas;
      }
    // The state after the purchase: the Finger is owned, the Feather is now on offer, the
    // Toothbrush stays dim. The comparison is exact, so the step ends when the fades have reached
    // their final values.
    return ReadCircle(s).alphas == std::vector<float>{1, 1, 0.5f, 0.01f};
  });
  s.Wait(90);  // the ring fills on
  s.Do("look", [&](GirlSceneScript& s) {
    after = ReadCircle(s);
    s.Shot("circle_after_purchase");
  });
  ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned)), 0);

  EXPECT_NE(blocked.find("Finger"), std::string::npos) << blocked;
  ASSERT_TRUE(sent);
  const auto purchases = sent->Arguments("purchaseItem");
  // Exactly one request for the whole run: the refused tap on the Feather must not have reached
  // the backend.
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].dump().find("E1Z1I1") != std::string::npos, true) << purchases[0].dump();
  ASSERT_EQ(clipsDuringPurchase.size(), 1u);
  EXPECT_NE(clipsDuringPurchase[0].find("Finger"), std::string::npos) << clipsDuringPurchase[0];
  EXPECT_EQ(alphasDuringReaction, (std::vector<float>{1, 0.5f, 0.01f, 0.01f}));
  // The third lock opens although the Feather is not bought, because it has become the next item
  // on offer.
  EXPECT_EQ(after.locks, (std::vector<bool>{false, false, false, true}));
  // Two of the four items are owned: 2 / 4 = 0.5.
  EXPECT_FLOAT_EQ(after.ring, 0.5f);
  EXPECT_TRUE(after.problems.empty()) << ::testing::PrintToString(after.problems);
}

// A purchase the backend made although its answer never came: whether every try went unanswered
// or a later try was refused as owned already, the circle reads the area again, finds the item
// owned and ends the purchase as done. The player never meets an error for it.
TEST(GirlScreensTest, APurchaseMadeWhoseAnswerWasLostEndsAsDone) {
  struct Case {
    const char* name;
    int lostAnswers;  // -1: every try's
  };
  for (const Case& c : {Case{"every answer lost", -1}, Case{"the first answer lost", 1}}) {
    SCOPED_TRACE(c.name);
    // Set before the run, because Start builds the backend client's configuration from the
    // settings.
    engine::Settings::Get().Set("backend.timeoutSeconds", "2");
    auto owned = std::make_unique<GirlSceneScript>();
    GirlSceneScript& s = *owned;
    std::shared_ptr<testing::ScriptTransport> sent;
    std::vector<std::string> popups;
    CircleState after;
    OpenArmpits(s);
    s.Do("lose the purchase's answers", [&](GirlSceneScript& s) {
      // Start replaces the app's client with its own, so the fault has to be added from a step, to
      // the client in use by then. It also has to come before BuyButton is pressed.
      sent = s.transport;
      PlayfabClientLibrary::Get()->Faults().Add(
          {.target = "purchaseItem", .dropAnswer = true, .count = c.lostAnswers});
    });
    s.Press("FingerItem_Image");
    WaitForPopup(s, "Finger");
    s.Press("BuyButton");
    s.Add("the item is bought", [&](GirlSceneScript& s) {
      const std::string text = PopupText(s);
      // Notes each popup text once while it stays up, including the offer itself, so that an error
      // shown only briefly on the way is caught as well.
      if (!text.empty() && (popups.empty() || popups.back() != text)) popups.push_back(text);
      return ReadCircle(s).alphas == std::vector<float>{1, 1, 0.5f, 0.01f};
    });
    s.Wait(90);
    s.Do("look", [&](GirlSceneScript& s) { after = ReadCircle(s); });
    ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned), 6000), 0);
    engine::Settings::Get().ClearOverride("backend.timeoutSeconds");
    ASSERT_TRUE(sent);
    // The requests are counted as they leave for the backend, whether or not the answer arrives.
    // With every answer lost the client sends five tries; with one lost, the second try is
    // answered and ends it.
    EXPECT_EQ(sent->Arguments("purchaseItem").size(), c.lostAnswers < 0 ? 5u : 2u);
    for (const auto& text : popups) EXPECT_EQ(text.find("wrong"), std::string::npos) << text;
    EXPECT_EQ(after.locks, (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(after.problems.empty()) << ::testing::PrintToString(after.problems);
  }
}


// The start of the easy level from an owned item, by the backend's answer.
struct StartRun {
  // What one run of StartFromTheCircle saw. `popup` and `startsAfterSecondTap` are filled only
  // when a popup is expected, `loadedScene` only when none is.
  std::vector<services::backend::Json> starts;
  std::string popup;
  GirlSceneScript::Type afterAnswer = GirlSceneScript::Type::None;
  // Starts as true, so a run that never got its answer does not pass as a circle that is free
  // again.
  bool busyAfterAnswer = true;
  int startsAfterSecondTap = 0;
  std::string loadedScene;
};

// Opens the armpits' circle, taps the owned hand and follows one of two roads. Without a popup
// expected it waits for the tickle game scene; with one it closes the popup and taps the hand
// again to see whether the circle still responds.
StartRun StartFromTheCircle(std::function<void(services::backend::Rules&)> tune,
                            std::set<std::string> failing, bool expectPopup) {
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  // Both must be set before the run: Start applies the tuning to the loaded rules and copies the
  // failing functions into the transport once.
  s.tuneRules = std::move(tune);
  s.failing = std::move(failing);
  StartRun run;
  std::shared_ptr<testing::ScriptTransport> sent;
  s.Do("the tickle tutorial is done", [&](GirlSceneScript& s) {
    // Set from inside the run, as the app starts on a fresh data folder. Without it the tap on the
    // hand would lead to the tickle tutorial and not to a level start.
    engine::PlayerPrefs::SetInt("TickleTutorial", 1);
    sent = s.transport;
  });
  OpenArmpits(s);
  s.Press("HandItem_Image");
  s.Add("the answer", [&](GirlSceneScript& s) {
    // The request is recorded when it is sent, so its presence alone says nothing about the
    // answer. The answer is seen by its effect: a popup when one is expected, otherwise the root
    // switching to None.
    if (sent->Arguments("startLevel").empty()) return false;
    if (expectPopup) {
      run.popup = PopupText(s);
      if (run.popup.empty()) return false;
    } else if (s.Root()->CurrentControllerType() != GirlSceneScript::Type::None) {
      return false;
    }
    // Both values are read in the same frame as the effect, before any further step can change
    // them.
    run.afterAnswer = s.Root()->CurrentControllerType();
    run.busyAfterAnswer = s.Root()->IsBusy();
    return true;
  });
  if (!expectPopup)
    s.Add("the tickle game loads", [&](GirlSceneScript&) {
      // Asks only for the scene's name and not for the root, which belongs to the girl scene that
      // is being left.
      run.loadedScene = engine::Scenes().GetActiveScene().name();
      return run.loadedScene == "TickleGameScene";
    });
  if (expectPopup) {
    s.Do("shot", [](GirlSceneScript& s) { s.Shot("circle_start_refused"); });
    s.Add("close the popup", [](GirlSceneScript& s) {
      // The not-enough-energy offer is a dialog, an error an information.
      return s.PressDrawn("NoButton") || s.PressDrawn("OkButton");
    });
    s.Wait(30);
    // The circle takes taps again: the same item asks the backend once more.
    s.Press("HandItem_Image");
    // Counts all level starts of the run, the first included, so two means that the second tap
    // went through.
    s.Add("second start", [&](GirlSceneScript&) {
      run.startsAfterSecondTap = static_cast<int>(sent->Arguments("startLevel").size());
      return run.startsAfterSecondTap >= 2;
    });
  }
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be used
  // in a function that returns one.
  EXPECT_EQ(testing::RunGirlScene(&s, std::move(owned)), 0);
  // `sent` is still null if the run ended before its first step.
  if (sent) run.starts = sent->Arguments("startLevel");
  return run;
}

TEST(GirlScreensTest, AnOwnedItemStartsItsEasyLevelWhenTheTickleTutorialIsDone) {
  StartRun run = StartFromTheCircle({}, {}, false);
  ASSERT_FALSE(run.starts.empty());
  // The fallback values are chosen to fail the checks when a field is missing. For itemNumber it
  // must be -1, since 0 is the right answer for the hand.
  const auto& args = run.starts[0];
  EXPECT_EQ(args.value("episodeNumber", 0), 1) << args.dump();
  EXPECT_EQ(args.value("areaNumber", 0), 1) << args.dump();
  EXPECT_EQ(args.value("itemNumber", -1), 0) << args.dump();
  EXPECT_NE(args.dump().find("\"E\""), std::string::npos) << args.dump();
  // The game is loading: the root stays switched off.
  EXPECT_EQ(run.afterAnswer, GirlSceneScript::Type::None);
  EXPECT_TRUE(run.busyAfterAnswer);
  EXPECT_EQ(run.loadedScene, "TickleGameScene");
}

// An item tapped as soon as the circle shows it counts, also while the circle still opens: the
// player never has to tap twice.
TEST(GirlScreensTest, AnItemTappedAsSoonAsTheCircleShowsItStartsItsGame) {
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  std::shared_ptr<testing::ScriptTransport> sent;
  bool busyAtTap = false;
  s.Do("the tickle tutorial is done", [&](GirlSceneScript& s) {
    engine::PlayerPrefs::SetInt("TickleTutorial", 1);
    sent = s.transport;
  });
  s.WaitFor(Type::GirlAreas);
  s.Press("ArmpitsAreaButton");
  s.Add("tap the hand as soon as it shows", [&](GirlSceneScript& s) {
    // The hand is tapped once its alpha reaches 0.9, without waiting for the switch to end.
    // PressDrawn renders again and looks the button up anew, so `hand` is not used after that
    // call.
    const auto* hand = s.Drawn("HandItem_Image");
    if (!hand || hand->alpha < 0.9f) return false;
    // Read before the press, on each try, so the last value belongs to the tap that counted.
    busyAtTap = s.Root()->IsBusy();
    return s.PressDrawn("HandItem_Image");
  });
  s.Add("the level starts", [&](GirlSceneScript&) { return sent && !sent->Arguments("startLevel").empty(); });
  EXPECT_EQ(testing::RunGirlScene(&s, std::move(owned)), 0);
  // Guards the test itself: if the circle had finished opening before the tap, the run would
  // succeed without covering the early tap.
  EXPECT_TRUE(busyAtTap) << "the tap came once the circle had opened";
}

TEST(GirlScreensTest, AStartRefusedForEnergyOrFailedReturnsToTheCircleSoThePlayerCanPickAgain) {
  for (const bool noEnergy : {true, false}) {
    SCOPED_TRACE(noEnergy ? "not enough energy (101)" : "a dropped connection");
    // The two cases fail at different places. In the first the backend itself refuses under the
    // tuned rules. In the second the rules stay as packaged and ScriptTransport passes the request
    // on but answers with a ConnectionError.
    StartRun run = StartFromTheCircle(
        [noEnergy](services::backend::Rules& r) {
          if (noEnergy) r.newAccount.eg = 0;
        },
        noEnergy ? std::set<std::string>{} : std::set<std::string>{"startLevel"}, true);
    EXPECT_FALSE(run.popup.empty());
    // Back on the circle and not busy: both are needed for the player to pick again.
    EXPECT_EQ(run.afterAnswer, GirlSceneScript::Type::Inventory);
    EXPECT_FALSE(run.busyAfterAnswer);
    EXPECT_GE(run.startsAfterSecondTap, 2);
  }
}

// Buys the circle's half-bright item `object` (shown as `name` in the offer) and waits until the
// circle shows `alphas`.
void BuyNext(GirlSceneScript& s, const std::string& object, const std::string& name,
             std::vector<float> alphas) {
  // Only queues steps. `object` must be the item on offer at that point, since a later one brings
  // up the buy-in-order notice instead, and `alphas` is the whole circle after the purchase, not
  // before it.
  s.Press(object);
  WaitForPopup(s, name);
  s.Press("BuyButton");
  s.Add("bought " + name, [alphas](GirlSceneScript& s) { return ReadCircle(s).alphas == alphas; });
  s.Wait(60);
}

// Asks for free play twice: with one item owned, which must give a notice and send nothing, and
// with all four owned, which must send one request and switch the root off.
TEST(GirlScreensTest, FreePlayNeedsEveryItemOfTheAreaAndThenSpendsEnergyForThatArea) {
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  s.tuneRules = [](services::backend::Rules& r) { r.newAccount.sc = 5000; };
  std::shared_ptr<testing::ScriptTransport> sent;
  std::string notAll;
  int spendsBeforeAll = -1;
  CircleState full;
  bool leftFor = false;
  OpenArmpits(s);
  s.Do("keep the transport", [&](GirlSceneScript& s) { sent = s.transport; });
  s.Press("StartFreeplayButton");
  WaitForPopup(s, "Buy every item", &notAll);
  s.Do("nothing asked", [&](GirlSceneScript&) {
    // Counted while the notice is up. The variable starts at -1, so a 0 proves that this step ran.
    spendsBeforeAll = static_cast<int>(sent->Arguments("spendEnergyFreeplay").size());
  });
  s.Press("OkButton");
  s.Wait(30);
  // Each purchase moves the offer one place on: {1, 1, 0.5, 0.01}, then {1, 1, 1, 0.5}, then all
  // at 1. The order of the three calls cannot be changed.
  BuyNext(s, "FingerItem_Image", "Finger", {1, 1, 0.5f, 0.01f});
  BuyNext(s, "FeatherItem_Image", "Feather", {1, 1, 1, 0.5f});
  BuyNext(s, "ToothbrushItem_Image", "Toothbrush", {1, 1, 1, 1});
  s.Wait(60);
  s.Do("the full circle", [&](GirlSceneScript& s) {
    full = ReadCircle(s);
    s.Shot("circle_all_owned");
  });
  s.Press("StartFreeplayButton");
  // Its loading screen covers the scene: the root is switched off for the rest of it.
  s.Add("free play is loading", [&](GirlSceneScript& s) {
    auto* root = s.Root();
    // None together with busy tells that the root was switched off for leaving. The step ends the
    // run there, without waiting for the free play scene.
    leftFor = root && root->CurrentControllerType() == Type::None && root->IsBusy();
    return leftFor;
  });
  ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned), 30000), 0);

  EXPECT_NE(notAll.find("every item"), std::string::npos) << notAll;
  EXPECT_EQ(spendsBeforeAll, 0);
  EXPECT_EQ(full.locks, (std::vector<bool>{false, false, false, false}));
  EXPECT_FLOAT_EQ(full.ring, 1);
  ASSERT_TRUE(sent);
  const auto spends = sent->Arguments("spendEnergyFreeplay");
  // One request in all, so the early press on the same button added none and the late one was not
  // sent twice.
  ASSERT_EQ(spends.size(), 1u);
  EXPECT_EQ(spends[0].value("episodeNumber", 0), 1) << spends[0].dump();
  EXPECT_EQ(spends[0].value("areaNumber", 0), 1) << spends[0].dump();
  EXPECT_TRUE(leftFor);
}

// As ImageAlpha, but for a CanvasGroup: -1 stands for a missing object or group.
float GroupAlpha(GirlSceneScript& s, const std::string& path) {
  auto* o = s.Find(path);
  auto* group = o ? o->GetComponent<engine::CanvasGroup>() : nullptr;
  return group ? group->alpha() : -1.f;
}

constexpr const char* kInterface = "Canvas/Workspace/GirlSceneInterface";

// Goes down from the circle to the game modes and the tickle modes panel and back up by the back
// buttons, checking at each level what is drawn and that the level above is hidden or restored.
TEST(GirlScreensTest, TheGameModesAndTheTickleModesPanelAreDrawnAndTakeTheirButtons) {
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  std::vector<std::string> gameModesProblems, tickleModesProblems;
  float circleAlphaUnderGameModes = -1, lockAlpha = -1, hardAlpha = -1;
  std::string tickleInfo, lockInfo;
  // One row of a small table: the star counts go in, and the state of the stars, the lock and the
  // hard button comes out. The -1 entries are overwritten when the row is played.
  struct Stars {
    int easy, hard;
    std::vector<float> easyEnds, hardEnds;
    float lock, hardGroup;
  };
  std::vector<Stars> stars{{0, 0, {}, {}, -1, -1}, {2, 1, {}, {}, -1, -1}, {3, 3, {}, {}, -1, -1}};
  float panelAfterBack = -1, gameModesAfterBack = -1;
  CircleState circleAgain;
  OpenArmpits(s);
  // What a game-modes recovery does: the item picked, the game modes over the circle.
  s.Do("open the game modes", [](GirlSceneScript& s) {
    // The item is selected before the controller changes, so the game modes open with an item
    // already chosen.
    s.Root()->SelectTickleItem(TickleItem::Hand);
    s.Root()->ChangeController(Type::GameModes);
  });
  s.WaitFor(Type::GameModes);
  s.Wait(60);
  s.Do("look at the game modes", [&](GirlSceneScript& s) {
    auto& screen = s.Look();
    gameModesProblems = screen.Problems();
    screen.ExpectTexts({"Choose how to play", "Tickle", "Explore", "Back"});
    circleAlphaUnderGameModes = GroupAlpha(s, std::string(kInterface) + "/InventoryScreen");
    s.Shot("game_modes");
  });
  s.Press("TickleInfoButton");
  WaitForPopup(s, "Tickle:", &tickleInfo);
  s.Press("OkButton");
  s.Wait(30);
  // The panel is never shown by the scene's own flow (a mode starts the easy game at once):
  // engaged as a mode pick does, then shown by hand.
  s.Do("show the tickle modes", [](GirlSceneScript& s) {
    s.Root()->ChangeController(Type::TickleModes);
    s.Resolve<TickleModesScreenView>()->ShowScreen(nullptr);
  });
  s.Wait(260);  // the stars flash in one after the other
  s.Do("look at the tickle modes", [&](GirlSceneScript& s) {
    auto& screen = s.Look();
    tickleModesProblems = screen.Problems();
    screen.ExpectTexts({"Choose the difficulty", "Easy", "Hard"});
    EXPECT_EQ(PopupText(s), "");
    // The lock and the hard button stand for the same state and must be opposite: with the lock at
    // 1 the hard button is at 0, and the other way round.
    lockAlpha = ImageAlpha(
        s, std::string(kInterface) +
               "/TickleModesScreen/TickleModesButtonsCanvasGroup/TickleModeElements/HardLockButton");
    hardAlpha = GroupAlpha(
        s, std::string(kInterface) +
               "/TickleModesScreen/TickleModesButtonsCanvasGroup/TickleModeElements/HardModeButton");
    s.Shot("tickle_modes");
  });
  s.Press("HardLockButton");
  WaitForPopup(s, "star", &lockInfo);
  s.Press("OkButton");
  s.Wait(30);
  s.Do("stars by count", [&](GirlSceneScript& s) {
    auto* view = s.Resolve<TickleModesScreenView>();
    // These are the alpha models of the stars, told apart by their ids. The loop reads the values
    // they are heading for and not the drawn ones, so no frames have to pass between two rows.
    auto* easy = s.Resolve<GraphicAlphaModels>(GirlSceneAnimationIds::TickleModesEasyStarsAlphaChannels);
    auto* hard = s.Resolve<GraphicAlphaModels>(GirlSceneAnimationIds::TickleModesHardStarsAlphaChannels);
    const std::string elements =
        std::string(kInterface) + "/TickleModesScreen/TickleModesButtonsCanvasGroup/TickleModeElements";
    for (auto& row : stars) {
      view->TickleModesStarsViewsChangeHandler(row.easy, row.hard);
      for (auto& m : *easy) row.easyEnds.push_back(m->TargetAlphaValue());
      for (auto& m : *hard) row.hardEnds.push_back(m->TargetAlphaValue());
      // Unlike the stars, the lock and the hard button are read from the objects themselves right
      // after the call, so the handler must change them at once and not through a fade.
      row.lock = ImageAlpha(s, elements + "/HardLockButton");
      row.hardGroup = GroupAlpha(s, elements + "/HardModeButton");
    }
    // Puts the panel back to no stars, the state of the hand in this run, before the back buttons
    // are tried.
    view->TickleModesStarsViewsChangeHandler(0, 0);
  });
  s.Press("BackToGameModesButton");
  s.WaitFor(Type::GameModes);
  s.Do("back on the game modes", [&](GirlSceneScript& s) {
    panelAfterBack =
        GroupAlpha(s, std::string(kInterface) + "/TickleModesScreen/TickleModesButtonsCanvasGroup");
    gameModesAfterBack = GroupAlpha(s, std::string(kInterface) + "/GameModesScreen");
  });
  s.Press("BackToInventoryButton");
  s.WaitFor(Type::Inventory);
  s.Wait(60);
  s.Do("the circle again", [&](GirlSceneScript& s) {
    circleAgain = ReadCircle(s);
    s.Shot("circle_after_game_modes");
  });
  ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned)), 0);

  EXPECT_TRUE(gameModesProblems.empty()) << ::testing::PrintToString(gameModesProblems);
  // The game modes do not just cover the circle; it is fully faded out beneath them.
  EXPECT_EQ(circleAlphaUnderGameModes, 0.f);
  EXPECT_FALSE(tickleInfo.empty());
  EXPECT_TRUE(tickleModesProblems.empty()) << ::testing::PrintToString(tickleModesProblems);
  // No easy star on the hand: the hard mode is locked.
  EXPECT_FLOAT_EQ(lockAlpha, 1);
  EXPECT_FLOAT_EQ(hardAlpha, 0);
  EXPECT_FALSE(lockInfo.empty());
  EXPECT_EQ(stars[0].easyEnds, (std::vector<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(stars[0].lock, 1);
  EXPECT_FLOAT_EQ(stars[0].hardGroup, 0);
  // Stars light from the left, 1 for lit and 0.5 for dim: two easy stars give {1, 1, 0.5}, one
  // hard star gives {1, 0.5, 0.5}.
  EXPECT_EQ(stars[1].easyEnds, (std::vector<float>{1, 1, 0.5f}));
  EXPECT_EQ(stars[1].hardEnds, (std::vector<float>{1, 0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(stars[1].lock, 0);
  EXPECT_FLOAT_EQ(stars[1].hardGroup, 1);
  EXPECT_EQ(stars[2].easyEnds, (std::vector<float>{1, 1, 1}));
  EXPECT_EQ(stars[2].hardEnds, (std::vector<float>{1, 1, 1}));
  EXPECT_FLOAT_EQ(panelAfterBack, 0);
  EXPECT_FLOAT_EQ(gameModesAfterBack, 1);
  // Back from the game modes the circle is not rebuilt, and its items fade back as they were.
  EXPECT_EQ(circleAgain.alphas, (std::vector<float>{1, 0.5f, 0.01f, 0.01f}));
  EXPECT_TRUE(circleAgain.problems.empty()) << ::testing::PrintToString(circleAgain.problems);
}

// The scripted player's road on a fresh data folder: on the armpits' circle it taps the owned
// item, which plays the tickle tutorial and comes back to the circle; it wins the owned item's
// easy game; then it buys the second item with coins and taps it, which starts its easy level and
// loads the tickle game; it wins it and, back on the same circle by the recovery, the levels info
// read again holds the item's stars.
TEST(GirlScreensTest, TheScriptedPlayerPlaysTheTutorialBuysTheNextItemWinsItsEasyGameAndSeesItsStars) {
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  std::shared_ptr<testing::ScriptTransport> sent;
  std::vector<std::string> scenes;
  std::optional<std::pair<int, int>> fingerStars;
  s.Add("back on the circle with the won item's stars", [&](GirlSceneScript& s) {
    // The only step of this run just watches; the presses come from the scripted player that
    // RunGirlScene turns on. The transport is kept on the first frame.
    if (!sent) sent = s.transport;
    const std::string scene = engine::Scenes().GetActiveScene().name();
    // A name is added only when it differs from the last, so the list is the path through the
    // scenes and not a count of frames.
    if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
    // Seven entries are the full road, which ends on its fourth visit to the girl scene. The
    // earlier visits must not end the run, even with the model already there.
    if (scenes.size() < 7 || scene != "GirlScene") return false;
    auto* model = engine::Scenes().GetActiveScene().Container().TryResolve<TickleModesModel>();
    if (!model) return false;
    // Asked again each frame until the stars are above zero, because the scene can be back before
    // the levels info has been read again.
    fingerStars = model->StarsOf(GirlAreaName::ArmpitsArea, TickleItem::Finger);
    return fingerStars && fingerStars->first > 0;
  });
  ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned), 30000, true), 0);

  EXPECT_EQ(scenes,
            (std::vector<std::string>{"GirlScene", "TickleGameTutorialScene", "GirlScene", "TickleGameScene",
                                      "GirlScene", "TickleGameScene", "GirlScene"}));
  ASSERT_TRUE(fingerStars);
  EXPECT_EQ(fingerStars->first, 3) << "every gesture of the easy game was answered";
  ASSERT_TRUE(sent);
  const auto purchases = sent->Arguments("purchaseItem");
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_NE(purchases[0].dump().find("E1Z1I1"), std::string::npos) << purchases[0].dump();
  const auto starts = sent->Arguments("startLevel");
  // Two level starts, the hand and then the finger. The tutorial visit adds none, so the index in
  // the list equals the item number.
  ASSERT_EQ(starts.size(), 2u);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i].value("itemNumber", -1), static_cast<int>(i)) << starts[i].dump();
    EXPECT_EQ(starts[i].value("gameLetter", ""), "E") << starts[i].dump();
  }
}

// A GameModes recovery: the circle is filled without being shown, the game modes open over it for
// the recovered item, and their back button leads to the circle, which then takes taps.
TEST(GirlScreensTest, AGameModesRecoveryOpensTheGameModesOverTheFilledCircle) {
  auto owned = std::make_unique<GirlSceneScript>();
  GirlSceneScript& s = *owned;
  std::vector<std::string> problems;
  float circleAlpha = -1;
  std::string icon;
  CircleState circle;
  bool made = false;
  s.Add("leave a recovery", [&](GirlSceneScript& s) {
    // Made before the girl scene proper loads, as a game's quit would.
    if (!made && !s.Root()) {
      // The transfer has to exist before the root does, for the scene to open from it. If the root
      // were already there on the first try, `made` would stay false and the run would stop at the
      // frame limit, naming this step.
      SceneRecoveryTransferCreator::CreateGirlSceneRecoveryTransfer(
          {Type::GameModes, GirlAreaName::ArmpitsArea, TickleItem::Hand});
      made = true;
    }
    return made;
  });
  s.WaitFor(Type::GameModes);
  s.Wait(60);
  s.Do("look", [&](GirlSceneScript& s) {
    problems = s.Look().Problems();
    s.Look().ExpectTexts({"Choose how to play", "Tickle", "Explore"});
    circleAlpha = GroupAlpha(s, std::string(kInterface) + "/InventoryScreen");
    auto* image = s.Find(std::string(kInterface) + "/GameModesScreen/MiniCircle/GameModesSelectedItemImage");
    auto* sprite = image ? image->GetComponent<engine::Image>()->sprite().get() : nullptr;
    // The name is copied, since the sprite may be gone with the scene by the time of the check. It
    // stays empty when the image or its sprite is missing, which fails the search for "Hand".
    icon = sprite ? sprite->name : "";
    s.Shot("game_modes_recovery");
  });
  s.Press("BackToInventoryButton");
  s.WaitFor(Type::Inventory);
  s.Wait(60);
  s.Do("the circle", [&](GirlSceneScript& s) { circle = ReadCircle(s); });
  s.Press("BackToGirlAreasButton");
  s.WaitFor(Type::GirlAreas);
  ASSERT_EQ(testing::RunGirlScene(&s, std::move(owned)), 0);

  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  // Alpha 0 here and four active items below show together that the circle was filled while it
  // stayed hidden.
  EXPECT_EQ(circleAlpha, 0.f);
  EXPECT_NE(icon.find("Hand"), std::string::npos) << icon;
  EXPECT_EQ(circle.active.size(), 4u);
  EXPECT_EQ(circle.alphas, (std::vector<float>{1, 0.5f, 0.01f, 0.01f}));
  EXPECT_TRUE(circle.problems.empty()) << ::testing::PrintToString(circle.problems);
}

}  // namespace
}  // namespace tickle
