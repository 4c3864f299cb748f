# Real keyboard and mouse input goes to the foreground window and the window under the pointer: these tests run
# alone, so that no other test's window takes the foreground, the focus or the pointer from them.
set(TEST_PROPERTIES RUN_SERIAL TRUE)
add_dependencies(${TEST_TARGET} testdesk)
