# The data export: its statements on both engines, the caption tables, the three file formats.
orbwell_test(exchange_data_export SOURCES tst_data_export.cpp LABELS db
  DEFINITIONS EXPORT_EXPECTED_DIR="${CMAKE_CURRENT_LIST_DIR}/expected" LINKS PkgConfig::MINIZIP)
# The tab 数据导出 and its column chooser on a plain host widget.
orbwell_test(exchange_export_page SOURCES tst_export_page.cpp LABELS db)
