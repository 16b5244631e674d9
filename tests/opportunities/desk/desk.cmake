# The opportunity sales platform offscreen with its leave confirmation, ending dialog and detail
# report. It reads and writes the database, so it runs again on PostgreSQL.
orbwell_test(opportunities_platform SOURCES tst_opportunity_platform.cpp LABELS db)
