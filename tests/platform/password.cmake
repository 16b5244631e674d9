orbwell_test(platform_password SOURCES tst_password.cpp)
