#pragma once
// The dependency-injection container: one per scene, ending with it.
//
// No reflection: a class receives its dependencies in `Inject(const Resolver&)` (from
// `IInjectable`) or through a constructor taking `const Resolver&`, and asks for each one there:
//
//   class PopupManager : public engine::IInjectable, public engine::IInitializable {
//    public:
//     void Inject(const engine::Resolver& r) override {
//       playSound_ = r.Resolve<CustomSignal>("PlaySound");
//       localization_ = r.Resolve<LocalizationService>();
//     }
//     void Initialize() override { ... }   // after every injection of the scene
//   };
//
// Several at once, and dependencies that may be absent or are looked up at first use:
//
//   void Inject(const engine::Resolver& r) override {
//     r.Required(localization_, popupManager_);      // logs an error for each one missing
//     r.Optional(analytics_, ads_);                  // may stay null; nothing logged
//     r.Optional(gameEnded_, "OnGameEnded");         // one looked up by id, may stay null
//     r.Lazy(privacyPolicy_);                        // an engine::Lazy<T>: resolved at first use
//   }
//
// Code behind an optional dependency should not test it for null: the installer binds a
// default with `IfNotBound`, and the dependency is optional only where no default makes sense.
//
// Bindings:
//   c.Bind<Foo>().AsSingle();                         // one Foo, made on first resolve
//   c.Bind<IFoo>().To<Foo>().AsSingle().NonLazy();    // made when the container starts
//   c.Bind<IA, IB>().To<Foo>().AsSingle();            // one Foo for both interfaces
//   c.Bind<CustomSignal>().WithId("PlaySound").AsCached();
//   c.Bind<Config>().FromInstance(&config).WhenInjectedInto<PlayfabManager>();
//   c.Bind<VideoPreparer>().AsSingle().IfNotBound();
//   c.Bind<Foo>().FromMethod([](const Resolver& r) { return std::make_unique<Foo>(42); }).AsSingle();
//
// Instances the container makes are owned by it and destroyed, after `IDisposable::Dispose`, in
// reverse order of creation when it ends. Instances given with `FromInstance(T*)` stay the
// caller's. A missing binding is logged as an error and resolves to null; `TryResolve` is the
// optional form that logs nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

class Container;
class GameObject;

std::string TypeName(const std::type_index& t);

class Resolver;

// A dependency looked up at its first use rather than at injection (one made later in the
// scene's start, or one that would make a cycle). Filled by `Resolver::Lazy` or, optional,
// `Resolver::Optional`; usable while the container that filled it lives.
template <class T>
class Lazy {
 public:
  Lazy() = default;
  // The instance, resolved at the first call that finds it; null while it is not bound (logged
  // once as an error unless the dependency is optional) or when the lazy was never filled.
  T* Get() const;
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  friend class Resolver;
  Container* container_ = nullptr;
  std::type_index target_ = typeid(void);
  bool optional_ = false;
  mutable bool resolved_ = false;
  mutable T* instance_ = nullptr;
};

class Resolver {
 public:
  Resolver(Container& c, std::type_index target) : container_(&c), target_(target) {}

  template <class T>
  T* Resolve(std::string_view id = {}) const;
  template <class T>
  T* TryResolve(std::string_view id = {}) const;
  template <class T>
  std::vector<T*> ResolveAll(std::string_view id = {}) const;

  // Each pointer is resolved from its own type; each one missing is logged as an error.
  template <class... T>
  void Required(T*&... out) const {
    ((out = Resolve<T>()), ...);
  }
  // Each pointer (or engine::Lazy) may stay null; nothing is logged for a missing one.
  template <class... Deps>
    requires(!std::is_convertible_v<Deps&, std::string_view> && ...)
  void Optional(Deps&... out) const {
    (OptionalOne(out), ...);
  }
  // The one bound under `id` as the pointer's own type, or null; nothing is logged for a missing
  // one. A pointer to a base looks up the base: keep it of the bound type.
  template <class T>
  void Optional(T*& out, std::string_view id) const {
    out = TryResolve<T>(id);
  }
  // Each engine::Lazy is resolved at its first use; a missing one is logged then.
  template <class... T>
  void Lazy(engine::Lazy<T>&... out) const {
    (FillLazy(out, false), ...);
  }

  Container& container() const { return *container_; }
  std::type_index target() const { return target_; }

