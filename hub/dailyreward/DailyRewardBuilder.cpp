#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "hub/dailyreward/DailyReward.h"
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
// The calendar's window inside the panel's window, and the cards: more than it shows at once.
constexpr engine::Rect kScrollArea{20, 40, 1760, 580};
constexpr engine::Vector2 kCardSize{320, 540};
constexpr float kCardSpacing = 30;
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

  // The calendar: a scroll view whose content holds the cards, the middle of the view being where
  // the carousel brings a card to rest.
  engine::RectTransform& view = CreateInArea(window.gameObject(), "DailyRewardScroll", kScrollArea, windowSize);
  view.gameObject().AddComponent<engine::Image>().SetColor(engine::Color(1, 1, 1, 0.03f));
  view.gameObject().AddComponent<engine::RectMask2D>();
  auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
  scroll.SetVertical(false);
  scroll.SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
  scroll.SetViewport(&view);
  engine::RectTransform& content = engine::CreateUIObject(view.gameObject(), "DailyRewardContent");
  content.SetPivot({0, 0.5f});
  content.SetSizeDelta({0, 0});
  scroll.SetContent(&content);
  out.content = &content.gameObject();
  auto& calendar = panel.gameObject().AddComponent<DailyRewardView>();
  calendar.scrollRect = &scroll;
  calendar.content = &content;
  calendar.snapScrollRectTransform = &view;
  calendar.spacing = kCardSpacing;

  const float buttonX = (kCardSize.x - 240) / 2;
  for (int i = 0; i < 7; ++i) {
    const std::string n = std::to_string(i + 1);
    engine::RectTransform& card = engine::CreateUIObject(content.gameObject(), "RewardDay" + n);
    card.SetAnchors({0, 0.5f}, {0, 0.5f});
    card.SetSizeDelta(kCardSize);
    card.gameObject().AddComponent<engine::CanvasGroup>();
    card.gameObject().AddComponent<RewardDayTileView>().rect = &card;
    AddPanel(card, kCard).SetRaycastTarget(false);
    AddLabel<LocalizedText>(card.gameObject(), "RewardDayTitle", {0, 460, kCardSize.x, 70}, kCardSize,
                            "RewardDay" + n + "|Bold", 40, kInk);
    auto& rewards = AddLabel(card.gameObject(), "RewardDayRewards_Text", {15, 150, kCardSize.x - 30, 290},
                             kCardSize, "", 34, kInk);
    rewards.SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    LocalizedText* caption = nullptr;
    engine::Button& button =
        AddTextButton<LocalizedText>(card.gameObject(), "RewardDayActionButton_Button", {buttonX, 30, 240, 90},
                                     kCardSize, kButton, "RecieveRewardText|Bold", 32, {}, &caption);
    caption->gameObject().SetName("RewardDayActionButton_Text");
    AddLabel(button.gameObject(), "RewardDayCountdown_Text", {0, 0, 240, 90}, {240, 90}, "", 32);
    button.SetInteractable(false);
    // Over the card's face, under its texts.
    engine::RectTransform& lost = CreateStretched(card.gameObject(), "RewardDayLostFilter_Image");
    lost.gameObject().SetAsFirstSibling();
    AddPanel(lost, kLost).SetRaycastTarget(false);
    lost.gameObject().SetActive(false);
    out.cards.push_back(&card.gameObject());
  }
  out.activeSprite = GetUiArt().roundedPanel;
  out.notActiveSprite = GetUiArt().roundedPanel;
  panel.gameObject().SetActive(false);
  return out;
}

}  // namespace tickle
