/*
 * Drives the life of components and scenes from the frame loop. An attached component is
 * registered, awakened at once or at the end of the current build, queued for Start, and from then
 * on called from the update lists. Destroy only queues; Cleanup runs the destroy hooks, frees the
 * memory, compacts the lists and then advances the scene load at the front of the queue. Hooks may
 * create, destroy or disable almost anything, so queues are moved out before they are walked,
 * flags are set before the hook they guard, and unregistered components leave null slots until
 * compaction.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  // Nothing builds these two scenes, so they count as loaded from the start.
  active_->loaded_ = true;
  persistent_->loaded_ = true;
  auto& loop = Engine::Get().Loop();
  // The argument is the index into phaseLists_: 0 for Update, 1 for LateUpdate, 2 for FixedUpdate,
  // the same order as in Register.
  phases_.push_back(loop.AddPhaseHandler(FramePhase::FixedUpdate, [this] { RunUpdates(2); }));
  phases_.push_back(loop.AddPhaseHandler(FramePhase::Start, [this] { RunStarts(); }));
  phases_.push_back(loop.AddPhaseHandler(FramePhase::Update, [this] { RunUpdates(0); }));
  phases_.push_back(loop.AddPhaseHandler(FramePhase::LateUpdate, [this] { RunUpdates(1); }));
  phases_.push_back(loop.AddPhaseHandler(FramePhase::Cleanup, [this] { Cleanup(); }));
}

SceneManager::~SceneManager() { UnloadEverything(); }

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
  // Registering a name again replaces its builder.
  builders_[std::move(name)] = std::move(builder);
}

// ---- lifecycle ----

void SceneManager::Register(Component& c) {
  // Each component remembers its slots, so Unregister finds them without a search.
  c.registryIndex_ = registry_.size();
  registry_.push_back(&c);
  const bool has[3] = {c.hasUpdate_, c.hasLateUpdate_, c.hasFixedUpdate_};
  for (int p = 0; p < 3; ++p) {
    if (!has[p]) continue;
    c.phaseIndex_[p] = phaseLists_[p].size();
    phaseLists_[p].push_back(&c);
  }
  ++liveComponents_;
}

void SceneManager::Unregister(Component& c) {
  // Comparing the slot with the component makes a second call harmless, and the index of a
  // component never registered fails the range check.
  if (c.registryIndex_ < registry_.size() && registry_[c.registryIndex_] == &c) {
    // The slot is emptied, not erased, because RunUpdates may be walking these lists and counts on
    // stable positions.
    registry_[c.registryIndex_] = nullptr;
    --liveComponents_;
    registryDirty_ = true;
  }
  for (int p = 0; p < 3; ++p) {
    auto& list = phaseLists_[p];
    if (c.phaseIndex_[p] < list.size() && list[c.phaseIndex_[p]] == &c) list[c.phaseIndex_[p]] = nullptr;
  }
}

// Closes the null slots and renumbers: A, null, C becomes A, C and the index of C goes from 2 to
// 1. It must not run during RunUpdates, which walks by position up to a size taken at the start.
void SceneManager::CompactRegistry() {
  if (!registryDirty_) return;
  registryDirty_ = false;
  std::erase(registry_, nullptr);
  for (std::size_t i = 0; i < registry_.size(); ++i) registry_[i]->registryIndex_ = i;
  for (int p = 0; p < 3; ++p) {
    auto& list = phaseLists_[p];
    std::erase(list, nullptr);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->phaseIndex_[p] = i;
  }
}

void SceneManager::OnComponentAttached(Component& c) {
  Register(c);
  // During a build Awake has to wait, since the objects and references it may look for are not all
  // there yet. On an inactive object nothing more happens until OnActivated.
  if (Building()) {
    pendingAwake_.emplace_back(&c);
  } else if (c.gameObject().activeInHierarchy()) {
    Awaken(c);
  }
}

// Brings a component as far as its state allows, so it can be called repeatedly: Awake runs once,
// OnEnable once per enabled period.
void SceneManager::Awaken(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Awake may have destroyed the component or deactivated its object.
  if (c.destroyed_ || !c.gameObject().activeInHierarchy()) return;
  if (c.enabled_ && !c.enableCalled_) {
    c.enableCalled_ = true;
    c.OnEnable();
    // A component switched off and on before its first Start is queued twice; RunStarts drops the
    // second entry by started_.
    if (!c.started_) pendingStart_.emplace_back(&c);
  }
}

void SceneManager::EndBuild() {
  if (buildDepth_ == 0) return;
  // Builds nest, as when a scene builder instantiates a prefab. Only the outermost end, from 1 to
  // 0, releases the waiting components.
  if (--buildDepth_ > 0) return;
  // Moved out first, because an Awake may instantiate a prefab and so fill and release
  // pendingAwake_ itself.
  auto pending = std::move(pendingAwake_);
  pendingAwake_.clear();
  for (auto& ref : pending)
    if (Component* c = ref.Get(); c && c->gameObject().activeInHierarchy()) Awaken(*c);
}

void SceneManager::OnActivated(GameObject& root) {
  // Flags first, for the whole subtree, then the hooks in depth-first order.
  std::vector<GameObject*> order;
  std::function<void(GameObject&)> mark = [&](GameObject& g) {
    g.activeInHierarchy_ = true;
    order.push_back(&g);
    for (auto& ch : g.children_)
      if (ch->activeSelf_) mark(*ch);
  };
  mark(root);
  for (GameObject* g : order) {
    Ref<GameObject> alive(g);
    // The components are listed as Refs because hooks may add or destroy some. One added meanwhile
    // is awakened through OnComponentAttached instead.
    std::vector<Ref<Component>> comps;
    for (auto& c : g->components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
      Component* c = ref.Get();
      // An earlier hook may have deactivated this object again.
      if (!c || !alive || !g->activeInHierarchy_) continue;
      // Components already awake need no waiting, so they get OnEnable even during a build.
      if (Building() && !c->awoken_)
        pendingAwake_.push_back(ref);
      else
        Awaken(*c);
    }
  }
}

void SceneManager::OnDeactivated(GameObject& root) {
  std::vector<GameObject*> order;
  std::function<void(GameObject&)> mark = [&](GameObject& g) {
    // Parts already inactive had their OnDisable before, so the walk stops there.
    if (!g.activeInHierarchy_) return;
    g.activeInHierarchy_ = false;
    order.push_back(&g);
    for (auto& ch : g.children_) mark(*ch);
  };
  mark(root);
  auto& scheduler = Engine::Get().Module<RoutineScheduler>();
  for (GameObject* g : order) {
    Ref<GameObject> alive(g);
    std::vector<Ref<Component>> comps;
    for (auto& c : g->components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
      Component* c = ref.Get();
      if (!c || !alive) continue;
      // Routines end before OnDisable runs, and also on disabled components, which may still have
      // some.
      scheduler.StopAll(c);
      // OnDisable only answers an earlier OnEnable; clearing the flag lets the next activation
      // call OnEnable again.
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
    }
  }
}

void SceneManager::OnComponentEnabledChanged(Component& c) {
  // On an inactive object the new enabled_ value is simply kept for OnActivated to read.
  if (c.destroyed_ || !c.gameObject().activeInHierarchy()) return;
  if (c.enabled_) {
    if (!c.awoken_ && Building()) return;  // Awake and OnEnable come at the build's end
    Awaken(c);
  } else if (c.enableCalled_) {
    c.enableCalled_ = false;
    c.OnDisable();
  }
}

void SceneManager::RunStarts() {
  if (!pendingInitialize_.empty()) {
    // Services are initialized ahead of every Start in this phase. The scene pointers are compared
    // with the two current scenes before use, so one that is gone is not touched.
    auto scenes = std::move(pendingInitialize_);
    pendingInitialize_.clear();
    for (Scene* s : scenes)
      if (s == active_.get() || s == persistent_.get()) s->Container().InitializeAll();
  }
  // A Start may create or enable further components; they get their Start in this same phase.
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : batch) {
      Component* c = ref.Get();
      // A component disabled by now loses its place in the queue, but Awaken queues it again when
      // it is enabled, as started_ is still false.
      if (!c || c->started_ || !c->isActiveAndEnabled() || !c->enableCalled_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void SceneManager::RunUpdates(int which) {
  // Only components that override the hook are listed; the list may grow during the pass
  // (those added wait for their Start) and entries of destroyed components become null.
  auto& list = phaseLists_[which];
  const std::size_t n = list.size();
  constexpr std::size_t kAhead = 8;  // components are scattered on the heap: ask for them early
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n && list[i + kAhead]) __builtin_prefetch(list[i + kAhead]);
    if (i + kAhead / 2 < n && list[i + kAhead / 2]) __builtin_prefetch(list[i + kAhead / 2]->gameObject_);
    Component* c = list[i];
    // started_ keeps back components added since the Start phase, and enableCalled_ those whose
    // OnEnable hasn't run.
    if (!c || !c->started_ || !c->enableCalled_ || c->destroyed_ || !c->enabled_ ||
        !c->gameObject_->activeInHierarchy_)
      continue;
    switch (which) {
      case 0:
        c->Update();
        break;
      case 1:
        c->LateUpdate();
        break;
      default:
        c->FixedUpdate();
        break;
    }
  }
}

// ---- destruction ----

void SceneManager::Destroy(GameObject* object, float delaySeconds) {
  if (!object || object->destroyed_) return;
  if (delaySeconds > 0) {
    // The deadline is in scaled time: a delay of 0.5 asked for at 10.0 gives 10.5, handled by the
    // first Cleanup at or after that.
    delayed_.push_back({object, nullptr, Engine::Get().Time().time + delaySeconds});
    return;
  }
  if (object->destroyQueued_) return;
  // The object stays alive and keeps getting updates until Cleanup; the flag keeps it from being
  // queued twice.
  object->destroyQueued_ = true;
  destroyObjects_.emplace_back(object);
}

void SceneManager::Destroy(Component* component, float delaySeconds) {
  if (!component || component->destroyed_) return;
  if (delaySeconds > 0) {
    delayed_.push_back({nullptr, component, Engine::Get().Time().time + delaySeconds});
    return;
  }
  if (component->destroyQueued_) return;
  component->destroyQueued_ = true;
  destroyComponents_.emplace_back(component);
}

void SceneManager::CallDestroyHooks(GameObject& g) {
  if (g.destroyed_) return;
  // Deactivating first puts each OnDisable before any OnDestroy of the tree.
  if (g.activeInHierarchy_) OnDeactivated(g);
  std::vector<GameObject*> order;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    order.push_back(&o);
    for (auto& ch : o.children_) collect(*ch);
  };
  collect(g);
  auto& scheduler = Engine::Get().Module<RoutineScheduler>();
  // The whole subtree is marked before the first OnDestroy, so lookups such as FindChild no longer
  // return parts of it.
  for (GameObject* o : order) o->destroyed_ = true;
  for (GameObject* o : order) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      scheduler.StopAll(c);
      // A component that never woke, such as one on an object that was never active, gets no
      // OnDestroy.
      if (c->awoken_) c->OnDestroy();
      Unregister(*c);
    }
  }
}

void SceneManager::DestroyObjectNow(GameObject& g) {
  CallDestroyHooks(g);
  auto& list = g.SiblingList();
  // Searched only after the hooks, which may have moved siblings about.
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &g; });
  if (it != list.end()) {
    auto owned = std::move(*it);  // freed at the end of this scope, after leaving the list
    list.erase(it);
  }
}

void SceneManager::DestroyImmediate(GameObject* object) {
  if (object) DestroyObjectNow(*object);
}

void SceneManager::DestroyImmediate(Component* c) {
  if (!c || c->destroyed_) return;
  // Same order as for whole objects: routines, OnDisable, OnDestroy, unregistering, then the
  // memory.
  Engine::Get().Module<RoutineScheduler>().StopAll(c);
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  c->destroyed_ = true;
  if (c->awoken_) c->OnDestroy();
  Unregister(*c);
  auto& comps = c->gameObject_->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
  if (it != comps.end()) {
    auto owned = std::move(*it);
    comps.erase(it);
  }
}

void SceneManager::Cleanup() {
  if (!delayed_.empty()) {
    double now = Engine::Get().Time().time;
    std::vector<Delayed> keep;
    for (auto& d : delayed_) {
      if (d.at > now + 1e-9) {
        keep.push_back(d);
        continue;
      }
      // Without a delay Destroy just adds to the queues drained below, so what is due now also
      // goes in this Cleanup.
      if (auto* o = d.object.Get()) Destroy(o);
      if (auto* c = d.component.Get()) Destroy(c);
    }
    delayed_ = std::move(keep);
  }
  // Destroy hooks may queue more, so this repeats until both queues are empty.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& r : comps)
      if (auto* c = r.Get()) DestroyImmediate(c);
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& r : objs)
      if (auto* o = r.Get()) DestroyObjectNow(*o);
  }
  CompactRegistry();
  if (!loads_.empty()) {
    // Only the front load advances; the others wait their turn. The copy keeps the operation alive
    // once it has left the queue.
    auto op = loads_.front();
    op->framesLoaded_ += 1;
    float share = loadFrames_ == 0 ? 1.f : std::min(1.f, float(op->framesLoaded_) / float(loadFrames_));
    // Progress stops at 0.9 until the scene is active: with 4 load frames, the second gives a
    // share of 0.5 and a progress of 0.45. The max keeps it from going back.
    op->progress_ = std::max(op->progress_, 0.9f * share);
    // With activation not allowed, the load stays at the front and holds back those behind it.
    if (op->framesLoaded_ >= loadFrames_ && op->allowSceneActivation) {
      // Taken out before Activate, whose hooks may call LoadScene and put another load at the
      // front.
      loads_.erase(loads_.begin());
      Activate(op->scene_);
      op->progress_ = 1.f;
      op->done_ = true;
      op->completed.Fire(*op);
    }
  }
}

// ---- scenes ----

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!HasScene(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  loads_.push_back(op);
  return op;
}

bool SceneManager::CancelLoad(const std::shared_ptr<AsyncOperation>& operation) {
  if (!operation || operation->done_) return false;
  // True only while the load was still queued; one whose activation has begun can't be cancelled.
  return std::erase(loads_, operation) > 0;
}

void SceneManager::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return;
  }
  // Within a frame the active scene's own hooks may be on the call stack, so replacing it waits
  // for Cleanup.
  if (!Engine::Get().Loop().InFrame()) {
    Activate(name);
    return;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  op->framesLoaded_ = loadFrames_;  // activates at this frame's end
  // Goes ahead of the asynchronous loads already waiting.
  loads_.insert(loads_.begin(), op);
}

void SceneManager::DestroyScene(std::unique_ptr<Scene>& scene) {
  if (!scene) return;
  // pendingInitialize_ holds plain pointers, so the scene must leave it before it is freed.
  std::erase(pendingInitialize_, scene.get());
  // Hooks run for all roots before any object is freed, so an OnDestroy can still reach objects
  // under other roots.
  for (std::size_t i = 0; i < scene->roots_.size(); ++i) CallDestroyHooks(*scene->roots_[i]);
  // Objects are gone before the services they used.
  scene->roots_.clear();
  scene->container_->Shutdown();
  scene.reset();
  CompactRegistry();
}

void SceneManager::Activate(const std::string& name) {
  if (active_) {
    // Listeners see the old scene whole, before any of its hooks or memory go.
    sceneUnloaded.Fire(*active_);
    DestroyScene(active_);
  }
  active_ = std::make_unique<Scene>(name);
  Scene& scene = *active_;
  // Holds back Awake until EndBuild, so components wake with their injected services in place.
  BeginBuild();
  builders_[name](scene);
  // The scene context: installers, then injection, then the container's start.
  std::vector<Component*> all;
  for (std::size_t i = 0; i < scene.roots_.size(); ++i)
    scene.roots_[i]->ForEachInTree([&](GameObject& g) {
      for (auto& c : g.components_) all.push_back(c.get());
    });
  // All installers bind before the first injection, so the order of components in the tree doesn't
  // decide which bindings exist.
  for (Component* c : all) {
    if (auto* inst = dynamic_cast<MonoInstaller*>(c); inst && !c->destroyed_)
      if (inst->CheckDependencies()) inst->InstallBindings(scene.Container());
  }
  for (Component* c : all)
    if (auto* inj = dynamic_cast<IInjectable*>(c); inj && !c->destroyed_)
      scene.Container().Inject(*inj, typeid(*c));
  scene.Container().Start();
  EndBuild();
  scene.loaded_ = true;
  // InitializeAll waits for the next Start phase, after the Awake and OnEnable calls made by
  // EndBuild.
  pendingInitialize_.push_back(&scene);
  NotifyKeptObjects(scene);
  sceneLoaded.Fire(scene);
}

// Taken as a list first: a kept object may destroy itself or make another one in its hook; one
// made during the notification is not told of this load.
void SceneManager::NotifyKeptObjects(Scene& scene) {
  std::vector<Ref<Component>> kept;
  for (std::size_t i = 0; i < persistent_->roots_.size(); ++i)
    persistent_->roots_[i]->ForEachInTree([&](GameObject& g) {
      for (auto& c : g.components_) kept.emplace_back(c.get());
    });
  for (auto& ref : kept)
    if (Component* c = ref.Get(); c && !c->destroyed_ && !c->destroyQueued_) c->OnSceneLoaded(scene);
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
  // The whole tree of the object is moved, since only roots belong to a scene's list.
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  if (&root->scene() == persistent_.get()) return;
  auto& list = root->scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == root; });
  if (it == list.end()) return;
  auto owned = std::move(*it);
  list.erase(it);
  // Every node's scene pointer has to change along with the list, because SiblingList uses it to
  // find a root's owner. Activity stays as it was, so no hooks run.
  root->SetSceneRecursive(persistent_.get());
  persistent_->roots_.push_back(std::move(owned));
}

GameObject& SceneManager::Instantiate(const Prefab& prefab, GameObject* parent) {
  // Hooks wait until the prefab is complete. Inside another build they wait for that one's end, so
  // the returned object may not be awake yet.
  BeginBuild();
  GameObject& g =
      parent ? parent->AddChild(prefab.name + "(Clone)") : active_->CreateObject(prefab.name + "(Clone)");
  if (prefab.build) prefab.build(g);
  EndBuild();
  return g;
}

void SceneManager::UnloadEverything() {
  loads_.clear();
  if (active_) DestroyScene(active_);
  if (persistent_) DestroyScene(persistent_);
  active_ = std::make_unique<Scene>("Untitled");
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
  // Cleared last, because the destroy hooks run above may have queued new work.
  pendingStart_.clear();
  pendingAwake_.clear();
  pendingInitialize_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
  delayed_.clear();
}

}  // namespace engine
