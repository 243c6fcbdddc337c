/*
 * Assembles the daily reward panel as a tree of UI objects: backdrop, window, title, scroll view,
 * content and seven cards. BuildDailyRewardPanel makes the frame, calls RewardDayCard for each day
 * and returns the pieces that a binding can hand on. No reward is known here, so a card starts
 * with an empty rewards text and a button that cannot be pressed. The object names matter as much
 * as the layout, because RewardDayView::Find looks up a card's parts by them.
 */
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "hub/dailyreward/DailyReward.h"
#include "ui/layout/Ui.h"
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
// Each area is x, y, width, height inside its parent: the window in a 1920 by 1080 space, the
// scroll area in the 1800 by 740 window. The scroll area ends at 40 + 580 = 620, clear of the
// title's band, which starts at 640.
constexpr engine::Rect kWindowArea{60, 150, 1800, 740};
// The calendar's window inside the panel's window, and the cards: more than it shows at once.
constexpr engine::Rect kScrollArea{20, 40, 1760, 580};
// At full size the seven cards take 7 * 320 + 6 * 30 = 2420 units, against a view 1760 wide.
constexpr engine::Vector2 kCardSize{320, 540};
constexpr float kCardSpacing = 30;

// A day's card: its title, what it gives, the button that takes it (or counts down to it) and the
// shade of a day gone by.
engine::GameObject& RewardDayCard(engine::RectTransform& content, int i) {
  const std::string n = std::to_string(i + 1);
  auto& card =
      ui::Rect(content, {.name = "RewardDay" + n, .anchors = {{0, 0.5f}, {0, 0.5f}}, .size = kCardSize});
  card.gameObject().AddComponent<engine::CanvasGroup>();
  card.gameObject().AddComponent<RewardDayTileView>().rect = &card;
  // The card's face ignores touches, so a drag that begins on it can reach the scroll view behind.
  AddPanel(card, kCard).SetRaycastTarget(false);
  ui::Label<LocalizedText>(
      ui::Rect(card, {.name = "RewardDayTitle", .anchors = ui::Area({0, 460, kCardSize.x, 70}, kCardSize)}),
      {.text = "RewardDay" + n + "|Bold", .fontSize = 40, .color = kInk});
  ui::Label(ui::Rect(card, {.name = "RewardDayRewards_Text",
                            .anchors = ui::Area({15, 150, kCardSize.x - 30, 290}, kCardSize)}),
            {.fontSize = 34, .color = kInk});
  // Centres the 240 wide button on the card: (320 - 240) / 2 = 40.
  const float buttonX = (kCardSize.x - 240) / 2;
  auto [button, caption] = ui::TextButton<LocalizedText>(
      card.gameObject(), {.name = "RewardDayActionButton_Button",
                          .anchors = ui::Area({buttonX, 30, 240, 90}, kCardSize),
                          .color = kButton,
                          .caption = {.text = "RecieveRewardText|Bold", .fontSize = 32}});
  // Find expects this name below the button; with another name the card would count as incomplete.
  caption.gameObject().SetName("RewardDayActionButton_Text");
  ui::Label(ui::Rect(button.gameObject(), {.name = "RewardDayCountdown_Text", .anchors = ui::kStretch}),
            {.fontSize = 32});
  button.SetInteractable(false);
  // Over the card's face, under its texts.
  auto& lost = ui::Rect(card, {.name = "RewardDayLostFilter_Image", .anchors = ui::kStretch});
  lost.gameObject().SetAsFirstSibling();
  AddPanel(lost, kLost).SetRaycastTarget(false);
  lost.gameObject().SetActive(false);
  return card.gameObject();
}

}  // namespace

DailyRewardPanelObjects BuildDailyRewardPanel(engine::GameObject& ws) {
  DailyRewardPanelObjects out;
  auto& panel = ui::Rect(ws, {.name = "DailyRewardPanel", .anchors = ui::kStretch});
  out.panel = &panel.gameObject();
  // The backdrop takes every touch outside the window.
  ui::Image(panel, {.color = kBackdrop});
  auto& window =
      ui::Rect(panel, {.name = "DailyRewardWindow", .anchors = ui::Area(kWindowArea, {1920, 1080})});
  AddPanel(window, kWindow);
  const engine::Vector2 windowSize{kWindowArea.width, kWindowArea.height};
  ui::Label<LocalizedText>(ui::Rect(window, {.name = "DailyRewardTitle",
                                             .anchors = ui::Area({0, 640, windowSize.x, 90}, windowSize)}),
                           {.text = "DailyRewardTitle|Bold", .fontSize = 56});

  // The calendar: a scroll view whose content holds the cards, the middle of the view being where
  // the carousel brings a card to rest.
  auto& view = ui::Rect(window, {.name = "DailyRewardScroll", .anchors = ui::Area(kScrollArea, windowSize)});
  // Almost clear, but it gives the view a graphic to be dragged by where the cards let touches
  // through.
  ui::Image(view, {.color = {1, 1, 1, 0.03f}});
  view.gameObject().AddComponent<engine::RectMask2D>();
  auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
  scroll.SetVertical(false);
  // No clamping or springing back at the edges, which would work against the carousel when it
  // brings the first or last card to the middle.
  scroll.SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
  scroll.SetViewport(&view);
  auto& content = ui::Rect(view, {.name = "DailyRewardContent", .pivot = {0, 0.5f}, .size = {0, 0}});
  scroll.SetContent(&content);
  out.content = &content.gameObject();
  auto& calendar = panel.gameObject().AddComponent<DailyRewardView>();
  calendar.scrollRect = &scroll;
  calendar.content = &content;
  calendar.snapScrollRectTransform = &view;
  calendar.spacing = kCardSpacing;
  // Index 0 is RewardDay1, both in out.cards and among the content's children. The menu's binding
  // expects exactly seven children, so nothing else may be parented to the content.
  for (int i = 0; i < 7; ++i) out.cards.push_back(&RewardDayCard(content, i));
  out.activeSprite = GetUiArt().roundedPanel;
  out.notActiveSprite = GetUiArt().roundedPanel;
  panel.gameObject().SetActive(false);
  return out;
}

}  // namespace tickle
