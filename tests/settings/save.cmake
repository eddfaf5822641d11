# The save through uwfmgr.exe, the restart, and the two save callbacks: through the seam, with
# the real IUP layer for the message boxes, and against the uwfmgr.exe stand-in in the prefix
# (which lives in its system folder).
add_wine_test(settings_save_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/save_seam.cpp
    ${CMAKE_CURRENT_LIST_DIR}/save_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/responsive_wait_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/restart_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/save_callbacks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/save_real_test.cpp
  LIBS galvane_core user32 test_support)
add_dependencies(settings_save_tests uwfmgr_double)
