// SecureZero: overwrites bytes that held a secret in a way the compiler may not drop as a dead store.
#pragma once

#include <cstddef>

void SecureZero(void* p, size_t length);
