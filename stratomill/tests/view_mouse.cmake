# The main view's mouse rules as tables: drag and turn steps per armed operation and keys, the steps on the
# cutting plane, the picked point's drag in model coordinates, the tooltip texts.
stratomill_app_test(view_mouse_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_mouse_rules_test.cpp)
# The view's mouse handlers in the frame under the toolkit (xvfb-run): drags of the armed plane, the right
# button's cut, Esc in pick mode, the hover pick and the tooltip text.
stratomill_app_test(view_mouse
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_mouse_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(stratomill_app.view_mouse PROPERTIES RUN_SERIAL TRUE)
