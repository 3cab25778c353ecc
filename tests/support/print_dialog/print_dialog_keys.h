// Confirms the system's print dialog as a person does, for the tests and the benchmark that
// print through it: once the dialog shows, ready to print (a printer chosen and its Print
// button live), its window is given the keyboard and Return is pressed, or its Print button
// is clicked, through the X server (xdotool), which is what a person's key or mouse does. It
// works inside whatever loop runs the dialog (GTK runs its own), so the print call under test
// is made as the program makes it.
#pragma once

#include <chrono>
#include <functional>
#include <string>

class CPrintDialogKeys {
public:
    enum class Confirm {
        Return,  // GTK holds its default button pressed a quarter of a second on a key
        Click,   // the Print button under the mouse
    };

    // Starts watching for the dialog; gives up after timeoutMs without one ready.
    explicit CPrintDialogKeys(Confirm how = Confirm::Return, int timeoutMs = 60000);
    ~CPrintDialogKeys();
    CPrintDialogKeys(const CPrintDialogKeys&) = delete;
    CPrintDialogKeys& operator=(const CPrintDialogKeys&) = delete;

    // Runs once while the dialog shows, ready, just before it is first confirmed: what happens
    // outside the program while a person looks at the dialog (a file replaced meanwhile).
    void BeforeConfirm(std::function<void()> act) { m_beforeConfirm = std::move(act); }

    // How often the dialog was confirmed when ready (again when once did not close it).
    int Presses() const { return m_presses; }
    // The dialog was confirmed and has closed since.
    bool Confirmed() const;
    // The printer the dialog had chosen when it was confirmed.
    const std::string& Printer() const { return m_printer; }
    // When the first key or click had reached the X server (what follows is what the person
    // waits for; the program could not take it earlier, its loop waiting for xdotool).
    std::chrono::steady_clock::time_point PressedAt() const { return m_pressedAt; }
    // What went wrong: GTK not in the process, xdotool failing, no dialog in time.
    const std::string& Problem() const { return m_problem; }

private:
    static int Poll(void* self);
    bool Step();
    bool Press(void* dialog, const std::string& xid);
    void GiveUp(void* dialog);

    Confirm m_how;
    std::function<void()> m_beforeConfirm;
    unsigned m_source = 0;
    std::chrono::steady_clock::time_point m_end;
    std::chrono::steady_clock::time_point m_pressedAt{};
    int m_presses = 0;
    bool m_closed = false;
    std::string m_printer;
    std::string m_problem;
};
