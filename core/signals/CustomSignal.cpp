/*
 * Changing the handlers builds a new list and swaps the shared pointer, while a fire walks the
 * list it took hold of at its start, so neither disturbs the other.
 */
#include "core/signals/CustomSignal.h"

namespace tickle {

const SignalArgs& SignalArgs::None() {
  static const SignalArgs empty;
  return empty;
}

void CustomSignal::AddEventHandler(CustomDelegate handler) {
  auto list = mainEvent ? std::make_shared<List>(*mainEvent) : std::make_shared<List>();
  list->push_back(std::move(handler));
  mainEvent = std::move(list);
}

void CustomSignal::RemoveEventHandler(const CustomDelegate& handler) {
  if (!mainEvent) return;
  // The search runs from the back: with handlers A, B, A, removing A erases index 2 and leaves A,
  // B.
  for (std::size_t i = mainEvent->size(); i-- > 0;) {
    if ((*mainEvent)[i] == handler) {
      auto list = std::make_shared<List>(*mainEvent);
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
      mainEvent = list->empty() ? nullptr : std::shared_ptr<const List>(std::move(list));
      return;
    }
  }
}

engine::Subscription CustomSignal::Subscribe(CustomDelegate handler) {
  // The original is moved into the list; this copy still compares equal to it, which lets the
  // token find its entry.
  CustomDelegate copy = handler;
  AddEventHandler(std::move(handler));
  // A token that outlives the signal disconnects nothing.
  return engine::Subscription(Bind(this, [this, copy] { RemoveEventHandler(copy); }));
}

void CustomSignal::Invoke(const SignalArgs& args) {
  if (auto list = mainEvent) {
    for (const CustomDelegate& handler : *list) handler(args);
  }
  wasCalledOnce = true;
}

}  // namespace tickle
