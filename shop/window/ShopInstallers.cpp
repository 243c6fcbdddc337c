/*
 * Binds the shop into a scene's container in three parts: the window with its tabs and cards, the
 * buying and loading services, and the show and hide animations. ShopInstaller walks the scene
 * objects, turns every card into a controller with its view and model, and gives each tab its own
 * set. ShopAnimationInstaller binds empty sequences at once and fills them some frames later, so
 * users can hold them from the start. Much here relies on the scene's layout: child positions,
 * object names and rows have to match what the code looks up.
 */
#include "shop/window/ShopInstallers.h"

#include <functional>

#include "core/logging/Log.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "core/tweens/TweenModels.h"
#include "engine/ui/RectTransform.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/layout/ShopWindowLayout.h"
#include "shop/window/ShopBundlesBuyingService.h"
#include "shop/window/ShopBundlesDataLoader.h"
#include "shop/window/ShopDefinitions.h"
#include "ui/input/CustomButton.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

namespace {

constexpr Log kInstallerLog{"ShopInstaller"};
constexpr Log kAnimationLog{"ShopAnimationInstaller"};

// The step that binds a tab's cards, and the name of its cards, as the errors about a card say them.
struct BindStep {
  const char* step;
  const char* cards;
};
BindStep BindStepOf(ShopTabKind kind) {
  switch (kind) {
    case ShopTabKind::BestOffers:
      return {"BindShopBundlesMVCs", "BestOffers"};
    case ShopTabKind::Coins:
      return {"BindCoinsBundlesMVCs", "Coins"};
    default:
      return {"BindCrystalsBundlesMVCs", "Crystals"};
  }
}

// The prefix also begins the names of a card's background and foreground objects, so it has to
// match the scene's spelling. Anything but "Coins" and "Crystals" counts as best offers.
ShopTabKind KindOfPrefix(const std::string& prefix) {
  if (prefix == "Coins") return ShopTabKind::Coins;
  if (prefix == "Crystals") return ShopTabKind::Crystals;
  return ShopTabKind::BestOffers;
}

// Passing null gives null, so a missing child and a child without the component end in the same
// error message.
template <class T>
T* ComponentOf(engine::GameObject* object) {
  return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace

// ---- ShopInstaller ----

bool ShopInstaller::CheckDependencies() {
  // InstallBindings dereferences the view and the cards' rectangle of each tab without a test, so
  // these have to be set before it runs.
  return !kInstallerLog.FirstMissing("CheckDependencies",
                                     {{"shopRootView", shopRootView},
                                      {"storeWindowGraphicRaycaster", shopWindowGraphicRaycaster},
                                      {"bestOffersTabView", bestOffers.view},
                                      {"bestOffersBundlesContent", bestOffers.cardsRect},
                                      {"coinsTabView", coins.view},
                                      {"coinsBundlesVerticalGroupRectTransform", coins.cardsRect},
                                      {"crystalsTabView", crystals.view},
                                      {"crystalsBundlesVerticalGroupRectTransform", crystals.cardsRect}});
}

// Best offers hold their cards directly, while the other two tabs hold rows of cards. Rows of
// three and two cards give one flat list with indices 0 to 4, and this running index becomes the
// card's bundle index. A tab without a cards rectangle gives an empty list.
std::vector<engine::GameObject*> ShopInstaller::Cards(const ShopTabObjects& tab, ShopTabKind kind) {
  std::vector<engine::GameObject*> out;
  if (!tab.cardsRect) return out;
  engine::GameObject& root = tab.cardsRect->gameObject();
  for (std::size_t i = 0; i < root.childCount(); ++i) {
    engine::GameObject* child = root.GetChild(i);
    if (kind == ShopTabKind::BestOffers) {
      out.push_back(child);
      continue;
    }
    for (std::size_t j = 0; j < child->childCount(); ++j) out.push_back(child->GetChild(j));
  }
  return out;
}

// Fills out part by part and stops at the first one missing, after logging it, so out may be half
// filled when the result is false. The caller drops it then.
bool ShopInstaller::FindBundleParts(engine::GameObject& card, const std::string& prefix, int n,
                                    ShopBundleParts& out) {
  const BindStep bind = BindStepOf(KindOfPrefix(prefix));
  auto missing = [&](const char* part) {
    kInstallerLog.Error("{0} failed, cuz {1} bundle at index {2} don't have '{3}'!", bind.step, bind.cards, n,
                        part);
    return false;
  };
  const std::size_t count = card.childCount();
  // Object names count from 1 and the index from 0: the coin card at index 0 looks for
  // "CoinsBundleBackground_Image(1)". The number runs on across rows and does not restart in each.
  const std::string k = std::to_string(n + 1);
  // The count is unsigned, so with fewer than two children the positions taken from the end below
  // would wrap around to huge numbers.
  if (count < 2) return missing("bundlePriceText");
  // The price block is the last child and the discount badge the one before it, while the count
  // and the name sit at 2 and 3 from the front. In a card of seven children that makes 2, 3, 5 and
  // 6. Background, foreground and grid are found by name, so their position does not matter.
  engine::GameObject* last = card.GetChild(count - 1);
  out.bundlePriceText = ComponentOf<engine::Text>(last->GetChild(1));
  if (!out.bundlePriceText) return missing("bundlePriceText");
  out.bundleCurrencyCountText = ComponentOf<engine::Text>(card.GetChild(2));
  if (!out.bundleCurrencyCountText) return missing("bundleCurrencyCountText");
  out.bundleNameText = ComponentOf<LocalizedText>(card.GetChild(3));
  if (!out.bundleNameText) return missing("bundleNameText");
  engine::GameObject* background = card.FindChild(prefix + "BundleBackground_Image(" + k + ")");
  if (!background) return missing("bundleBackgroundTransform");
  out.backgroundImage = background->GetComponent<engine::Image>();
  if (!out.backgroundImage) return missing("bundleBackgroundImage");
  engine::GameObject* foreground = card.FindChild(prefix + "BundleForeground_Image(" + k + ")");
  if (!foreground) return missing("bundleForegroundTransform");
  out.foregroundImage = foreground->GetComponent<engine::Image>();
  if (!out.foregroundImage) return missing("bundleForegroundImage");
  engine::GameObject* grid = card.FindChild("Grid");
  if (!grid) return missing("bundleGridTransform");
  for (std::size_t i = 0; i < grid->childCount(); ++i) {
    auto* image = grid->GetChild(i)->GetComponent<engine::Image>();
    if (!image) {
      kInstallerLog.Error(
          "{0} failed, cuz {1} bundle at index {2} Grid 'bundleGridTransform' at index {3} does not contains "
          "Image!",
          bind.step, bind.cards, n, static_cast<int>(i));
      return false;
    }
    out.bundleGridImages.emplace_back(image);
  }
  out.bundlePriceWithoutDiscountText = ComponentOf<engine::Text>(last->GetChild(2));
  if (!out.bundlePriceWithoutDiscountText) return missing("bundlePriceWithoutDiscountText");
  engine::GameObject* badge = card.GetChild(count - 2);
  out.bundleDiscountObject = badge;
  out.bundleDiscountText = ComponentOf<engine::Text>(badge->GetChild(0));
  out.button = card.GetComponent<engine::Button>();
  // A CustomButton on the price block is accepted in place of a button on the card itself. The
  // button part stays null in that case, so code using the parts has to allow for it.
  if (!out.button && !last->GetComponent<CustomButton>()) return missing("Button or CustomButton");
  return true;
}

void ShopInstaller::InstallBindings(engine::Container& c) {
  using D = ShopDefinitions;
  // The signals are bound first because the discount signal is resolved further down in this same
  // method.
  for (const char* id : {D::BestOffersBundlesDataReceived, D::CoinsBundlesDataReceived,
                         D::CrystalsBundlesDataReceived, D::ShopButtonDiscountExistSignal})
    c.Bind<CustomSignal>().WithId(id).AsCached();
  c.Bind<engine::GraphicRaycaster>()
      .WithId(D::ShopWindowGraphicRaycaster)
      .FromInstance(shopWindowGraphicRaycaster.Get());
  c.Bind<ShopBundleConfig>().FromInstance(&shopBundlesConfig).AsSingle();

  c.Bind<ShopRootView>().FromInstance(shopRootView.Get()).AsSingle();
  c.Bind<ShopRootModel>().AsSingle();
  auto root = std::make_unique<ShopRootController>();
  // The pointer is taken before the move, which leaves root empty; the tab controllers receive it
  // below. As the controller is made by hand, it is queued for injection explicitly.
  ShopRootController* rootController = root.get();
  c.Bind<ShopRootController>().FromInstance(std::move(root)).AsSingle();
  c.QueueForInject(*rootController);

  CustomSignal* discount = c.Resolve<CustomSignal>(D::ShopButtonDiscountExistSignal);
  // The scene's signal installer, ahead of the shop's, binds it.
  CustomSignal* playSound = c.Resolve<CustomSignal>("PlaySound");
  struct Tab {
    ShopTabObjects* objects;
    ShopTabKind kind;
    const char* prefix;
    const char* id;
  };
  for (const Tab& tab : {Tab{&bestOffers, ShopTabKind::BestOffers, "BestOffers", D::BestOffersTabController},
                         Tab{&coins, ShopTabKind::Coins, "Coins", D::CoinsTabController},
                         Tab{&crystals, ShopTabKind::Crystals, "Crystals", D::CrystalsTabController}}) {
    tab.objects->view->kind = tab.kind;
    ShopTabModel::Parts parts;
    parts.canvasGroup = tab.objects->canvasGroup;
    engine::GameObject& cardsRoot = tab.objects->cardsRect->gameObject();
    // The layout groups go to the tab's model along with the cards. The coins and crystals tabs
    // add the group of each row; in best offers the children are the cards themselves, so they are
    // left out.
    if (auto* group = cardsRoot.GetComponent<engine::LayoutGroup>()) parts.layoutGroups.emplace_back(group);
    if (tab.kind != ShopTabKind::BestOffers)
      for (std::size_t i = 0; i < cardsRoot.childCount(); ++i)
        if (auto* row = cardsRoot.GetChild(i)->GetComponent<engine::LayoutGroup>())
          parts.layoutGroups.emplace_back(row);
    const auto cards = Cards(*tab.objects, tab.kind);
    bool complete = true;
    for (std::size_t n = 0; n < cards.size(); ++n) {
      // A new set for every card, since FindBundleParts appends grid images and a reused one would
      // carry those of the card before.
      ShopBundleParts found;
      if (!FindBundleParts(*cards[n], tab.prefix, static_cast<int>(n), found)) {
        complete = false;
        break;
      }
      // The found parts move into the view, while the view and the model share the one config and
      // so see the same sprites and colors. The index n is the card's place in the flat list.
      parts.bundles.push_back(std::make_unique<ShopBundleController>(
          std::make_unique<ShopBundleView>(std::move(found), &shopBundlesConfig, playSound),
          std::make_unique<ShopBundleModel>(static_cast<int>(n), &shopBundlesConfig, discount)));
    }
    // A tab whose cards could not be bound keeps none: its list never fits, nothing is bought.
    if (!complete) parts.bundles.clear();
    auto controller = std::make_unique<ShopTabController>(
        rootController, tab.objects->view.Get(), std::make_unique<ShopTabModel>(tab.kind, std::move(parts)));
    ShopTabController* raw = controller.get();
    c.Bind<ShopTabSubController>().WithId(tab.id).FromInstance(std::move(controller)).AsCached();
    c.QueueForInject(*raw);
  }
}

// ---- ShopServicesInstaller ----

void ShopServicesInstaller::InstallBindings(engine::Container& c) {
  // The loader is bound non-lazy because its work begins in Initialize, without another class
  // having to ask for it. The buying service has nothing to do before a purchase.
  c.Bind<ShopBundlesBuyingService>().AsSingle();
  c.Bind<ShopBundlesDataLoader>().AsSingle().NonLazy();
  InstallCurrenciesContainerService(c);
}

// ---- ShopAnimationInstaller ----

bool ShopAnimationInstaller::CheckDependencies() {
  // FillSequences dereferences these without a test. The shop title and the canvas groups of the
  // three tabs are left out of the list, being optional: their tweens are skipped when they are
  // not set.
  return !kAnimationLog.FirstMissing(
      "CheckDependencies",
      {{"storeWindowRectTransform", shopWindowRectTransform},
       {"storeShadowRectTransform", shopShadowRectTransform},
       {"bestBundlesGroupRectTransform", bestBundlesGroupRectTransform},
       {"coinsBundlesVerticalGroupRectTransform", coinsBundlesVerticalGroupRectTransform},
       {"crystalsBundlesVerticalGroupRectTransform", crystalsBundlesVerticalGroupRectTransform},
       {"tabsMaskRectTransform", tabsMaskRectTransform},
       {"storeWindowCanvasGroup", storeWindowCanvasGroup},
       {"backButtonCanvasGroup", backButtonCanvasGroup}});
}

void ShopAnimationInstaller::InstallBindings(engine::Container& c) {
  using D = ShopDefinitions;
  for (const char* id : {D::HideShopWindowAnimationTweenSequence, D::ShowShopWindowAnimationTweenSequence,
                         D::HideBestOffersTabSequence, D::ShowBestOffersTabSequence, D::HideCoinsTabSequence,
                         D::ShowCoinsTabSequence, D::HideCrystalsTabSequence, D::ShowCrystalsTabSequence}) {
    // The container gets a plain pointer while sequences_ keeps the ownership. The vector may move
    // its entries as it grows, but each sequence stays at its own address, so the pointers bound
    // earlier remain valid.
    sequences_.emplace_back(id, std::make_unique<AnimationTweenSequence>());
    // The shop also opens over a paused game (a shortage met in its pause window): it moves in
    // real time.
    sequences_.back().second->SetTimeScaleIndependent(true);
    c.Bind<AnimationTweenSequence>().WithId(id).FromInstance(sequences_.back().second.get());
  }
  // Filling is put off, so until the routine is through the bound sequences exist but hold no
  // tweens.
  StartRoutine(FillLater(this));
}

engine::Routine ShopAnimationInstaller::FillLater(ShopAnimationInstaller* self) {
  // The rectangles are read once the layout has settled.
  for (int i = 0; i < 3; ++i) co_await engine::NextFrame();
  self->FillSequences();
}

// Gives null for an id that was not bound. FillSequences uses the result unchecked, which holds
// because its eight ids are those bound in InstallBindings.
AnimationTweenSequence* ShopAnimationInstaller::Sequence(const char* id) {
  for (auto& [name, sequence] : sequences_)
    if (name == id) return sequence.get();
  return nullptr;
}

// Reads the resting places of window, shadow, mask and cards once and builds all sequences from
// them, so later layout changes do not reach the tweens. In the tween models the value to reach
// comes before the value to start from: 1.f, 0.f is a fade in and 0.f, 1.f a fade out.
void ShopAnimationInstaller::FillSequences() {
  using D = ShopDefinitions;
  using engine::Ease;
  constexpr auto A = AnimationAddingType::Append;
  constexpr auto J = AnimationAddingType::Join;
  auto add = [](AnimationTweenSequence* s, std::shared_ptr<ITweenModel> m, AnimationAddingType t) {
    s->AddTweenModel(std::move(m), t);
  };

  // Window.
  engine::RectTransform& window = *shopWindowRectTransform;
  const engine::Vector2 wp = window.anchoredPosition();
  // The hidden place lies the window's own height plus 100 below its resting place: a window 800
  // high resting at y 0 waits at -900.
  const engine::Vector2 below{wp.x, wp.y - window.rect().height - 100};
  engine::RectTransform& shadow = *shopShadowRectTransform;
  // Raising the lower edge by the full height folds the shadow up to its top edge. With an offset
  // of 0 and a height of 600 it opens from 600 to 0 and closes the other way.
  const engine::Vector2 so = shadow.offsetMin();
  const float sh = shadow.rect().height;
  engine::RectTransform& mask = *tabsMaskRectTransform;
  // The mask does the same sideways: its left edge starts a full width to the right and moves
  // back, uncovering the tabs from right to left.
  const engine::Vector2 mo = mask.offsetMin();
  const float mw = mask.rect().width;
  {
    // The window rises and fades in first. The appended shadow tween then opens a second group, in
    // which the mask, the title and the back button join.
    auto* s = Sequence(D::ShowShopWindowAnimationTweenSequence);
    add(s, std::make_shared<GroupAlphaChannelTweenModel>(*storeWindowCanvasGroup, 1.f, 0.f, 0.3f), A);
    add(s, std::make_shared<AnchoredPositionTweenModel>(window, wp, below, 0.5f, Ease::Linear), J);
    add(s,
        std::make_shared<OffsetMinTweenModel>(shadow, engine::Vector2{so.x, 0},
                                              engine::Vector2{so.x, so.y + sh}, 0.5f),
        A);
    add(s, std::make_shared<OffsetMinTweenModel>(mask, engine::Vector2{mo.x + mw, mo.y}, mo, 0.5f), J);
    if (shopTitleText)
      add(s, std::make_shared<GraphicAlphaChannelTweenModel>(*shopTitleText, 1.f, 0.f, 0.5f, Ease::OutQuad),
          J);
    add(s, std::make_shared<GroupAlphaChannelTweenModel>(*backButtonCanvasGroup, 1.f, 0.f, 0.5f), J);
  }
  {
    // The opening in reverse: the contents go first, and only then does the window sink and fade
    // out.
    auto* s = Sequence(D::HideShopWindowAnimationTweenSequence);
    if (shopTitleText)
      add(s, std::make_shared<GraphicAlphaChannelTweenModel>(*shopTitleText, 0.f, 1.f, 0.5f, Ease::OutQuad),
          A);
    add(s, std::make_shared<GroupAlphaChannelTweenModel>(*backButtonCanvasGroup, 0.f, 1.f, 0.5f), J);
    add(s,
        std::make_shared<OffsetMinTweenModel>(shadow, engine::Vector2{so.x, so.y + sh},
                                              engine::Vector2{so.x, 0}, 0.5f),
        J);
    add(s, std::make_shared<OffsetMinTweenModel>(mask, mo, engine::Vector2{mo.x + mw, mo.y}, 0.5f), J);
    add(s, std::make_shared<AnchoredPositionTweenModel>(window, below, wp, 0.5f, Ease::Linear), A);
    add(s, std::make_shared<GroupAlphaChannelTweenModel>(*storeWindowCanvasGroup, 0.f, 1.f, 0.5f), J);
  }

  // Best offers: the top bundle fades in, three cards slide in from the right 0.2 s apart.
  {
    std::vector<engine::GameObject*> cards;
    engine::GameObject& row = bestBundlesGroupRectTransform->gameObject();
    for (std::size_t i = 0; i < row.childCount(); ++i) cards.push_back(row.GetChild(i));
    const float W = bestBundlesGroupRectTransform->rect().width;
    auto* show = Sequence(D::ShowBestOffersTabSequence);
    auto* hide = Sequence(D::HideBestOffersTabSequence);
    if (bestOffersTabCanvasGroup)
      add(show, std::make_shared<GroupAlphaChannelTweenModel>(*bestOffersTabCanvasGroup, 1.f, 0.f, 0.01f), A);
    std::vector<engine::CanvasGroup*> groups;
    std::vector<engine::RectTransform*> rects;
    // Groups and rectangles are added in pairs, so one index serves both lists. A card lacking
    // either ends the search: it and the cards after it get no tweens, while those before it keep
    // theirs.
    for (engine::GameObject* card : cards) {
      auto* group = card->GetComponent<engine::CanvasGroup>();
      auto* rect = card->GetComponent<engine::RectTransform>();
      if (!group || !rect) {
        kAnimationLog.Error("CreateShowBestOffersTabAnimationSequences 'bundleCanvasGroup' is null!");
        break;
      }
      groups.push_back(group);
      rects.push_back(rect);
    }
    // The start lies the card's width plus the row's width to the right of its resting place. A
    // card 200 wide resting at x 300 in a row 900 wide starts at 1400.
    auto slide = [&](std::size_t i) {
      const engine::Vector2 p = rects[i]->anchoredPosition();
      return std::make_shared<AnchoredPositionTweenModel>(
          *rects[i], p, engine::Vector2{p.x + rects[i]->rect().width + W, p.y}, 0.5f, Ease::Linear);
    };
    auto appear = [&](std::size_t i) {
      return std::make_shared<GroupAlphaChannelTweenModel>(*groups[i], 1.f, 0.f, 0.001f);
    };
    // The first card is the top bundle, which fades in; the others slide in 0.2 s apart, each
    // made visible in the group before its slide so that the next group starts at once.
    if (!groups.empty())
      add(show, std::make_shared<GroupAlphaChannelTweenModel>(*groups[0], 1.f, 0.f, 0.5f), J);
    // Remembers which cards were already made visible by the group before, so that none gets that
    // tween twice. With four cards, card 2 appears in its own group and also makes card 3 visible,
    // whose own turn then only slides.
    std::vector<bool> shown(groups.size(), false);
    if (groups.size() > 1) {
      add(show, appear(1), J);
      add(show, slide(1), J);
      add(show, std::make_shared<PauseTweenModel>(0.001f), J);
      shown[1] = true;
    }
    for (std::size_t i = 2; i < groups.size(); ++i) {
      add(show, std::make_shared<PauseTweenModel>(0.2f), A);
      add(show, slide(i), A);
      if (!shown[i]) add(show, appear(i), J);
      if (i + 1 < groups.size()) {
        add(show, std::make_shared<PauseTweenModel>(0.001f), J);
        add(show, appear(i + 1), J);
        shown[i + 1] = true;
      }
    }
    // The first fade is appended and the others join it, so all cards fade out together.
    for (std::size_t i = 0; i < groups.size(); ++i)
      add(hide, std::make_shared<GroupAlphaChannelTweenModel>(*groups[i], 0.f, 1.f, 0.5f), i == 0 ? A : J);
    show->ResetTweenModels();
  }

  // Coins and crystals: the cards appear and slide in one after another, row by row.
  struct CardTab {
    engine::CanvasGroup* tabGroup;
    engine::RectTransform* column;
    const char* show;
    const char* hide;
    const char* builder;
  };
  for (const CardTab& tab :
       {CardTab{coinsBundlesTabCanvasGroup.Get(), coinsBundlesVerticalGroupRectTransform.Get(),
                D::ShowCoinsTabSequence, D::HideCoinsTabSequence,
                "CreateShowCoinsBundlesTabAnimationSequences"},
        CardTab{crystalsBundlesTabCanvasGroup.Get(), crystalsBundlesVerticalGroupRectTransform.Get(),
                D::ShowCrystalsTabSequence, D::HideCrystalsTabSequence,
                "CreateShowCrystalsBundlesTabAnimationSequences"}}) {
    auto* show = Sequence(tab.show);
    auto* hide = Sequence(tab.hide);
    if (tab.tabGroup)
      add(show, std::make_shared<GroupAlphaChannelTweenModel>(*tab.tabGroup, 1.f, 0.f, 0.01f), A);
    // The tweens of a card all join, so the first card needs an appended step to join to. This
    // short pause keeps it apart from the fade of the tab itself.
    add(show, std::make_shared<PauseTweenModel>(0.001f), A);
    // Collected across all rows, so that hiding treats every card at once instead of one by one as
    // showing does.
    std::vector<std::shared_ptr<ITweenModel>> shrink, fade;
    engine::GameObject& column = tab.column->gameObject();
    for (std::size_t r = 0; r < column.childCount(); ++r) {
      engine::GameObject* row = column.GetChild(r);
      for (std::size_t i = 0; i < row->childCount(); ++i) {
        engine::GameObject* card = row->GetChild(i);
        auto* rect = card->GetComponent<engine::RectTransform>();
        auto* group = card->GetComponent<engine::CanvasGroup>();
        // Only this row is cut short: the cards after this one in it get no tweens in either
        // sequence, and the next row is still built.
        if (!group) {
          kAnimationLog.Error("{0} 'bundleCanvasGroup' is null!", tab.builder);
          break;
        }
        const engine::Vector2 p = rect->anchoredPosition();
        add(show,
            std::make_shared<ScaleTweenModel>(*rect, engine::Vector3{1, 1, 1}, engine::Vector3{0, 0, 0},
                                              0.001f, Ease::OutQuad),
            J);
        add(show, std::make_shared<GroupAlphaChannelTweenModel>(*group, 1.f, 0.f, 0.001f), J);
        // The card starts three of its own widths to the right: one 200 wide resting at x 100
        // slides in from 700.
        add(show,
            std::make_shared<AnchoredPositionTweenModel>(
                *rect, p, engine::Vector2{p.x + 3 * rect->rect().width, p.y}, 0.3f, Ease::Linear),
            J);
        // The appended pause closes this card's group and is what the next card's tweens join to,
        // which makes the cards follow one another.
        add(show, std::make_shared<PauseTweenModel>(0.001f), A);
        // The longer gap falls only between cards of the same row; a row of three gets two of
        // them, and the next row follows without one.
        if (i + 1 < row->childCount()) add(show, std::make_shared<PauseTweenModel>(0.1f), A);
        shrink.push_back(std::make_shared<ScaleTweenModel>(*rect, engine::Vector3{0, 0, 0},
                                                           engine::Vector3{1, 1, 1}, 0.5f, Ease::OutQuad));
        fade.push_back(std::make_shared<GroupAlphaChannelTweenModel>(*group, 0.f, 1.f, 0.01f));
      }
    }
    // Hiding runs in stages: the cards shrink to nothing, then their alpha drops behind a short
    // pause, and last the tab's own group is faded. The show sequence brings both scale and alpha
    // back from 0.
    hide->AddTweenModels(shrink, A);
    fade.insert(fade.begin(), std::make_shared<PauseTweenModel>(0.001f));
    hide->AddTweenModels(fade, A);
    if (tab.tabGroup)
      add(hide, std::make_shared<GroupAlphaChannelTweenModel>(*tab.tabGroup, 0.f, 1.f, 0.01f), A);
    // Comes after the last model was added and all resting places were read, so the reset finds
    // the show sequence complete.
    show->ResetTweenModels();
  }
}

}  // namespace tickle
