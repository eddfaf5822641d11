# Test programs are Windows programs too: ctest runs each through Wine, in the build tree's prefix.
set(WINE_RUN ${CMAKE_SOURCE_DIR}/tests/harness/wine-run)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN} ${CMAKE_BINARY_DIR})

enable_testing()

# GoogleTest from Debian's sources, built with the cross compiler.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# add_wine_test(<name> SOURCES ... [LIBS ...] [TIMEOUT s])
# Every test program holds the Wine session, so they run one at a time: all of them share its one
# desktop, foreground window, focus and mouse capture, which a test that shows or presses windows
# must not have taken from it by another test program meanwhile, and some change the prefix's
# registry or system folder, which others read.
function(add_wine_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine-session)
endfunction()
