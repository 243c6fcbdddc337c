#pragma once
// A game object: a named node of the object tree with ordered children and components.
// It owns both; make them with `AddChild` and `AddComponent`, so nothing exists half-parented.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Scene;
class SceneManager;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation runs Awake/OnEnable below, deactivation OnDisable and ends routines below.
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  Scene& scene() const { return *scene_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  // A direct child by name, active or not; null when there is none.
  GameObject* FindChild(std::string_view name) const;
  // A descendant by a path of names ("Panel/Button"), active or not.
  GameObject* Find(std::string_view path) const;
  // Every descendant in depth-first order, this object first.
  void ForEachInTree(const std::function<void(GameObject&)>& f, bool includeInactive = true);

  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // Moves this object under `parent` (null: a root of its scene), keeping it alive.
  void SetParent(GameObject* parent);
  bool IsChildOf(const GameObject& ancestor) const;
  // Distance from the root (a root has depth 0).
  int Depth() const;

  GameObject& AddChild(std::string name);

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned), !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
           !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>,
           !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>);
    return ref;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  // This object's or the nearest ancestor's component.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (includeInactive || g->activeInHierarchy_)
        if (auto* p = g->GetComponent<T>()) return p;
    return nullptr;
  }
  // Components of this object and its ancestors, nearest first.
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const GameObject* g = this; g; g = g->parent_)
      if (includeInactive || g->activeInHierarchy_)
        for (auto* p : g->GetComponents<T>()) out.push_back(p);
    return out;
  }
  // This object's or a descendant's component, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* p = GetComponent<T>()) return p;
    for (auto& ch : children_)
      if (auto* p = ch->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }

 private:
  friend class Scene;
  friend class SceneManager;
  GameObject(std::string name, Scene* scene, GameObject* parent);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* p : GetComponents<T>()) out.push_back(p);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c, bool update, bool lateUpdate, bool fixedUpdate);
  std::vector<std::unique_ptr<GameObject>>& SiblingList() const;
  void SetSceneRecursive(Scene* scene);

  std::string name_;
  std::string tag_ = "Untagged";
  Scene* scene_;
  GameObject* parent_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
