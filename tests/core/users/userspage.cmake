# The users page 用户与权限 of the 系统管理 panel.
orbwell_test(core_userspage SOURCES tst_userspage.cpp LABELS db)
