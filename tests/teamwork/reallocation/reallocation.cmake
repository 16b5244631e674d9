# The reallocation console's candidate lists and its moves. They read and write the database, so
# they run again on PostgreSQL.
orbwell_test(teamwork_candidate_query SOURCES tst_candidate_query.cpp LABELS db)
orbwell_test(teamwork_reallocation_moves SOURCES tst_reallocation_moves.cpp LABELS db)
orbwell_test(teamwork_reallocation_console SOURCES tst_reallocation_console.cpp LABELS db)
orbwell_test(teamwork_handover SOURCES tst_handover.cpp LABELS db)
orbwell_test(teamwork_handover_forms SOURCES tst_handover_forms.cpp LABELS db)
orbwell_test(teamwork_duplicate_cleanup SOURCES tst_duplicate_cleanup.cpp LABELS db)
orbwell_test(teamwork_delsameform SOURCES tst_delsameform.cpp LABELS db)
