// CImageStatic: the header picture of the desk list and About pages. It paints bitmap 132 centred at its own size
// on a dark grey background, whatever size the layout gives the control; a smaller control shows the middle.
#pragma once

#include "framework/win32/Afx.h"

class CImageStatic : public CStatic {
public:
    static constexpr COLORREF kBackground = RGB(50, 50, 50);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
