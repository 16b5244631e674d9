orbwell_test(core_datamodule SOURCES tst_datamodule.cpp LABELS db)
