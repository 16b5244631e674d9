# 打印 of the customer detail window: the report's rows and captions, the shipped template laid
# out and written as PDF, and the button offscreen. It reads the database, so it runs again on
# PostgreSQL.
orbwell_test(customers_detail_report SOURCES tst_customer_detail_report.cpp LABELS db)
