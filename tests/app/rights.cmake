# Every right-bound control's action, triggered for a user without the right: nothing opens,
# nothing is written.
orbwell_test(app_rights_in_handlers SOURCES tst_rights_in_handlers.cpp LABELS db)
