# The one writer of reminders: the time form, each kind with its back date, edits, the managers'
# notices and the open set. They write the database, so they run again on PostgreSQL.
orbwell_test(core_reminders SOURCES tst_reminders.cpp LABELS db)
