# The six statistics reports per view, filter, date kind and total on a small company of two
# groups; the caption tables; the ranking.
orbwell_test(reports_statistics SOURCES tst_statistics_reports.cpp LABELS db)
target_compile_definitions(reports_statistics PRIVATE
  ORBWELL_SHIPPED_TEMPLATES="${PROJECT_SOURCE_DIR}/data/zelvofiles")
