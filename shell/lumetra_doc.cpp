#include "shell/lumetra_doc.h"

#include <algorithm>

void CLumetraDoc::AddView(CViewBase* view) {
    if (view != nullptr && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
        m_views.push_back(view);
    }
}

void CLumetraDoc::RemoveView(CViewBase* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CLumetraDoc::UpdateAllViews(CViewBase* sender, int hint, const HintArg& arg) {
    // A view may react by removing itself or another view: walk a snapshot and check that each
    // one is still registered before calling it.
    const std::vector<CViewBase*> snapshot = m_views;
    for (CViewBase* view : snapshot) {
        if (view == sender) {
            continue;
        }
        if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
            continue;
        }
        view->OnUpdate(sender, hint, arg);
    }
}
