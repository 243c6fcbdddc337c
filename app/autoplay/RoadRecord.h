#pragma once
// The whole road's own record of the steps the screen cannot show later (the coin bundle's
// purchase, the free-crystals ad, the item video watched), kept in the data folder
// ("autoplay-road.json") so that a run started again after a kill goes on from there instead of
// doing them twice. Only the whole road of episode 1 keeps it; elsewhere nothing is recorded.

#include <string>

namespace tickle::autoplay {

bool RoadRecorded(const std::string& step);
void RecordRoadStep(const std::string& step);
// Forgets what was read of the record (a new run in the same process reads it again).
void ForgetRoadRecord();

}  // namespace tickle::autoplay
