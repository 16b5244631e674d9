orbwell_test(core_schema SOURCES tst_schema.cpp LABELS db)
