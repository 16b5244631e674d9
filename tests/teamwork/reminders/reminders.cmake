# The reminder dialogs offscreen: each mode's row and back date, the edit, refusals, the message
# reminder, and the platforms' and the order dialog's 提醒 once the dialog is registered. They
# write the database, so they run again on PostgreSQL.
orbwell_test(teamwork_reminders SOURCES tst_reminder_dialogs.cpp LABELS db)
