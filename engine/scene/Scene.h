#pragma once
// A scene: its root objects and its dependency-injection container, which end together.

#include <memory>
#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // A new root object. Inside a scene or prefab build, its lifecycle waits for the build's end.
  GameObject& CreateObject(std::string name);
  std::size_t rootCount() const { return roots_.size(); }
  GameObject* GetRoot(std::size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
  GameObject* FindRoot(std::string_view name) const;
  // A descendant by path whose first element names a root ("Canvas/Popup/OkButton").
  GameObject* Find(std::string_view path) const;

  engine::Container& Container() { return *container_; }
  bool isLoaded() const { return loaded_; }

 private:
  friend class GameObject;
  friend class SceneManager;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::unique_ptr<engine::Container> container_ = std::make_unique<engine::Container>();
  bool loaded_ = false;
};

}  // namespace engine
