/*
 * Averages the progress of a set of modules for a loading display. Registration fills the list,
 * skipping null and repeated pointers; a caller then polls the mean, which also logs modules as
 * they finish. Once the mean counts as done, the list drops its pointers without deleting the
 * modules.
 */
#include "core/loadable/LoadingModulesWatcher.h"

#include "core/logging/CustomLogger.h"
#include "engine/base/Math.h"

namespace tickle {

bool LoadingModulesWatcher::IsDone(float progress) const {
  // A tolerance is needed because a mean of float sums can land just off 1.
  return engine::Mathf::Approximately(progress, fullLoadProgress);
}

bool LoadingModulesWatcher::AlreadyListed(ILoadable* module) const {
  if (!modulesList.Contains(module)) return false;
  CustomLogger::LogWarning("LoadingModulesWatcher",
                           "RegisterModule failed, cuz module {0} is already exist in 'modulesList'!",
                           module->GetModuleName());
  return true;
}

void LoadingModulesWatcher::RegisterModule(ILoadable* module) {
  if (!module || AlreadyListed(module)) return;
  modulesList.Add(module);
}

void LoadingModulesWatcher::RegisterModule(IAutoLoadable* module) {
  if (!module || AlreadyListed(module)) return;
  module->ResetLoadingProgress();
  modulesList.Add(module);
}

void LoadingModulesWatcher::RegistersModulesFromWatcher(const LoadingModulesWatcher& wacther) {
  // The element type is ILoadable*, so overload choice picks the version without a reset, even for
  // auto-loadable modules.
  for (int i = 0; i < wacther.modulesList.Count(); ++i) RegisterModule(wacther.modulesList[i]);
}

float LoadingModulesWatcher::GetAllModulesLoadProgress(const std::string& caller) {
  const int count = modulesList.Count();
  if (count == 0) {
    CustomLogger::LogWarning(caller, "GetAllModulesLoadProgress failed, cuz 'modulesList' is empty!");
    // Returning here also avoids dividing by zero below. A poll made after the list was emptied
    // ends up here.
    return 1;
  }
  float sum = 0;
  for (int i = 0; i < count; ++i) {
    ILoadable* module = modulesList[i];
    const float progress = module->GetLoadProgress();
    sum += progress;
    // Finished modules are remembered by list index, not by pointer.
    if (!IsDone(progress) || loadedModules.Contains(i)) continue;
    loadedModules.Add(i);
    std::string left;
    // A later module that is also done is still named as left, since this pass has not reached it
    // yet.
    for (int j = 0; j < count; ++j)
      if (!loadedModules.Contains(j)) left += modulesList[j]->GetModuleName() + "\n";
    // The name goes in as an argument: a brace in it is never read as a format.
    CustomLogger::LogMessage(caller,
                             "GetAllModulesLoadProgress module {0} was ended.\nProgress: {1}/{2}\n{3}",
                             module->GetModuleName(), loadedModules.Count(), count,
                             left.empty() ? std::string() : "Modules left to load:\n" + left);
  }
  // Equal weights: progress of 1, 0.5 and 0 gives 1.5 / 3 = 0.5.
  const float mean = sum / static_cast<float>(count);
  if (IsDone(mean)) modulesList.Clear();
  return mean;
}

std::string LoadingModulesWatcher::GetRegistredModulesNames() const {
  std::string names;
  for (int i = 0; i < modulesList.Count(); ++i) names += modulesList[i]->GetModuleName() + "\n";
  return names;
}

}  // namespace tickle
