# The six statistics reports per view, filter, date kind and total on a small company of two
# groups; the caption tables; the ranking.
orbwell_test(reports_statistics SOURCES tst_statistics_reports.cpp LABELS db
  DEFINITIONS ORBWELL_SHIPPED_TEMPLATES="${PROJECT_SOURCE_DIR}/data/zelvofiles")
# The panel 统计报表 offscreen: each sub-page's preview on the fixture (and its PDF), the
# openers, the rights, a failed run, a missing template or object, and a screenshot.
orbwell_test(reports_statistics_panel SOURCES tst_statistics_panel.cpp LABELS db)
