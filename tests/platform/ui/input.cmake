orbwell_test(platform_input SOURCES tst_input.cpp)
