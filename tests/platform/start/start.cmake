# What both programs do before their application object exists.
orbwell_test(platform_freed_memory SOURCES tst_freed_memory.cpp)
if(ORBWELL_WITH_WEBENGINE)
  # Run as root, and without QTWEBENGINE_DISABLE_SANDBOX (unlike the web tests of Fernhook).
  orbwell_test(platform_engine_as_root SOURCES tst_engine_as_root.cpp)
endif()
