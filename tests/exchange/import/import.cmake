# The raw-data import's reading and writing. It writes the database, so it runs again on
# PostgreSQL; its sheets are written with libxlsxwriter.
orbwell_test(exchange_rawdata_import SOURCES tst_rawdata_import.cpp ImportSheets.cpp LABELS db)
target_link_libraries(exchange_rawdata_import PRIVATE PkgConfig::XLSXWRITER)
target_compile_definitions(exchange_rawdata_import PRIVATE
  HARVESTER_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/../../harvester/data")
