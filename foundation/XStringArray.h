// CXStringArray: a growable array of CXString values in a block from the C heap. Every slot of the block holds
// a constructed string; the slots from the count on are empty. Elements move between slots by handing over
// their buffer, without touching a reference count. Indexes outside the array are ignored.
#pragma once

#include "foundation/XString.h"

// Receives the lines of CXStringArray::WriteLines.
class CXTextSink {
public:
    virtual ~CXTextSink() = default;
    virtual void WriteString(const CXString& text) = 0;
    virtual void WriteText(const char* text) = 0;
};

class CXStringArray {
public:
    CXStringArray() = default;
    ~CXStringArray();
    CXStringArray(const CXStringArray&) = delete;
    CXStringArray& operator=(const CXStringArray&) = delete;

    int GetSize() const { return m_count; }
    // Slot i (0..capacity - 1), or null outside the block.
    CXString* ElementAt(int i);
    const CXString* ElementAt(int i) const;

    // At least n slots; false (and the array unchanged) when the block cannot be had.
    bool Grow(int n);
    int Add(const char* text);
    int Add(const CXString& text);
    void SetAt(int i, const char* text);
    void SetAt(int i, const CXString& text);
    void SetAtGrow(int i, const char* text);
    void SetAtGrow(int i, const CXString& text);
    void InsertAt(int i, const char* text);
    void InsertAt(int i, const CXString& text);
    void RemoveHead(int n);
    void RemoveAll();
    // Hands the source slot's string to the destination slot (whose old string is released); the source is left
    // empty.
    void MoveElement(int destination, int source);
    void Copy(const CXStringArray& other);
    void Append(const CXStringArray& other);

    int Find(const char* s) const;
    int FindNoCase(const char* s) const;
    void WriteLines(CXTextSink& sink) const;
    bool ParseQuotedCsv(const CXString& line);

private:
    bool GrowTo(int64_t n);

    CXString* m_data = nullptr;
    int m_capacity = 0;
    int m_count = 0;
};
