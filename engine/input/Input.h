#pragma once
// Touches: the per-frame array of fingers on the screen.
//
// Positions are screen pixels with the origin at the bottom-left corner. Each frame's array is
// built at the start of the frame (EarlyUpdate, before the UI's pointer dispatch) from what
// arrived since the last frame:
//   - pointer events, as the window sends them (the mouse is finger 0 while a button is held,
//     touch-screen fingers keep their ids): a finger appears with phase Began, then Moved or
//     Stationary every frame it stays down, and Ended (or Canceled) in the frame after it was
//     lifted. A finger pressed and lifted between two frames still shows Began first and Ended
//     in the next frame;
//   - or a scripted array (SetNextFrameTouches): the next frame's touches exactly as given,
//     instead of those the pointer events would give (the fingers' states wait meanwhile).
// The array stays the same for the whole frame.
//
// Keys: a key pressed since the last frame is down for the whole of this frame (GetKeyDown), as
// the window or a test fed it. Escape is the desktop's back key.

#include <functional>
#include <optional>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

enum class KeyCode { Escape };

// One finger in one frame; build them by hand to script input.
struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 rawPosition;    // where the finger came down
  Vector2 deltaPosition;  // since the finger's previous frame
  float deltaTime = 0;    // seconds since the finger's previous frame
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // ---- this frame's touches (the running engine's input module)
  static int touchCount();
  // The touch at `index`; out of range gives a default touch and an error in the engine log.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  // ---- feeding, as a window does; the events count at the start of the next frame
  static void PointerDown(int fingerId, Vector2 position);
  static void PointerMove(int fingerId, Vector2 position);
  static void PointerUp(int fingerId, Vector2 position);
  static void PointerCancel(int fingerId);
  // Whether pointer events have a finger down (pressed and not yet reported as lifted).
  static bool IsFingerDown(int fingerId);

  // ---- keys: fed like pointer events, they count at the start of the next frame
  static void KeyDown(KeyCode key);
  // Whether `key` went down since the previous frame.
  static bool GetKeyDown(KeyCode key);

  // ---- scripting
  static void SetNextFrameTouches(std::vector<Touch> touches);

  // Called at the start of every frame's input step, before the touches are built: the window
  // polls its events here. Replaces the previous pump; an empty function removes it.
  static void SetEventPump(std::function<void()> pump);

  // The module itself (made on first use).
  static Input& Instance();

 private:
  struct Finger {
    int id = 0;
    Vector2 position, reported, raw;
    bool reportedOnce = false;
    bool up = false;
    bool canceled = false;
  };
  Finger* Find(int id);
  void BuildFrame();

  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  std::vector<KeyCode> keysFed_, keysDown_;
  std::optional<std::vector<Touch>> scripted_;
  std::function<void()> pump_;
  Subscription phase_;
};

}  // namespace engine
