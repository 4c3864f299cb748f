// Shared by the string module's sources only.
#pragma once

#include "foundation/XString.h"

// Keeps a buffer alive and shared while text that lies in it is copied into the string that holds it: the count
// above 1 makes the writer move to a new block, so the source text stays intact until the hold ends.
class CXStringBufferHold {
public:
    explicit CXStringBufferHold(CXStringBuffer* buffer) : m_buffer(buffer) {
        if (m_buffer) {
            m_buffer->AddRef();
        }
    }
    ~CXStringBufferHold() {
        if (m_buffer) {
            m_buffer->Release();
        }
    }
    CXStringBufferHold(const CXStringBufferHold&) = delete;
    CXStringBufferHold& operator=(const CXStringBufferHold&) = delete;

private:
    CXStringBuffer* m_buffer;
};
