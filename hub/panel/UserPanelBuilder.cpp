/*
 * Lays out the user panel from the outside in: the strip, the row, then the blocks from left to
 * right, each as its objects, graphics and click listeners. The views are added to the strip
 * first, because the log-out and free-crystals listeners hold references to them. Nothing is bound
 * here: the finished parts are written into the fields of two installer components, and the caller
 * gets plain pointers to the parts it still needs. The row's layout group places the blocks, so a
 * block's own code sets only its width and what lies inside it.
 */
#include <algorithm>

#include "hub/panel/UserPanelBuilder.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "hub/panel/CurrencyCounters.h"
#include "hub/panel/UserPanel.h"
#include "hub/panel/UserProfile.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/GameIcons.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {

const engine::Color kStrip(0, 0, 0, 0.35f);
const engine::Color kBlock = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E);
// Tints the round placeholder only; the profile view sets the image to white when a downloaded
// picture replaces it.
const engine::Color kAvatar = engine::Color::FromRgba32(0xF2, 0xA0, 0x7B);
const engine::Color kStar = engine::Color::FromRgba32(0xFF, 0xC8, 0x3A);
const engine::Color kFree = engine::Color::FromRgba32(0x2F, 0xB3, 0x6B);
const engine::Color kBadge = engine::Color::FromRgba32(0xE0, 0x3A, 0x3A);
// One 84-high block plus the row's padding of 8 above and 8 below: 84 + 8 + 8 = 100. Change the
// three together.
constexpr float kStripHeight = 100;

// A block of the row: a fixed size, placed by the row's layout group.
engine::RectTransform& Block(engine::RectTransform& row, const char* name, float width) {
  // Only the size matters for the final place, since the row's layout group moves the block. The
  // inner areas below are measured against this height of 84.
  return ui::Rect(row, {.name = name, .anchors = ui::kMiddleLeft, .pivot = {0, 0.5f}, .size = {width, 84}});
}

// A button filling `block` with a currency icon at its left and its number, returned.
engine::Text& Counter(engine::RectTransform& block, engine::Button*& button, int icon, const char* textName,
                      std::function<void()> onClick) {
  // The background stays a raycast target, as it is the surface that takes the button's clicks.
  AddPanel(block, kBlock);
  button = &ui::Button(block);
  // An empty action adds no listener; the button is still made, because the installer needs it.
  if (onClick) button->onClick.AddPersistentListener(std::move(onClick));
  const float w = block.sizeDelta().x;
  // The icon is a text label that draws one sprite of the currency sheet, so `icon` is an index
  // into that sheet: 0 for energy, 1 for coins, 2 for crystals.
  ui::Label(ui::Rect(block, {.name = "Icon", .anchors = ui::Area({8, 7, 70, 70}, {w, 84})}),
            {.text = "<sprite=" + std::to_string(icon) + ">", .fontSize = 56})
      .SetSpriteSheet(GetUiArt().currencySheet);
  // The number starts at 84, right of the icon, and is at most 116 wide. In a 300 block, min(204,
  // 116) = 116 ends it at 200, exactly where the floating number begins; in the 200 energy block,
  // min(104, 116) = 104 ends it at 188, 12 short of the edge.
  return ui::Label(
      ui::Rect(block, {.name = textName, .anchors = ui::Area({84, 7, std::min(w - 96, 116.f), 70}, {w, 84})}),
      {.fontSize = 40});
}

// The floating difference beside a counter's number: it sinks from there to the strip's edge, clear
// of what lies under the panel.
engine::RectTransform& FloatingNumber(engine::RectTransform& block, const char* name) {
  // Covers 200 to 300 across and 40 to 80 up from the block's bottom left corner, so it fits only
  // a block 300 wide, as the coins and crystals are.
  return ui::Rect(
      block,
      {.name = name, .anchors = ui::kBottomLeft, .pivot = {0, 0}, .position = {200, 40}, .size = {100, 40}});
}

}  // namespace

