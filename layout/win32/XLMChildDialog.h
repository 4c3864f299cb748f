// A child dialog whose controls follow its own layout tree, while the child dialog as a whole is one object
// (CXLMChildDialogObj) of its parent's tree.
#pragma once

#include "framework/win32/Afx.h"
#include "layout/XLMFactory.h"
#include "layout/win32/XLMFactories.h"

class CXLMChildDialog;

// The embedded layout object of a child dialog: measured and placed as one object of the parent's tree, it lays
// the child's own tree out in the child's client coordinates and moves the child dialog's window. It belongs to
// its child dialog: containers unlink it, never delete it. Without a window it measures 0 and does nothing.
class CXLMChildDialogObj : public CXLMLayoutObject {
public:
    CXLMChildDialogObj();
    ~CXLMChildDialogObj() override;

    // Deletes the previous tree; FALSE for NULL.
    BOOL SetChild(CXLMLayoutObject* tree);
    CXLMLayoutObject* GetChild() const { return m_pTree; }
    void SetOwner(CXLMChildDialog* owner) { m_pOwner = owner; }
    CXLMChildDialog* GetOwner() const { return m_pOwner; }

    BOOL EnsureVisible(HWND hWnd) override;
    void SetZOrder() override;
    void Layout(const RECT* prc, BOOL bHide) override;
    void Attach(CWnd* pDialog) override;
    void AskMinMax() override;
    CXLMLayoutObject* FindControl(UINT nID) override;

private:
    HWND OwnerWindow() const;

    CXLMChildDialog* m_pOwner = nullptr;
    CXLMLayoutObject* m_pTree = nullptr;
};

class CXLMChildDialog : public CDialog, public CXLMFactories {
public:
    CXLMChildDialog(UINT nIDTemplate, CWnd* pParent = nullptr);
    // Takes the embedded object out of the parent's tree, so no group ever deletes it.
    ~CXLMChildDialog() override;

    BOOL SetLayout(CXLMLayoutObject* tree) { return m_layoutObject.SetChild(tree); }
    CXLMLayoutObject* GetLayoutObject() { return &m_layoutObject; }
    CXLMLayoutObject* FindControl(UINT nID) { return m_layoutObject.FindControl(nID); }

    // Gives the listed controls (ids up to 0) the width of the widest window text among them, plus 10 + extra.
    // Takes effect at the next RecalcLayout.
    template <typename... Ids> void MakeSameWidth(int extra, Ids... ids) {
        UINT list[] = {xlm::Id(ids)..., 0u};
        XLMMakeSameWidth(this, &m_layoutObject, extra, list);
    }

protected:
    CXLMChildDialogObj m_layoutObject;
};
