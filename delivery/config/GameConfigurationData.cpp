/*
 * Finds entries of the tuning tables by name and cross-checks a parsed configuration against those
 * tables. The three finders share one linear search and return pointers into the record's own
 * vectors, so a result is valid only while the record lives and those vectors stay unchanged. The
 * check walks the levels of each episode, resolves their table names through the same finders and
 * collects a text for each problem instead of stopping at the first.
 */
#include "delivery/config/GameConfigurationData.h"

namespace tickle {

namespace {
// The pointer to member chooses the field to compare, so one search serves tables keyed by
// SequenceName and by Name.
template <class T, class Name>
const T* FirstNamed(const std::vector<T>& list, const std::string& name, Name T::*member) {
  for (const auto& entry : list)
    if (entry.*member == name) return &entry;
  return nullptr;
}
}  // namespace

const TickleActionCount* GameConfigurationData::FindActionCount(const std::string& name) const {
  return FirstNamed(TickleActionCounts, name, &TickleActionCount::SequenceName);
}
const TickleActionsChance* GameConfigurationData::FindActionsChance(const std::string& name) const {
  return FirstNamed(ActionsChances, name, &TickleActionsChance::Name);
}
const AttemptCount* GameConfigurationData::FindAttemptCount(const std::string& name) const {
  return FirstNamed(AttemptCounts, name, &AttemptCount::Name);
}

std::vector<std::string> FindConfigurationProblems(const GameConfigurationData& data) {
  std::vector<std::string> problems;
  if (data.episodes.empty()) problems.push_back("no episodes");
  // The index counts from 0 and the messages from 1: index 0 is reported as episode 1, whatever
  // its EpisodeNumber says.
  for (std::size_t e = 0; e < data.episodes.size(); ++e) {
    const auto& episode = data.episodes[e];
    if (episode.LevelSetup.empty())
      problems.push_back("episode " + std::to_string(e + 1) + " has no level setups");
    for (const auto& level : episode.LevelSetup) {
      const std::string where = "episode " + std::to_string(e + 1) + " area " + std::to_string(level.Area) +
                                " item " + std::to_string(level.Item) + ": ";
      for (const std::string* name : {&level.TickleEasyActionsChanceName, &level.TickleHardActionsChanceName,
                                      &level.ExploreActionsChanceName}) {
        const auto* chance = data.FindActionsChance(*name);
        // A missing set has no sum to test. Shares of 50, 30 and 20 pass; 50, 30 and 30 make 110
        // and are reported.
        if (!chance)
          problems.push_back(where + "no chance set '" + *name + "'");
        else if (chance->TapChance + chance->SwipeChance + chance->RubChance != 100)
          problems.push_back(where + "chance set '" + *name + "' does not add up to 100");
      }
      for (const std::string* name :
           {&level.TickleEasyActionsLengthSequenceName, &level.TickleHardActionsLengthSequenceName,
            &level.ExploreActionsLengthSequenceName}) {
        const auto* count = data.FindActionCount(*name);
        if (!count || count->Count < 1) problems.push_back(where + "no usable gesture count '" + *name + "'");
      }
      for (const std::string* name : {&level.ExploreAttemptsCountName, &level.TickleHardAttemptsCountName,
                                      &level.TickleEasyAttemptsCountName}) {
        const auto* count = data.FindAttemptCount(*name);
        if (!count || count->Count < 1) problems.push_back(where + "no usable attempt count '" + *name + "'");
      }
    }
  }
  return problems;
}

}  // namespace tickle
