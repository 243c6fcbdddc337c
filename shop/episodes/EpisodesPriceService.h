#pragma once
// The crystal price of each episode: a fixed table of the client. Episode 1 costs nothing.

#include <map>

namespace tickle {

class EpisodesPriceService {
 public:
  // 1 -> 0, 2 -> 550, 3 -> 700, 4 -> 750.
  const std::map<int, int>& GetEpisodesPrices() const { return episodePrices; }

 private:
  const std::map<int, int> episodePrices{{1, 0}, {2, 550}, {3, 700}, {4, 750}};
};

}  // namespace tickle
