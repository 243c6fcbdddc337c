# Read by ctest after the discovered menu-scene tests: the collection's road plays the whole
# episode before it, which takes minutes under the sanitizers, near the default limit.
set_tests_properties(
  "WholeRoadCollectionTest.AfterTheGirlSceneTheCollectionPlaysHardGamesAVideoAndAGalleryPieceAndEndsTheRoad"
  "WholeRoadCollectionTest.StoppedBetweenTheHardGamesItGoesOnFromTheHomeScreenToTheEnd"
  PROPERTIES TIMEOUT 1200)
