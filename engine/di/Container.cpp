/*
 * Resolves dependencies by contract type, id and target class, and owns the instances it makes on
 * the way. Each binding points at a slot holding a factory or an instance: FindBinding picks the
 * binding, and Instance makes or reuses the slot's object and casts it to the contract. Start runs
 * the queued injections and makes the non-lazy instances, InitializeAll is meant to follow it, and
 * Shutdown unwinds created_ from its end.
 */
#include "engine/di/Container.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::string TypeName(const std::type_index& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : t.name();
  // The demangler allocates its result with malloc, so it is freed here after the copy; on failure
  // d is null, which free accepts.
  std::free(d);
  return out;
}

Container::~Container() { Shutdown(); }

void Container::ReportError(const std::string& message) const { Debug::LogError("DI: " + message); }

void Container::AddBinding(di_detail::Binding b) {
  // Only slots with a factory are merged, and the first one wins: after
  // Bind<IA>().To<Foo>().AsSingle(), a Bind<IB>().To<Foo>().AsSingle() drops its own factory and
  // shares the first Foo, keeping its own cast to IB.
  if (b.single && b.slot->create) {
    for (auto& s : singles_) {
      if (s->concrete == b.slot->concrete) {
        b.slot = s;
        break;
      }
    }
    if (std::find(singles_.begin(), singles_.end(), b.slot) == singles_.end()) singles_.push_back(b.slot);
  }
  b.committed = true;
  bool nonLazy = b.nonLazy;
  bindings_.push_back(std::move(b));
  // Bindings made after the start resolve their non-lazy instance at once.
  if (started_ && nonLazy) Instance(bindings_.back());
}

// With conditions considered, a binding made for the target wins wherever it stands in the list,
// and otherwise the first unconditional one is taken, so a later duplicate is not reached. Without
// them, as for IfNotBound and HasBinding, an exact match of the condition is preferred, but the
// first binding of the contract and id will do, whatever its condition.
const di_detail::Binding* Container::FindBinding(std::type_index contract, std::string_view id,
                                                 std::optional<std::type_index> target,
                                                 bool considerConditions) const {
  const di_detail::Binding* plain = nullptr;
  for (const auto& b : bindings_) {
    if (b.contract != contract || b.id != id) continue;
    if (!considerConditions) {
      if (b.whenInjectedInto == target) return &b;
      if (!plain) plain = &b;
      continue;
    }
    if (b.whenInjectedInto) {
      if (target && *b.whenInjectedInto == *target) return &b;  // a conditional match wins
      continue;
    }
    if (!plain) plain = &b;
  }
  return plain;
}

void* Container::Instance(const di_detail::Binding& b) {
  auto& slot = *b.slot;
  if (slot.transient && slot.create) {
    void* p = slot.create(Resolver(*this, slot.concrete));
    if (p) {
      // Transients are still owned, so they die with the container.
      auto owned = std::make_shared<di_detail::Slot>(slot);
      // The copied slot carries the destroy and dispose functions for this one object; the shared
      // slot stays without an instance, so the next resolve makes another.
      owned->instance = p;
      owned->transient = false;
      created_.push_back(owned);
    }
    return p ? b.cast(p) : nullptr;
  }
  if (!slot.instance) {
    if (!slot.create) return nullptr;
    // Still set from an outer call when a factory leads back to its own slot: if A's Inject
    // resolves B and B's resolves A, B gets null for A instead of recursing without end.
    if (slot.creating) {
      ReportError("circular dependency while making '" + TypeName(slot.concrete) + "'");
      return nullptr;
    }
    slot.creating = true;
    slot.instance = slot.create(Resolver(*this, slot.concrete));
    slot.creating = false;
    // Recorded after the factory returns, so dependencies resolved inside it stand earlier in
    // created_ and are destroyed later.
    if (slot.instance) created_.push_back(b.slot);
  }
  // The slot keeps the concrete pointer; the cast is needed because a base may lie at another
  // address under multiple inheritance.
  return slot.instance ? b.cast(slot.instance) : nullptr;
}

