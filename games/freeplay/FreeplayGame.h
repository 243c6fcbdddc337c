#pragma once
// Free play: every recognised gesture plays the reaction videos and the calm ones return a few
// seconds after the last gesture; every 60 s of play the backend takes its energy charge and says
// whether play may go on. When it may not, the player is offered the energy popup or goes back to
// the girl scene. A charge that fails is asked again at the next period; one the backend refuses
// (free play before every item of the area is bought, say) shows its message and goes back.

#include <functional>
#include <memory>

#include "core/definitions/SharedEnums.h"
#include "core/timers/TextTimers.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "games/common/GameSceneLoading.h"
#include "online/backend/PlayfabResults.h"

namespace tickle {

class AnalyticsEventLogger;
class GameVideoPlayer;
class PlayfabManager;
class PopupManager;
class GirlSceneLoadingManager;
class InputTouchesHandler;

// The energy popup as free play meets it: it can be asked to open, and says when it was closed.
class IEnergyPopupView {
 public:
  virtual ~IEnergyPopupView() = default;
  virtual void OnOpenPopupClicked() = 0;
  virtual engine::Event<>& OnClosePopupClicked() = 0;
};

class EnergyPopupView;
class EnergyPopupModel;

// The shop's energy popup as free play meets it: opening goes through the popup's own open
// button path (click sound and all), and its closing is seen when the popup is hidden.
class ShopEnergyPopup : public engine::Object,
                        public IEnergyPopupView,
                        public engine::IInjectable,
                        public engine::IInitializable {
 public:
  // The popup's view and model (required).
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  void OnOpenPopupClicked() override;
  engine::Event<>& OnClosePopupClicked() override { return closed_; }

 private:
  EnergyPopupView* view_ = nullptr;
  EnergyPopupModel* model_ = nullptr;
  engine::Event<> closed_;
  engine::Subscription visibility_;
  bool shown_ = false;
};

class FreeplayGameHandler : public engine::Object,
                            public engine::IInjectable,
                            public engine::IInitializable,
                            public ILeavableGame {
 public:
  static constexpr const char* BUY_ENERGY_PROMPT_KEY = "buyExtraEnergyFreeplay";
  static constexpr int SECOND_FOR_ONE_ENERGY = 60;

  FreeplayGameHandler();
  // The backend client and the popups (required); the video player, the game-design logger, the
  // energy popup and the girl-scene loader when bound.
  void Inject(const engine::Resolver& r) override;
  // Follows the energy popup's close and starts the first charge period.
  void Initialize() override;

  void TickleActionCompleted(TickleAction tickleAction);
  // Tap 1, swipe 2, rub 3 seconds; 0 (logged) for anything else.
  int GetReactionVideoShowDuration(TickleAction tickleAction) const;
  void LaunchTimerForVideoShowing(int seconds);
  void StartEnergyCheck();
  void StartEnergyCheckTimer(std::function<void(const SpendEnergyFreeplayResult&)> onSuccess,
                             std::function<void(const PlayfabCommunicationError&)> onError);
  void SpendEnergyFreeplay(std::function<void(const SpendEnergyFreeplayResult&)> onSuccess,
                           std::function<void(const PlayfabCommunicationError&)> onError);
  void ShowEnergyBuyPopup();
  void ReturnToGirlScene();
  // The player left (the pause window's quit): no period runs on, and an answer still under way
  // neither starts one nor opens a dialog on the scene being left.
  void LeaveGame() override;

 private:
  void OnPeriodicCharge(const SpendEnergyFreeplayResult& result);
  void OnPeriodicError(const PlayfabCommunicationError& error);
  void OnEnergyPopupClosed();
  void PlayCalm();

  std::unique_ptr<TimerFacade> reactionPlayTimer, energyCheckTimer;
  AnalyticsEventLogger* eventLogger = nullptr;
  GameVideoPlayer* videoPlayer = nullptr;
  PlayfabManager* playfabManager = nullptr;
  PopupManager* popupManager = nullptr;
  IEnergyPopupView* energyPopupView = nullptr;
  GirlSceneLoadingManager* girlSceneLoadingManager = nullptr;
  engine::Subscription popupClosed_;
  bool left_ = false;
};

// Binds free play's gesture handler and recogniser. The free-play loading path brings no model
// carrier: with one, its gesture chances are checked; without, play is bound all the same.
class FreeplayInstaller : public engine::MonoInstaller {
 public:
  // Binds nothing (logged) without the scene's touch router.
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
