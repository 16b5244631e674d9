# The contact platform: the call-back planner and the platform's writes on a small company, and
# the platform offscreen. All of them read and write the database, so they run again on
# PostgreSQL.
orbwell_test(customers_callback_planner SOURCES tst_callback_planner.cpp LABELS db)
orbwell_test(customers_contact_platform SOURCES tst_contact_platform.cpp LABELS db)
