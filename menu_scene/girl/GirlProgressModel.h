#pragma once
// The girl screen's four area bars: per area, how many of its items' easy and hard videos the
// player has unlocked, from the levels info's stars map ("LevelsStarsInfoReceived").

#include <array>
#include <functional>
#include <memory>

#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "core/tweens/TweenModels.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "hub/config/GirlAreasConfig.h"
#include "hub/levels/LevelsInfo.h"

namespace tickle {

class GirlProgressModel : public engine::IInjectable {
 public:
  GirlProgressModel() = default;
  explicit GirlProgressModel(const GirlAreasConfig* girlAreasConfig) : girlAreasConfig(girlAreasConfig) {}
  // The scene's GirlAreasConfig (the configuration of the episode loaded last).
  void Inject(const engine::Resolver& r) override { r.Required(girlAreasConfig); }

  // Raises the four events, ArmpitsArea to FootsArea, each with unlocked / (2 x items); an area
  // without items gives 0.
  void ChangeGirlProgressByStars(const LevelsStarsInfo& levelsStarsInfo);

  std::function<void(float)> OnArmpitsProgressChanged;
  std::function<void(float)> OnBellyProgressChanged;
  std::function<void(float)> OnHiptsProgressChanged;
  std::function<void(float)> OnFootsProgressChanged;

  // The unlocked fraction of one area.
  float AreaProgress(GirlAreaName area, const LevelsStarsInfo& levelsStarsInfo) const;

 private:
  const GirlAreasConfig* girlAreasConfig = nullptr;
};

// The four area bars' fill tweens, armpits to feet; the show animation plays them and a new
// stars map sets where they end.
struct GirlProgressView {
  std::array<std::shared_ptr<FillAmountTweenModel>, 4> fills;
};

// Joins the model to the bars and feeds it every stars map of the levels info.
class GirlProgressController : public engine::Object,
                               public engine::IInjectable,
                               public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

 private:
  void LevelsStarsInfoReceived(const SignalArgs& args);

  GirlProgressView* view = nullptr;
  GirlProgressModel* model = nullptr;
  CustomSignal* levelsStarsInfoReceived = nullptr;
  engine::Subscription subscription_;
};

}  // namespace tickle
