orbwell_test(platform_shell SOURCES tst_shell.cpp)
