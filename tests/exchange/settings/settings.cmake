# The call-back curves and contact phrases of 我的设置, without windows; they write the
# database, so they run again on PostgreSQL.
orbwell_test(exchange_settings_stores SOURCES tst_settings_stores.cpp LABELS db)
