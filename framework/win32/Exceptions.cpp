/*
 * Each helper throws a new exception of its matching type, by value.
 */
#include "framework/win32/Exceptions.h"

void AfxThrowResourceException() { throw CResourceException(); }
void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
