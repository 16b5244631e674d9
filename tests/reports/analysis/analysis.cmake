# The sales analyses of opportunities and orders: keys, measures, empty values and details.
orbwell_test(reports_sales_analysis SOURCES tst_sales_analysis.cpp LABELS db)
# Both analysis tabs offscreen: a run's chart, grid and empty value, and screenshots.
orbwell_test(reports_sales_analysis_tab SOURCES tst_sales_analysis_tab.cpp LABELS db)
