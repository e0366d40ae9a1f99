# Every dialog template of the program and its libraries against the toolkit's font: no text is cut by its
# control (xvfb-run).
stratomill_app_test(dialog_texts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_texts_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
