orbwell_test(core_marquee SOURCES tst_marquee.cpp)
