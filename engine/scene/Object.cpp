/*
 * Ties routines to the object that starts them, by handing the scheduler the object's address and
 * life token. Stopping looks the scheduler up each time and does nothing when there is no engine
 * or scheduler.
 */
#include "engine/scene/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

// The life token is still held while this body runs, so the routines are stopped by address.
// Objects that never started one skip the lookup.
Object::~Object() {
  // Frames of its routines go now, while nothing else of the object's memory is reused.
  if (!routinesStarted_) return;
  if (auto* engine = Engine::Current())
    if (auto* scheduler = engine->FindModule<RoutineScheduler>()) scheduler->StopAll(this);
}

std::string Object::DebugName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : mangled;
  // The demangled text is malloc memory and already copied; free accepts the null left by a
  // failure.
  std::free(readable);
  return name;
}

RoutineHandle Object::StartRoutine(Routine routine) {
  routinesStarted_ = true;
  return Engine::Get().Module<RoutineScheduler>().Start(this, Life(), DebugName(), std::move(routine));
}

void Object::StopRoutine(const RoutineHandle& handle) {
  if (auto* engine = Engine::Current())
    if (auto* scheduler = engine->FindModule<RoutineScheduler>()) scheduler->Stop(handle);
}

void Object::StopAllRoutines() {
  if (auto* engine = Engine::Current())
    if (auto* scheduler = engine->FindModule<RoutineScheduler>()) scheduler->StopAll(this);
}

}  // namespace engine
