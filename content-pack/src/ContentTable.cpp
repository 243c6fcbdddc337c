/*
 * Turns the JSON content table into plain structs and answers the questions asked of them by name
 * or number. Parse builds a ContentTable and reports bad input as an Error, but it checks form
 * only. Whether the names in one section match those in another is left to Check, which runs on
 * the finished table and returns its findings as text. LoadSpeech fills the speech map from a
 * separate folder, so it needs a table that already exists. ExpandScenePackages turns scene
 * templates into package names, and Check uses it to compare what scenes ask for with what each
 * episode packages.
 */
#include "content-pack/src/ContentTable.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/BundleFormat.h"

namespace contentpack {
namespace {

using Json = nlohmann::ordered_json;

// The order here is data: AreaNumber returns position plus one, and that number goes into package
// names through {A}. Moving an entry renames the packages that scenes ask for.
constexpr std::array<std::string_view, 4> kAreas = {"ArmpitsArea", "BellyArea", "HipsArea", "FootsArea"};
// Position is the item's number, counted from 0, so "Hand" is 0 and "Feather" is 2. The numbers go
// into package names through {T}, so new items belong at the end.
constexpr std::array<std::string_view, 12> kItems = {
    "Hand",       "Finger",   "Feather",    "Toothbrush", "Car",  "ElectricToothbrush",
    "ChinaBrush", "Massager", "PaintBrush", "Hairbrush",  "Doll", "Mask"};

// Accepts 1 to 128 ASCII letters, digits, underscores or hyphens. Dots, slashes and spaces fail,
// so a name that passes is always a single path component. The explicit ranges keep the answer
// independent of the locale.
bool IsPlainName(std::string_view s) {
  if (s.empty() || s.size() > 128) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// The search resumes after the inserted text, so a replacement that itself contains the searched
// text is not expanded again. The searched text must not be empty, because an empty one matches
// everywhere and the loop would not end.
void Replace(std::string& s, std::string_view what, std::string_view with) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

// The fallback covers only a missing key. A key that is present with the wrong type, null
// included, throws, and Parse turns that into an Error.
template <class T>
T Get(const Json& j, const char* key, T fallback) {
  auto it = j.find(key);
  return it == j.end() ? fallback : it->template get<T>();
}

std::vector<std::string> Strings(const Json& j) {
  std::vector<std::string> out;
  for (auto& v : j) out.push_back(v.get<std::string>());
  return out;
}

// "#rrggbb" into a colour.
ArtColour Colour(const Json& j, const char* key, ArtColour fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  const std::string v = it->get<std::string>();
  unsigned r = 0, g = 0, b = 0;
  if (v.size() != 7 || v[0] != '#' || std::sscanf(v.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3)
    throw std::runtime_error("colour " + std::string(key) + " is not #rrggbb: " + v);
  return {r / 255.0, g / 255.0, b / 255.0};
}

// Starts from GirlLook's defaults and overrides only the members present, so an empty object gives
// the default look.
GirlLook ParseGirl(const Json& g) {
  GirlLook look;
  look.name = Get<std::string>(g, "name", look.name);
  look.skin = Colour(g, "skin", look.skin);
  look.hair = Colour(g, "hair", look.hair);
  look.eyes = Colour(g, "eyes", look.eyes);
  look.top = Colour(g, "top", look.top);
  look.bottom = Colour(g, "bottom", look.bottom);
  look.wall = Colour(g, "wall", look.wall);
  look.sofa = Colour(g, "sofa", look.sofa);
  look.hairStyle = Get(g, "hairStyle", look.hairStyle);
  if (auto p = g.find("areaPoints"); p != g.end()) {
    // Points are matched to areas by position, so a partial list is refused instead of being mixed
    // with the defaults. A point with fewer than two numbers throws from at().
    if (!p->is_array() || p->size() != 4) throw std::runtime_error("areaPoints needs four points");
    for (std::size_t i = 0; i < 4; ++i)
      look.areaPoints[i] = {(*p)[i].at(0).get<double>(), (*p)[i].at(1).get<double>()};
  }
  return look;
}

}  // namespace

// Counts from 1, since 0 means no area in ClipArt.
int AreaNumber(std::string_view area) {
  for (std::size_t i = 0; i < kAreas.size(); ++i)
    if (kAreas[i] == area) return static_cast<int>(i) + 1;
  return -1;
}

// 0 is a real item here, so callers must test for a negative result and not for zero.
int ItemNumber(std::string_view item) {
  for (std::size_t i = 0; i < kItems.size(); ++i)
    if (kItems[i] == item) return static_cast<int>(i);
  return -1;
}

engine::Result<ContentTable> ContentTable::Parse(std::string_view text) {
  // With exceptions switched off, a syntax error comes back as a discarded value and is tested on
  // the next line. Exceptions from later member access are caught by the try block below.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return engine::Error{"the content table is not a JSON object"};
  try {
    // A table without a format member reads as 0 and is refused like any other unknown format.
    if (Get<int>(j, "format", 0) != 1) return engine::Error{"the content table has an unknown format"};
    ContentTable t;
    // Read before the bundles because clips without their own length take clipDefaults.seconds.
    // Moving this below them would give such clips the built-in length instead.
    if (auto d = j.find("clipDefaults"); d != j.end()) {
      t.clipDefaults.width = Get(*d, "width", t.clipDefaults.width);
      t.clipDefaults.height = Get(*d, "height", t.clipDefaults.height);
      t.clipDefaults.fps = Get(*d, "fps", t.clipDefaults.fps);
      t.clipDefaults.seconds = Get(*d, "seconds", t.clipDefaults.seconds);
      // The current default is turned into its name so that a missing member and a given one go
      // through the same parsing.
      const std::string codec = Get<std::string>(*d, "codec", ClipCodecName(t.clipDefaults.codec));
      if (!ParseClipCodec(codec, t.clipDefaults.codec))
        return engine::Error{"the content table names an unknown clip codec \"" + codec + "\""};
      t.clipDefaults.quality = Get(*d, "quality", t.clipDefaults.quality);
      t.clipDefaults.gop = Get(*d, "gop", t.clipDefaults.gop);
      t.clipDefaults.bFrames = Get(*d, "bFrames", t.clipDefaults.bFrames);
      t.clipDefaults.audioRate = Get(*d, "audioRate", t.clipDefaults.audioRate);
      t.clipDefaults.toneGain = Get(*d, "toneGain", t.clipDefaults.toneGain);
    }
    // Members read with at() are required: a missing one throws and fails the whole parse, so a
    // section with nothing in it must still be present as an empty one.
    t.packagesHeader = j.at("packagesHeader").get<std::string>();
    t.packageKey = j.at("packageKey").get<std::string>();
    for (auto& [name, list] : j.at("scenePackages").items())
      t.scenePackages.emplace_back(name, Strings(list));
    for (auto& [path, s] : j.at("sounds").items())
      t.sounds.push_back(ToneDesc{path, Get(s, "seconds", 0.25), Get(s, "hz", 440.0)});
    // ordered_json keeps members in file order, and the rows are copied in that order. Check
    // relies on it when it looks for SoundsTitle in the first row.
    for (auto& [name, table] : j.at("soundTables").items()) {
      Ordered<std::string> rows;
      for (auto& [k, v] : table.items()) rows.emplace_back(k, v.get<std::string>());
      t.soundTables.emplace_back(name, std::move(rows));
    }
    for (auto& [path, s] : j.at("music").items())
      t.music.push_back(ToneDesc{path, Get(s, "seconds", 8.0), Get(s, "hz", 220.0)});
    for (auto& [path, s] : j.at("sprites").items())
      t.sprites.push_back(
          SpriteDesc{path, Get<std::string>(s, "label", path), Get(s, "hue", 0.0), Get(s, "size", 128)});
    for (auto& [name, table] : j.at("clipNameTables").items()) {
      Ordered<std::string> rows;
      for (auto& [k, v] : table.items()) rows.emplace_back(k, v.get<std::string>());
      t.clipNameTables.emplace_back(name, std::move(rows));
    }
    for (auto& e : j.at("episodes")) {
      EpisodeDesc ep;
      ep.episode = e.at("episode").get<int>();
      if (auto g = e.find("girl"); g != e.end()) ep.girl = ParseGirl(*g);
      for (auto& [area, items] : e.at("areas").items()) ep.areas.emplace_back(area, Strings(items));
      for (auto& s : e.at("superItems"))
        ep.superItems.push_back(
            {s.at("videoInBundleName").get<std::string>(), s.at("videoBundleName").get<std::string>()});
      for (auto& m : e.at("media"))
        ep.media.push_back({m.at("itemId").get<std::string>(), m.at("mediaType").get<int>(),
                            Get(m, "price", 0), m.at("assetName").get<std::string>(),
                            m.at("previewName").get<std::string>()});
      ep.clipNameTables = Strings(e.at("clipNameTables"));
      for (auto& [name, bundles] : e.at("packages").items()) ep.packages.emplace_back(name, Strings(bundles));
      t.episodes.push_back(std::move(ep));
    }
    // Either list may be left out here; Check reports a bundle that has neither clips nor sprites.
    for (auto& [name, b] : j.at("bundles").items()) {
      BundleDesc bundle;
      bundle.name = name;
      if (auto c = b.find("clips"); c != b.end())
        for (auto& [clip, d] : c->items())
          bundle.clips.push_back(
              ClipDesc{clip, Get(d, "seconds", t.clipDefaults.seconds), Get(d, "hue", 0.0)});
      if (auto s = b.find("sprites"); s != b.end())
        for (auto& [sprite, d] : s->items())
          bundle.sprites.push_back(SpriteDesc{sprite, Get<std::string>(d, "label", sprite),
                                              Get(d, "hue", 0.0), Get(d, "size", 128)});
      t.bundles.push_back(std::move(bundle));
    }
    return t;
  } catch (const std::exception& e) {
    return engine::Error{std::string("the content table is malformed: ") + e.what()};
  }
}

engine::Result<int> ContentTable::LoadSpeech(const std::filesystem::path& folder) {
  std::error_code ec;
  int clips = 0;
  // The error_code forms do not throw. A failure to open the folder or to step to the next entry
  // ends the loop, and the test after it tells that apart from a normal end.
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
      return engine::Error{"the subtitle table " + it->path().string() + " is not a JSON object"};
    std::vector<std::pair<int, int>> lines;
    for (auto& [key, value] : j.items()) {
      if (!value.is_string()) continue;
      int a = 0, b = 0;
      char tail = 0;
      // The extra %c catches trailing text: "5-45" converts two values and is kept, while "5-45x"
      // converts three and is passed over. Negative starts and ranges that end before they begin
      // are passed over too.
      if (std::sscanf(value.get<std::string>().c_str(), "%d-%d%c", &a, &b, &tail) == 2 && a >= 0 && b >= a)
        lines.emplace_back(a, b);
    }
    // A table without a single frame range is not counted and leaves any existing entry for that
    // clip as it was.
    if (lines.empty()) continue;
    // Lines end up in order of their first frame, whatever order the file lists them in.
    std::sort(lines.begin(), lines.end());
    speech[it->path().stem().string()] = std::move(lines);
    ++clips;
  }
  if (ec) return engine::Error{"cannot read the subtitle tables in " + folder.string() + ": " + ec.message()};
  return clips;
}

// Reads the number right after the "E" and stops at the first non-digit, so "E2M1.png" gives 2 and
// "E12_Story" gives 12. Names that match neither form leave n at 0. The result points into
// episodes, so it lasts only until that vector changes.
const EpisodeDesc* ContentTable::EpisodeOf(std::string_view name) const {
  int n = 0;
  if (name.rfind("QualityTest", 0) == 0)
    n = 1;
  else if (name.size() > 1 && name[0] == 'E')
    n = std::atoi(std::string(name.substr(1)).c_str());
  for (auto& e : episodes)
    if (e.episode == n) return &e;
  return nullptr;
}

// The first match wins if a name is listed twice, a case Check reports. The pointer is valid only
// while bundles is unchanged.
const BundleDesc* ContentTable::FindBundle(std::string_view name) const {
  for (auto& b : bundles)
    if (b.name == name) return &b;
  return nullptr;
}

std::string ContentTable::PackageKey(int episode, std::string_view package) const {
  std::string key = packageKey;
  Replace(key, "{0}", std::to_string(episode));
  Replace(key, "{1}", package);
  return key;
}

std::vector<std::string> ContentTable::ExpandScenePackages(const EpisodeDesc& ep,
                                                           const std::vector<std::string>& templates) const {
  std::vector<std::string> out;
  // Drops repeats but keeps first-seen order, since different templates, or one item listed under
  // two areas, can give the same name.
  auto push = [&](std::string s) {
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
  };
  for (std::string tpl : templates) {
    Replace(tpl, "{E}", std::to_string(ep.episode));
    std::vector<std::string> names{tpl};
    // Multiplies the list: each name holding the field becomes one name per value, and the others
    // pass through. A template with {A} and {M} gives 4 x 2 = 8 names. With no values, names
    // holding the field disappear, so an episode without super items asks for no {S} package.
    auto expand = [&](std::string_view field, const std::vector<std::string>& values) {
      std::vector<std::string> next;
      for (auto& n : names) {
        if (n.find(field) == std::string::npos) {
          next.push_back(n);
          continue;
        }
        for (auto& v : values) {
          std::string m = n;
          Replace(m, field, v);
          next.push_back(m);
        }
      }
      names = std::move(next);
    };
    // Must run before {A} is expanded alone, or every item would be paired with all four areas.
    // For "e{E}a{A}t{T}", episode 1 with Feather under BellyArea gives "e1a2t2". No {A} is left
    // afterwards, so the general expansion below passes these names through.
    if (tpl.find("{T}") != std::string::npos) {
      // Items belong to their area: expand both together.
      std::vector<std::string> next;
      for (auto& [area, items] : ep.areas)
        for (auto& item : items) {
          std::string m = tpl;
          Replace(m, "{A}", std::to_string(AreaNumber(area)));
          Replace(m, "{T}", std::to_string(ItemNumber(item)));
          next.push_back(m);
        }
      names = std::move(next);
    }
    expand("{A}", {"1", "2", "3", "4"});
    expand("{M}", {"e", "h"});
    expand("{I}", {"1", "2", "3", "4"});
    expand("{C}", {"1", "2"});
    std::vector<std::string> supers, media;
    for (auto& s : ep.superItems) supers.push_back(s.videoBundleName);
    for (auto& m : ep.media) media.push_back(m.itemId);
    expand("{S}", supers);
    expand("{P}", media);
    for (auto& n : names) push(n);
  }
  return out;
}

// Gathers every problem instead of stopping at the first, so one run shows all that needs
// correcting. Later sections use the name sets built by earlier ones, so their order matters.
std::vector<std::string> ContentTable::Check() const {
  std::vector<std::string> problems;
  auto bad = [&](std::string s) { problems.push_back(std::move(s)); };

  if (packagesHeader.size() != 64 || !IsPlainName(packagesHeader))
    bad("packagesHeader is not 64 hexadecimal digits");
  if (packageKey.find("{0}") == std::string::npos || packageKey.find("{1}") == std::string::npos)
    bad("packageKey lacks {0} or {1}");

  // Bundles and their assets: names the cache and the store can take, each asset in one bundle.
  std::map<std::string, std::string> assetBundle;
  std::set<std::string> bundleNames;
  for (auto& b : bundles) {
    if (!IsPlainName(b.name)) bad("bundle \"" + b.name + "\" is not a plain name");
    if (!bundleNames.insert(b.name).second) bad("bundle \"" + b.name + "\" is listed twice");
    if (b.clips.empty() && b.sprites.empty()) bad("bundle \"" + b.name + "\" holds nothing");
    // Clips and sprites share one set of names across all bundles. The first bundle to claim a
    // name keeps it, and each later claim is reported, even one from the same bundle.
    auto claim = [&](const std::string& asset) {
      if (!engine::bundle::IsValidEntryName(asset)) bad("asset \"" + asset + "\" has an unusable name");
      auto [it, fresh] = assetBundle.emplace(asset, b.name);
      if (!fresh) bad("asset \"" + asset + "\" is in bundles " + it->second + " and " + b.name);
    };
    for (auto& c : b.clips) {
      claim(c.name);
      if (c.seconds < 2 || c.seconds > 4) bad("clip \"" + c.name + "\" is not 2 to 4 seconds long");
    }
    for (auto& s : b.sprites) claim(s.name);
  }

  // Clip-name tables: the title first, every clip in a bundle.
  std::set<std::string> tableNames;
  for (auto& [name, rows] : clipNameTables) {
    tableNames.insert(name);
    if (rows.empty() || rows.front().first != "SoundsTitle")
      bad("clip-name table " + name + " does not start with SoundsTitle");
    // Row 0 is the title and names no clip, so the check starts at 1. Finding the name in a bundle
    // is not enough: it must be among that bundle's clips, so a sprite of the same name is
    // reported.
    for (std::size_t i = 1; i < rows.size(); ++i) {
      auto it = assetBundle.find(rows[i].second);
      if (it == assetBundle.end() || !FindBundle(it->second) ||
          std::none_of(FindBundle(it->second)->clips.begin(), FindBundle(it->second)->clips.end(),
                       [&](auto& c) { return c.name == rows[i].second; }))
        bad("clip-name table " + name + " names clip \"" + rows[i].second + "\" that no bundle holds");
    }
  }

  // Sounds.
  std::set<std::string> soundPaths;
  // Only paths from the sounds section count; a sound table that names a music path is reported as
  // missing.
  for (auto& s : sounds) soundPaths.insert(s.path);
  for (auto& [name, rows] : soundTables)
    for (auto& [key, path] : rows)
      if (!soundPaths.count(path))
        bad("sound table " + name + ": key " + key + " names a missing sound " + path);

  // Episodes: areas and items, tables, packages of bundles, every package a scene asks for.
  std::set<std::string> packagedBundles;
  for (auto& ep : episodes) {
    const std::string e = "episode " + std::to_string(ep.episode);
    for (auto& [area, items] : ep.areas) {
      if (AreaNumber(area) < 0) bad(e + ": unknown area " + area);
      if (items.empty() || items.size() > 7) bad(e + ": area " + area + " must hold 1 to 7 items");
      for (auto& item : items)
        if (ItemNumber(item) < 0) bad(e + ": unknown item " + item);
    }
    if (ep.areas.size() != 4) bad(e + " must list the four areas");
    for (auto& t : ep.clipNameTables)
      if (!tableNames.count(t)) bad(e + ": clip-name table " + t + " is missing");
    std::set<std::string> packageNames;
    for (auto& [name, list] : ep.packages) {
      if (!IsPlainName(name)) bad(e + ": package \"" + name + "\" is not a plain name");
      if (!packageNames.insert(name).second) bad(e + ": package " + name + " is listed twice");
      if (list.empty()) bad(e + ": package " + name + " is empty");
      for (auto& b : list) {
        if (!bundleNames.count(b)) bad(e + ": package " + name + " names a missing bundle " + b);
        packagedBundles.insert(b);
      }
    }
    // Needs the episode's complete packageNames, so it comes after the package loop. The
    // qualityTest scene is required of episode 1 only.
    for (auto& [scene, templates] : scenePackages) {
      if (scene == "qualityTest" && ep.episode != 1) continue;
      for (auto& p : ExpandScenePackages(ep, templates))
        if (!packageNames.count(p))
          bad(e + ": the " + scene + " scene asks for package " + p + ", which is missing");
    }
  }
  for (auto& b : bundles)
    if (!packagedBundles.count(b.name)) bad("bundle " + b.name + " is in no package");
  return problems;
}

}  // namespace contentpack
