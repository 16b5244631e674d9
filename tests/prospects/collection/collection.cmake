# The resource library. It reads and writes the database, so it runs again on PostgreSQL.
orbwell_test(prospects_resource_library SOURCES tst_resource_library.cpp LABELS db)
orbwell_test(prospects_resource_panel SOURCES tst_resource_panel.cpp LABELS db)
