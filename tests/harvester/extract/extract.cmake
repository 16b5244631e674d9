fernhook_test(harvester_field_extraction SOURCES tst_field_extraction.cpp
  DEFINITIONS HARVESTER_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/../data")
fernhook_test(harvester_frmprocess_fields SOURCES tst_frmprocess_fields.cpp)
# Pages the web engine saved from a site on 127.0.0.1, then extracted.
fernhook_web_test(harvester_web_extraction SOURCES tst_web_extraction.cpp)
