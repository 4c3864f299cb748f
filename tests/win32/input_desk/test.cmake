# Real keyboard and mouse input goes to the foreground window and the window under the pointer: these tests take
# turns with every other test that moves the pointer.
set(TEST_PROPERTIES RESOURCE_LOCK tavlo_mouse_cursor)
add_dependencies(${TEST_TARGET} testdesk)
