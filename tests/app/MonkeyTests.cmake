# Read by ctest after the discovered app tests: the random player's runs over fixed seeds take a
# minute or more each, so they get a longer limit; the label "monkey" on every seed, and
# "monkey-release" on those that the sanitizer pass leaves out (it plays the first seed only).
set_tests_properties("MonkeyRunTest.Seed13PlaysWithNoFinding" PROPERTIES TIMEOUT 900 LABELS "app_tests;monkey")
set_tests_properties("MonkeyRunTest.Seed17PlaysWithNoFinding" "MonkeyRunTest.Seed3OnTheRoadsRulesPlaysWithNoFinding"
                     PROPERTIES TIMEOUT 900 LABELS "app_tests;monkey;monkey-release")
