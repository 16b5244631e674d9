# The lead platform: its list statement, and the platform offscreen. Both read and write the
# database, so they run again on PostgreSQL.
orbwell_test(prospects_lead_list_query SOURCES tst_lead_list_query.cpp LABELS db)
orbwell_test(prospects_lead_platform SOURCES tst_lead_platform.cpp LABELS db)
# The batch that makes customers of raw data; it writes, so it runs again on PostgreSQL.
orbwell_test(prospects_rawdata_conversion SOURCES tst_rawdata_conversion.cpp LABELS db)
