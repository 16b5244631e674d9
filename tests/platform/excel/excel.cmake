# The .xlsx list writer, read back through the tests' reader.
orbwell_test(platform_xlsx_list_writer SOURCES tst_xlsx_list_writer.cpp LABELS db)
