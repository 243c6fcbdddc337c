#pragma once
// Base of everything in the object tree, and the checkable handle to it.
//
// The tree owns its objects (a game object owns its children and components). Everyone else
// holds a `Ref<T>`: it answers null once the object is destroyed, so a destroyed target is
// noticed, never dereferenced.

#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Expires when the object is destroyed.
  std::weak_ptr<void> Life() const { return life_; }

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    static_assert(std::is_base_of_v<Object, std::remove_const_t<T>>, "Ref<T> needs an engine::Object");
    if (p) life_ = static_cast<const Object*>(p)->Life();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.Get()) {}

  // The object, or null when it was destroyed or never set.
  T* Get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { ptr_ = nullptr; life_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> life_;
};

}  // namespace engine
