#pragma once
// The dialogs and pop-up menus GTK runs in a loop of its own (the print dialog inside the
// print operation, file and colour choosers, a chooser's question before it overwrites, a
// pop-up menu): wx knows no modal dialog of ours for them, yet the handler that opened one
// waits on the stack, the window with it, until its loop returns.

// Ends each one on the screen as its Cancel or Escape would: its loop returns once the
// program is back in it. The number ended.
int EndGtkDialogs();

// A GTK dialog or pop-up menu is on the screen: its loop may still be running.
bool GtkDialogShown();
