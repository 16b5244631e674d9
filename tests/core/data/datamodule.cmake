orbwell_test(core_datamodule SOURCES tst_datamodule.cpp LABELS db)
# The connection of a work off the window's thread, kept between works on a server.
orbwell_test(core_work_connection SOURCES tst_work_connection.cpp LABELS db)
