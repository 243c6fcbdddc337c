/*
 * Implements the object tree and the component calls that depend on it. Each node is owned by
 * exactly one list, its parent's children_ or its scene's roots_, and SiblingList picks which, so
 * moving a node means taking its pointer out of one list and putting it into another. Changes of
 * activity, enabling and attachment are recorded here and passed to the SceneManager, which runs
 * the hooks.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene, GameObject* parent)
    : name_(std::move(name)), scene_(scene), parent_(parent) {
  // A new object is active itself, so it is active in the hierarchy exactly when its parent is; a
  // root is active.
  activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
}

GameObject::~GameObject() {
  // Children and components go with the object; their hooks ran before (SceneManager).
  children_.clear();
  components_.clear();
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (!c->destroyed_ && c->name_ == name) return c.get();
  return nullptr;
}

// For "Panel/Button" the first round looks up "Panel" and leaves "Button", the second uses up the
// rest. An empty path gives this object, a missing name gives null.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    auto part = path.substr(0, slash);
    cur = cur->FindChild(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

void GameObject::ForEachInTree(const std::function<void(GameObject&)>& f, bool includeInactive) {
  if (!includeInactive && !activeInHierarchy_) return;
  f(*this);
  // Walked by index because f may add children, which are then visited too.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(f, includeInactive);
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() const {
  return parent_ ? parent_->children_ : scene_->roots_;
}

int GameObject::GetSiblingIndex() const {
  auto& list = SiblingList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  int cur = GetSiblingIndex();
  if (cur < 0) return;
  int last = static_cast<int>(list.size()) - 1;
  // Any int is accepted: SetAsLastSibling passes a huge index and relies on this clamp.
  index = std::clamp(index, 0, last);
  if (index == cur) return;
  auto owned = std::move(list[cur]);
  list.erase(list.begin() + cur);
  // The index is the final position. Moving A to 2 in A B C D leaves B C D after the erase, then
  // gives B C A D.
  list.insert(list.begin() + index, std::move(owned));
}

// An object counts as its own child here, so SetParent also refuses to put an object under itself.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (g == &ancestor) return true;
  return false;
}

int GameObject::Depth() const {
  int d = 0;
  for (const GameObject* g = parent_; g; g = g->parent_) ++d;
  return d;
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* parent) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) {
    Debug::LogError("SetParent: '" + name_ + "' cannot become a child of its own descendant '" +
                    parent->name_ + "'");
    return;
  }
  // Must be read before parent_ changes, as SiblingList follows parent_.
  auto& from = SiblingList();
  auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  // Holds the object between the two lists; erasing the pointer in place would delete the whole
  // subtree.
  auto owned = std::move(*it);
  from.erase(it);
  bool wasActive = activeInHierarchy_;
  parent_ = parent;
  Scene* target = parent ? parent->scene_ : scene_;
  if (target != scene_) SetSceneRecursive(target);
  (parent ? parent->children_ : scene_->roots_).push_back(std::move(owned));
  bool nowActive = activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
  // activeInHierarchy_ still has its old value here. The SceneManager must be the one to change
  // it, because OnDeactivated skips objects whose flag is already false.
  if (wasActive != nowActive) {
    if (nowActive)
      Scenes().OnActivated(*this);
    else
      Scenes().OnDeactivated(*this);
  }
}

GameObject& GameObject::AddChild(std::string name) {
  children_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), scene_, this)));
  return *children_.back();
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_ || destroyed_) return;
  activeSelf_ = active;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  // Under an inactive parent only activeSelf_ changes; OnActivated reads it when the parent
  // becomes active.
  if (!parentActive) return;
  if (active)
    Scenes().OnActivated(*this);
  else
    Scenes().OnDeactivated(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c, bool update, bool lateUpdate, bool fixedUpdate) {
  // The back pointer and hook flags come before OnComponentAttached, which files the component by
  // those flags and may run Awake before it returns.
  c->gameObject_ = this;
  c->hasUpdate_ = update;
  c->hasLateUpdate_ = lateUpdate;
  c->hasFixedUpdate_ = fixedUpdate;
  Component& ref = *c;
  components_.push_back(std::move(c));
  Scenes().OnComponentAttached(ref);
}

// ---- Component ----

const std::string& Component::name() const { return gameObject_->name(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  Scenes().OnComponentEnabledChanged(*this);
}

// enabled_ plays no part, so a disabled component on an active object can still start routines.
bool Component::CanStartRoutines() const { return gameObject_->activeInHierarchy() && !destroyed_; }

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!CanStartRoutines()) {
    Debug::LogError("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
    return {};
  }
  return Object::StartRoutine(std::move(routine));
}

}  // namespace engine
