orbwell_test(platform_grid SOURCES tst_datagrid.cpp)
orbwell_test(platform_paged_list SOURCES tst_paged_list.cpp LABELS db)
