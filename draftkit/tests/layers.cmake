# The includes of Draftkit's folders go one way only (shared, services, store, view, commands).
add_test(NAME draftkit.layers
  COMMAND ${CMAKE_COMMAND} -DDRAFTKIT_DIR=${PROJECT_SOURCE_DIR}/draftkit -P ${CMAKE_CURRENT_LIST_DIR}/layers/check_layers.cmake)
set_tests_properties(draftkit.layers PROPERTIES LABELS draftkit)
