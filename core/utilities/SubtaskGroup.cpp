/*
 * Tracks several routines by index: a wrapper awaits the given routine and then sets its flag,
 * which a waiting routine polls frame by frame.
 */
#include "core/utilities/SubtaskGroup.h"

#include <algorithm>

namespace tickle {

bool SubtaskGroup::AllDone() const {
  // True for an empty group, so waiting on one ends at once.
  return std::all_of(subTasks.begin(), subTasks.end(), [](bool done) { return done; });
}

engine::Routine SubtaskGroup::RunStarted(std::size_t index, engine::Routine routine) {
  co_await StartRoutine(std::move(routine));
  subTasks[index] = true;
}

engine::Routine SubtaskGroup::RunNested(std::size_t index, engine::Routine routine) {
  co_await routine;
  subTasks[index] = true;
}

engine::Routine SubtaskGroup::WaitAll() {
  while (!AllDone()) co_await engine::NextFrame();
}

void SubtaskGroup::StartSubtask(engine::Routine routine) {
  // The slot must exist before the wrapper starts, since the wrapper writes to it by index.
  subTasks.push_back(false);
  StartRoutine(RunStarted(subTasks.size() - 1, std::move(routine)));
}

void SubtaskGroup::AddSubtask(engine::Routine routine) {
  subTasks.push_back(false);
  StartRoutine(RunNested(subTasks.size() - 1, std::move(routine)));
}

engine::RoutineHandle SubtaskGroup::WaitForAll() { return StartRoutine(WaitAll()); }

}  // namespace tickle
