# The customer detail window: its reads and page lists on a small company, and the window
# offscreen. Both read the database, so they run again on PostgreSQL.
orbwell_test(customers_detail SOURCES tst_customer_detail.cpp LABELS db)
orbwell_test(customers_custinfo SOURCES tst_custinfo.cpp LABELS db)
