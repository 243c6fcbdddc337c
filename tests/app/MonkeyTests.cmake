# Read by ctest after the discovered app tests: the random player's runs over fixed seeds take a
# minute or more each, so they get a longer limit; the label "monkey" on every seed, and
# "monkey-release" on those that the sanitizer pass leaves out (it plays the first seed only).
set_tests_properties("Seeds/MonkeyRunTest.PlaysItsSeedWithNoFinding/Seed1"
                     PROPERTIES TIMEOUT 900 LABELS "app_tests;monkey")
set_tests_properties("Seeds/MonkeyRunTest.PlaysItsSeedWithNoFinding/Seed2"
                     "Seeds/MonkeyRunTest.PlaysItsSeedWithNoFinding/Seed3"
                     PROPERTIES TIMEOUT 900 LABELS "app_tests;monkey;monkey-release")
