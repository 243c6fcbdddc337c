#pragma once
// The signal bus: a named signal is one `CustomSignal`, bound once in a scene's container under a
// string id (`c.Bind<CustomSignal>().WithId("SceneModulesLoaded").AsCached()`) and injected by
// that id; the id is the whole address. The container owns the signal; it ends with the scene.
//
// A fire calls every handler synchronously, in subscription order, with the same payload, and
// returns after the last one (nested fires complete inside their handler). A fire calls the
// handler list as it stood when the fire began: handlers added or removed during a fire take
// effect from the next one. Handlers whose owning engine object was destroyed are skipped.

#include <any>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/Object.h"

namespace tickle {

// One loosely typed payload element. Text given as a literal is kept as std::string.
class SignalValue {
 public:
  SignalValue() = default;
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, SignalValue>>>
  SignalValue(T&& value) {
    if constexpr (std::is_convertible_v<T, std::string_view> && !std::is_same_v<std::decay_t<T>, std::string>)
      value_ = std::string(std::string_view(value));
    else
      value_ = std::decay_t<T>(std::forward<T>(value));
  }

  // The element as T, or null when it holds something else (or nothing).
  template <class T>
  const T* As() const {
    return std::any_cast<T>(&value_);
  }
  template <class T>
  bool Is() const {
    return As<T>() != nullptr;
  }
  bool HasValue() const { return value_.has_value(); }
  const std::any& Raw() const { return value_; }

 private:
  std::any value_;
};

// The payload of a fire: elements by position. The bus never looks inside.
class SignalArgs {
 public:
  SignalArgs() = default;
  SignalArgs(std::initializer_list<SignalValue> values) : values_(values) {}
  explicit SignalArgs(std::vector<SignalValue> values) : values_(std::move(values)) {}

  std::size_t Count() const { return values_.size(); }
  bool Empty() const { return values_.empty(); }
  const SignalValue& operator[](std::size_t i) const { return values_[i]; }
  // Element `i` as T; null when it is missing or of another type.
  template <class T>
  const T* Get(std::size_t i) const {
    return i < values_.size() ? values_[i].template As<T>() : nullptr;
  }

  // The shared empty payload of fires that carry nothing.
  static const SignalArgs& None();

 private:
  std::vector<SignalValue> values_;
};

// A handler of a signal. Delegates compare equal when they call the same method of the same
// object (made with `Of`), or when they are copies of one delegate made from a function.
class CustomDelegate {
 public:
  using Function = std::function<void(const SignalArgs&)>;

  CustomDelegate() = default;
  // A function; equal only to copies of this delegate.
  CustomDelegate(Function fn) : fn_(std::move(fn)), identity_(std::make_shared<char>()) {}

  // A method of an object. When the object is an engine object, the handler is skipped once it
  // has been destroyed.
  template <class C>
  static CustomDelegate Of(C* target, void (C::*method)(const SignalArgs&)) {
    CustomDelegate d;
    d.fn_ = [target, method](const SignalArgs& args) { (target->*method)(args); };
    d.target_ = target;
    d.targetType_ = typeid(C);
    static_assert(sizeof(method) <= sizeof(d.method_), "member pointer too large");
    std::memcpy(d.method_, &method, sizeof(method));
    d.methodSize_ = sizeof(method);
    if constexpr (std::is_base_of_v<engine::Object, C>) {
      d.life_ = static_cast<const engine::Object*>(target)->Life();
      d.tracksLife_ = true;
    }
    return d;
  }
  // A function that belongs to an engine object: skipped once the object has been destroyed.
  static CustomDelegate Owned(const engine::Object& owner, Function fn) {
    CustomDelegate d(std::move(fn));
    d.life_ = owner.Life();
    d.tracksLife_ = true;
    return d;
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool Alive() const { return !tracksLife_ || !life_.expired(); }
  void operator()(const SignalArgs& args) const {
    if (fn_ && Alive()) fn_(args);
  }

  bool operator==(const CustomDelegate& o) const {
    if (methodSize_ != 0 || o.methodSize_ != 0)
      return target_ == o.target_ && targetType_ == o.targetType_ && methodSize_ == o.methodSize_ &&
             std::memcmp(method_, o.method_, methodSize_) == 0;
    return identity_ && identity_ == o.identity_;
  }

 private:
  Function fn_;
  std::shared_ptr<char> identity_;
  const void* target_ = nullptr;
  std::type_index targetType_ = typeid(void);
  alignas(std::max_align_t) unsigned char method_[2 * sizeof(void*)] = {};
  std::size_t methodSize_ = 0;
  std::weak_ptr<void> life_;
  bool tracksLife_ = false;
};

class CustomSignal : public engine::Object {
 public:
  CustomSignal() = default;

  // Appends a handler; the same handler added twice runs twice per fire.
  void AddEventHandler(CustomDelegate handler);
  // Removes the most recently added handler equal to `handler`; nothing when none is.
  void RemoveEventHandler(const CustomDelegate& handler);
  // Adds a handler for as long as the returned token lives (or until the signal ends).
  [[nodiscard]] engine::Subscription Subscribe(CustomDelegate handler);

  // Calls every handler with `args`, then sets the fired-once flag (also with no handlers).
  void Invoke(const SignalArgs& args = SignalArgs::None());

  bool WasCalledOnce() const { return wasCalledOnce; }
  std::size_t HandlerCount() const { return mainEvent ? mainEvent->size() : 0; }

 private:
  using List = std::vector<CustomDelegate>;
  // Copied on change, shared by the fires in progress: a fire keeps the list it began with.
  std::shared_ptr<const List> mainEvent;
  bool wasCalledOnce = false;
};

}  // namespace tickle
