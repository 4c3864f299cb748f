# The hover tests move the one mouse cursor of the display: never two of them at once.
set(TEST_PROPERTIES RESOURCE_LOCK tavlo_mouse_cursor)