 private:
  template <class T>
  void OptionalOne(T*& out) const {
    out = TryResolve<T>();
  }
  template <class T>
  void OptionalOne(engine::Lazy<T>& out) const {
    FillLazy(out, true);
  }
  template <class T>
  void FillLazy(engine::Lazy<T>& lazy, bool optional) const {
    lazy.container_ = container_;
    lazy.target_ = target_;
    lazy.optional_ = optional;
    lazy.resolved_ = false;
    lazy.instance_ = nullptr;
  }

  Container* container_;
  std::type_index target_;
};

class IInjectable {
 public:
  virtual ~IInjectable() = default;
  virtual void Inject(const Resolver& resolver) = 0;
};

class IInitializable {
 public:
  virtual ~IInitializable() = default;
  // Runs once, after every injection of the container, in binding order.
  virtual void Initialize() = 0;
};

class IDisposable {
 public:
  virtual ~IDisposable() = default;
  // Runs once when the container ends, in reverse order of creation.
  virtual void Dispose() = 0;
};

namespace di_detail {

struct Slot {
  std::type_index concrete = typeid(void);
  std::function<void*(const Resolver&)> create;  // returns a new concrete instance
  std::function<void(void*)> destroy;            // null for instances not owned
  std::function<IInitializable*(void*)> asInitializable;
  std::function<IDisposable*(void*)> asDisposable;
  void* instance = nullptr;
  bool creating = false;
  bool initialized = false;
  bool transient = false;
};

struct Binding {
  std::type_index contract = typeid(void);
  std::string id;
  std::optional<std::type_index> whenInjectedInto;
  std::shared_ptr<Slot> slot;
  std::function<void*(void*)> cast;  // concrete* -> contract*
  bool nonLazy = false;
  bool single = false;  // AsSingle: shares its instance with other AsSingle bindings of the type
  bool committed = false;
};

template <class Impl>
Impl* Construct(const Resolver& r) {
  Impl* p;
  if constexpr (std::is_constructible_v<Impl, const Resolver&>) {
    p = new Impl(r);
  } else {
    static_assert(std::is_default_constructible_v<Impl>,
                  "a bound type needs a default constructor or one taking const Resolver&");
    p = new Impl();
  }
  if constexpr (std::is_base_of_v<IInjectable, Impl>) p->Inject(r);
  return p;
}

template <class Impl>
void FillSlotTraits(Slot& s) {
  s.concrete = typeid(Impl);
  if constexpr (std::is_base_of_v<IInitializable, Impl>)
    s.asInitializable = [](void* p) -> IInitializable* { return static_cast<Impl*>(p); };
  else
    s.asInitializable = nullptr;
  if constexpr (std::is_base_of_v<IDisposable, Impl>)
    s.asDisposable = [](void* p) -> IDisposable* { return static_cast<Impl*>(p); };
  else
    s.asDisposable = nullptr;
}

}  // namespace di_detail

// Fluent binding of one or more contract types. The binding takes effect when the builder
// statement ends.
template <class... Contracts>
class BindingBuilder {
 public:
  explicit BindingBuilder(Container& c);
  BindingBuilder(const BindingBuilder&) = delete;
  ~BindingBuilder();

  // The concrete type made for the contracts (default: the first contract itself).
  template <class Impl>
  BindingBuilder& To();
  // A ready instance that the caller keeps owning.
  template <class Impl>
  BindingBuilder& FromInstance(Impl* instance);
  // A ready instance that the container takes over.
  template <class Impl>
  BindingBuilder& FromInstance(std::unique_ptr<Impl> instance);
  // A factory; the instance it returns is owned by the container.
  template <class F>
  BindingBuilder& FromMethod(F factory);

  BindingBuilder& WithId(std::string id);
  BindingBuilder& AsSingle();
  BindingBuilder& AsCached();
  BindingBuilder& AsTransient();
  BindingBuilder& NonLazy();
  template <class Target>
  BindingBuilder& WhenInjectedInto();
  // Drops this binding when the first contract is already bound under the same id.
  BindingBuilder& IfNotBound();

 private:
  Container& c_;
  std::shared_ptr<di_detail::Slot> slot_ = std::make_shared<di_detail::Slot>();
  std::vector<std::function<void*(void*)>> casts_;
  std::string id_;
  std::optional<std::type_index> when_;
  bool nonLazy_ = false, single_ = false, ifNotBound_ = false, hasSource_ = false;
};

class Container {
 public:
  Container() = default;
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;
  ~Container();

