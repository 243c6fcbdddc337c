#include "content-pack/src/Generator.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "content-pack/src/GameConfigurationDocument.h"
#include "content-pack/src/Media.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"

namespace contentpack {
namespace fs = std::filesystem;
namespace {

using Json = nlohmann::ordered_json;
constexpr const char* kGeneratorVersion = "3";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `bytes` unless the file already holds them; answers false on a write failure.
bool WriteIfChanged(const fs::path& p, const std::string& bytes, GenerateReport& report,
                    std::set<fs::path>& made) {
  made.insert(p);
  std::error_code ec;
  if (fs::exists(p, ec) && fs::file_size(p, ec) == bytes.size() && ReadAll(p) == bytes) {
    ++report.filesUnchanged;
    return true;
  }
  fs::create_directories(p.parent_path(), ec);
  fs::path tmp = p;
  tmp += ".part";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!o.flush()) return false;
  }
  fs::rename(tmp, p, ec);
  if (ec) return false;
  ++report.filesWritten;
  return true;
}

std::string Dump(const Json& j) { return j.dump(2) + "\n"; }

// A sprite as its name says: an item's picture ("Items/Feather"), a gallery photo
// ("E1M3_Photo.png"), its preview ("E1M3.png") or locked preview ("E1M3l.png"); else a labelled
// panel.
engine::Result<std::string> EncodeSprite(const ContentTable& table, const SpriteDesc& s) {
  const std::string& n = s.name;
  if (n.rfind("Items/", 0) == 0) {
    const int item = ItemNumber(n.substr(6));
    if (item >= 0) return EncodeItemPng(s.size, item);
  }
  int episode = 0, piece = 0;
  char rest[16] = {0};
  if (std::sscanf(n.c_str(), "E%dM%d%15s", &episode, &piece, rest) == 3) {
    const std::string tail = rest;
    const bool photo = tail == "_Photo.png", preview = tail == ".png", locked = tail == "l.png";
    if (photo || preview || locked) {
      const EpisodeDesc* ep = table.EpisodeOf(n);
      return EncodePhotoPng(s.size, ep ? ep->girl : GirlLook{}, piece - 1, locked);
    }
  }
  return EncodeLabelledPng(s.size, s.hue, s.label);
}

}  // namespace

double ClipToneHz(const std::string& clipName) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : clipName) h = (h ^ c) * 16777619u;
  return 220.0 + static_cast<double>(h % 440);
}

