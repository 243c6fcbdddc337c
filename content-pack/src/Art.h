#pragma once
// The demo episodes' pictures: each episode's girl, drawn as flat vector art (Cairo) on a sofa in
// a simple room, and what she does in each kind of clip (breathing idle loops, squirming
// reactions, laughing wins, speaking through her subtitle lines, close-ups of her face, the view
// moving to an area), the item pictures and the gallery's photos. Sound tracks follow the same
// plan: breathing under calm loops, laughter under reactions and wins, babble under speech.
// Everything is a pure function of its description: the same description gives the same pixels
// and samples.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace contentpack {

struct Rgb;

struct ArtColour {
  double r = 0, g = 0, b = 0;  // 0..1
};

// One episode's girl: her name and colours, and where her four areas are drawn, in the game's
// workspace units (1920 x 1080, origin bottom-left; the clips fill the workspace).
struct GirlLook {
  std::string name = "Mia";
  ArtColour skin{0.98, 0.82, 0.71};
  ArtColour hair{0.45, 0.25, 0.14};
  ArtColour eyes{0.30, 0.45, 0.70};
  ArtColour top{0.95, 0.63, 0.48};
  ArtColour bottom{0.28, 0.32, 0.52};
  ArtColour wall{0.96, 0.90, 0.84};
  ArtColour sofa{0.55, 0.36, 0.50};
  int hairStyle = 0;  // 0 long and loose, 1 ponytail, 2 short bob, 3 two buns
  // Armpits, belly, hips, feet.
  std::array<std::pair<double, double>, 4> areaPoints{{{456, 684}, {765, 570}, {1068, 492}, {1734, 465}}};
};

enum class Shot {
  Pattern,       // the plain test picture (moving disc over a colour), for codec tests
  Idle,          // whole view: breathes, blinks, sways; `variant` 1-4 adds its own small motion
  Calm,          // view on an area: breathes and blinks
  Reaction,      // view on an area: squirms and laughs, motion marks at the area
  Win,           // view on an area, the item at work: laughs hardest
  Speaking,      // whole view: her mouth moves through `speech`
  Transition,    // the view moves from the whole room to the area
  Face,          // close-up of her face: calm (`variant` 0) or laughing (1, 2)
  ItemReaction,  // whole view, the item beside her: she giggles
  SuperItem,     // whole view, a sparkling item: she laughs
  Scene,         // whole view: a short happy scene (gallery videos)
};

struct ClipArt {
  Shot shot = Shot::Pattern;
  GirlLook look;
  int area = 0;      // 1 armpits .. 4 feet, for views on an area; 0 none
  int item = -1;     // TickleItem value of the item she is tickled with; -1 none
  int variant = 0;   // idle number, face reaction number, 1 for a hard game
  bool loops = false;  // the last frame leads into the first
  std::vector<std::pair<int, int>> speech;  // frame ranges of her lines, first and last frame
};

// What a clip's name says it shows ("E1_BellyArea_Background_Reaction", "QualityTest_StoryVideo").
ClipArt PlanClip(std::string_view clipName, const GirlLook& look, std::vector<std::pair<int, int>> speech);
// Every field of the plan, as text: the clip cache's key.
std::string DescribeArt(const ClipArt& art);

// Frame `frame` of `frames` of the clip into an RGBA picture of `width` x `height` (rows top to
// bottom, 4 bytes a pixel, opaque).
void DrawArtFrame(std::uint8_t* rgba, int width, int height, const ClipArt& art, int frame, int frames);
// Sample `k` of `total` of the clip's sound at `rate`, in -1..1.
double ArtSample(const ClipArt& art, std::size_t k, std::size_t total, int rate, int fps);

// Where the four areas are drawn in the whole view, in workspace units (armpits .. feet).
std::array<std::pair<double, double>, 4> DrawnAreaPoints(const GirlLook& look);

// A square picture with a transparent background: the item `item` (TickleItem value).
void DrawItemPicture(std::uint8_t* rgba, int size, int item);
// A square gallery picture of her: a photo (`variant` picks the pose), or its locked preview.
void DrawPhotoPicture(std::uint8_t* rgba, int size, const GirlLook& look, int variant, bool locked);

}  // namespace contentpack