  template <class... Contracts>
  BindingBuilder<Contracts...> Bind() {
    return BindingBuilder<Contracts...>(*this);
  }

  template <class T>
  T* Resolve(std::string_view id = {}) {
    return Resolver(*this, typeid(void)).Resolve<T>(id);
  }
  template <class T>
  T* TryResolve(std::string_view id = {}) {
    return Resolver(*this, typeid(void)).TryResolve<T>(id);
  }
  template <class T>
  bool HasBinding(std::string_view id = {}) const {
    return FindBinding(typeid(T), id, std::nullopt, false) != nullptr;
  }

  // Injects into an object now (or, before `Start`, when the container starts).
  void QueueForInject(IInjectable& object, std::type_index asType);
  template <class T>
  void QueueForInject(T& object) {
    QueueForInject(static_cast<IInjectable&>(object), typeid(T));
  }
  void Inject(IInjectable& object, std::type_index asType);
  // Injects every component of a game object and its children that is injectable.
  void InjectGameObject(GameObject& root);

  // Injects the queued objects and makes the non-lazy instances.
  void Start();
  // Runs `Initialize` of every initializable instance, in binding order (once each).
  void InitializeAll();
  // Disposes and destroys every owned instance (the destructor does this too).
  void Shutdown();
  bool Started() const { return started_; }

  // Implementation for the templates above.
  void* ResolveRaw(std::type_index contract, std::string_view id, std::type_index target, bool optional);
  std::vector<void*> ResolveAllRaw(std::type_index contract, std::string_view id, std::type_index target);
  void AddBinding(di_detail::Binding b);
  void ReportError(const std::string& message) const;
  const di_detail::Binding* FindBinding(std::type_index contract, std::string_view id,
                                        std::optional<std::type_index> target, bool considerConditions) const;

 private:
  void* Instance(const di_detail::Binding& b);

  std::vector<di_detail::Binding> bindings_;
  std::vector<std::shared_ptr<di_detail::Slot>> singles_;  // AsSingle slots by concrete type
  std::vector<std::shared_ptr<di_detail::Slot>> created_;  // in order of creation
  std::vector<std::pair<IInjectable*, std::type_index>> injectQueue_;
  bool started_ = false;
  bool shutDown_ = false;
};

// ---- templates ----

template <class T>
T* Resolver::Resolve(std::string_view id) const {
  return static_cast<T*>(container_->ResolveRaw(typeid(T), id, target_, false));
}
template <class T>
T* Resolver::TryResolve(std::string_view id) const {
  return static_cast<T*>(container_->ResolveRaw(typeid(T), id, target_, true));
}
template <class T>
std::vector<T*> Resolver::ResolveAll(std::string_view id) const {
  std::vector<T*> out;
  for (void* p : container_->ResolveAllRaw(typeid(T), id, target_)) out.push_back(static_cast<T*>(p));
  return out;
}

template <class T>
T* Lazy<T>::Get() const {
  // A miss is logged once and looked up again at the next use.
  if (!instance_ && container_) {
    instance_ = static_cast<T*>(container_->ResolveRaw(typeid(T), {}, target_, optional_ || resolved_));
    resolved_ = true;
  }
  return instance_;
}

template <class... Contracts>
BindingBuilder<Contracts...>::BindingBuilder(Container& c) : c_(c) {
  static_assert(sizeof...(Contracts) > 0, "Bind needs a type");
}

template <class... Contracts>
template <class Impl>
BindingBuilder<Contracts...>& BindingBuilder<Contracts...>::To() {
  static_assert((std::is_convertible_v<Impl*, Contracts*> && ...), "Impl must derive from every contract");
  di_detail::FillSlotTraits<Impl>(*slot_);
  slot_->create = [](const Resolver& r) -> void* {
    return di_detail::Construct<Impl>(Resolver(r.container(), typeid(Impl)));
  };
  slot_->destroy = [](void* p) { delete static_cast<Impl*>(p); };
  casts_ = {[](void* p) -> void* { return static_cast<Contracts*>(static_cast<Impl*>(p)); }...};
  hasSource_ = true;
  return *this;
}

template <class... Contracts>
template <class Impl>
BindingBuilder<Contracts...>& BindingBuilder<Contracts...>::FromInstance(Impl* instance) {
  static_assert((std::is_convertible_v<Impl*, Contracts*> && ...), "Impl must derive from every contract");
  di_detail::FillSlotTraits<Impl>(*slot_);
  slot_->instance = instance;
  slot_->create = nullptr;
  slot_->destroy = nullptr;
  casts_ = {[](void* p) -> void* { return static_cast<Contracts*>(static_cast<Impl*>(p)); }...};
  hasSource_ = true;
  return *this;
}

