# The model options (35786) and linking rule (35823) dialogs run from the program's frame and view under the
# toolkit (xvfb-run), played through the scripted provider: the density check, disabled controls, OK and
# Cancel, the rule's reals through single precision, the pictures and rows chosen.
stratomill_app_test(model_option_dialogs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_option_dialogs_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
  LINKS platform_ui_wx
  NOMAIN)
set_tests_properties(stratomill_app.model_option_dialogs PROPERTIES RUN_SERIAL TRUE)
