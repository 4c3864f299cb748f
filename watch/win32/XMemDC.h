// CXMemDC: a double-buffering surface over a target DC. Callers draw on it in the target's logical coordinates;
// the destructor copies the covered area to the target in one BitBlt. A printing target is drawn on directly.
#pragma once

#include "framework/win32/Afx.h"

class CXMemDC : public CDC {
public:
    // Covers area, or the target's clip box when area is null.
    explicit CXMemDC(CDC* target, const CRect* area = nullptr);
    ~CXMemDC() override;

private:
    CBitmap bitmap;
    CBitmap* oldBitmap = nullptr;
    CDC* targetDC;
    CRect rect;
    BOOL offscreen;
};
