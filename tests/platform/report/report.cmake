# What the report tests read: their own templates and the shipped ones.
set(REPORT_TEST_DATA
  ORBWELL_REPORT_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures"
  ORBWELL_SHIPPED_TEMPLATES="${PROJECT_SOURCE_DIR}/data/zelvofiles")
orbwell_test(platform_report_format SOURCES tst_report_format.cpp DEFINITIONS ${REPORT_TEST_DATA})
orbwell_test(platform_report_layout SOURCES tst_report_layout.cpp report_fixture.cpp
  DEFINITIONS ${REPORT_TEST_DATA})
orbwell_test(platform_report_preview SOURCES tst_report_preview.cpp report_fixture.cpp
  DEFINITIONS ${REPORT_TEST_DATA} LINKS Qt6::PrintSupport)
orbwell_test(platform_report_export SOURCES tst_report_export.cpp report_fixture.cpp
  DEFINITIONS ${REPORT_TEST_DATA})
orbwell_test(platform_capital_amount SOURCES tst_capital_amount.cpp report_fixture.cpp
  DEFINITIONS ${REPORT_TEST_DATA})
# The designer's model (round trips, refused saves) and its window offscreen.
orbwell_test(platform_report_designer SOURCES tst_report_designer.cpp DEFINITIONS ${REPORT_TEST_DATA})
orbwell_test(platform_list_report SOURCES tst_list_report.cpp LABELS db)
# The one-pass layout against two passes, pages laid out again on their own, the streamed preview.
orbwell_test(platform_report_stream SOURCES tst_report_stream.cpp report_fixture.cpp
  DEFINITIONS ${REPORT_TEST_DATA} LINKS Qt6::PrintSupport)
# PDF output: the same file as the pages painted one by one.
orbwell_test(platform_report_pdf SOURCES tst_report_pdf.cpp report_fixture.cpp
  DEFINITIONS ${REPORT_TEST_DATA})
# 列表打印's preview reads its rows beside the window; a server gone silent closes it, told once.
orbwell_test(platform_list_preview_beside SOURCES tst_list_preview_beside.cpp LABELS db waits)
