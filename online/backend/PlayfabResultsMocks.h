#pragma once
// Sample answers of three backend calls, for screens shown without a backend (a layout check, a
// showcase). Nothing in the game's live paths uses them.

#include "online/backend/PlayfabResults.h"

namespace tickle {

// "getCatalogItems": 12 items with the ids "0" to "11", each priced 5 coins.
struct CatalogItemsDataMock : CatalogItemsData {
  CatalogItemsDataMock();
};

// "getGirlSceneEpisodeInfo": three items in each of the four areas, with episode-1 ids
// ("E1Z<area>I<1..3>"); the first item of each area is available, with 3 easy stars.
struct EpisodeAreasItemsInfoModelMock : EpisodeAreasItemsInfoModel {
  EpisodeAreasItemsInfoModelMock();
};

// "getMainMenuEpisodesInfo": episodes 1 to 4, each at progress 48 of 96 with one picture
// ("E<n>M1") priced 300 coins; only episode 1 is open.
struct EpisodesInfoModelsMock : EpisodesInfoModels {
  EpisodesInfoModelsMock();
};

}  // namespace tickle
