#pragma once
// The stars counter: the player's total stars and each episode's stars as the backend reports
// them on "StarsBalanceRecieved", and the user panel's text that shows the total.

#include <functional>
#include <string>
#include <vector>

#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "scene_switch/SceneStarters.h"

namespace tickle {

class PlayfabManager;

class StarsModel : public engine::Object,
                   public ILoadable,
                   public engine::IInjectable,
                   public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  // Subscribes the record handler.
  void Initialize() override;
  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "StarsModel"; }

  // Sets the progress back to 0 and asks the backend. A failed read logs and completes the
  // module with the previous values kept, so the scene's loading screen does not wait for good.
  void UpdateStars();

  int StarsCount() const { return starsCount; }
  // Episodes 1 to 4 at 0 to 3; empty until the first record.
  const std::vector<int>& EpisodesStars() const { return episodesStars; }
  std::function<void(int)> OnStarsCountChanged;

 private:
  void StarsBalanceRecieved(const SignalArgs& args);

  float loadingProgress = 0;
  int starsCount = -1;
  std::vector<int> episodesStars;
  PlayfabManager* playfabManager = nullptr;
  CustomSignal* starsBalanceRecieved = nullptr;
  engine::Subscription subscription_;
};

class StarsView {
 public:
  explicit StarsView(engine::Text* starsCountText) : starsCountText(starsCountText) {}
  void OnStarsValueChanged(int newStarsCount);

 private:
  engine::Ref<engine::Text> starsCountText;
};

// Until the user panel exists, its data refresh at scene start is the stars refresh.
class StarsController : public ILoadable,
                        public IUserPanelDataUpdater,
                        public engine::IInjectable,
                        public engine::IInitializable {
 public:
  void UpdateUserData() override { UpdateStars(); }
  void Inject(const engine::Resolver& r) override;
  // Sends the model's count changes to the view.
  void Initialize() override;
  void UpdateStars();
  // -1 before the first record.
  int GetStarsCount() const;
  // For 1 to 4 that episode's stars; otherwise logs an error and gives -1 (also before the
  // first record).
  int GetEpisodeStarsCount(int episodeNumber) const;
  float GetLoadProgress() override;
  std::string GetModuleName() override { return "StarsController"; }

 private:
  StarsView* view = nullptr;
  StarsModel* model = nullptr;
};

}  // namespace tickle
