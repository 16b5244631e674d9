# The rights table, the rights pass over the main window and the flags read at the moment of use.
orbwell_test(core_rights SOURCES tst_rights.cpp LABELS db)
