#pragma once
// Scenes, the object registry and the component lifecycle. An engine module.
//
// A scene is made by its builder, a function registered under the scene's name that creates the
// objects, components and references an editor would have set. Loading a scene (single mode):
//   1. the old scene's objects are destroyed (OnDisable, OnDestroy), then its container ends;
//   2. the builder runs; lifecycle calls wait until it returns;
//   3. the scene context: every `MonoInstaller` of the scene, in creation order, runs
//      `CheckDependencies` and, when that passes, `InstallBindings`; then every injectable
//      component of the scene is injected, queued objects are injected and non-lazy instances made;
//   4. Awake and OnEnable of the scene's active components, in creation order;
//   5. every component of an object kept across loads gets `OnSceneLoaded`, then `sceneLoaded`
//      fires and the load operation completes;
//   6. in the next frame's Start phase the container runs `Initialize`, before any Start.
// Objects marked with `DontDestroyOnLoad` live in a persistent scene and survive loads.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

// An installer component: binds services into its scene's container.
class MonoInstaller : public Component {
 public:
  // Checks the references the installer needs; false skips `InstallBindings`.
  virtual bool CheckDependencies() { return true; }
  virtual void InstallBindings(Container& container) = 0;
};

// Progress of an asynchronous scene load.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // While false the load stops at progress 0.9 and the scene is not activated.
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return scene_; }
  // Fires once, after the scene has been activated.
  Event<AsyncOperation&> completed;

 private:
  friend class SceneManager;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
  int framesLoaded_ = 0;
};

// A template for objects: a builder that fills the new root object (its components, children
// and references). Instantiate runs it with lifecycle calls held until it returns.
struct Prefab {
  std::string name;
  std::function<void(GameObject&)> build;
};

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }
  // The registered scenes' names, in alphabetical order.
  std::vector<std::string> SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : builders_) names.push_back(name);
    return names;
  }

  // Starts a single-mode load; the scene activates at the end of a later frame (after
  // `loadFrames` frames). Loads asked while one is running follow it in order.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Drops a load that has not activated its scene yet (a done one, or one not of this manager,
  // is left alone); the operation never completes then. True when it was dropped.
  bool CancelLoad(const std::shared_ptr<AsyncOperation>& operation);
  // Loads at once (outside a frame) or at the end of the current frame.
  void LoadScene(const std::string& name);
  // Frames an asynchronous load takes before activation (default 2).
  void SetLoadFrames(int frames) { loadFrames_ = frames < 0 ? 0 : frames; }

  Scene& GetActiveScene() { return *active_; }
  Scene& PersistentScene() { return *persistent_; }
  void DontDestroyOnLoad(GameObject& root);

  Event<Scene&> sceneLoaded;
  Event<Scene&> sceneUnloaded;

  // Every live component of type T in every scene, in creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : registry_)
      if (c && !c->destroyed())
        if (includeInactive || c->isActiveAndEnabled())
          if (auto* p = dynamic_cast<T*>(c)) out.push_back(p);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : registry_)
      if (c && !c->destroyed())
        if (includeInactive || c->isActiveAndEnabled())
          if (auto* p = dynamic_cast<T*>(c)) return p;
    return nullptr;
  }

  GameObject& Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
  void Destroy(GameObject* object, float delaySeconds = 0);
  void Destroy(Component* component, float delaySeconds = 0);
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);

  // Holds lifecycle calls of objects made until the matching EndBuild (nests).
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  bool Building() const { return buildDepth_ > 0; }

  // Destroys every scene (the engine's teardown).
  void UnloadEverything();
  std::size_t ComponentCount() const { return liveComponents_; }

  // Used by GameObject and Component.
  void OnComponentAttached(Component& c);
  void OnActivated(GameObject& root);
  void OnDeactivated(GameObject& root);
  void OnComponentEnabledChanged(Component& c);

 private:
  void RunStarts();
  void RunUpdates(int which);
  void Cleanup();
  void Activate(const std::string& name);
  void NotifyKeptObjects(Scene& scene);
  void DestroyScene(std::unique_ptr<Scene>& scene);
  void DestroyObjectNow(GameObject& g);
  void CallDestroyHooks(GameObject& g);
  void Awaken(Component& c);
  void Register(Component& c);
  void Unregister(Component& c);
  void CompactRegistry();

  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<Component*> registry_;
  // Components overriding Update, LateUpdate, FixedUpdate, in creation order.
  std::vector<Component*> phaseLists_[3];
  std::size_t liveComponents_ = 0;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> pendingAwake_;
  std::vector<Scene*> pendingInitialize_;
  struct Delayed {
    Ref<GameObject> object;
    Ref<Component> component;
    double at;
  };
  std::vector<Delayed> delayed_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<std::shared_ptr<AsyncOperation>> loads_;
  int loadFrames_ = 2;
  int buildDepth_ = 0;
  bool registryDirty_ = false;
  std::vector<Subscription> phases_;
};

// Shorthands for the running engine's scene manager.
inline SceneManager& Scenes() { return Engine::Get().Module<SceneManager>(); }
// A new root object in the active scene.
inline GameObject& CreateGameObject(std::string name) {
  return Scenes().GetActiveScene().CreateObject(std::move(name));
}
inline GameObject& Instantiate(const Prefab& prefab, GameObject* parent = nullptr) {
  return Scenes().Instantiate(prefab, parent);
}
inline void Destroy(GameObject* o, float delay = 0) { Scenes().Destroy(o, delay); }
inline void Destroy(Component* c, float delay = 0) { Scenes().Destroy(c, delay); }
inline void DontDestroyOnLoad(GameObject& g) { Scenes().DontDestroyOnLoad(g); }
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Scenes().FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Scenes().FindObjectOfType<T>(includeInactive);
}

}  // namespace engine