engine::Result<GenerateReport> Generate(const ContentTable& table, const fs::path& out, int jobs,
                                        const std::function<void(const std::string&)>& log) {
  GenerateReport report;
  std::set<fs::path> made;
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) return engine::Error{"cannot create " + out.string() + ": " + ec.message()};

  // 1. Clips, in parallel, through the cache.
  struct Job {
    DemoClip clip;
    std::string digest;  // of the clip's description
    std::string bytes;
    std::string error;
  };
  std::vector<Job> clips;
  std::map<std::string, std::size_t> clipIndex;
  for (auto& b : table.bundles)
    for (auto& c : b.clips) {
      Job j;
      j.clip.name = c.name;
      j.clip.width = table.clipDefaults.width;
      j.clip.height = table.clipDefaults.height;
      j.clip.fps = table.clipDefaults.fps;
      j.clip.frames = static_cast<int>(c.seconds * table.clipDefaults.fps + 0.5);
      j.clip.hue = c.hue;
      j.clip.toneHz = ClipToneHz(c.name);
      j.clip.toneGain = table.clipDefaults.toneGain;
      j.clip.codec = table.clipDefaults.codec;
      j.clip.quality = table.clipDefaults.quality;
      j.clip.gop = table.clipDefaults.gop;
      j.clip.bFrames = table.clipDefaults.bFrames;
      j.clip.audioRate = table.clipDefaults.audioRate;
      {
        const EpisodeDesc* ep = table.EpisodeOf(c.name);
        auto sp = table.speech.find(c.name);
        j.clip.art = PlanClip(c.name, ep ? ep->girl : GirlLook{},
                              sp == table.speech.end() ? std::vector<std::pair<int, int>>{} : sp->second);
      }
      const std::string desc = std::string(kGeneratorVersion) + "|" + c.name + "|" +
                               std::to_string(j.clip.width) + "x" + std::to_string(j.clip.height) + "|" +
                               std::to_string(j.clip.fps) + "|" + std::to_string(j.clip.frames) + "|" +
                               std::to_string(j.clip.hue) + "|" + std::to_string(j.clip.toneHz) + "|" +
                               std::to_string(j.clip.toneGain) + "|" + std::to_string(j.clip.audioRate) +
                               "|" + ClipCodecName(j.clip.codec) + "|" + std::to_string(j.clip.quality) +
                               "|" + std::to_string(j.clip.gop) + "|" + std::to_string(j.clip.bFrames) + "|" +
                               DescribeArt(j.clip.art);
      j.digest = engine::bundle::ToHex(engine::bundle::Sha256(desc));
      clipIndex[c.name] = clips.size();
      clips.push_back(std::move(j));
    }
  // Clips whose description is unchanged since the last run are taken from the bundles that run
  // wrote (their entries are checked against their digests as they are read).
  std::map<std::string, std::pair<std::string, std::string>> previous;  // clip -> (digest, bundle)
  {
    Json old = Json::parse(ReadAll(out / "catalog.json"), nullptr, false);
    if (old.is_object() && old.contains("clips") && old["clips"].is_array())
      for (auto& c : old["clips"])
        if (c.is_object() && c.value("name", "") != "")
          previous[c.value("name", "")] = {c.value("digest", ""), c.value("bundle", "")};
  }
  std::map<std::string, std::shared_ptr<engine::AssetBundle>> oldBundles;
  int reused = 0;
  for (auto& j : clips) {
    auto p = previous.find(j.clip.name);
    if (p == previous.end() || p->second.first != j.digest) continue;
    auto& b = oldBundles[p->second.second];
    if (!b) {
      auto opened = engine::AssetBundle::Open(out / "bundles" / (p->second.second + "_assets_all.bundle"));
      if (!opened) continue;
      b = opened.value();
    }
    if (const auto* e = b->Find(j.clip.name); e && e->type == engine::AssetType::VideoClip) {
      auto bytes = b->ReadEntry(*e);
      if (bytes) {
        j.bytes = std::move(bytes).value();
        ++reused;
      }
    }
  }
  oldBundles.clear();

  std::atomic<std::size_t> next{0};
  std::atomic<int> encoded{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < clips.size(); i = next++) {
      Job& j = clips[i];
      if (!j.bytes.empty()) continue;
      auto bytes = EncodeDemoClip(j.clip);
      if (!bytes) {
        j.error = bytes.error();
        continue;
      }
      j.bytes = std::move(bytes).value();
      ++encoded;
    }
  };
  const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(clips.size())));
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
  for (auto& j : clips)
    if (!j.error.empty()) return engine::Error{j.error};
  report.clipsEncoded = encoded;
  report.clipsReused = reused;
  if (log) log(std::to_string(encoded.load()) + " clips encoded, " + std::to_string(reused) + " unchanged");

  // 2. Bundles.
  Json catalog;
  catalog["about"] = "Made by tickle-content-pack from content-pack/content.json; do not edit.";
  catalog["bundles"] = Json::array();
  catalog["packages"] = Json::array();
  catalog["clips"] = Json::array();
  auto addBundle = [&](const std::string& name, const fs::path& rel, const std::string& bytes, bool builtIn) {
    if (!WriteIfChanged(out / rel, bytes, report, made)) return false;
    catalog["bundles"].push_back(Json{{"name", name},
                                      {"dummyName", name + "_assets_all"},
                                      {"file", rel.string()},
                                      {"size", bytes.size()},
                                      {"sha256", engine::bundle::ToHex(engine::bundle::Sha256(bytes))},
                                      {"builtIn", builtIn}});
    return true;
  };
  for (auto& b : table.bundles) {
    engine::bundle::Writer w;
    for (auto& c : b.clips) {
      const Job& j = clips[clipIndex[c.name]];
      w.Add(c.name, engine::AssetType::VideoClip, j.bytes);
      catalog["clips"].push_back(Json{{"name", c.name},
                                      {"bundle", b.name},
                                      {"frames", j.clip.frames},
                                      {"fps", j.clip.fps},
                                      {"digest", j.digest}});
    }
    for (auto& s : b.sprites) {
      auto png = EncodeSprite(table, s);
      if (!png) return engine::Error{"sprite " + s.name + ": " + png.error()};
      w.Add(s.name, engine::AssetType::Sprite, std::move(png).value());
    }
    if (!addBundle(b.name, fs::path("bundles") / (b.name + "_assets_all.bundle"), w.Build(), false))
      return engine::Error{"cannot write bundle " + b.name};
  }

  // 3. The packages-header bundle: every package list of every episode.
  engine::bundle::Writer header;
  for (auto& ep : table.episodes)
    for (auto& [name, list] : ep.packages) {
      const std::string key = table.PackageKey(ep.episode, name);
      header.Add(key, engine::AssetType::Text, Json{{"taregetList", list}}.dump());
      catalog["packages"].push_back(
          Json{{"episode", ep.episode}, {"name", name}, {"key", key}, {"bundles", list}});
    }
  if (!addBundle(table.packagesHeader, fs::path("builtin") / (table.packagesHeader + "_assets_all.bundle"),
                 header.Build(), true))
    return engine::Error{"cannot write the packages-header bundle"};

  // 4. Packaged resources.
  const fs::path res = out / "resources";
  auto put = [&](const fs::path& p, const std::string& bytes) {
    if (!WriteIfChanged(p, bytes, report, made)) throw std::runtime_error("cannot write " + p.string());
  };
  try {
    for (auto& s : table.sounds)
      put(res / "Sounds" / (s.path + ".wav"), EncodeToneWav(s.seconds, s.hz, 0.25));
    for (auto& m : table.music) {
      auto ogg = EncodeMusicOgg(m.seconds, m.hz);
      if (!ogg) return engine::Error{m.path + ": " + ogg.error()};
      put(res / "Sounds" / (m.path + ".ogg"), ogg.value());
    }
    for (auto& s : table.sprites) {
      auto png = EncodeSprite(table, s);
      if (!png) return engine::Error{s.name + ": " + png.error()};
      put(res / "Sprites" / (s.name + ".png"), png.value());
    }
    const fs::path data = res / "AssetsData";
    for (auto& [name, rows] : table.clipNameTables) {
      Json j = Json::object();
      for (auto& [k, v] : rows) j[k] = v;
      put(data / "DictoinaryConfigFiles" / (name + ".json"), Dump(j));
    }
    for (auto& [name, rows] : table.soundTables) {
      Json j = Json::object();
      j["SoundsTitle"] = name;
      for (auto& [k, v] : rows) j[k] = v;
      put(data / "SoundConfigFiles" / (name + ".json"), Dump(j));
    }
    for (auto& ep : table.episodes) {
      const std::string e = "Episode" + std::to_string(ep.episode);
      Json areas = Json::object();
      std::set<int> used;
      for (auto& [area, items] : ep.areas) {
        areas[area] = Json::array();
        for (auto& item : items) {
          areas[area].push_back(ItemNumber(item));
          used.insert(ItemNumber(item));
        }
      }
      put(data / "GirlAreasConfigFiles" / (e + "GirlAreas.json"), Dump(areas));
      Json items = Json::object();
      items["SoundsTitle"] = e + "Items";
      for (int n : used)
        for (auto& [area, list] : ep.areas)
          for (auto& item : list)
            if (ItemNumber(item) == n && !items.contains(item)) items[item] = "Items/" + item;
      put(data / "ItemsConfigFiles" / (e + "Items.json"), Dump(items));
    }
  } catch (const std::exception& e) {
    return engine::Error{e.what()};
  }

  // 5. The game configuration document the content server hands out.
  if (!WriteIfChanged(out / "config" / "GameConfiguration.json", MakeGameConfigurationDocument(table), report, made))
    return engine::Error{"cannot write the game configuration"};

  // 6. The catalog, then remove what an older table made and this one did not.
  if (!WriteIfChanged(out / "catalog.json", Dump(catalog), report, made))
    return engine::Error{"cannot write the catalog"};
  for (const char* sub : {"bundles", "builtin", "resources", "config"}) {
    if (!fs::exists(out / sub, ec)) continue;
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(out / sub, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec) && !made.count(it->path())) stale.push_back(it->path());
    for (auto& p : stale)
      if (fs::remove(p, ec)) ++report.filesRemoved;
  }
  return report;
}

}  // namespace contentpack
