#include "app/autoplay/RoadRecord.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "app/autoplay/RoadRules.h"
#include "app/autoplay/ScenePlayer.h"
#include "engine/storage/Files.h"

namespace tickle::autoplay {

namespace {

constexpr const char* kRecordFile = "autoplay-road.json";

// What was read of the record, for the data folder it was read from.
struct Record {
  std::filesystem::path folder;
  bool read = false;
  std::set<std::string> done;
};
Record& TheRecord() {
  static Record record;
  return record;
}
Record& RecordOfThisFolder() {
  Record& record = TheRecord();
  const std::filesystem::path folder = engine::PersistentDataPath();
  if (record.read && record.folder == folder) return record;
  record = Record{folder, true, {}};
  auto text = engine::File::ReadAllText(folder / kRecordFile);
  if (!text) return record;  // none yet
  // A record that cannot be read is a road that starts over: nothing in it is trusted.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_object() && json.contains("done") && json["done"].is_array()) {
    for (const auto& step : json["done"])
      if (step.is_string()) record.done.insert(step.get<std::string>());
  } else {
    SayWarning(std::string("the road's record ") + kRecordFile + " is unreadable");
  }
  return record;
}

}  // namespace

bool RoadRecorded(const std::string& step) {
  return WholeRoadOfEpisodeOne() && RecordOfThisFolder().done.count(step) > 0;
}

void RecordRoadStep(const std::string& step) {
  if (!WholeRoadOfEpisodeOne()) return;
  Record& record = RecordOfThisFolder();
  if (!record.done.insert(step).second) return;
  const nlohmann::json json{{"done", record.done}};
  // Written beside and renamed over: a kill leaves the old record or the new one.
  if (auto status = engine::File::WriteAllText(record.folder / kRecordFile, json.dump()); !status)
    SayWarning("the road's record is not written: " + status.error());
}

void ForgetRoadRecord() { TheRecord() = {}; }

}  // namespace tickle::autoplay
