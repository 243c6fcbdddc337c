#pragma once
// The content table (content-pack/content.json): everything the demo episodes hold. See
// content-pack/README.md for the meaning of every member.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content-pack/src/Media.h"
#include "engine/base/Result.h"

namespace contentpack {

// A list of (key, value) pairs in file order.
template <class V>
using Ordered = std::vector<std::pair<std::string, V>>;

struct ClipDesc {
  std::string name;
  double seconds = 2;
  double hue = 0;
};

struct SpriteDesc {
  std::string name;  // the entry's key (bundles) or path under Sprites (packaged)
  std::string label;
  double hue = 0;
  int size = 128;
};

struct BundleDesc {
  std::string name;
  std::vector<ClipDesc> clips;
  std::vector<SpriteDesc> sprites;
};

struct ToneDesc {
  std::string path;  // under Sounds, without extension
  double seconds = 0.25;
  double hz = 440;
};

struct SuperItemDesc {
  std::string videoInBundleName;
  std::string videoBundleName;
};

struct MediaDesc {
  std::string itemId;
  int mediaType = 0;  // 1 image, 2 video
  int price = 0;
  std::string assetName;
  std::string previewName;
};

struct EpisodeDesc {
  int episode = 0;
  GirlLook girl;  // who the episode's clips show, and where her areas are drawn
  Ordered<std::vector<std::string>> areas;  // area name -> item names, in buying order
  std::vector<SuperItemDesc> superItems;
  std::vector<MediaDesc> media;
  std::vector<std::string> clipNameTables;
  Ordered<std::vector<std::string>> packages;  // package name -> bundle names
};

struct ClipDefaults {
  int width = 640, height = 360, fps = 25;
  double seconds = 2;
  ClipCodec codec = ClipCodec::H264;
  int quality = 24;  // the codec's scale (see DemoClip)
  int gop = 50, bFrames = 2;
  int audioRate = 44100;
  double toneGain = 0.06;
};

struct ContentTable {
  ClipDefaults clipDefaults;
  std::string packagesHeader;
  std::string packageKey;  // "Assets/BundlePackages/Episode{0}/{1}.asset"
  Ordered<std::vector<std::string>> scenePackages;
  std::vector<ToneDesc> sounds;
  Ordered<Ordered<std::string>> soundTables;
  std::vector<ToneDesc> music;  // path like "Music/M/M" (under Sounds)
  std::vector<SpriteDesc> sprites;
  Ordered<Ordered<std::string>> clipNameTables;  // table -> (key, clip name), "SoundsTitle" first
  std::vector<EpisodeDesc> episodes;
  std::vector<BundleDesc> bundles;
  // The frames of each clip in which she speaks a subtitle line (clip name -> first and last
  // frame of each line), read from the game's subtitle tables (LoadSpeech).
  std::map<std::string, std::vector<std::pair<int, int>>> speech;

  static engine::Result<ContentTable> Parse(std::string_view json);
  // Reads the subtitle frame tables of a folder ("E1_StoryVideo.json": {"E1_StoryVideo_Line1":
  // "5-45", ...}) into `speech`; members that are not frame ranges are passed over.
  engine::Result<int> LoadSpeech(const std::filesystem::path& folder);
  // Everything that does not hold together (empty when the table is sound).
  std::vector<std::string> Check() const;

  const BundleDesc* FindBundle(std::string_view name) const;
  // The episode a clip or picture belongs to ("E2_..." , "E2M1.png"; the quality test's clip is
  // episode 1's); null when none.
  const EpisodeDesc* EpisodeOf(std::string_view assetName) const;
  // The package-list key of a package ("Assets/BundlePackages/Episode1/e1z2.asset").
  std::string PackageKey(int episode, std::string_view package) const;
  // Every package a scene template names for an episode, expanded over the episode's areas,
  // items, modes, idle and checkpoint numbers, super items and media pieces.
  std::vector<std::string> ExpandScenePackages(const EpisodeDesc& episode,
                                               const std::vector<std::string>& templates) const;
};

// The area number (1-4) of a `GirlAreaName`, the value of a `TickleItem` name; -1 when unknown.
int AreaNumber(std::string_view area);
int ItemNumber(std::string_view item);

}  // namespace contentpack
