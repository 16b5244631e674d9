# The fill-then-measure run on the per-connection scratch table flb.
orbwell_test(core_statistics SOURCES tst_statistics.cpp LABELS db)
