# These tests run the real program, which listens on the discovery port 8810 and reads the profile of the
# prefix, read its pixels from the screen and send it real keyboard and mouse input: each runs alone, with no other
# test's window on the screen. They connect among neighbours: desks that are not theirs.
add_dependencies(${TEST_TARGET} TavloMonitor testdesk)
set(TEST_PROPERTIES RESOURCE_LOCK tavlo_discovery_port RUN_SERIAL TRUE FIXTURES_REQUIRED neighbours)
# The demonstration page's layout, which the demo test touches and reads back.
target_include_directories(${TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/desk)
