# The fault import of the project object on fault files made by the tests.
stratomill_app_test(faults SOURCES ${CMAKE_CURRENT_LIST_DIR}/faults_test.cpp)
