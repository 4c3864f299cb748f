// A layout leaf with set limits that records what its container asks of it.
#pragma once

#include "layout/XLMLayout.h"

#include <string>
#include <vector>

class CTestLeaf : public CXLMLayoutObject {
public:
    // When liveCount is given, each leaf adds one on construction and takes one off on
    // destruction, so a test can see whether its container destroyed it.
    explicit CTestLeaf(int minW = 0, int minH = 0, int maxW = XLM_UNBOUNDED, int maxH = XLM_UNBOUNDED,
                       int* liveCount = nullptr)
        : m_live(liveCount) {
        SetLimits(minW, minH, maxW, maxH);
        if (m_live) {
            ++*m_live;
        }
    }
    ~CTestLeaf() override {
        if (m_live) {
            --*m_live;
        }
    }
    void SetLimits(int minW, int minH, int maxW, int maxH) {
        limits.m_nMinWidth = minW, limits.m_nMinHeight = minH;
        limits.m_nMaxWidth = maxW, limits.m_nMaxHeight = maxH;
    }
    // Answers with the limits set at construction or by SetLimits and counts the calls in asked.
    void AskMinMax() override {
        m_minMax = limits;
        ++asked;
    }
    // Keeps the last rectangle and hide flag given; rc and hide start at -1 so a leaf never laid
    // out stands out.
    void Layout(const RECT* prc, BOOL bHide) override {
        rc = *prc;
        hide = bHide;
        ++laidOut;
    }
    // The name goes into the shared list only when order is set, so a test can read the sequence
    // of leaves.
    void SetZOrder() override {
        if (order) {
            order->push_back(name);
        }
    }
    BOOL EnsureVisible(HWND hWnd) override { return hWnd && hWnd == window; }
    // An id of 0 never matches, just as a null window never does in EnsureVisible.
    CXLMLayoutObject* FindControl(UINT nID) override { return nID && nID == id ? this : nullptr; }
    void Embed() { MarkEmbedded(); }

    CXLMMinMaxInfo limits;
    RECT rc = {-1, -1, -1, -1};
    BOOL hide = -1;
    int asked = 0, laidOut = 0;
    UINT id = 0;
    HWND window = nullptr;
    std::string name;
    std::vector<std::string>* order = nullptr;

private:
    int* m_live;
};

// The top of a test tree: counts the locks that travel up to it.
class CLockCounter : public CXLMLayoutObject {
public:
    // Each lock that reaches this object adds '+', each unlock '-'.
    void Lock(BOOL bLock) override { calls.push_back(bLock ? '+' : '-'); }
    std::string calls;
};
