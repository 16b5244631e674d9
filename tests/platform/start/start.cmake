# What both programs do before their application object exists.
orbwell_test(platform_freed_memory SOURCES tst_freed_memory.cpp)
# Once more with the allocator asking for transparent huge pages, as a system that has them
# "always" gives them: one fault then maps 2 MB.
get_property(freed_memory_executable GLOBAL PROPERTY ORBWELL_TEST_EXECUTABLE_platform_freed_memory)
add_test(NAME platform_freed_memory_huge_pages
  COMMAND ${freed_memory_executable} platform_freed_memory)
set_tests_properties(platform_freed_memory_huge_pages PROPERTIES
  ENVIRONMENT "${ORBWELL_TEST_ENVIRONMENT};GLIBC_TUNABLES=glibc.malloc.hugetlb=1"
  TIMEOUT 300)
if(ORBWELL_WITH_WEBENGINE)
  # Run as root, and without QTWEBENGINE_DISABLE_SANDBOX (unlike the web tests of Fernhook).
  orbwell_test(platform_engine_as_root SOURCES tst_engine_as_root.cpp)
endif()
