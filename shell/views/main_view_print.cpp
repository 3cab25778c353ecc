#include "shell/lists/file_list_ctrl.h"
#include "shell/views/main_view.h"

void CLumetraView::ConnectPrinting() {
    PrintSources sources;
    sources.selectedFilePages = [this](PtrArray** out, CFormTable* forms) {
        return m_fileList->Model().GetSelectedPages(m_fileList->SelectedRows(), out, forms);
    };
    m_print.SetSources(std::move(sources));
    m_print.SetG34BlackIs0(m_settings.nG34BlackIs0);
}
