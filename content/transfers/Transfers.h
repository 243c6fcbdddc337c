#pragma once
// Carriers: small objects that hand what one scene needs to the next across a scene load.
//
// A carrier component, as soon as it is added to its object, destroys every other live carrier of
// its own type (one at a time, the newest wins) and keeps its object across scene loads. Its keep
// mark (`MarkAsUndestroyable`) tells the scene cleaning to leave it; every live carrier clears the
// mark when a scene has finished loading, so a carrier made for a switch survives exactly that
// load marked. The clip-name carrier is never destroyed by cleaning: it lives until the next one
// is made.

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/config/DictionaryConfig.h"
#include "core/logging/CustomLogger.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

// The clip-name tables of an episode, in order. Shared: the tables outlive the scene that made the
// array (a carrier hands them on).
using VideoClipNamesContainer = std::vector<std::shared_ptr<DictionaryConfig>>;

class AbstractTransfer : public engine::Component {
 public:
  void MarkAsUndestroyable() { isUndestroyedMarked = true; }
  bool IsUndestroyedMark() const { return isUndestroyedMarked; }

  void Awake() override;

 private:
  bool isUndestroyedMarked = false;
  engine::Subscription sceneLoaded_;
};

template <class T>
class UnvalidObjectDestroys {
 public:
  // Destroys the object of every live T other than `objectToLeaveAlive` and answers how many
  // there were.
  int DestroyOtherDontDestroyOnLoadObjects(T* objectToLeaveAlive) {
    auto all = engine::FindObjectsOfType<T>(true);
    for (T* other : all)
      if (other != objectToLeaveAlive) engine::Destroy(&other->gameObject());
    const int count = static_cast<int>(all.size()) - 1;
    std::string type = engine::TypeName(typeid(T));
    if (auto colon = type.rfind("::"); colon != std::string::npos) type.erase(0, colon + 2);
    CustomLogger::LogMessage("UnvalidObjectDestroys", "DestroyOtherDontDestroyOnLoadObjects with type '" +
                                                          type + "' count: " + std::to_string(count));
    return count;
  }
};

class VideoClipNamesTransfer : public AbstractTransfer {
 public:
  VideoClipNamesContainer videoClipNamesConteiner;

  // One at a time (the newest wins), kept across scene loads.
  void Awake() override;
};

class TransfersCreator {
 public:
  // A new root object carrying a marked VideoClipNamesTransfer with the given tables.
  static VideoClipNamesTransfer* CreateVideoClipNamesTransfer(
      VideoClipNamesContainer videoClipNamesContainer);
};

}  // namespace tickle
