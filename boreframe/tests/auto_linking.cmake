# Automatic strata linking without a window: the site table, the failure table, layer numbers between runs,
# both linking methods and the outline rings. The strata-linking library is not re-entrant: the cases run
# one after the other in this process.
stratomill_add_test(boreframe auto_linking SOURCES ${CMAKE_CURRENT_LIST_DIR}/auto_linking_test.cpp)
