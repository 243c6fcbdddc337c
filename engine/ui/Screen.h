#pragma once
// The screen: the size in pixels of what the game draws into. A window sets it when it opens;
// headless runs keep the configured size (1920 x 1080 unless set). Screen points have their
// origin at the bottom-left corner, x to the right and y upwards.

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  // Sets the size (values below 1 count as 1). Canvases follow at their next update.
  static void SetSize(int width, int height);
};

}  // namespace engine
