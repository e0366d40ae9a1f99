# The project selection dialog opens a window: the suite starts the toolkit with the window layer's shared
# test main and runs under xvfb-run.
stratomill_add_test(boreframe dlg_gcsel
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dlg_gcsel_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
