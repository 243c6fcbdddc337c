#pragma once
// The pause window of the game scenes as the scene's editor would lay it out, over the
// 1920 x 1080 workspace: the pause button at the top right of the game, and, hidden until it is
// pressed, a dimmed backdrop with the window: title, resume, restart, tutorial and quit, and the
// row of four sound toggles. Rectangles are in their parent's units (x, y from the parent's
// bottom-left corner, width, height). A toggle's object name is its preference key.

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "games/common/GamePauseWindow.h"

namespace tickle::pause_layout {

struct Box {
  const char* name;
  engine::Rect area;
};
struct Button {
  Box box;
  const char* signature;
};
struct Toggle {
  const char* name;  // the preference key
  const char* signature;
};

struct PauseWindow {
  engine::Color backdrop, panel, button, accent;
  Box pauseButton;  // in the workspace
  Box window;       // in the workspace
  Box title;
  const char* titleSignature;
  Button resume, restart, tutorial, quit;
  Box toggles;                    // the row; each toggle takes an equal cell of it
  Box toggleSwitch, toggleLabel;  // in a cell
  Toggle toggleNames[4];
};

inline const PauseWindow kPauseWindow{
    .backdrop = engine::Color(0, 0, 0, 0.6f),
    .panel = engine::Color::FromRgba32(0x3B, 0x25, 0x40),
    .button = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E),
    .accent = engine::Color::FromRgba32(0xD9, 0x3A, 0x6A),
    .pauseButton = {"PauseButton", {1480, 950, 110, 90}},
    .window = {"PauseWindowPanel", {560, 110, 800, 860}},
    .title = {"PauseTitle", {100, 750, 600, 90}},
    .titleSignature = "pauseTitle|Bold",
    .resume = {{"ResumeButton", {200, 630, 400, 90}}, "resume|Bold"},
    .restart = {{"RestartButton", {200, 520, 400, 90}}, "restart"},
    .tutorial = {{"TutorialButton", {200, 410, 400, 90}}, "tickleTutorial"},
    .quit = {{"QuitButton", {200, 300, 400, 90}}, "quitGame"},
    .toggles = {"ToggleButtonsContent", {40, 40, 720, 220}},
    .toggleSwitch = {"Switch", {40, 110, 100, 56}},
    .toggleLabel = {"Label", {0, 20, 180, 70}},
    .toggleNames = {{"MusicToggle", "music"},
                    {"ItemsSoundToggle", "itemsSound"},
                    {"VideoSoundToggle", "videoSound"},
                    {"InterfaceSoundToggle", "interfaceSound"}},
};

}  // namespace tickle::pause_layout

namespace tickle {

struct GamePauseWindowBuilt {
  engine::GameObject* window = nullptr;
  GamePauseInstaller* installer = nullptr;
  // The toggles in row order: music, item sounds, video sound, interface sounds.
  ToggleView* toggles[4] = {};
};

// The pause button and the hidden window under `workspace`, the controller on the window, the
// installer on `installersObject` with its references set. The sound switches and the videos
// waited for are the caller's to set on the installer before the scene starts.
GamePauseWindowBuilt BuildGamePauseWindow(
    engine::GameObject& workspace, engine::GameObject& installersObject,
    const pause_layout::PauseWindow& layout = pause_layout::kPauseWindow);
// Free play's window: resume and quit only, quit in the place below resume (free play has no
// level to restart, a restart would wait for ever for a start never asked, and no tutorial), the
// window as much shorter as the two rows it leaves out.
GamePauseWindowBuilt BuildFreeplayPauseWindow(engine::GameObject& workspace, engine::GameObject& installersObject);

}  // namespace tickle
