# The six statistics reports per view, filter, date kind and total on a small company of two
# groups; the caption tables; the ranking.
orbwell_test(reports_statistics SOURCES tst_statistics_reports.cpp LABELS db)
