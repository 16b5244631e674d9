orbwell_test(platform_db_layer SOURCES tst_db_layer.cpp LABELS db)
orbwell_test(platform_db_dataset SOURCES tst_db_dataset.cpp LABELS db)
