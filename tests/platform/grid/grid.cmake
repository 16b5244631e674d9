orbwell_test(platform_grid SOURCES tst_datagrid.cpp)
