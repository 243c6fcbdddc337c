#pragma once
// A group that waits for several routines: each subtask has a flag that turns true when it
// has finished; WaitForAll's routine ends once every flag is true. The routines are the group's
// own and end silently with it.

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace tickle {

class SubtaskGroup : public engine::Object {
 public:
  // Starts `routine` as a routine of its own, through a wrapper that waits for it.
  void StartSubtask(engine::Routine routine);
  // Starts a wrapper that runs `routine` as a nested step.
  void AddSubtask(engine::Routine routine);
  // Starts and returns a routine that waits, a frame at a time, until every subtask is done.
  engine::RoutineHandle WaitForAll();

  int Count() const { return static_cast<int>(subTasks.size()); }
  bool AllDone() const;

 private:
  engine::Routine RunStarted(std::size_t index, engine::Routine routine);
  engine::Routine RunNested(std::size_t index, engine::Routine routine);
  engine::Routine WaitAll();

  std::vector<bool> subTasks;
};

}  // namespace tickle
