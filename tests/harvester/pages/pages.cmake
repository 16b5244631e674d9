fernhook_test(harvester_link_pattern SOURCES tst_link_pattern.cpp)
# The hidden browser in the web engine, against a site on 127.0.0.1.
fernhook_web_test(harvester_web_pages SOURCES tst_web_pages.cpp)
