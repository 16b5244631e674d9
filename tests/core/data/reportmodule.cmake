orbwell_test(core_reportmodule SOURCES tst_reportmodule.cpp LABELS db)
