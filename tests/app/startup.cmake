orbwell_test(core_startup SOURCES tst_startup.cpp)
