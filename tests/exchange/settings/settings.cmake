# The call-back curves and contact phrases of 我的设置, without windows; they write the
# database, so they run again on PostgreSQL.
orbwell_test(exchange_settings_stores SOURCES tst_settings_stores.cpp LABELS db)
# Pages 1 and 2 of 我的设置 and the phrase editing window, in the main window offscreen.
orbwell_test(exchange_settings_pages SOURCES tst_settings_pages.cpp LABELS db)
