# The sales analyses of opportunities and orders: keys, measures, empty values and details.
orbwell_test(reports_sales_analysis SOURCES tst_sales_analysis.cpp LABELS db)
