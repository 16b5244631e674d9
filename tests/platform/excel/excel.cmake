# The .xlsx list writer, read back through the platform's reader.
orbwell_test(platform_xlsx_list_writer SOURCES tst_xlsx_list_writer.cpp LABELS db)
# Reading worksheets: .xlsx, .xls, delimited text.
orbwell_test(platform_spreadsheet_reader SOURCES tst_spreadsheet_reader.cpp)
target_compile_definitions(platform_spreadsheet_reader PRIVATE
  HARVESTER_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/../../harvester/data"
  PLATFORM_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/../data")
# Workbooks written for the test: by libxlsxwriter, and part by part with minizip.
target_link_libraries(platform_spreadsheet_reader PRIVATE PkgConfig::XLSXWRITER PkgConfig::MINIZIP)
