stratomill_app_test(app_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_startup_test.cpp ${CMAKE_CURRENT_LIST_DIR}/app_toolkit_main.cpp
  NOMAIN)