// `actions` is taken by value, and each callback in it is moved out once into its button, so none
// of them may be read again further down. The returned pointers own nothing: the components belong
// to the scene objects they were added to.
UserPanelObjects BuildUserPanel(engine::GameObject& ws, engine::GameObject& installers,
                                UserPanelActions actions) {
  UserPanelObjects out;
  engine::RectTransform& panel = ui::Rect(
      ws, {.name = "UserPanel", .anchors = ui::kTopStretch, .pivot = {0.5f, 1}, .size = {0, kStripHeight}});
  out.panel = &panel;
  // Sits on the strip itself, so its alpha covers the whole row; the panel's view shows and hides
  // everything through this one group.
  auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
  out.controller = &panel.gameObject().AddComponent<UserPanelController>();
  auto& currencyView = panel.gameObject().AddComponent<CurrencyView>();
  auto& profileView = panel.gameObject().AddComponent<UserProfileView>();

  // Stops 200 short of the strip's right end. The seven blocks take 1598, the six gaps of 14 take
  // 84 and the side padding 32, which makes 1714; with the free 200 the workspace has to be at
  // least 1914 wide. Count again when a block is added or widened.
  engine::RectTransform& row = ui::Rect(
      panel, {.name = "UserPanelRow", .anchors = ui::kStretch, .offsetMin = {0, 0}, .offsetMax = {-200, 0}});
  // Not a raycast target, so the bare strip between the blocks does not catch clicks meant for
  // what lies behind it.
  ui::Image(row, {.sprite = GetUiArt().roundedPanel,
                  .color = kStrip,
                  .type = engine::Image::Type::Sliced,
                  .raycastTarget = false});
  auto& rowGroup = row.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  rowGroup.SetPadding({16, 16, 8, 8});
  rowGroup.SetSpacing(14);
  rowGroup.SetChildAlignment(engine::TextAnchor::MiddleLeft);
  // With control and expansion off, the group only positions the blocks and leaves them the sizes
  // given in `Block`.
  rowGroup.SetChildControlWidth(false);
  rowGroup.SetChildControlHeight(false);
  rowGroup.SetChildForceExpandWidth(false);
  rowGroup.SetChildForceExpandHeight(false);

  // Profile: avatar, name, log-out.
  engine::RectTransform& profile = Block(row, "UserProfile", 460);
  // The profile's 460 is split by hand: avatar 0 to 80, name 92 to 322, log-out 330 to 460.
  // Widening one part means moving those after it.
  engine::RectTransform& avatar =
      ui::Rect(profile, {.name = "UserAvatar", .anchors = ui::Area({0, 2, 80, 80}, {460, 84})});
  auto& avatarImage = ui::Image(
      avatar,
      {.sprite = GetUiArt().circle, .color = kAvatar, .preserveAspect = true, .raycastTarget = false});
  engine::RectTransform& nameRow =
      ui::Rect(profile, {.name = "UserNameRow", .anchors = ui::Area({92, 12, 230, 60}, {460, 84})});
  // This is the group the profile controller switches off and on again after a name change, to
  // have the row laid out anew.
  auto& nameGroup = nameRow.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  nameGroup.SetChildAlignment(engine::TextAnchor::MiddleLeft);
  nameGroup.SetChildControlWidth(false);
  nameGroup.SetChildControlHeight(false);
  nameGroup.SetChildForceExpandWidth(false);
  nameGroup.SetChildForceExpandHeight(false);
  // Empty until the profile model reads the saved name; without wrapping, a long name stays on one
  // line.
  auto& name = ui::Label(
      ui::Rect(nameRow,
               {.name = "UserNameText", .anchors = ui::kMiddleLeft, .pivot = {0, 0.5f}, .size = {230, 60}}),
      {.text = "", .fontSize = 22, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
  // The listener keeps a Ref and tests it on every click, rather than holding the bare reference
  // to the view.
  engine::Ref<UserProfileView> profileRef(&profileView);
  out.logOutButton = &ui::TextButton<LocalizedText>(profile.gameObject(),
                                                    {.name = "LogOutButton",
                                                     .anchors = ui::Area({330, 12, 130, 60}, {460, 84}),
                                                     .color = kBlock,
                                                     .caption = {.text = "logOut|Bold", .fontSize = 28}})
                          .button;
  out.logOutButton->onClick.AddPersistentListener([profileRef] {
    if (profileRef) profileRef->LogOut();
  });

  // Coins; their floating number under them.
  engine::RectTransform& coins = Block(row, "SoftCurrency", 300);
  // Filled by `Counter` through its reference parameter, then handed to the panel's installer
  // below.
  engine::Button* softButton = nullptr;
  engine::Text& softText = Counter(coins, softButton, 1, "SoftCurrencyText", std::move(actions.coins));
  softText.gameObject().AddComponent<CounterTextFit>();
  engine::RectTransform& softFloat = FloatingNumber(coins, "SoftCurrencyFloatingNumber");
  auto& softFloatText = ui::Label(softFloat, {.text = "", .fontSize = 30, .color = kStar});
  softFloatText.gameObject().AddComponent<CounterTextFit>();
  // The same colour with alpha 0: the number starts invisible, and only its alpha has to change to
  // show it.
  softFloatText.SetColor(engine::Color(kStar.r, kStar.g, kStar.b, 0));

  // Crystals, with the free-crystals button beside them.
  engine::RectTransform& crystals = Block(row, "HardCurrency", 300);
  engine::Button* hardButton = nullptr;
  engine::Text& hardText = Counter(crystals, hardButton, 2, "HardCurrencyText", std::move(actions.crystals));
  hardText.gameObject().AddComponent<CounterTextFit>();
  engine::RectTransform& hardFloat = FloatingNumber(crystals, "HardCurrencyFloatingNumber");
  auto& hardFloatText = ui::Label(hardFloat, {.text = "", .fontSize = 30, .color = kStar});
  hardFloatText.gameObject().AddComponent<CounterTextFit>();
  hardFloatText.SetColor(engine::Color(kStar.r, kStar.g, kStar.b, 0));
  engine::RectTransform& getFree = Block(row, "GetFreeCrystalsButton", 84);
  // Hidden from the first frame: it pops in once an ad is ready.
  auto& getFreeImage = ui::Image(getFree, {.sprite = GetUiArt().circle,
                                           .color = engine::Color(kFree.r, kFree.g, kFree.b, 0),
                                           .preserveAspect = true});
  // Scale 0 goes with the transparent image, while the object itself stays active, unlike the
  // refill hint, which starts inactive.
  getFree.SetLocalScale({0, 0, 0});
  out.getFreeButton = &ui::Button(getFree);
  engine::Ref<CurrencyView> currencyRef(&currencyView);
  out.getFreeButton->onClick.AddPersistentListener([currencyRef] {
    if (currencyRef) currencyRef->GetFreeClickHandler();
  });
  // The sign has its own alpha, so it starts at 0 like the circle beneath it and is passed to the
  // animations installer separately. Were it left opaque, hiding the circle would not hide it.
  auto& plus = ui::Label(ui::Rect(getFree, {.name = "Plus", .anchors = ui::kStretch}),
                         {.text = "+", .fontSize = 56, .color = engine::Color(1, 1, 1, 0)});

  // Energy, with its refill hint (kept hidden).
  engine::RectTransform& energy = Block(row, "Energy", 200);
  engine::Button* energyButton = nullptr;
  engine::Text& energyText = Counter(energy, energyButton, 0, "EnergyText", std::move(actions.energy));
  // Hangs from the energy block's bottom edge by its top. The block ends 8 above the strip's
  // bottom, so the 40-high hint reaches 32 below the strip.
  engine::RectTransform& refill = ui::Rect(energy, {.name = "RefillInfo",
                                                    .anchors = ui::kBottomCenter,
                                                    .pivot = {0.5f, 1},
                                                    .size = {200, 40},
                                                    .active = false});
  auto& refillImage = ui::Image(refill, {.sprite = GetUiArt().roundedPanel,
                                         .color = kBlock,
                                         .type = engine::Image::Type::Sliced,
                                         .raycastTarget = false});

  // Stars.
  engine::RectTransform& stars = Block(row, "Stars", 170);
  // The stars have no button, so their background is taken out of raycasts, unlike those of the
  // counters.
  AddPanel(stars, kBlock).SetRaycastTarget(false);
  ui::Image(ui::Rect(stars, {.name = "StarIcon", .anchors = ui::Area({14, 17, 50, 50}, {170, 84})}),
            {.sprite = GetGameIcons().star, .preserveAspect = true, .raycastTarget = false});
  auto& starsText =
      ui::Label(ui::Rect(stars, {.name = "StarsCountText", .anchors = ui::Area({70, 7, 90, 70}, {170, 84})}),
                {.fontSize = 40});

  // The shop button, which opens the shop on its best offers and closes it again, with its
  // discount mark.
  engine::RectTransform& shop = Block(row, "ShopButton", 84);
  // The circle is what the button is clicked on; the bag and the discount mark above it are not
  // raycast targets, so they do not cover it.
  ui::Image(shop, {.sprite = GetUiArt().circle, .color = kBlock, .preserveAspect = true});
  auto& shopButton = ui::Button(shop);
  if (actions.shop) shopButton.onClick.AddPersistentListener(std::move(actions.shop));
  engine::RectTransform& bag =
      ui::Rect(shop, {.name = "ShopBag", .anchors = ui::kStretch, .offsetMin = {12, 12}, .offsetMax = {-12, -12}});
  ui::Image(bag, {.sprite = GetUiArt().shopBag, .preserveAspect = true, .raycastTarget = false});
  out.shopButton = &shopButton;
  // On the bag's corner, inside the button.
  engine::RectTransform& discount =
      ui::Rect(bag, {.name = "ShopButtonDiscount", .anchors = ui::kTopRight, .size = {24, 24}});
  // Off until the shop root enables it.
  auto& discountImage =
      ui::Image(discount, {.sprite = GetUiArt().circle, .color = kBadge, .raycastTarget = false});
  discountImage.SetEnabled(false);

  // Filled last, when all the parts exist. The sign may be missing, as its field's comment says;
  // here it is set too.
  auto& animations = installers.AddComponent<UserPanelAnimationsInstaller>();
  animations.getFreeRectTransform = &getFree;
  animations.getFreeImage = &getFreeImage;
  animations.getFreeSignText = &plus;
  animations.refillInfoRectTransform = &refill;
  animations.refillInfoImage = &refillImage;
  animations.softFloatNumbersTransform = &softFloat;
  animations.softFloatNumbersText = &softFloatText;
  animations.hardFloatNumbersTransform = &hardFloat;
  animations.hardFloatNumbersText = &hardFloatText;
  animations.softCurrencyText = &softText;
  animations.hardCurrencyText = &hardText;
  out.animations = &animations;

  // Each field of the installer is set here. A part added to it must be set here as well, since
  // its `CheckDependencies` looks for missing ones.
  auto& installer = installers.AddComponent<UserPanelInstaller>();
  installer.userPanelCanvasGroup = &group;
  installer.currencyView = &currencyView;
  installer.HardCurrencyButtonWrapper = hardButton;
  installer.SoftCurrencyButton = softButton;
  installer.EnergyButtonWrapper = energyButton;
  installer.HardCurrencyText = &hardText;
  installer.SoftCurrencyText = &softText;
  installer.HardCurrencyFlyingNumberText = &hardFloatText;
  installer.SoftCurrencyFlyingNumberText = &softFloatText;
  installer.EnergyText = &energyText;
  installer.starsValueText = &starsText;
  installer.userProfileNameText = &name;
  installer.userProfileAvatarImage = &avatarImage;
  installer.userPanelHorizontalGroup = &rowGroup;
  installer.userNameHorizontalGroup = &nameGroup;
  installer.controller = out.controller;
  installer.userProfileView = &profileView;
  installer.shopButtonDiscountImage = &discountImage;
  out.installer = &installer;
  return out;
}

}  // namespace tickle
