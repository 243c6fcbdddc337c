/*
 * Fills the sample models in their constructors, so a default-constructed mock already holds its
 * complete answer and needs neither a call nor a wait.
 */
#include "online/backend/PlayfabResultsMocks.h"

#include <string>

namespace tickle {

CatalogItemsDataMock::CatalogItemsDataMock() {
  for (int i = 0; i < 12; ++i) {
    CatalogItemData item;
    item.itemId = std::to_string(i);
    item.itemPriceSoftCurrency = 5;
    itemsData.push_back(std::move(item));
  }
}

EpisodeAreasItemsInfoModelMock::EpisodeAreasItemsInfoModelMock() {
  // Pointers to the four separately named lists let one loop fill them; area numbers start at 1,
  // so area 3 goes to areas[2].
  std::vector<GirlItemInfo>* areas[] = {&area1Items, &area2Items, &area3Items, &area4Items};
  for (int area = 1; area <= 4; ++area)
    for (int item = 1; item <= 3; ++item) {
      GirlItemInfo info;
      // Area 2, item 3 gives "E1Z2I3".
      info.itemId = "E1Z" + std::to_string(area) + "I" + std::to_string(item);
      info.isItemAvailable = item == 1;
      info.easyStarsCount = item == 1 ? 3 : 0;
      areas[area - 1]->push_back(std::move(info));
    }
}

EpisodesInfoModelsMock::EpisodesInfoModelsMock() {
  for (int n = 1; n <= 4; ++n) {
    EpisodeInfoModel episode;
    episode.episodeNumber = n;
    episode.isEpisodeOpened = n == 1;
    episode.currentProgressValue = 48;
    episode.maximumProgressValue = 96;
    MediaItemInfo picture;
    picture.mediaType = MediaType::Image;
    picture.price = 300;
    picture.itemId = "E" + std::to_string(n) + "M1";
    episode.mediaData.push_back(std::move(picture));
    // The episode is moved into the list last, once its picture is attached, since the local is
    // spent afterwards.
    episodesModel.push_back(std::move(episode));
  }
}

}  // namespace tickle
