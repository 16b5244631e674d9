# The session's group scope and the login of the main window; both read the database, so they run
# again on PostgreSQL.
orbwell_test(core_session SOURCES tst_session.cpp LABELS db)
orbwell_test(core_login SOURCES tst_login.cpp LABELS db)
