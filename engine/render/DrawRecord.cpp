/*
 * Searches a frame's draw record, turns it into JSON and saves it, and keeps the latest record
 * with the running engine. The finders return pointers into the record's own vectors, so they hold
 * only while that record is alive and its lists are unchanged. Save goes through ToJson and a
 * temporary file, while the last record is copied into an engine module by SetLastDrawRecord and
 * read back by LastDrawRecord.
 */
#include "engine/render/DrawRecord.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

struct DrawRecordStore {
  DrawRecord last;
};

// Four numbers in braces become a JSON array, in the order x, y, width, height.
nlohmann::ordered_json RectJson(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// "Root/Panel/Play" gives "Play", and a path without a slash is returned whole. The result is a
// view into the argument and must not outlive it.
std::string_view LastName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

const char* KindName(DrawnGraphic::Kind kind) {
  switch (kind) {
    case DrawnGraphic::Kind::Image:
      return "image";
    case DrawnGraphic::Kind::RawImage:
      return "rawImage";
    case DrawnGraphic::Kind::Text:
      return "text";
  }
  return "image";
}

}  // namespace

// Skipped texts are passed over even if they match. An empty fragment matches the first drawn
// text.
const DrawnGraphic* DrawRecord::FindText(std::string_view fragment) const {
  for (const auto& g : graphics)
    if (g.kind == DrawnGraphic::Kind::Text && g.drawn && g.shown.find(fragment) != std::string::npos)
      return &g;
  return nullptr;
}

// Compares the whole last name, so "Play" does not find "PlayAgain". With several buttons of one
// name the first in the list wins, pressable or not.
const DrawnButton* DrawRecord::FindButton(std::string_view name) const {
  for (const auto& b : buttons)
    if (LastName(b.path) == name) return &b;
  return nullptr;
}

std::string DrawRecord::ToJson() const {
  nlohmann::ordered_json out;
  out["frame"] = frame;
  out["width"] = width;
  out["height"] = height;
  auto& gs = out["graphics"] = nlohmann::ordered_json::array();
  for (const auto& g : graphics) {
    nlohmann::ordered_json j;
    j["kind"] = KindName(g.kind);
    j["path"] = g.path;
    j["order"] = g.order;
    j["box"] = RectJson(g.box);
    j["visible"] = RectJson(g.visible);
    j["drawn"] = g.drawn;
    if (!g.drawn) j["skipped"] = g.skipped;
    j["alpha"] = g.alpha;
    if (g.kind == DrawnGraphic::Kind::Text) {
      j["text"] = g.text;
      j["shown"] = g.shown;
      j["lines"] = g.lines;
      j["pixelSize"] = g.pixelSize;
      j["ink"] = RectJson(g.ink);
    }
    gs.push_back(std::move(j));
  }
  // ordered_json keeps its members in a vector, so adding this key may move the earlier ones; gs
  // must not be used from here on.
  auto& bs = out["buttons"] = nlohmann::ordered_json::array();
  for (const auto& b : buttons) {
    const Vector2 centre = b.visible.center();
    bs.push_back({{"path", b.path},
                  {"order", b.order},
                  {"box", RectJson(b.box)},
                  {"visible", RectJson(b.visible)},
                  {"centre", {centre.x, centre.y}},
                  {"pressable", b.pressable}});
  }
  // Outside text (names, texts) may hold anything: never fail on it.
  return out.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Status DrawRecord::Save(const std::filesystem::path& file) const {
  std::filesystem::path temp = file;
  // The temporary file lies beside the target, which keeps the rename within one file system. The
  // inner block closes the stream before the rename.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return Error("cannot write " + temp.string());
    out << ToJson() << '\n';
    if (!out.flush()) return Error("cannot write " + temp.string());
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) return Error("cannot write " + file.string() + ": " + ec.message());
  return Ok();
}

// The reference is to the stored record itself, so a later SetLastDrawRecord changes what it
// shows; copy it to compare frames.
const DrawRecord& LastDrawRecord() { return Engine::Get().Module<DrawRecordStore>().last; }
void SetLastDrawRecord(const DrawRecord& record) { Engine::Get().Module<DrawRecordStore>().last = record; }

}  // namespace engine
