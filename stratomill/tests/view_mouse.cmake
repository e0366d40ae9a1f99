# The main view's mouse rules as tables: drag and turn steps per armed operation and keys, the steps on the
# cutting plane, the picked point's drag in model coordinates, the tooltip texts.
stratomill_app_test(view_mouse_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_mouse_rules_test.cpp)
