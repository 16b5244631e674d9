# The main window frame and its openers; both write and read the database, so they run again on
# PostgreSQL.
orbwell_test(core_mainwindow SOURCES tst_mainwindow.cpp LABELS db)
orbwell_test(core_mainwindow_openers SOURCES tst_mainwindow_openers.cpp LABELS db)
