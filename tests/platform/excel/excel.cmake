# The .xlsx list writer, read back through the platform's reader.
orbwell_test(platform_xlsx_list_writer SOURCES tst_xlsx_list_writer.cpp LABELS db)
# Reading worksheets: .xlsx, .xls, delimited text; a team's whole list; and the same reader on
# damaged and hostile files (label fuzz); the program that runs freexl for the .xls reader. They
# need only the platform: a build with the sanitizers makes little else.
foreach(reader_test platform_spreadsheet_reader platform_spreadsheet_large platform_spreadsheet_fuzz
    platform_xls_reader_program)
  string(REPLACE "platform_" "tst_" reader_source ${reader_test})
  # Workbooks written for the test: by libxlsxwriter, and part by part with minizip.
  orbwell_test(${reader_test} SOURCES ${reader_source}.cpp WorkbookFixtures.cpp
    SUPPORT platform_testsupport
    DEFINITIONS HARVESTER_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/../../harvester/data"
      PLATFORM_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/../data"
    LINKS PkgConfig::XLSXWRITER PkgConfig::MINIZIP)
endforeach()
set_tests_properties(platform_spreadsheet_fuzz PROPERTIES LABELS fuzz)
