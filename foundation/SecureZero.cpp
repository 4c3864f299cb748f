/*
 * Zeroes memory one byte at a time through volatile writes.
 */
#include "foundation/SecureZero.h"

void SecureZero(void* p, size_t length) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(p);
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = 0;
    }
}
