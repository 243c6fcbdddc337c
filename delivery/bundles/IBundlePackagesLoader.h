#pragma once
// Turns package names into bundle lists: each package list lives inside the packages-header
// bundle under "Assets/BundlePackages/Episode{0}/" + name + ".asset".

#include <functional>
#include <string>
#include <vector>

#include "core/config/DictionaryConfig.h"
#include "core/loadable/ILoadable.h"

namespace tickle {

// The message keys a scene switch leaves for the login scene with when its packages cannot be
// listed.
struct BundlePackagesErrorKeys {
  static constexpr const char* PackageListMissing = "SceneSwitchPackageListMissing";
  static constexpr const char* PackagesHeaderNotConfirmed = "SceneSwitchPackagesHeaderNotConfirmed";
};

class IBundlePackagesLoader : public ILoadable {
 public:
  // Loads the lists of `packageNames` for an episode (1 or more) and hands over one list holding
  // all their bundle names, in order of arrival. Exactly one of the two callbacks runs, once:
  // `OnPackagesExtracted`, or `OnPackagesFailed` with a message key (a list that does not exist,
  // the packages header not confirmed; see BundlePackagesErrorKeys). `caller` labels the log.
  virtual void LoadPackages(const std::string& caller, const std::vector<std::string>& packageNames,
                            int episodeNumber, std::function<void(const ListConfig&)> OnPackagesExtracted,
                            std::function<void(const std::string& errorKey)> OnPackagesFailed) = 0;
  // True once the packages header could not be confirmed: every later LoadPackages fails.
  virtual bool IsPackagesHeaderFailed() { return false; }
};

}  // namespace tickle
