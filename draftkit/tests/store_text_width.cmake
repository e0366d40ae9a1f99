# The store's text measuring on the drawing view's device context (the suite starts the toolkit with the
# window layer's shared test main and runs under xvfb-run).
stratomill_add_test(draftkit store_text_width
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_text_width_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
