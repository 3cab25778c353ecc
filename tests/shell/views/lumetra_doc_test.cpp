/*
 * Checks how CLumetraDoc hands a hint round its views. UpdateAllViews calls OnUpdate on the
 * registered views in the order they were added, passing over the sender. The recording views of a
 * test write to one shared log, so the order of its entries is the order of delivery.
 */
#include "shell/views/lumetra_doc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Received {
    std::string view;
    int hint;
    const void* ptr;
    std::intptr_t value;
};

class RecordingView : public CViewBase {
public:
    RecordingView(std::string name, std::vector<Received>& log) : m_name(std::move(name)), m_log(log) {}
    void OnUpdate(CViewBase*, int hint, const HintArg& arg) override {
        m_log.push_back({m_name, hint, arg.ptr, arg.value});
        // The callback runs after the entry is logged, so whatever it does to the document follows
        // this view's own entry.
        if (onHint) {
            onHint(hint);
        }
    }
    std::function<void(int)> onHint;

private:
    std::string m_name;
    std::vector<Received>& m_log;
};

TEST(LumetraDocTest, HintsReachEveryViewButTheSender) {
    std::vector<Received> log;
    CLumetraDoc doc;
    RecordingView left("left", log);
    RecordingView main("main", log);
    doc.AddView(&left);
    doc.AddView(&main);
    doc.AddView(&left);  // registered once only

    const char* path = "/scans";
    doc.UpdateAllViews(nullptr, 230, HintArg::Pointer(path));
    doc.UpdateAllViews(&left, -128, HintArg::Pointer(&log));
    doc.UpdateAllViews(nullptr, 210, HintArg::Number(8));

    // The three hints give 2, 1 and 2 entries; had the left view been registered twice there would
    // be 7.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].view, "left");
    EXPECT_EQ(log[0].ptr, path);
    EXPECT_EQ(log[1].view, "main");
    EXPECT_EQ(log[2].view, "main");  // the left view sent -128: only the main view hears it
    EXPECT_EQ(log[2].hint, -128);
    EXPECT_EQ(log[3].view, "left");
    EXPECT_EQ(log[3].value, 8);
    EXPECT_EQ(log[4].view, "main");
}

TEST(LumetraDocTest, AViewRemovedDuringAHintIsSkipped) {
    std::vector<Received> log;
    CLumetraDoc doc;
    RecordingView first("first", log);
    RecordingView second("second", log);
    RecordingView added("added", log);
    doc.AddView(&first);
    doc.AddView(&second);
    // Both changes happen while the document is still going round its views. The single entry
    // below shows that the removed view is not called and that the added one waits for the next
    // hint.
    first.onHint = [&](int) {
        doc.RemoveView(&second);
        doc.AddView(&added);
    };
    doc.UpdateAllViews(nullptr, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].view, "first");
    // Cleared so that the next hint leaves the list of views alone.
    first.onHint = nullptr;
    doc.UpdateAllViews(nullptr, 5);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].view, "added");
}

}  // namespace
