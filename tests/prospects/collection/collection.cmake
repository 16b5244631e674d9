# The resource library. It reads and writes the database, so it runs again on PostgreSQL.
orbwell_test(prospects_resource_library SOURCES tst_resource_library.cpp LABELS db)
orbwell_test(prospects_resource_panel SOURCES tst_resource_panel.cpp LABELS db)
# The collection platform's statements and saves, and its windows offscreen. They read and write
# the database, so they run again on PostgreSQL.
orbwell_test(prospects_collection_service SOURCES tst_collection_service.cpp LABELS db)
orbwell_test(prospects_collection_platform SOURCES tst_collection_platform.cpp LABELS db)
# The raw-data console: its statements, and the console offscreen. Both run again on PostgreSQL.
orbwell_test(prospects_rawdata_console_query SOURCES tst_rawdata_console_query.cpp LABELS db)
orbwell_test(prospects_rawdata_console SOURCES tst_rawdata_console.cpp LABELS db)
