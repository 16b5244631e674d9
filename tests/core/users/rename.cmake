# Renaming a user across every table, and its dialog.
orbwell_test(core_rename SOURCES tst_rename.cpp LABELS db)