template <class... Contracts>
template <class Impl>
BindingBuilder<Contracts...>& BindingBuilder<Contracts...>::FromInstance(std::unique_ptr<Impl> instance) {
  FromInstance(instance.get());
  slot_->destroy = [](void* p) { delete static_cast<Impl*>(p); };
  instance.release();
  return *this;
}

template <class... Contracts>
template <class F>
BindingBuilder<Contracts...>& BindingBuilder<Contracts...>::FromMethod(F factory) {
  using Ptr = decltype(factory(std::declval<const Resolver&>()));
  using Impl = typename Ptr::element_type;
  static_assert((std::is_convertible_v<Impl*, Contracts*> && ...),
                "the factory's type must derive from every contract");
  di_detail::FillSlotTraits<Impl>(*slot_);
  slot_->create = [factory = std::move(factory)](const Resolver& r) -> void* {
    Resolver forImpl(r.container(), typeid(Impl));
    auto p = factory(forImpl);
    Impl* raw = p.release();
    if constexpr (std::is_base_of_v<IInjectable, Impl>) {
      if (raw) raw->Inject(forImpl);
    }
    return raw;
  };
  slot_->destroy = [](void* p) { delete static_cast<Impl*>(p); };
  casts_ = {[](void* p) -> void* { return static_cast<Contracts*>(static_cast<Impl*>(p)); }...};
  hasSource_ = true;
  return *this;
}

template <class... Contracts>
BindingBuilder<Contracts...>& BindingBuilder<Contracts...>::WithId(std::string id) {
  id_ = std::move(id);
  return *this;
}
template <class... Contracts>
BindingBuilder<Contracts...>& BindingBuilder<Contracts...>::AsSingle() {
  single_ = true;
  slot_->transient = false;
  return *this;
}
template <class... Contracts>
BindingBuilder<Contracts...>& BindingBuilder<Contracts...>::AsCached() {
  single_ = false;
  slot_->transient = false;
  return *this;
}
template <class... Contracts>
BindingBuilder<Contracts...>& BindingBuilder<Contracts...>::AsTransient() {
  single_ = false;
  slot_->transient = true;
  return *this;
}
template <class... Contracts>
BindingBuilder<Contracts...>& BindingBuilder<Contracts...>::NonLazy() {
  nonLazy_ = true;
  return *this;
}
template <class... Contracts>
template <class Target>
BindingBuilder<Contracts...>& BindingBuilder<Contracts...>::WhenInjectedInto() {
  when_ = std::type_index(typeid(Target));
  return *this;
}
template <class... Contracts>
BindingBuilder<Contracts...>& BindingBuilder<Contracts...>::IfNotBound() {
  ifNotBound_ = true;
  return *this;
}

template <class... Contracts>
BindingBuilder<Contracts...>::~BindingBuilder() {
  using First = std::tuple_element_t<0, std::tuple<Contracts...>>;
  // Only a type the container can make defaults to itself; others (abstract, or without a
  // default constructor or one taking a Resolver) need To, FromInstance or FromMethod.
  if constexpr (!std::is_abstract_v<First> &&
                (std::is_default_constructible_v<First> || std::is_constructible_v<First, const Resolver&>)) {
    if (!hasSource_) To<First>();
  } else if (!hasSource_) {
    c_.ReportError("Bind<" + TypeName(typeid(First)) +
                   "> of a type the container cannot make needs To, FromInstance or FromMethod");
    return;
  }
  std::type_index contracts[] = {typeid(Contracts)...};
  if (ifNotBound_ && c_.FindBinding(contracts[0], id_, when_, false)) {
    // A dropped default still owns the instance it was handed.
    if (slot_->destroy && slot_->instance) slot_->destroy(slot_->instance);
    return;
  }
  for (std::size_t i = 0; i < sizeof...(Contracts); ++i) {
    di_detail::Binding b;
    b.contract = contracts[i];
    b.id = id_;
    b.whenInjectedInto = when_;
    b.slot = slot_;
    b.cast = casts_[i];
    b.nonLazy = nonLazy_ && i == 0;
    b.single = single_;
    c_.AddBinding(std::move(b));
  }
}

}  // namespace engine
