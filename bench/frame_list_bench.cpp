// What a person waits for when a folder is typed into the address bar: the real main window
// lists a folder of 1,000 files (progress in the status bar) and one of 1,001 files (progress
// in the dialog), from the Enter key until the list is on screen, beside vTif10GetSum over the
// same 1,000 files. The files are the library benchmarks' eight-page fax files. All three are
// timed in every iteration, so the ratios compare runs under the same machine load:
// x_1001 = 1,000 files' time over 1,001 files' time (the status bar's progress should cost
// about what the dialog's does), x_getsum = 1,000 files' time over vTif10GetSum's.
//
// It opens windows: run it under a virtual screen, outside the tests, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/rel/bench/frame_list_bench
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/scan_folder.h"
#include "core/util/dispatch_hook.h"
#include "shell/app/pending_events.h"
#include "shell/frame/main_frame.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/views/main_view.h"
#include "veltif10.h"

namespace {

using namespace bench_scan;

constexpr int kStatusBarFiles = 1000;  // the most files whose progress stays in the status bar
constexpr int kDialogFiles = 1001;

// Handles what is pending (painting the list included) until nothing is.
void Drain(wxEventLoopBase& loop) {
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 10000 && loop.Pending(); ++i) loop.Dispatch();
        wxTheApp->ProcessPendingEvents();
        loop.ProcessIdle();
    }
}

struct Session {
    // The folders lie in the home folder, which the folder tree shows as its desktop: the
    // tree's walk to them does not depend on what else a shared /tmp holds.
    TempDir home{"folvio-bench-home-"};
    ScopedEnv tmp{"TMPDIR", home.path().c_str()};
    ScanFolder small{kStatusBarFiles};
    ScanFolder large{kDialogFiles};
    std::unique_ptr<wxEventLoop> loop;
    CMainFrame* frame = nullptr;
    bool ok = false;

    Session() {
        // Settings, the address history and the forms (none: the built-in ones) stay in here.
        setenv("FOLVIO_HOME", small.dir.path().c_str(), 1);
        setenv("HOME", home.path().c_str(), 1);
        wxApp::SetInstance(new wxApp());
        static int argc = 1;
        static char name[] = "frame_list_bench";
        static char* argv[] = {name, nullptr};
        if (!wxInitialize(argc, argv)) return;
        // The listing runs inside the event loop in the program: so it does here.
        loop = std::make_unique<wxEventLoop>();
        wxEventLoopBase::SetActive(loop.get());
        InstallPendingEventHook();
        frame = new CMainFrame(false);
        frame->InitialUpdate();
        frame->SetSize(0, 0, 1000, 800);
        frame->Show();
        Drain(*loop);
        ok = true;
    }
    ~Session() {
        if (frame != nullptr) {
            frame->Destroy();
            Drain(*loop);
        }
        SetDispatchPendingHook({});
        wxEventLoopBase::SetActive(nullptr);
        loop.reset();
        if (ok) wxUninitialize();
    }

    // Types the folder into the address bar and presses Enter; the seconds until the list is
    // filled and painted, or -1 when it did not list every file.
    double List(const ScanFolder& folder, int files) {
        const auto t0 = std::chrono::steady_clock::now();
        frame->AddressCombo()->SetValue(wxString::FromUTF8(folder.scans.c_str()));
        frame->OnAddressEnter();
        Drain(*loop);
        const double s = SecondsSince(t0);
        const CFileListCtrl* list = frame->MainView()->FileList();
        return list != nullptr && list->GetItemCount() == files + 1 ? s : -1;  // the totals row
    }
};

Session& TheSession() {
    static Session session;
    return session;
}

double GetSum(const ScanFolder& folder) {
    const std::string out = folder.dir.File("sum.csv");
    const auto t0 = std::chrono::steady_clock::now();
    if (vTif10GetSum(folder.scans.c_str(), out.c_str(), nullptr, 0) != 0) return -1;
    return SecondsSince(t0);
}

void BM_ListThroughFrame(benchmark::State& state) {
    Session& session = TheSession();
    if (!session.ok) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    vTif10Init();
    double small = 0, large = 0, sum = 0;
    for (auto _ : state) {
        const double s = session.List(session.small, kStatusBarFiles);
        const double l = session.List(session.large, kDialogFiles);
        const double g = GetSum(session.small);
        if (s < 0 || l < 0 || g < 0) {
            state.SkipWithError("a folder was not listed whole");
            return;
        }
        small += s;
        large += l;
        sum += g;
        state.SetIterationTime(s);
    }
    const double n = double(state.iterations());
    state.counters["ms_1000"] = small * 1000 / n;
    state.counters["ms_1001"] = large * 1000 / n;
    state.counters["ms_getsum"] = sum * 1000 / n;
    state.counters["x_1001"] = large > 0 ? small / large : 0;
    state.counters["x_getsum"] = sum > 0 ? small / sum : 0;
}
BENCHMARK(BM_ListThroughFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
