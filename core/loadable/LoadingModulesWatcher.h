#pragma once
// The set of loadable modules one loading display waits for.
//
// Modules are held, not owned: each must outlive its use by the watcher (the scene's container
// owns both). A module is listed at most once.

#include <string>

#include "core/collections/FastList.h"
#include "core/loadable/ILoadable.h"

namespace tickle {

class LoadingModulesWatcher {
 public:
  // Appends a module not listed yet; a listed one is warned about and not added again.
  void RegisterModule(ILoadable* module);
  // The same, and a new module's progress is set back to 0 first (a listed one is not reset).
  void RegisterModule(IAutoLoadable* module);
  // Registers every module of `wacther`, in its order, as plain modules (nothing is reset).
  void RegistersModulesFromWatcher(const LoadingModulesWatcher& wacther);

  // The mean progress of the modules; each module that newly counts as done is logged once with
  // `caller` as title. When the mean counts as done the list is emptied. An empty list is
  // warned about and counts as done (1).
  float GetAllModulesLoadProgress(const std::string& caller);

  // The module names, each followed by a line break.
  std::string GetRegistredModulesNames() const;
  int GetRegistredModulesCount() const { return modulesList.Count(); }

 private:
  bool IsDone(float progress) const;
  bool AlreadyListed(ILoadable* module) const;

  float fullLoadProgress = 1;
  FastList<ILoadable*> modulesList;
  FastList<int> loadedModules;
};

}  // namespace tickle
