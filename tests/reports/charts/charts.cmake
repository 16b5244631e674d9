# The six bar charts' measures per view on a small company of two groups.
orbwell_test(reports_chart_measures SOURCES tst_chart_measures.cpp LABELS db)
