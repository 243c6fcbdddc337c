#pragma once
// What the rewarded and the interstitial controllers share: the ad unit named by a setting, the
// process's ad service (`ServiceClients::Ads`), the handlers registered for the controller's own
// lifetime, the first load once the service is initialised, the reloads with their back-off and
// the time-out of a show that is never displayed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/logging/Log.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "online/ads/AdUnitLoader.h"
#include "services/ads/AdService.h"

namespace tickle {

class AdFormatController : public engine::IInitializable {
 public:
  // One ad format as its controller names it.
  struct Format {
    std::string_view title;          // the controller's log title
    const char* unitSetting;         // the setting naming the ad unit
    const char* defaultUnit;         // the unit when the setting is absent
    std::string_view startsLoading;  // the warning of the first load
  };

  AdFormatController(const AdFormatController&) = delete;
  AdFormatController& operator=(const AdFormatController&) = delete;

  // Run by the container: registers the handlers at once (a show asked before the service is up
  // still hears how it ended) and loads once the service is initialised (now, or on its
  // initialised event). Without a service it logs an error and stays idle.
  void Initialize() override;
  // Starts loading now, unless started already or there is no service.
  void InitializeAdsInternal();

 protected:
  explicit AdFormatController(Format format);
  ~AdFormatController() override;

  // Subscribes the format's handlers into `handlers`.
  virtual void Register(services::ads::AdService& service, std::vector<engine::Subscription>& handlers) = 0;
  // Asks the service for the format's unit.
  virtual void RequestLoad(services::ads::AdService& service, const std::string& unit) = 0;

  // Loads now; nothing loads before the service is initialised.
  void Load();
  // True, after the warning "<step> failed, cuz <reason>!", when no show can start now: there is
  // no service, or `showing`.
  bool RefuseShow(bool showing, std::string_view step, std::string_view alreadyShowing) const;

  const std::string& Unit() const { return unit_; }
  const Log& Logger() const { return log_; }
  services::ads::AdService* Service() const { return service_.get(); }
  AdUnitLoader& Loader() { return loader_; }
  const AdUnitLoader& Loader() const { return loader_; }
  AdDisplayTimeout& DisplayTimeout() { return displayTimeout_; }

 private:
  Log log_;
  std::string startsLoading_;
  std::string unit_;
  std::shared_ptr<services::ads::AdService> service_;
  AdUnitLoader loader_{[this] { RequestLoad(*service_, unit_); }};
  AdDisplayTimeout displayTimeout_;
  std::vector<engine::Subscription> handlers_;
};

}  // namespace tickle
