#pragma once
// A component of a game object: the unit of behaviour.
//
// Lifecycle, called by the engine (override what you need):
//   Awake      once, when the object is first active in the hierarchy (after a scene or prefab
//              has been built, so references set by the builder are there)
//   OnEnable   each time it becomes enabled and active
//   Start      once, before its first Update (in the frame's Start phase)
//   Update / LateUpdate / FixedUpdate   every frame (fixed step) while active and enabled
//   OnDisable  each time it stops being enabled and active (also before destruction)
//   OnDestroy  once, when destroyed, if Awake ran
//   OnSceneLoaded  on the components of objects kept across loads (`DontDestroyOnLoad`), once
//              each time a scene has finished loading, before `sceneLoaded` fires
// Routines started on a component end silently when its object is deactivated or destroyed;
// disabling the component alone does not stop them.

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Scene;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }

  template <class T>
  T* GetComponent() const;

  // Starts a routine owned by this component; its first step runs before this returns.
  // On an inactive object nothing starts: an error is logged and the handle is not running.
  RoutineHandle StartRoutine(Routine routine) override;
  bool CanStartRoutines() const override;
  std::string DebugName() const override { return name(); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnSceneLoaded(Scene& /*scene*/) {}

 private:
  friend class GameObject;
  friend class SceneManager;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  bool hasUpdate_ = false, hasLateUpdate_ = false, hasFixedUpdate_ = false;
  std::size_t registryIndex_ = static_cast<std::size_t>(-1);
  std::size_t phaseIndex_[3] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                static_cast<std::size_t>(-1)};
};

}  // namespace engine
