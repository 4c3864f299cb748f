// The framework's exception types. The program catches none of them; they end the program with a message.
#pragma once

#include "framework/WinTypes.h"

class CException {
public:
    virtual ~CException() = default;
    virtual const char* What() const { return "framework exception"; }
};
class CResourceException : public CException {
public:
    const char* What() const override { return "a resource could not be created"; }
};
class CMemoryException : public CException {
public:
    const char* What() const override { return "out of memory"; }
};
class CInvalidArgException : public CException {
public:
    const char* What() const override { return "invalid argument"; }
};

[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
