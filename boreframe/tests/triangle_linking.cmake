# Linking one borehole triangle: prisms from the strata-linking library's region trees, and two-borehole
# sections with their unit matching. The strata-linking library is not re-entrant; each suite runs its cases
# one after the other in its own process.
stratomill_add_test(boreframe prism_linking SOURCES ${CMAKE_CURRENT_LIST_DIR}/prism_linking_test.cpp)
stratomill_add_test(boreframe section_linking SOURCES ${CMAKE_CURRENT_LIST_DIR}/section_linking_test.cpp)
