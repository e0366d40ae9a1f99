stratomill_add_test(meshwork mesh_data SOURCES mesh_data_test.cpp)
