# The raw-data import's reading and writing. It writes the database, so it runs again on
# PostgreSQL; its sheets are written with libxlsxwriter, or saved by the office suite.
orbwell_test(exchange_rawdata_import SOURCES tst_rawdata_import.cpp ImportSheets.cpp LABELS db
  DEFINITIONS HARVESTER_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/../../harvester/data"
    PLATFORM_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/../../platform/data"
  LINKS PkgConfig::XLSXWRITER)
# The column chooser, without the main window.
orbwell_test(exchange_excelcust SOURCES tst_excelcust.cpp ImportSheets.cpp LABELS db
  LINKS PkgConfig::XLSXWRITER)
# The import tab in the main window, in three tests that each end well within the usual bound.
# Its told row and going on: the never-ended import told, going on offered for the same bytes,
# the row that belongs to its file and a stopped import gone on with.
orbwell_test(exchange_import_page_going_on SOURCES tst_import_page_going_on.cpp ImportPageFixture.cpp
    ImportSheets.cpp LABELS db
  LINKS PkgConfig::XLSXWRITER)
# Its progress and its stop: the question that holds the import, the stop after a part, and on a
# team server the stop that waits for a server that answers, offered again where a part hangs.
orbwell_test(exchange_import_page_stop SOURCES tst_import_page_stop.cpp ImportPageFixture.cpp
    ImportSheets.cpp LABELS db
  LINKS PkgConfig::XLSXWRITER)
# Its pages, refusals and failures, a reader killed half-way, the tidy-up and the rights; an .xls
# list is written record by record, as the reader's own tests write it.
orbwell_test(exchange_import_page_failures SOURCES tst_import_page_failures.cpp ImportPageFixture.cpp
    ImportSheets.cpp ../../platform/excel/WorkbookFixtures.cpp LABELS db
  LINKS PkgConfig::XLSXWRITER PkgConfig::MINIZIP)
# The customer import with its contact persons, without the main window.
orbwell_test(exchange_customer_import SOURCES tst_customer_import.cpp ImportSheets.cpp LABELS db
  LINKS PkgConfig::XLSXWRITER)
# The customer import tab in the main window: its controls and lists, the import, the right.
orbwell_test(exchange_customer_import_tab SOURCES tst_customer_import_tab.cpp ImportSheets.cpp LABELS db
  LINKS PkgConfig::XLSXWRITER)
# The record an import keeps of itself and the imports a program's end cut short: one test
# kills a process of its own half-way through an import; on PostgreSQL, stops on a lost
# connection and the turns of two imports on a slow server.
orbwell_test(exchange_import_run SOURCES tst_import_run.cpp ImportSheets.cpp LABELS db waits
  LINKS PkgConfig::XLSXWRITER)
# The embedded database's log while imports write: bounded with two at once, synced and
# truncated when one ends, also half-way.
orbwell_test(exchange_import_log SOURCES tst_import_log.cpp ImportSheets.cpp
  LINKS PkgConfig::XLSXWRITER)
# Going on after an import that never ended, from the row its record tells: both imports cut
# after their first parts and gone on with until every row of the file is written once; an
# import reads the bytes it checked however the file is saved meanwhile; a record's stamp is
# its own by number and key; a record that stayed at a stop is retired by going on; on
# PostgreSQL, the page's going on whose last commit went unanswered, through a relay.
orbwell_test(exchange_import_go_on SOURCES tst_import_go_on.cpp ImportSheets.cpp LABELS db
  LINKS PkgConfig::XLSXWRITER)
