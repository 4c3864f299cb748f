# The program's own resources: the page templates, the licence text and the strings.
target_sources(${TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/resources/TavloMonitor.rc)
