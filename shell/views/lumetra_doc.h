#pragma once
// The document of the main window. It holds no data: it only carries numbered hints (the
// HINT_ values of display/window_messages.h) from the frame and the left view to every
// registered view, so that the frame never calls a view directly.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The hint's object argument: a pointer (a FolderRecord, a path text, a record array) or a
// small number (a display mode).
struct HintArg {
    const void* ptr = nullptr;
    std::intptr_t value = 0;

    static HintArg Pointer(const void* p) { return HintArg{p, 0}; }
    static HintArg Number(std::intptr_t v) { return HintArg{nullptr, v}; }
};

class CLumetraDoc;

class CViewBase {
public:
    CViewBase() = default;
    CViewBase(const CViewBase&) = delete;
    CViewBase& operator=(const CViewBase&) = delete;
    // Leaves its document, if that still exists (a window's children may outlive it).
    virtual ~CViewBase();
    // Acts on the hints the view knows and ignores every other value.
    virtual void OnUpdate(CViewBase* sender, int hint, const HintArg& arg) = 0;
    CLumetraDoc* Document() const { return m_document; }

private:
    friend class CLumetraDoc;
    CLumetraDoc* m_document = nullptr;
};

class CLumetraDoc {
public:
    CLumetraDoc() = default;
    CLumetraDoc(const CLumetraDoc&) = delete;
    CLumetraDoc& operator=(const CLumetraDoc&) = delete;
    // The views stay, but no longer point here.
    virtual ~CLumetraDoc();

    // The document's name: a new document's, or the file name of the file last opened. No
    // window shows it.
    const std::string& Title() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }

    void AddView(CViewBase* view);
    void RemoveView(CViewBase* view);
    const std::vector<CViewBase*>& Views() const { return m_views; }

    // Every registered view except the sender receives the hint, in registration order. A view
    // removed while the hint travels is skipped; one added meanwhile waits for the next hint.
    void UpdateAllViews(CViewBase* sender, int hint, const HintArg& arg = HintArg());

private:
    std::vector<CViewBase*> m_views;
    std::string m_title = "Folvio";
};
