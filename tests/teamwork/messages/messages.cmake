# Internal messages: posting, the inbox, the lists of both views with their filters, the
# sender's edit and the delete rule. They write the database, so they run again on PostgreSQL.
orbwell_test(teamwork_messages SOURCES tst_messages.cpp LABELS db)
orbwell_test(teamwork_message_forms SOURCES tst_message_forms.cpp LABELS db)
