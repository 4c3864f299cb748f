#include "display/SecretText.h"

#include <cstring>
#include <new>

void SecureZero(void* p, size_t length) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(p);
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = 0;
    }
}

void CSecretText::Set(const char* text) {
    Wipe();
    if (!text || !*text) {
        return;
    }
    const size_t length = strlen(text);
    m_text = new (std::nothrow) char[length + 1];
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
