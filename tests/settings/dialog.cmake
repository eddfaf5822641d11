# The main dialog on the virtual screen: the real builder and callbacks, with the start-up and
# the save replaced, so the dialog can be shown in any filter state and its buttons pressed.
add_wine_test(settings_dialog_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dialog_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_standins.cpp
    ${PROJECT_SOURCE_DIR}/settings/main_dialog.cpp
    ${PROJECT_SOURCE_DIR}/settings/dialog_icon.cpp
    ${PROJECT_SOURCE_DIR}/settings/dialog_callbacks.cpp
  LIBS iup app_picture user32 gdi32 test_support)
target_include_directories(settings_dialog_tests PRIVATE ${PROJECT_SOURCE_DIR}/settings)
