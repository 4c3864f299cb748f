# These tests run the real program, which listens on the discovery port 8810: one at a time, and never beside
# another user of that port or of the program's profile.
add_dependencies(${TEST_TARGET} TavloMonitor testdesk)
set(TEST_PROPERTIES RESOURCE_LOCK tavlo_discovery_port)
