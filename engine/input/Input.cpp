/*
 * Turns pointer and key events into a snapshot that holds for one frame. The Pointer methods only
 * update fingers_; in EarlyUpdate the event pump runs, then BuildFrame derives touches_ and
 * keysDown_ from what was fed. GetTouch, touches and GetKeyDown read that snapshot, while
 * IsFingerDown reads the live finger state.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Debug.h"

namespace engine {

Input::Input() {
  phase_ = Engine::Get().Loop().AddPhaseHandler(FramePhase::EarlyUpdate, [this] {
    // Pumped before the build, so events it feeds count in this same frame.
    if (pump_) pump_();
    BuildFrame();
  });
}

Input& Input::Instance() { return Engine::Get().Module<Input>(); }

int Input::touchCount() { return static_cast<int>(Instance().touches_.size()); }

Touch Input::GetTouch(int index) {
  auto& t = Instance().touches_;
  if (index < 0 || index >= static_cast<int>(t.size())) {
    Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " out of range (touchCount " +
                    std::to_string(t.size()) + ")");
    return {};
  }
  return t[static_cast<std::size_t>(index)];
}

// The next BuildFrame refills this same vector, so copy whatever must outlast the frame.
const std::vector<Touch>& Input::touches() { return Instance().touches_; }

Input::Finger* Input::Find(int id) {
  for (auto& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

void Input::PointerDown(int fingerId, Vector2 position) {
  Input& in = Instance();
  if (Finger* f = in.Find(fingerId)) {
    // Lifted and pressed again before a frame saw the lift: the touch goes on.
    f->position = position;
    f->up = f->canceled = false;
    return;
  }
  Finger f;
  f.id = fingerId;
  // raw is not written again and stays at the press point; reported follows the position last
  // shown to a frame.
  f.position = f.reported = f.raw = position;
  in.fingers_.push_back(f);
}

void Input::PointerMove(int fingerId, Vector2 position) {
  if (Finger* f = Instance().Find(fingerId); f && !f->up && !f->canceled) f->position = position;
}

void Input::PointerUp(int fingerId, Vector2 position) {
  // A cancel outranks a lift in either order: a lift after it is ignored here, and BuildFrame
  // tests canceled first.
  if (Finger* f = Instance().Find(fingerId); f && !f->canceled) {
    f->position = position;
    f->up = true;
  }
}

void Input::PointerCancel(int fingerId) {
  if (Finger* f = Instance().Find(fingerId)) f->canceled = true;
}

bool Input::IsFingerDown(int fingerId) {
  Finger* f = Instance().Find(fingerId);
  return f && !f->up && !f->canceled;
}

void Input::KeyDown(KeyCode key) { Instance().keysFed_.push_back(key); }

bool Input::GetKeyDown(KeyCode key) {
  const auto& down = Instance().keysDown_;
  return std::find(down.begin(), down.end(), key) != down.end();
}

void Input::SetNextFrameTouches(std::vector<Touch> touches) { Instance().scripted_ = std::move(touches); }

void Input::SetEventPump(std::function<void()> pump) { Instance().pump_ = std::move(pump); }

void Input::BuildFrame() {
  keysDown_ = std::move(keysFed_);
  keysFed_.clear();
  touches_.clear();
  // Scripted touches replace one frame, even with an empty list; the real fingers are left as they
  // are and reported from the next frame on.
  if (scripted_) {
    touches_ = std::move(*scripted_);
    scripted_.reset();
    return;
  }
  const float dt = UnscaledDeltaTime();
  for (auto& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.rawPosition = f.raw;
    t.deltaTime = dt;
    if (!f.reportedOnce) {
      // Always seen as Began first, even when it was already lifted again.
      t.phase = TouchPhase::Began;
      f.reportedOnce = true;
      // Movement before the first report gives no delta: pressed at (10,10) and moved to (14,10),
      // a finger begins at (14,10); if it is then at (20,10), the next frame reports Moved by
      // (6,0).
      f.reported = f.position;
    } else {
      t.deltaPosition = f.position - f.reported;
      f.reported = f.position;
      if (f.canceled)
        t.phase = TouchPhase::Canceled;
      else if (f.up)
        t.phase = TouchPhase::Ended;
      else
        t.phase = t.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    touches_.push_back(t);
  }
  // Fingers reported as Ended or Canceled are gone.
  std::vector<Finger> kept;
  kept.reserve(fingers_.size());
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    const Touch& t = touches_[i];
    // Tests the reported phase, not the up flag: a tap lifted before its first frame was reported
    // as Began, so it must stay to be reported as Ended in the next. The indices match because the
    // loop above pushed one touch per finger.
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) kept.push_back(fingers_[i]);
  }
  fingers_ = std::move(kept);
}

}  // namespace engine
