#pragma once
// Support for tests that open windows: one wx application for the whole test program, an
// assert handler that fails the running test (a wx assert dialog would hang the virtual
// screen), and event pumping that yields after each step instead of sleeping.

#include <functional>

namespace guitest {

// Starts wx once for the test program and installs the failing assert handler. Call from
// SetUpTestSuite or SetUp; safe to call again.
void EnsureWxApp();
// Makes every wx assert a test failure (with file, line and condition).
void InstallFailingAssertHandler();
// Handles every pending event (and idle processing) once.
void Pump();
// Pumps until pred() is true or timeoutMs passed; returns pred().
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 20000);

}  // namespace guitest