void* Container::ResolveRaw(std::type_index contract, std::string_view id, std::type_index target,
                            bool optional) {
  std::optional<std::type_index> t;
  if (target != typeid(void)) t = target;
  const auto* b = FindBinding(contract, id, t, true);
  if (!b) {
    if (!optional) {
      ReportError("unable to resolve '" + TypeName(contract) + "'" +
                  (id.empty() ? std::string() : " with id '" + std::string(id) + "'") +
                  (t ? " while injecting into '" + TypeName(*t) + "'" : std::string()));
    }
    return nullptr;
  }
  return Instance(*b);
}

std::vector<void*> Container::ResolveAllRaw(std::type_index contract, std::string_view id,
                                            std::type_index target) {
  std::vector<void*> out;
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    const auto& b = bindings_[i];
    if (b.contract != contract || b.id != id) continue;
    // Matching conditional bindings are added to the unconditional ones here, rather than
    // replacing them as in FindBinding.
    if (b.whenInjectedInto && *b.whenInjectedInto != target) continue;
    if (void* p = Instance(bindings_[i])) out.push_back(p);
  }
  return out;
}

void Container::QueueForInject(IInjectable& object, std::type_index asType) {
  if (started_) {
    object.Inject(Resolver(*this, asType));
    return;
  }
  // Only the address is kept, so the object must live until Start.
  injectQueue_.emplace_back(&object, asType);
}

void Container::Inject(IInjectable& object, std::type_index asType) {
  object.Inject(Resolver(*this, asType));
}

void Container::InjectGameObject(GameObject& root) {
  for (auto& c : root.components()) {
    if (auto* inj = dynamic_cast<IInjectable*>(c.get())) Inject(*inj, typeid(*c));
  }
  for (std::size_t i = 0; i < root.childCount(); ++i) InjectGameObject(*root.GetChild(i));
}

void Container::Start() {
  if (started_) return;
  // Set before the injections, so that an object queued by one of them is injected at once.
  started_ = true;
  auto queue = std::move(injectQueue_);
  injectQueue_.clear();
  for (auto& [obj, type] : queue) obj->Inject(Resolver(*this, type));
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    if (bindings_[i].nonLazy) Instance(bindings_[i]);
  }
}

void Container::InitializeAll() {
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    auto slot = bindings_[i].slot;
    if (!slot->asInitializable || slot->initialized || slot->transient) continue;
    // Instance returns a contract pointer, but asInitializable expects the concrete one, so the
    // slot is read again after the call.
    void* p = slot->instance ? slot->instance : (Instance(bindings_[i]), slot->instance);
    if (!p || slot->initialized) continue;
    // Marked before the call, so a nested InitializeAll skips it, as do later bindings sharing the
    // slot.
    slot->initialized = true;
    slot->asInitializable(p)->Initialize();
  }
}

void Container::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Every Dispose in this pass runs before the first destroy, so it can still reach the other
  // instances the container made.
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    auto& s = **it;
    if (s.instance && s.asDisposable) s.asDisposable(s.instance)->Dispose();
  }
  // Disposables given as instances are the caller's to destroy, but still hear the end.
  for (auto& b : bindings_) {
    auto& s = *b.slot;
    if (!s.create && s.instance && s.asDisposable && !s.destroy) {
      s.asDisposable(s.instance)->Dispose();
      // Cleared so that a second contract bound to the same slot does not dispose it again.
      s.asDisposable = nullptr;
    }
  }
  while (!created_.empty()) {
    auto s = created_.back();
    created_.pop_back();
    if (s->instance && s->destroy) s->destroy(s->instance);
    s->instance = nullptr;
  }
  // Instances handed over by unique_ptr were never put in created_; nulling the pointer stops a
  // second binding of the slot from deleting it twice.
  for (auto& b : bindings_) {
    auto& s = *b.slot;
    if (!s.create && s.instance && s.destroy) {
      s.destroy(s.instance);
      s.instance = nullptr;
    }
  }
  bindings_.clear();
  singles_.clear();
  // Empty again: it may be bound and started anew (a test's next case reuses it).
  started_ = false;
  shutDown_ = false;
}

}  // namespace engine
