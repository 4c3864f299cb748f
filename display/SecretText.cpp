/*
 * Holds a copy of a text in its own block of length plus one bytes. Wipe zeroes every byte,
 * terminator included, before freeing, and Set wipes first.
 */
#include "display/SecretText.h"

#include <cstring>
#include <new>

void CSecretText::Set(const char* text) {
    Wipe();
    if (!text || !*text) {
        return;
    }
    const size_t length = strlen(text);
    m_text = new (std::nothrow) char[length + 1];
    // A failed allocation leaves the text empty instead of throwing.
    if (!m_text) {
        return;
    }
    memcpy(m_text, text, length + 1);
    m_length = length;
}

void CSecretText::Wipe() {
    if (!m_text) {
        return;
    }
    SecureZero(m_text, m_length + 1);
    delete[] m_text;
    m_text = nullptr;
    m_length = 0;
}
