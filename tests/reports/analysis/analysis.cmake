# The sales analyses of opportunities and orders: keys, measures, empty values and details.
orbwell_test(reports_sales_analysis SOURCES tst_sales_analysis.cpp LABELS db)
# Both analysis tabs offscreen: a run's chart, grid and empty value, and screenshots.
orbwell_test(reports_sales_analysis_tab SOURCES tst_sales_analysis_tab.cpp LABELS db)
# The customer analysis: its counts, empty count and drill-downs on a fixture company, and the
# tab with its chart, grid and details window offscreen.
orbwell_test(reports_customer_analysis SOURCES tst_customer_analysis.cpp LABELS db)
orbwell_test(reports_customer_analysis_tab SOURCES tst_customer_analysis_tab.cpp LABELS db)
# The lead analysis of raw data: counts per view, rep column, typed rep, states and date kinds,
# and the empty count against its detail.
orbwell_test(reports_lead_analysis SOURCES tst_lead_analysis.cpp LABELS db)
# The lead platform's tab 线索分析 offscreen, its detail window of raw data, and screenshots.
orbwell_test(reports_lead_analysis_tab SOURCES tst_lead_analysis_tab.cpp LABELS db)
