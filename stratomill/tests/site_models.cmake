# The survey databases of real sites whose models went wrong (testdata/site-repros), loaded into the build
# tree with the sqlite3 program, taken through the program's import, linking and build and judged by the
# model checker. Needs a display.
find_program(SQLITE3_PROGRAM sqlite3 REQUIRED)
set(SITE_REPROS_DIR ${CMAKE_CURRENT_BINARY_DIR}/site-repros)
set(site_repro_dbs)
foreach(repro weka-spike kaitak-overlap kaitak-open weka-crossing kaitak-meshfail kaitak-sliver kaitak-membrane
              kaitak-reopen weka-reopen-interp)
  set(sql ${PROJECT_SOURCE_DIR}/testdata/site-repros/${repro}.sql)
  set(db ${SITE_REPROS_DIR}/${repro}.sqlite)
  # Built aside and renamed, so an interrupted load never leaves half a database behind.
  add_custom_command(
    OUTPUT ${db}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE_REPROS_DIR}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${db}.part
    COMMAND ${SQLITE3_PROGRAM} -bail ${db}.part ".read ${sql}"
    COMMAND ${CMAKE_COMMAND} -E rename ${db}.part ${db}
    DEPENDS ${sql}
    COMMENT "Loading the site database ${repro}"
    VERBATIM)
  list(APPEND site_repro_dbs ${db})
endforeach()
add_custom_target(site_repro_dbs DEPENDS ${site_repro_dbs})

function(site_models_fixture_suite name)
  stratomill_app_test(${name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_models_fixtures_test.cpp ${CMAKE_CURRENT_LIST_DIR}/app_toolkit_main.cpp
    LINKS site_model_checker
    NOMAIN)
  target_compile_definitions(stratomill_app_${name}_test PRIVATE SITE_REPROS_DIR="${SITE_REPROS_DIR}")
  add_dependencies(stratomill_app_${name}_test site_repro_dbs)
  if(TARGET example_survey_db)
    target_compile_definitions(stratomill_app_${name}_test PRIVATE EXAMPLE_SURVEY_DB="${EXAMPLE_SURVEY_DB}")
    add_dependencies(stratomill_app_${name}_test example_survey_db)
  endif()
  set_property(TEST stratomill_app.${name} APPEND PROPERTY LABELS site_models)
endfunction()

site_models_fixture_suite(site_models_fixtures)
# The interpolated builds take as long as the straight ones together: they run as a second suite of the same
# program, so that neither comes near the suites' time limit in the sanitized build.
# The lens pinch-outs on linking edges (the Kai Tak sliver and membrane databases) run as suites of their own,
# one per surface kind.
set(lens_pinch_outs "*Sliver*:*Membrane*")
set_property(TEST stratomill_app.site_models_fixtures APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=*Straight:-${lens_pinch_outs}")
foreach(suite IN ITEMS interpolated lens_pinch_outs lens_pinch_outs_interpolated)
  if(suite STREQUAL "interpolated")
    set(filter "*Interpolated:-${lens_pinch_outs}")
  elseif(suite STREQUAL "lens_pinch_outs")
    set(filter "*Sliver*Straight:*Membrane*Straight")
  else()
    set(filter "*Sliver*Interpolated:*Membrane*Interpolated")
  endif()
  add_test(NAME stratomill_app.site_models_fixtures_${suite}
           COMMAND ${STRATOMILL_WITH_DISPLAY} $<TARGET_FILE:stratomill_app_site_models_fixtures_test>)
  set_tests_properties(stratomill_app.site_models_fixtures_${suite} PROPERTIES
    LABELS "stratomill;site_models"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ENVIRONMENT "LC_ALL=C.UTF-8;STRATOMILL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;GTEST_FILTER=${filter}")
endforeach()

# The databases whose models changed after a save and a read: built, saved, read in a fresh program (or
# rounded in memory as the model file writes them) and built again; straight prisms, and interpolated
# surfaces as a second suite of the same program.
stratomill_app_test(site_models_reopen
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_reopen_fixtures_test.cpp ${CMAKE_CURRENT_LIST_DIR}/app_toolkit_main.cpp
  LINKS site_model_checker
  NOMAIN)
target_compile_definitions(stratomill_app_site_models_reopen_test PRIVATE SITE_REPROS_DIR="${SITE_REPROS_DIR}")
add_dependencies(stratomill_app_site_models_reopen_test site_repro_dbs)
set_property(TEST stratomill_app.site_models_reopen APPEND PROPERTY LABELS site_models)
set_property(TEST stratomill_app.site_models_reopen APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=*Straight*")
add_test(NAME stratomill_app.site_models_reopen_interpolated
         COMMAND ${STRATOMILL_WITH_DISPLAY} $<TARGET_FILE:stratomill_app_site_models_reopen_test>)
set_tests_properties(stratomill_app.site_models_reopen_interpolated PROPERTIES
  LABELS "stratomill;site_models"
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  ENVIRONMENT "LC_ALL=C.UTF-8;STRATOMILL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;GTEST_FILTER=*Interpolated*")
