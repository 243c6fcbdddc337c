/*
 * Runs the part of an ad format's life that does not depend on the format: it finds the service,
 * registers the handlers and lets the loader trigger the first load. Initialize must come first,
 * since it sets the service that the other methods test.
 */
#include "online/ads/AdFormatController.h"

#include "engine/platform/Settings.h"
#include "online/services/ServiceClients.h"

namespace tickle {

AdFormatController::AdFormatController(Format format)
    : log_(format.title),
      startsLoading_(format.startsLoading),
      unit_(engine::Settings::Get().GetString(format.unitSetting, format.defaultUnit)) {}

AdFormatController::~AdFormatController() = default;

void AdFormatController::Initialize() {
  service_ = ServiceClients::Ads();
  if (log_.MissingLine(service_, "Initialize failed, cuz the ad service is not set up!")) return;
  // Registered before the loader starts, because an already initialised service makes the first
  // load run inside the next call.
  Register(*service_, handlers_);
  loader_.StartWhenInitialized(*service_, [this] {
    log_.Warning(startsLoading_);
    Load();
  });
}

void AdFormatController::InitializeAdsInternal() {
  if (!service_) return;
  loader_.StartNow([this] {
    log_.Warning(startsLoading_);
    Load();
  });
}

void AdFormatController::Load() {
  // The loader's callback dereferences the service, so it must not run without one.
  if (service_) loader_.Load();
}

bool AdFormatController::RefuseShow(bool showing, std::string_view step,
                                    std::string_view alreadyShowing) const {
  if (service_ && !showing) return false;
  log_.Warning("{0} failed, cuz {1}!", step, service_ ? alreadyShowing : "the ad service is not set up");
  return true;
}

}  // namespace tickle
