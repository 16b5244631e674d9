# The engine's panes: a document from outside is shown and nothing of it runs. The engine runs
# as root only without its sandbox.
if(ORBWELL_WITH_WEBENGINE)
  orbwell_test(platform_browser_pane SOURCES tst_browser_pane.cpp)
  set_property(TEST platform_browser_pane APPEND PROPERTY ENVIRONMENT QTWEBENGINE_DISABLE_SANDBOX=1)
endif()
