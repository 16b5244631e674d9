# The opportunity console: its statements and painting rules on a fixture company, the batch
# state update as a service, and the panel with its actions, printout and export offscreen. They
# read and write the database, so they run again on PostgreSQL.
orbwell_test(opportunities_console_query SOURCES tst_opportunity_query.cpp LABELS db)
orbwell_test(opportunities_state_update SOURCES tst_opportunity_state_update.cpp LABELS db)
orbwell_test(opportunities_console SOURCES tst_opportunity_console.cpp LABELS db)
