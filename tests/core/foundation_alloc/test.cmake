# The allocator gives null for what it refuses, and refuses any block over 64 MiB: the tests' large requests
# then really fail, and the code's failure paths run. Only the sanitizer's allocator reads these options.
set(TEST_PROPERTIES ENVIRONMENT "ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=64")
