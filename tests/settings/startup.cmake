# Start-up of the settings program: the build check, the registry value "ReadOnly", the
# filter-state query, and the main object's construction and end.
add_wine_test(settings_startup_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/startup_seam.cpp
    ${CMAKE_CURRENT_LIST_DIR}/failing_allocation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/build_check_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/read_only_setting_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filter_state_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_main_test.cpp
  LIBS galvane_core fake_wmi e2e_support test_support)
# One test loads the simulated filter through the prefix's COM.
add_dependencies(settings_startup_tests simfilter)
