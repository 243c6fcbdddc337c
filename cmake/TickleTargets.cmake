# One static library per source folder. Sources are gathered from the folder tree, so adding a
# file needs no CMake edit. A folder without sources yet becomes an interface target.
# DIRS: gather from these subfolders only; EXCLUDE: leave these subfolders out (a library of
# their own).
function(tickle_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;DIRS;EXCLUDE" ${ARGN})
  set(_globs "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(ARG_DIRS)
    set(_globs "")
    foreach(_dir ${ARG_DIRS})
      list(APPEND _globs "${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.h")
    endforeach()
  endif()
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${_globs})
  foreach(_dir ${ARG_EXCLUDE})
    list(FILTER _srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/")
  endforeach()
  list(FILTER _srcs EXCLUDE REGEX "/main_[^/]*\\.cpp$")
  set(_cpp ${_srcs})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable per test folder (tests/<layer>), registered with ctest.
function(tickle_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300 LABELS ${name}
               ENVIRONMENT "TICKLE_RESOURCES=${CMAKE_SOURCE_DIR}/resources;TICKLE_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
