# The view's road on the example survey project (loaded into the build tree by example_survey_db), under the
# toolkit (xvfb-run): imported, linked and built through the frame; a vertical plane armed from the menu,
# moved and turned with the mouse and cut with the right button; the result shown with ruler and legend,
# printed to a page and exported as a JPEG picture.
if(TARGET example_survey_db)
  find_package(OpenGL REQUIRED)
  stratomill_app_test(view_road
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_road_test.cpp ${PROJECT_SOURCE_DIR}/platform/tests/ui_test_main.cpp
    LINKS platform_ui_wx OpenGL::GL
    NOMAIN)
  set_tests_properties(stratomill_app.view_road PROPERTIES RUN_SERIAL TRUE)
  target_compile_definitions(stratomill_app_view_road_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
  add_dependencies(stratomill_app_view_road_test example_survey_db)
endif()
