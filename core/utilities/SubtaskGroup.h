#pragma once
// A group that waits for several routines: each subtask has a flag that turns true when it
// has finished; WaitForAll's routine ends once every flag is true. The routines run on the
// owning component and end silently with it.

#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace tickle {

class SubtaskGroup {
 public:
  explicit SubtaskGroup(engine::Component& owningComponent);

  // Starts `routine` as a routine of its own, through a wrapper that waits for it.
  void StartSubtask(engine::Routine routine);
  // Starts a wrapper that runs `routine` as a nested step.
  void AddSubtask(engine::Routine routine);
  // Starts and returns a routine that waits, a frame at a time, until every subtask is done.
  engine::RoutineHandle WaitForAll();

  int Count() const { return static_cast<int>(subTasks->size()); }
  bool AllDone() const;

 private:
  using Flags = std::vector<bool>;
  static engine::Routine RunStarted(std::shared_ptr<Flags> flags, std::size_t index,
                                    engine::Ref<engine::Component> owner, engine::Routine routine);
  static engine::Routine RunNested(std::shared_ptr<Flags> flags, std::size_t index, engine::Routine routine);
  static engine::Routine WaitAll(std::shared_ptr<Flags> flags);

  std::shared_ptr<Flags> subTasks = std::make_shared<Flags>();
  engine::Ref<engine::Component> owningComponent;
};

}  // namespace tickle
