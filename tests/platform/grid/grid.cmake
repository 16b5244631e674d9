orbwell_test(platform_grid SOURCES tst_datagrid.cpp)
orbwell_test(platform_paged_list SOURCES tst_paged_list.cpp LABELS db)
orbwell_test(platform_delete_selected_rows SOURCES tst_delete_selected_rows.cpp LABELS db)
orbwell_test(platform_list_beside_window SOURCES tst_list_beside_window.cpp LABELS db waits)
