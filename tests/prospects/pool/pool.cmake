# The shared raw-data pool: its search, and the claim dialog with the lead platform's sub-tab
# 共享占有. They read and write the database, so they run again on PostgreSQL.
orbwell_test(prospects_pool_service SOURCES tst_pool_service.cpp LABELS db)
orbwell_test(prospects_lead_pool SOURCES tst_lead_pool.cpp LABELS db)
