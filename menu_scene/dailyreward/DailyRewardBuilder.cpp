/*
 * Builds the daily reward panel from code: a full backdrop, a window with a title and a row of
 * seven day cards. Rectangles are given relative to the parent whose size is passed along, so each
 * level has its own coordinates. The function fills in no rewards or countdowns; it returns the
 * panel, the content, the cards and two sprites for other code to drive. The panel is handed back
 * inactive.
 */
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "menu_scene/dailyreward/DailyReward.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {
const engine::Color kBackdrop(0.05f, 0.02f, 0.06f, 0.7f);
const engine::Color kWindow = engine::Color::FromRgba32(0x3B, 0x26, 0x40);
const engine::Color kCard = engine::Color::FromRgba32(0xFF, 0xF6, 0xEE);
const engine::Color kInk = engine::Color::FromRgba32(0x3A, 0x23, 0x2F);
const engine::Color kButton = engine::Color::FromRgba32(0xE9, 0x4E, 0x77);
const engine::Color kLost(0.1f, 0.05f, 0.1f, 0.55f);
constexpr engine::Rect kWindowArea{60, 150, 1800, 740};
constexpr engine::Vector2 kCardSize{230, 540};
// Card width plus gap: 230 + 20.
constexpr float kCardStep = 250;
}  // namespace

DailyRewardPanelObjects BuildDailyRewardPanel(engine::GameObject& ws) {
  DailyRewardPanelObjects out;
  engine::RectTransform& panel = CreateStretched(ws, "DailyRewardPanel");
  out.panel = &panel.gameObject();
  // The backdrop takes every touch outside the window.
  panel.gameObject().AddComponent<engine::Image>().SetColor(kBackdrop);
  engine::RectTransform& window = CreateInArea(panel.gameObject(), "DailyRewardWindow", kWindowArea);
  AddPanel(window, kWindow);
  const engine::Vector2 windowSize{kWindowArea.width, kWindowArea.height};
  AddLabel<LocalizedText>(window.gameObject(), "DailyRewardTitle", {0, 640, windowSize.x, 90}, windowSize,
                          "DailyRewardTitle|Bold", 56);
  // Seven steps less the last gap: 7 * 250 - 20 = 1730. With 35 on the left, 35 is also left on
  // the right of the 1800 wide window.
  engine::RectTransform& content = CreateInArea(window.gameObject(), "DailyRewardContent",
                                                {35, 50, 7 * kCardStep - 20, kCardSize.y}, windowSize);
  out.content = &content.gameObject();
  const engine::Vector2 contentSize{7 * kCardStep - 20, kCardSize.y};
  for (int i = 0; i < 7; ++i) {
    // Days count from 1, so i = 0 gives "RewardDay1", used both as the card's name and as the key
    // of its title.
    const std::string n = std::to_string(i + 1);
    engine::RectTransform& card = CreateInArea(content.gameObject(), "RewardDay" + n,
                                               {i * kCardStep, 0, kCardSize.x, kCardSize.y}, contentSize);
    card.gameObject().AddComponent<engine::CanvasGroup>();
    AddPanel(card, kCard).SetRaycastTarget(false);
    AddLabel<LocalizedText>(card.gameObject(), "RewardDayTitle", {0, 460, kCardSize.x, 70}, kCardSize,
                            "RewardDay" + n + "|Bold", 36, kInk);
    // Starts empty. Wrapping keeps longer reward text inside the 210 wide column.
    auto& rewards = AddLabel(card.gameObject(), "RewardDayRewards_Text", {10, 150, kCardSize.x - 20, 290},
                             kCardSize, "", 30, kInk);
    rewards.SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    LocalizedText* caption = nullptr;
    // The factory returns the button and hands back its caption through the last argument, which
    // is needed to rename the caption's object below.
    engine::Button& button =
        AddTextButton<LocalizedText>(card.gameObject(), "RewardDayActionButton_Button", {15, 30, 200, 90},
                                     kCardSize, kButton, "RecieveRewardText|Bold", 30, {}, &caption);
    caption->gameObject().SetName("RewardDayActionButton_Text");
    AddLabel(button.gameObject(), "RewardDayCountdown_Text", {0, 0, 200, 90}, {200, 90}, "", 30);
    // A press does nothing until other code enables the button.
    button.SetInteractable(false);
    engine::RectTransform& lost = CreateStretched(card.gameObject(), "RewardDayLostFilter_Image");
    // The filter covers the whole card, so it must not take touches meant for the button under it.
    AddPanel(lost, kLost).SetRaycastTarget(false);
    lost.gameObject().SetActive(false);
    // Pushed in day order, so cards[0] is day 1 and cards[6] day 7.
    out.cards.push_back(&card.gameObject());
  }
  out.activeSprite = GetUiArt().roundedPanel;
  out.notActiveSprite = GetUiArt().roundedPanel;
  panel.gameObject().SetActive(false);
  return out;
}

}  // namespace tickle
