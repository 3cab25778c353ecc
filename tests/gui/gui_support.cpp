#include "tests/gui/gui_support.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <memory>
#include <thread>

namespace guitest {

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assert in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

}  // namespace

void InstallFailingAssertHandler() {
    wxSetAssertHandler(&FailOnAssert);
}

void EnsureWxApp() {
    if (wxTheApp == nullptr) {
        wxApp::SetInstance(new wxApp());
        static int argc = 1;
        static char name[] = "gui_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxInitialize(argc, argv)) << "no display: run under xvfb-run";
    }
    InstallFailingAssertHandler();
}

void Pump() {
    // Outside a running loop wx has no active loop: give the pending events one.
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoop> own;
    if (active == nullptr) {
        own = std::make_unique<wxEventLoop>();
        wxEventLoopBase::SetActive(own.get());
        active = own.get();
    }
    for (int i = 0; i < 1000 && active->Pending(); ++i) {
        active->Dispatch();
    }
    if (wxTheApp != nullptr) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    for (int i = 0; i < 1000 && active->Pending(); ++i) {
        active->Dispatch();
    }
    active->ProcessIdle();
    if (own) {
        wxEventLoopBase::SetActive(nullptr);
    }
}

bool PumpUntil(const std::function<bool()>& pred, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return pred();
        }
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace guitest
