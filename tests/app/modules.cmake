orbwell_test(core_modules SOURCES tst_modules.cpp LABELS db)
