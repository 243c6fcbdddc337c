#include "core/utilities/SubtaskGroup.h"

#include <algorithm>

namespace tickle {

SubtaskGroup::SubtaskGroup(engine::Component& owner) : owningComponent(&owner) {}

bool SubtaskGroup::AllDone() const {
  return std::all_of(subTasks->begin(), subTasks->end(), [](bool done) { return done; });
}

engine::Routine SubtaskGroup::RunStarted(std::shared_ptr<Flags> flags, std::size_t index,
                                         engine::Ref<engine::Component> owner, engine::Routine routine) {
  engine::RoutineHandle started;
  if (auto* o = owner.Get()) started = o->StartRoutine(std::move(routine));
  co_await started;
  (*flags)[index] = true;
}

engine::Routine SubtaskGroup::RunNested(std::shared_ptr<Flags> flags, std::size_t index,
                                        engine::Routine routine) {
  co_await routine;
  (*flags)[index] = true;
}

engine::Routine SubtaskGroup::WaitAll(std::shared_ptr<Flags> flags) {
  while (!std::all_of(flags->begin(), flags->end(), [](bool done) { return done; }))
    co_await engine::NextFrame();
}

void SubtaskGroup::StartSubtask(engine::Routine routine) {
  subTasks->push_back(false);
  if (auto* o = owningComponent.Get())
    o->StartRoutine(RunStarted(subTasks, subTasks->size() - 1, owningComponent, std::move(routine)));
}

void SubtaskGroup::AddSubtask(engine::Routine routine) {
  subTasks->push_back(false);
  if (auto* o = owningComponent.Get())
    o->StartRoutine(RunNested(subTasks, subTasks->size() - 1, std::move(routine)));
}

engine::RoutineHandle SubtaskGroup::WaitForAll() {
  auto* o = owningComponent.Get();
  return o ? o->StartRoutine(WaitAll(subTasks)) : engine::RoutineHandle{};
}

}  // namespace tickle
