// Pages a print job could not read, and what the person is told of them. A job checks its
// pages before it starts (before the print dialog or the preview): a page its file no longer
// has (the file replaced or cut short since it was listed) gets no sheet, and the box names
// the file and the page. A page that cannot be read once its sheet is drawn (the file changed
// after the check, or data that cannot be decoded) cannot be taken out of a job whose sheets
// are counted: its sheet, or its thumbnail's cell, says so in print and the person is told
// when the job has ended. No window code here.
#pragma once

#include <string>
#include <vector>

#include "display/print/print_page.h"

// One line for each page: the file as the lists show it, the page as they number it.
inline constexpr const char* kPrnMsgPageUnread = "%s の %s ページを読み込めません。";
// After kPrnUnreadLines of them, the number of the others.
inline constexpr const char* kPrnMsgMoreUnread = "ほかに %s ページを読み込めません。";
// Then what the job does: the other pages print, ...
inline constexpr const char* kPrnMsgUnreadLeftOut = "読み込めないページは印刷しません。";
// ... nothing prints, ...
inline constexpr const char* kPrnMsgNothingReadable = "印刷できるページがありません。";
// ... or, told after the job, what it printed in their place.
inline constexpr const char* kPrnMsgUnreadWhilePrinting =
    "印刷中に読み込めなくなったため、その箇所には画像の代わりにこの旨を印刷しました。";
// Printed in a thumbnail's cell in place of a page that could not be read.
inline constexpr const char* kPrnCellUnread = "読み込めません";

// A box names at most this many pages one by one; a job of thousands of pages from a
// replaced file must not make a box taller than the screen.
inline constexpr size_t kPrnUnreadLines = 10;

struct PrnUnreadPage {
    std::string path;    // the file as the record names it
    int pageNumber = 0;  // the record's pageNumber (from 0)
    int code = 0;        // what checking or loading it gave
};

// The page of a record, for a list of unread pages.
PrnUnreadPage PrnUnreadOf(const PageRecord& page, int code);

// Checks every page (CPageCheck: each file read once); the readable ones stay, in their
// order, each described as its file holds it now (a file replaced since it was listed may
// hold a page of another shape there: the job lays out that one), and the others come back
// in theirs.
std::vector<PrnUnreadPage> PrnDropUnreadable(std::vector<CPrintPage>& pages);

enum class PrnUnreadWhen {
    LeftOut,        // checked before the job; other pages print
    NothingLeft,    // checked before the job; no page is left, nothing prints
    WhilePrinting,  // failed while the job drew it; its place says so
};
// The box's text: a line for each page (kPrnMsgPageUnread, at most kPrnUnreadLines of them,
// then kPrnMsgMoreUnread), and the line of `when`. Empty for no pages.
std::string PrnUnreadMessage(const std::vector<PrnUnreadPage>& unread, PrnUnreadWhen when);
// The text printed on a sheet whose page could not be read: its line alone.
std::string PrnUnreadNotice(const PrnUnreadPage& page);
