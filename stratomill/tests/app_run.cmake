# The application object started in a program folder of the suite's own (needs a display), and the built
# program started on the example survey database and project 1: its main window, found by the caption that
# names the imported project, is closed by a window manager's WM_DELETE_WINDOW that close_window.py
# (python3-xlib) sends, and the program must end with exit code 0.
stratomill_app_test(app_run
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_run_test.cpp ${CMAKE_CURRENT_LIST_DIR}/app_toolkit_main.cpp
  NOMAIN)
target_compile_definitions(stratomill_app_app_run_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")

add_test(NAME stratomill_app.program_window
  COMMAND ${STRATOMILL_WITH_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/program_window_test.sh --database ${EXAMPLE_SURVEY_DB}
          $<TARGET_FILE:stratomill> "Kelvo勘察三维地质软件-滨江路综合楼岩土工程详细勘察")
set_tests_properties(stratomill_app.program_window PROPERTIES LABELS stratomill ENVIRONMENT "LC_ALL=C.UTF-8"
                     TIMEOUT 300)
