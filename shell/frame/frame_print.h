#pragma once
// The frame's print commands: the shown page, the selected files or pages (through the
// views' print hints), the layout dialog, and the thumbnail prints with their progress
// dialog and cancel; with their enable rules.

#include <functional>
#include <string>
#include <vector>

#include "display/print/page_printout.h"
#include "shell/frame/print_command_rules.h"
#include "shell/views/frame_print_sources.h"

class CMainFrame;
class CThumbnailWnd;
class wxCommandEvent;
class wxMenu;
class wxUpdateUIEvent;

class CFramePrint {
public:
    explicit CFramePrint(CMainFrame& frame);

    // The print items of the file menu.
    static void AppendMenuItems(wxMenu* file);
    void SetSources(FramePrintSources sources) { m_sources = std::move(sources); }

    PrintCommandState State() const;
    // "印刷ﾚｲｱｳﾄ": the layout dialog; on OK the chosen name is stored. 0, or 2 cancelled.
    int OnPrintLayout();
    // "ﾌｧｲﾙ縮小印刷" (0) and "ﾍﾟｰｼﾞ縮小印刷" (1). Items whose pages cannot be read are left
    // out and named. 0 printed (also when stopped); 2 the dialog was cancelled; -1 nothing to
    // print (none that can be read: told) or no room for a row; -9 no printer; -2 another kind.
    int OnPrintThumbnails(int kind);
    // True while a thumbnail print runs.
    bool Printing() const { return m_printing; }

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdate(wxUpdateUIEvent& event);
    // The items and caption mode of a thumbnail print, and its document text.
    std::vector<CPrintPage> ThumbItems(int kind, int* captionMode, std::string* document) const;

    CMainFrame& m_frame;
    FramePrintSources m_sources;
    bool m_printing = false;
};
