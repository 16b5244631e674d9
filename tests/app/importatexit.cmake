# SIGTERM while an import writes: it stops after its part, the program ends, no connection stays
# open. A process of its own: the signal's handling is installed once and ends the event loop.
orbwell_test(app_import_at_exit SOURCES tst_import_at_exit.cpp LABELS db)
