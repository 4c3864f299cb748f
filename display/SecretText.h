// CSecretText: a text that must not linger in memory, such as a password. Its bytes live in one block of their
// own (never moved by growth) and are overwritten with zeros before the block is freed.
#pragma once

#include <cstddef>

#include "foundation/SecureZero.h"

class CSecretText {
public:
    CSecretText() = default;
    ~CSecretText() { Wipe(); }
    CSecretText(const CSecretText&) = delete;
    CSecretText& operator=(const CSecretText&) = delete;

    // Keeps a copy of text (NULL: empty); the previous text is wiped first.
    void Set(const char* text);
    // Overwrites the text with zeros and forgets it.
    void Wipe();
    const char* GetText() const { return m_text ? m_text : ""; }
    size_t GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }

private:
    char* m_text = nullptr;
    size_t m_length = 0;
};
