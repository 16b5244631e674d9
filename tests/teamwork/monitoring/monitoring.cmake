# The team monitor's activity lists and the work plans. They read and write the database, so they
# run again on PostgreSQL.
orbwell_test(teamwork_activity_query SOURCES tst_activity_query.cpp LABELS db)
orbwell_test(teamwork_plans SOURCES tst_plans.cpp LABELS db)
orbwell_test(teamwork_monitor_forms SOURCES tst_monitor_forms.cpp LABELS db)
orbwell_test(teamwork_office_figures SOURCES tst_office_figures.cpp LABELS db)
orbwell_test(teamwork_my_office SOURCES tst_my_office.cpp LABELS db)
