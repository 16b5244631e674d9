# The reminder dialogs offscreen: each mode's row and back date, the edit, refusals, the message
# reminder, and the platforms' and the order dialog's 提醒 once the dialog is registered. They
# write the database, so they run again on PostgreSQL.
orbwell_test(teamwork_reminders SOURCES tst_reminder_dialogs.cpp LABELS db)
# The alarm's rules by the second and the overdue test, in code and in the database.
orbwell_test(teamwork_alarm_rules SOURCES tst_alarm_evaluator.cpp LABELS db)
# The alarm on the logged-in main window: the task-reminder window, the tenth tick and a failing
# tick.
orbwell_test(teamwork_reminder_alarm SOURCES tst_reminder_alarm.cpp LABELS db)
# The program left alone while the server ends its sessions (an administrator, a restart, idle
# too long), its alarm ticking: nothing is said, a list and a save work afterwards. On a server
# of its own, which it restarts.
orbwell_test(teamwork_alarm_sessions_ended SOURCES tst_alarm_sessions_ended.cpp LABELS db)
# The program left alone while its server goes silent for 40 s (frozen behind a relay), its
# alarm ticking: the window never stands still, nothing is said, and once the server is back the
# bell blinks, the inbox is read and a save lands. PostgreSQL only.
orbwell_test(teamwork_alarm_silent_server SOURCES tst_alarm_silent_server.cpp LABELS db waits)
