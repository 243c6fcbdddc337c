# Read by ctest after the discovered girl-scene tests: the scripted player's whole girl-scene road
# takes minutes (three times as long under the sanitizers), more than the default limit.
set_tests_properties(
  "GirlScreensTest.TheScriptedPlayerPlaysTheWholeEpisodeToTheFinishWindowAndOnToTheCollection"
  PROPERTIES TIMEOUT 2400)
