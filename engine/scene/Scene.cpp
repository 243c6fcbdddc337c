/*
 * Owns a scene's root objects and looks them up by name or path, handing the rest of a path to
 * GameObject.
 */
#include "engine/scene/Scene.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // Objects go before the container, so their destructors can still reach its services.
  roots_.clear();
  container_.reset();
}

GameObject& Scene::CreateObject(std::string name) {
  roots_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), this, nullptr)));
  return *roots_.back();
}

GameObject* Scene::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (r->name() == name) return r.get();
  return nullptr;
}

GameObject* Scene::Find(std::string_view path) const {
  auto slash = path.find('/');
  GameObject* root = FindRoot(path.substr(0, slash));
  // "Canvas/Popup" finds root "Canvas", then "Popup" below it.
  if (!root || slash == std::string_view::npos) return root;
  return root->Find(path.substr(slash + 1));
}

}  // namespace engine
