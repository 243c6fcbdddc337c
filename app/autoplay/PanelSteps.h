#pragma once
// Steps of the menu's scripted player for the hub widgets, which the menu player asks first on
// its home screen: claim the daily reward when its calendar is up; once a run, watch the
// free-crystals ad and wait until the crystals have counted up to the backend's number; once a
// run, switch the language to Russian in the settings panel, see its texts change, switch back
// and close the panel. Each step is said in the log ("Autoplay: ...").

#include <optional>

#include "app/autoplay/ScenePlayer.h"

namespace tickle::autoplay {

class PanelSteps {
 public:
  // The next move; nothing with `waiting` set while a step waits for the screen, nothing with
  // `waiting` clear when these steps have nothing (more) to do here.
  std::optional<Move> Next(View& view, bool& waiting);
};

// What the steps have done this run.
struct PanelStepsRun {
  int claims = 0;
  bool adDone = false;
  int crystalsBefore = -1, crystalsAfter = -1;
  bool languageDone = false;
  bool sawRussian = false;
};
const PanelStepsRun& PanelStepsProgress();
void ResetPanelSteps();

}  // namespace tickle::autoplay
