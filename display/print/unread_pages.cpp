#include "display/print/unread_pages.h"

#include "core/imaging/page_check.h"
#include "platform/prompt.h"

PrnUnreadPage PrnUnreadOf(const PageRecord& page, int code) {
    PrnUnreadPage out;
    out.path = page.path != nullptr ? page.path : "";
    out.pageNumber = page.pageNumber;
    out.code = code;
    return out;
}

std::vector<PrnUnreadPage> PrnDropUnreadable(std::vector<CPrintPage>& pages) {
    std::vector<PrnUnreadPage> unread;
    std::vector<CPrintPage> kept;
    kept.reserve(pages.size());
    CPageCheck check;
    for (const CPrintPage& page : pages) {
        PageRecord now;
        const int rc = check.Describe(page.Record(), &now);
        if (rc == 0) {
            kept.push_back(page);
            kept.back().Redescribe(now);
        } else {
            unread.push_back(PrnUnreadOf(page.Record(), rc));
        }
    }
    pages = std::move(kept);
    return unread;
}

std::string PrnUnreadNotice(const PrnUnreadPage& page) {
    // The lists number pages from 1.
    const std::string number = std::to_string(static_cast<long long>(page.pageNumber) + 1);
    return PromptFormat(kPrnMsgPageUnread, {page.path, number});
}

std::string PrnUnreadMessage(const std::vector<PrnUnreadPage>& unread, PrnUnreadWhen when) {
    if (unread.empty()) return {};
    std::string text;
    for (size_t i = 0; i < unread.size() && i < kPrnUnreadLines; ++i)
        text += PrnUnreadNotice(unread[i]) + "\n";
    if (unread.size() > kPrnUnreadLines)
        text += PromptFormat(kPrnMsgMoreUnread, {std::to_string(unread.size() - kPrnUnreadLines)}) + "\n";
    switch (when) {
        case PrnUnreadWhen::LeftOut:
            return text + kPrnMsgUnreadLeftOut;
        case PrnUnreadWhen::NothingLeft:
            return text + kPrnMsgNothingReadable;
        case PrnUnreadWhen::WhilePrinting:
            return text + kPrnMsgUnreadWhilePrinting;
    }
    return text;
}
