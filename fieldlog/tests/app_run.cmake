# The application object started in-process (needs a display), and the built program started as
# `scripts/run fieldlog` starts it, in the folder of the example survey database: its main window, found by
# the program's title, is photographed (fieldlog_window.png in the build folder of these suites) and closed
# by a window manager's WM_DELETE_WINDOW that Stratomill's program_window_test.sh sends (python3-xlib), and the
# program must end with exit code 0.
fieldlog_app_test(app_run
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_run_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(fieldlog_app.app_run PROPERTIES RUN_SERIAL TRUE)

get_filename_component(FIELDLOG_EXAMPLES_DIR ${EXAMPLE_SURVEY_DB} DIRECTORY)
add_test(NAME fieldlog_app.program_window
  COMMAND ${STRATOMILL_WITH_DISPLAY} bash ${PROJECT_SOURCE_DIR}/stratomill/tests/program_window_test.sh --folder ${FIELDLOG_EXAMPLES_DIR}
          --shot ${CMAKE_CURRENT_BINARY_DIR}/fieldlog_window.png $<TARGET_FILE:fieldlog> "三维地质基础分析")
set_tests_properties(fieldlog_app.program_window PROPERTIES LABELS fieldlog ENVIRONMENT "LC_ALL=C.UTF-8"
                     TIMEOUT 300)
