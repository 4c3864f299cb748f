# The program's own resources: dialog templates, the header bitmap and the icons.
target_sources(${TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/resources/TavloMonitor.rc)
