# The six bar charts' measures per view on a small company of two groups.
orbwell_test(reports_chart_measures SOURCES tst_chart_measures.cpp LABELS db)
# The panel 图形分析 offscreen: each page after a run, the openers, the rights, a failed run, and
# screenshots of the six pages.
orbwell_test(reports_chart_panel SOURCES tst_chart_panel.cpp LABELS db)
