#pragma once
// The whole game run headless with fixed steps, as `tickle --headless --fixed-dt --scene NAME`
// runs it (the demo content, the backend stand-in), and looked at after every frame. A test gives
// what the player does as steps in order; each step is asked after every frame until it answers
// true, and the run ends after the last one or at its frame limit. Presses go through the real
// input where a graphic is drawn.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameApp.h"
#include "core/definitions/SharedEnums.h"
#include "engine/base/Math.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace tickle::testing {

class GameRunFixture : public engine::testing::EngineFixture {
 protected:
  struct Step {
    std::string what;
    std::function<bool()> done;
  };

  void SetUp() override;
  void TearDown() override;

  Options RunOptions(const char* scene, long long frames, bool autoplay = false) const;
  // Plays the run through `steps`; the number of steps that were done.
  std::size_t Play(Options options, std::vector<Step> steps);
  // Plays the run, calling `each` after every frame until it answers false; the run's status.
  int Play(Options options, std::function<bool()> each);

  // Where the graphic of the object named `name` is drawn (the centre of its visible part), when
  // it is.
  static std::optional<engine::Vector2> Drawn(std::string_view name);
  // A step's press of the graphic named `name` where it is drawn: the finger goes down when it is
  // drawn and up a frame later; true once it is up.
  bool Press(std::string_view name);
  // The same at a screen point.
  bool PressAt(engine::Vector2 at);
  // The same for the engine button named `name`, once the screen check finds it pressable.
  bool PressButton(std::string_view name);
  // A step's tap, swipe (upwards) or rub (right and back) at a screen point, over frames; true
  // once the finger is up.
  bool Gesture(TickleAction action, engine::Vector2 at);
  // True once `frames` frames have passed since the step began asking.
  bool Waited(int frames);
  // The player's balances as the backend keeps them ("SC", "HC", "EG"), asked now and answered
  // in a later frame: empty until then.
  const std::map<std::string, int>& AskedBalances() const { return balances_; }
  void AskBalances();

  // The session log written so far.
  std::string Log() const;
  // How many lines of the log contain `fragment`.
  int LogLines(std::string_view fragment) const;

  template <class T>
  static T* InScene(std::string_view id = {}) {
    return engine::Scenes().GetActiveScene().Container().TryResolve<T>(id);
  }
  static std::string Scene() { return engine::Scenes().GetActiveScene().name(); }
  // The alpha of the canvas group on the object named `name`; -1 when there is none.
  static float Alpha(std::string_view name);
  // The text of the text on the object named `name`; empty when there is none.
  static std::string TextOf(std::string_view name);
  // Picture of the frame as drawn now, in $TICKLE_SCREENSHOT_DIR (or /tmp).
  static void SavePicture(const char* name);
  // The steps of a player who closes the face window drawn now and opens it again, checking
  // what is drawn and whether the face video plays after each; pictures "<scene>_face_window.png"
  // and "<scene>_face_window_closed.png".
  std::vector<Step> FaceWindowClosedAndOpenedAgain(std::string scene);

  // The scenes the run went through, in order, each once.
  std::vector<std::string> scenes;

 private:
  std::optional<engine::Vector2> pressing_;
  int waited_ = -1;
  int gestureFrame_ = -1;
  int finger_ = 20;
  std::map<std::string, int> balances_;
};

}  // namespace tickle::testing
