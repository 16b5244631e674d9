# The customer detail window: its reads and page lists on a small company, its save, and the window
# offscreen. All read the database, so they run again on PostgreSQL.
orbwell_test(customers_detail SOURCES tst_customer_detail.cpp LABELS db)
orbwell_test(customers_custinfo SOURCES tst_custinfo.cpp LABELS db)
orbwell_test(customers_detail_save SOURCES tst_detail_save.cpp LABELS db)
