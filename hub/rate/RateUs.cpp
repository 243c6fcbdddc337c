/*
 * Shows a rating prompt at scene start and remembers the player's answer as a countdown in the
 * player preferences. The manager's check decides whether to show, the controller passes that to
 * the model, and the model's change callbacks make the view switch the canvas group. Button clicks
 * travel the other way, from view to model, which stores the answer and hides the window. The
 * controller's Initialize must have linked the two before a change can reach the screen. The rest
 * builds the window and binds these objects as singles, so they all work on the same instances.
 */
#include "hub/rate/RateUs.h"

#include <limits>

#include "core/definitions/CommonDefinitions.h"
#include "core/definitions/WebRequestsGeneral.h"
#include "core/logging/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "games/tickle/TickleGameFlow.h"
#include "ui/layout/Ui.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"

namespace tickle {

namespace {
constexpr std::string_view kKey = CommonDefinitions::PlayerPrefsKeys::ShowRateUsWindow;
}

std::string StorePageAddress() {
  return WebRequestsGeneral::PLAY_MARKET_DETAILS_URL() + engine::SystemInfo::packageName();
}

// ---- model ----

void RateUsWindowModel::SetIsVisible(bool value) {
  // The model starts hidden, as does the laid-out window. If the two differed, a call asking for
  // the state the model already holds would be dropped here and the screen would stay wrong.
  if (value == isVisible) return;
  isVisible = value;
  const auto& e = value ? OnVisibleActivated : OnVisibleDeactivated;
  if (e) e();
}

void RateUsWindowModel::RateUsClickHandler() {
  // The largest int puts the countdown out of practical reach, since a check lowers it by just
  // one. It is stored before the store page takes the player out of the app.
  engine::PlayerPrefs::SetInt(kKey, std::numeric_limits<int>::max());
  engine::Application::OpenURL(StorePageAddress());
  SetIsVisible(false);
}

void RateUsWindowModel::LaterClickHandler() {
  // With no key yet this stores 0 + 5 = 5. A window opened by the manager's check leaves at most 0
  // behind, so the sum is 5 there too and cannot overflow.
  const int stored = engine::PlayerPrefs::HasKey(kKey) ? engine::PlayerPrefs::GetInt(kKey) : 0;
  // A countdown that ran below zero starts again from the same five checks.
  engine::PlayerPrefs::SetInt(kKey, std::max(stored, 0) + RateUsManager::kLaterChecks);
  SetIsVisible(false);
}

// ---- view ----

RateUsWindowView::RateUsWindowView(CustomButton* rateUsButton, CustomButton* laterButton) {
  // The handlers only report the click; the window plays no sound of its own.
  if (rateUsButton)
    rateUsButton->onClick.AddListener([this] {
      // The callback is looked up at click time, so the controller may assign it after the view is
      // built. The listener holds this view, which must therefore live as long as the button can
      // be clicked.
      if (OnRateUsClicked) OnRateUsClicked();
    });
  if (laterButton)
    laterButton->onClick.AddListener([this] {
      if (OnLaterClicked) OnLaterClicked();
    });
}

void RateUsWindowView::Inject(const engine::Resolver& r) {
  // The id must match the one the installer binds. Without a group, showing and hiding do nothing.
  rateUsWindowCanvasGroup = r.TryResolve<engine::CanvasGroup>("RateUsWindowCanvasGroup");
}

void RateUsWindowView::ShowRateUsWindow() {
  if (auto* group = rateUsWindowCanvasGroup.Get()) {
    group->SetAlpha(1);
    group->SetBlocksRaycasts(true);
    group->SetInteractable(true);
  }
}

void RateUsWindowView::HideRateUsWindow() {
  if (auto* group = rateUsWindowCanvasGroup.Get()) {
    // Alpha alone would not do: the full-screen backdrop takes raycasts, so an invisible window
    // would still swallow the clicks meant for the scene.
    group->SetAlpha(0);
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
  }
}

// ---- controller and manager ----

void RateUsWindowController::Inject(const engine::Resolver& r) { r.Required(view, model); }

void RateUsWindowController::Initialize() {
  if (!view || !model) return;
  // The callbacks capture the view and the model rather than the controller, so they depend only
  // on those two staying alive.
  RateUsWindowView* v = view;
  RateUsWindowModel* m = model;
  model->OnVisibleActivated = [v] { v->ShowRateUsWindow(); };
  model->OnVisibleDeactivated = [v] { v->HideRateUsWindow(); };
  view->OnRateUsClicked = [m] { m->RateUsClickHandler(); };
  view->OnLaterClicked = [m] { m->LaterClickHandler(); };
}

void RateUsWindowController::ChangeWindowVisible(bool state) {
  if (model) model->SetIsVisible(state);
}

void RateUsManager::Inject(const engine::Resolver& r) { r.Required(rateUsWindowController); }

void RateUsManager::StartShowRateUs() {
  // Four won games still return here, the fifth goes on. Until then the countdown is not touched,
  // because the check that lowers it is not reached.
  if (TickleGamePlayCounter::GetPlayedGamesCount() <= kGamesBeforeAsking) return;
  if (IsWindowNeedToBeShown() && rateUsWindowController) rateUsWindowController->ChangeWindowVisible(true);
}

bool RateUsManager::IsWindowNeedToBeShown() {
  // Without a key nothing is written, so the prompt stays due until one of the buttons stores an
  // answer.
  if (!engine::PlayerPrefs::HasKey(kKey)) return true;
  // After "Later" stored 5, the next checks find 5, 4, 3 and 2 and stay silent; the fifth finds 1,
  // stores 0 and shows. Left unanswered, the following one finds 0, stores -1 and shows again.
  // Because of this write, an extra call would use up one of the player's checks.
  const int stored = engine::PlayerPrefs::GetInt(kKey);
  engine::PlayerPrefs::SetInt(kKey, stored - 1);
  // The check that finds 1 shows it; so does one that finds the countdown run out unanswered.
  return stored <= 1;
}

// ---- installer ----

bool RateUsWindowInstaller::CheckDependencies() {
  constexpr Log log{"RateUsWindowInstaller"};
  // Stops at the first missing reference, so a single run reports one error even if several are
  // absent.
  if (!rateUsWindowCanvasGroup)
    log.Error("CheckDependencies failed, cuz 'rateUsWindowCanvasGroup' is null!");
  else if (!rateUsButton)
    log.Error("CheckDependencies failed, cuz 'rateUsButton' is null!");
  else if (!laterButton)
    log.Error("CheckDependencies failed, cuz 'laterButton' is null!");
  else
    return true;
  return false;
}

void RateUsWindowInstaller::InstallBindings(engine::Container& c) {
  // Limited to the view, so other classes cannot get this canvas group by accident.
  c.Bind<engine::CanvasGroup>()
      .WithId("RateUsWindowCanvasGroup")
      .FromInstance(rateUsWindowCanvasGroup.Get())
      .WhenInjectedInto<RateUsWindowView>();
  // Taken out as plain pointers because the factory below runs later and captures them by value.
  CustomButton* rate = rateUsButton.Get();
  CustomButton* later = laterButton.Get();
  c.Bind<RateUsWindowView>()
      .FromMethod(
          [rate, later](const engine::Resolver&) { return std::make_unique<RateUsWindowView>(rate, later); })
      .AsSingle();
  c.Bind<RateUsWindowModel>().AsSingle();
  c.Bind<RateUsWindowController>().AsSingle();
  // NonLazy creates the manager although no binding here asks for it; its Initialize is what
  // starts the prompt.
  c.Bind<RateUsManager>().AsSingle().NonLazy();
}

// ---- layout ----

namespace {

struct RateUsWindowParts {
  engine::CanvasGroup* group;
  CustomButton* later;
  CustomButton* rate;
};

RateUsWindowParts LayoutRateUsWindow(engine::GameObject& ws) {
  const engine::Color backdrop(0.05f, 0.02f, 0.06f, 0.7f),
      card = engine::Color::FromRgba32(0xFF, 0xF6, 0xEE), ink = engine::Color::FromRgba32(0x3A, 0x23, 0x2F),
      accent = engine::Color::FromRgba32(0xE9, 0x4E, 0x77),
      button = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E);
  // Raycasts are on by default, which the backdrop needs to shield the scene and the buttons need
  // to be clicked. The card turns them off, and clicks on it land on the backdrop behind.
  const auto panel = [](engine::Color color, bool raycast = true) -> ui::ImageDesc {
    return {.sprite = GetUiArt().roundedPanel,
            .color = color,
            .type = engine::Image::Type::Sliced,
            .raycastTarget = raycast};
  };
  const engine::Vector2 size{1000, 560};
  auto& root = ui::Rect(ws, {.name = "RateUsWindow", .anchors = ui::kStretch});
  auto& group = root.gameObject().AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  group.SetBlocksRaycasts(false);
  group.SetInteractable(false);
  ui::Image(ui::Rect(root, {.name = "RateUsBackdrop", .anchors = ui::kStretch}), panel(backdrop));
  // Centred on the 1920 by 1080 reference: 460 + 1000 + 460 = 1920 and 260 + 560 + 260 = 1080.
  auto& window = ui::Rect(root, ui::InsetArea("RateUsPanel", {460, 260, size.x, size.y}, {1920, 1080}));
  ui::Image(window, panel(card, false));
  ui::Label<LocalizedText>(
      ui::Rect(window, {.name = "RateUsTitle", .anchors = ui::Area({40, 420, 920, 100}, size)}),
      {.text = "RateUsTitle|Bold", .fontSize = 56, .color = ink});
  ui::Label<LocalizedText>(
      ui::Rect(window, {.name = "RateUsText", .anchors = ui::Area({60, 200, 880, 200}, size)}),
      {.text = "RateUsText|Regular", .fontSize = 40, .color = ink});
  auto make = [&](const char* name, engine::Rect area, engine::Color color,
                  const char* signature) -> CustomButton& {
    auto& rt = ui::Rect(window, ui::InsetArea(name, area, size));
    ui::Image(rt, panel(color));
    auto& b = rt.gameObject().AddComponent<CustomButton>();
    ui::Label<LocalizedText>(ui::Rect(rt, {.name = "Caption", .anchors = ui::kStretch}),
                             {.text = signature, .fontSize = 44});
    return b;
  };
  // The two buttons sit symmetrically in the 1000 wide card: 90 margin, 380 button, 60 gap, 380
  // button, 90 margin.
  CustomButton& later = make("RateUsLaterButton", {90, 50, 380, 120}, button, "RateUsLater|Bold");
  CustomButton& rate = make("RateUsRateButton", {530, 50, 380, 120}, accent, "RateUsRate|Bold");
  return {&group, &later, &rate};
}

}  // namespace

RateUsWindowInstaller& BuildRateUsWindow(engine::GameObject& ws, engine::GameObject& installers) {
  const RateUsWindowParts p = LayoutRateUsWindow(ws);
  // The three references must be set before the installer's dependency check and bindings run, as
  // both read them.
  auto& installer = installers.AddComponent<RateUsWindowInstaller>();
  installer.laterButton = p.later;
  installer.rateUsButton = p.rate;
  installer.rateUsWindowCanvasGroup = p.group;
  return installer;
}

}  // namespace tickle
