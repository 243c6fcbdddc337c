# Read by ctest after the discovered app tests: the tests that play the whole road take minutes
# each (more under the sanitizers), so they get a longer limit and the label "road".
set_tests_properties(
  "RoadTest.EveryScreenOfTheWholeRoadPassesTheScreenChecksAndItsBooksBalanceAtTheEnd"
  "RoadTest.InRussianEveryScreenOfTheWholeRoadPassesTheScreenChecksAndItsBooksBalanceAtTheEnd"
  "TickleExecutableTest.TheRoadKilledAtRandomMomentsStillReachesItsEndOnTheSameDataFolder"
  "TickleExecutableTest.TheRoadOverHttpOnAFaultyLineStillReachesItsEnd"
  "ConfigurationOutageTest.PlayDuringAnOutageEndsInTheLoginSceneWithTheMessageWithinTheBound"
  PROPERTIES TIMEOUT 3600 LABELS "app_tests;road")
