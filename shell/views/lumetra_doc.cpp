/*
 * Keeps the pointers between a document and its views matched in both directions, so that
 * whichever is destroyed first clears the other's link. Hints are then passed directly to the
 * views that are still registered.
 */
#include "shell/views/lumetra_doc.h"

#include <algorithm>

CViewBase::~CViewBase() {
    if (m_document != nullptr) {
        m_document->RemoveView(this);
    }
}

CLumetraDoc::~CLumetraDoc() {
    for (CViewBase* view : m_views) {
        view->m_document = nullptr;
    }
}

void CLumetraDoc::AddView(CViewBase* view) {
    if (view == nullptr || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) {
        return;
    }
    // A view belongs to one document at a time. Without leaving the old one first, that document
    // would keep a pointer its view's destructor no longer removes.
    if (view->m_document != nullptr && view->m_document != this) {
        view->m_document->RemoveView(view);
    }
    view->m_document = this;
    m_views.push_back(view);
}

void CLumetraDoc::RemoveView(CViewBase* view) {
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) {
        return;
    }
    (*it)->m_document = nullptr;
    m_views.erase(it);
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
