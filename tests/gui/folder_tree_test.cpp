/*
 * Checks the folder tree against real folders in a temporary home: which items show, when a folder
 * is read, what the parent window is told and where a drop lands. A test makes folders on disk,
 * fills the tree with Refill, acts on it and compares labels, paths and return codes. Selections
 * and refreshes reach the parent panel, which keeps code and path in order; a test that counts
 * reports clears them first. Changing the disk after Refill is how a test tells a fresh read from
 * remembered items. Drops take two steps, Track to settle folder and effect, then Drop to act on
 * them.
 */
#include "shell/tree/folder_tree_ctrl.h"

#include "shell/files/drop_rules.h"
#include "shell/files/file_operations.h"
#include "shell/tree/folder_drop_target.h"

#include "display/window_messages.h"
#include "shell/child_event.h"
#include "shell/tree/folder_record.h"
#include "tests/gui/gui_support.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>

#include <unistd.h>

namespace {

// The tree's parent: records what the tree reports.
class ReportPanel : public wxPanel, public IChildEventSink {
public:
    explicit ReportPanel(wxWindow* parent) : wxPanel(parent) {}
    // The pointer arrives as an integer and may be null, which is stored as an empty path. The
    // path is copied into the report, so a test can read it after the record is gone.
    int OnChildEvent(int code, std::intptr_t lParam) override {
        const auto* record = reinterpret_cast<const FolderRecord*>(lParam);
        reports.push_back({code, record != nullptr ? record->path : std::string()});
        return 0;
    }
    std::vector<std::pair<int, std::string>> reports;
};

// The tree sits in a real, shown window, because the drop tests need laid-out items with
// positions.
class FolderTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }

    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        // Expected paths are built from root and compared as plain strings, so links in the
        // temporary folder's own path are resolved first.
        root = CanonicalPath(home.path());
        // The mounts file is empty and lies beside the home folder, not in it, so the home holds
        // just what a test puts there. TearDown therefore removes it separately.
        mounts = home.Write("../" + std::filesystem::path(home.path()).filename().string() + "-mounts", "");
        frame = new wxFrame(nullptr, wxID_ANY, "tree");
        panel = new ReportPanel(frame);
        // The panel must be the tree's parent, since that is where the tree's reports are
        // expected.
        tree = new CFolderTreeCtrl(panel);
        tree->SetSize(0, 0, 300, 400);
        tree->SetHome(root);
        tree->SetMountsFile(mounts);
        frame->Show();
    }

    void TearDown() override {
        // Destroying the frame takes the panel and the tree with it, so neither is deleted here. A
        // top-level window is deleted later, from the event loop, hence the pump that follows.
        frame->Destroy();
        guitest::Pump();
        std::remove(mounts.c_str());
    }

    // Walks down from the root item one path step at a time. The first step without a matching
    // child ends the walk with an invalid id, so callers can test IsOk; a path with no steps gives
    // the root item itself.
    wxTreeItemId Item(const std::string& path) {
        const wxTreeItemId top = tree->GetRootItem();
        wxTreeItemId item = top;
        for (const std::string& step : CShellNamespace::PathChain(root, path)) {
            item = tree->FindChild(item, step);
            if (!item.IsOk()) {
                break;
            }
        }
        return item;
    }

    // Direct children only, in the order the tree shows them, so a comparison also checks the
    // sorting. The cookie carries the position between the two calls.
    std::vector<std::string> ChildNames(const wxTreeItemId& item) {
        std::vector<std::string> out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
             c = tree->GetNextChild(item, cookie)) {
            out.push_back(tree->GetItemText(c).utf8_string());
        }
        return out;
    }

    TempDir home{"folvio-tree-"};
    std::string root;
    std::string mounts;
    wxFrame* frame = nullptr;
    ReportPanel* panel = nullptr;
    CFolderTreeCtrl* tree = nullptr;
    CScopedPromptRecorder prompts;
};

TEST_F(FolderTreeTest, ButtonsOnlyWhereSubfoldersAreAndEachFolderReadOnce) {
    home.MakeFolder("a/x");
    home.MakeFolder("b");
    home.MakeFolder(".h/y");
    home.Write("c.tif", "x");
    ASSERT_EQ(tree->Refill(0, 2), 0);
    EXPECT_TRUE(panel->reports.empty()) << "no folder is selected at start";
    // The "/" entry comes first, then the home's subfolders. The hidden ".h" is listed, the file
    // c.tif is not.
    EXPECT_EQ(ChildNames(tree->GetRootItem()), (std::vector<std::string>{"/", ".h", "a", "b"}));
    EXPECT_TRUE(tree->ItemHasChildren(Item(root + "/a")));
    EXPECT_TRUE(tree->ItemHasChildren(Item(root + "/.h")));
    EXPECT_FALSE(tree->ItemHasChildren(Item(root + "/b")));

    const wxTreeItemId a = Item(root + "/a");
    tree->Expand(a);
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"x"}));
    // Made after "a" was read: if the second expansion read the disk again, "later" would show up
    // beside "x".
    home.MakeFolder("a/later");
    tree->Collapse(a);
    tree->Expand(a);
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"x"}))
        << "a folder is read once, on its first expansion";
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FolderTreeTest, RefreshThatChangesNothingKeepsTheButtonAndTheItems) {
    // The extra level "deep" lets "x" be expanded, so that its expanded state can be seen to
    // survive the refresh.
    home.MakeFolder("a/x/deep");
    tree->Refill(0, 2);
    const wxTreeItemId a = Item(root + "/a");
    tree->Expand(a);
    const wxTreeItemId x = Item(root + "/a/x");
    tree->Expand(x);
    tree->SelectItem(a);
    panel->reports.clear();

    EXPECT_EQ(tree->RefreshSelected(kHintTreeRefreshed), 0);
    EXPECT_TRUE(tree->ItemHasChildren(a)) << "the folder still has a subfolder";
    // Equal ids mean the item was kept; deleting it and adding a new one with the same label would
    // fail here.
    EXPECT_EQ(Item(root + "/a/x"), x) << "an unchanged child keeps its item";
    EXPECT_TRUE(tree->IsExpanded(x)) << "and its own expanded state";
    ASSERT_EQ(panel->reports.size(), 1u);
    EXPECT_EQ(panel->reports[0], std::make_pair(410, root + "/a"));

    // A renamed subfolder: the old item goes, the new one comes.
    std::filesystem::rename(root + "/a/x", root + "/a/z");
    // "a" is still the selected item, so each of these refreshes compares its children with the
    // disk again.
    tree->RefreshSelected(kHintTreeRefreshed);
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"z"}));
    EXPECT_TRUE(tree->ItemHasChildren(Item(root + "/a/z")));

    // Every subfolder gone: no button.
    std::filesystem::remove_all(root + "/a/z");
    tree->RefreshSelected(kHintTreeRefreshed);
    EXPECT_TRUE(ChildNames(a).empty());
    EXPECT_FALSE(tree->ItemHasChildren(a));

    // Code 409 reports without reading the children again.
    home.MakeFolder("a/new");
    panel->reports.clear();
    tree->RefreshSelected(HINT_TREE_RELOADED);
    // "new" is on disk but not in the tree, which shows that this code left the children alone.
    EXPECT_TRUE(ChildNames(a).empty());
    ASSERT_EQ(panel->reports.size(), 1u);
    EXPECT_EQ(panel->reports[0].first, 409);
}

TEST_F(FolderTreeTest, RefreshGivesANeverExpandedFolderItsButton) {
    home.MakeFolder("b");
    tree->Refill(0, 2);
    const wxTreeItemId b = Item(root + "/b");
    EXPECT_FALSE(tree->ItemHasChildren(b));
    // RefreshSelected works on the selection, so "b" is selected before its subfolder appears.
    tree->SelectItem(b);
    home.MakeFolder("b/c");
    tree->RefreshSelected(kHintTreeRefreshed);
    EXPECT_TRUE(tree->ItemHasChildren(b));
    tree->Expand(b);
    EXPECT_EQ(ChildNames(b), (std::vector<std::string>{"c"}));
}

TEST_F(FolderTreeTest, SelectPathReportsTheFolderAndFindsLateFolders) {
    home.MakeFolder("a/x");
    tree->Refill(0, 2);
    tree->Expand(Item(root + "/a"));
    home.MakeFolder("a/late/deeper");  // created after "a" was read
    panel->reports.clear();
    // The trailing slash is not part of the reported path. One report is expected for the whole
    // walk, none for the folders passed on the way.
    EXPECT_EQ(tree->SelectPath(root + "/a/late/deeper/"), 0);
    ASSERT_EQ(panel->reports.size(), 1u);
    EXPECT_EQ(panel->reports[0], std::make_pair(0, root + "/a/late/deeper"));

    // A missing path leaves the selection where it was.
    panel->reports.clear();
    EXPECT_EQ(tree->SelectPath(root + "/nowhere"), -1);
    EXPECT_TRUE(panel->reports.empty());
    std::string selected;
    tree->GetItemPath(tree->GetSelection(), selected);
    EXPECT_EQ(selected, root + "/a/late/deeper");

    // Outside the home folder the search goes through "/".
    const std::string usr = CanonicalPath("/usr");
    EXPECT_EQ(tree->SelectPath("/usr"), 0);
    // The item's path is compared with the resolved form of "/usr", not with the text that was
    // passed in.
    tree->GetItemPath(tree->GetSelection(), selected);
    EXPECT_EQ(selected, usr);
}

TEST_F(FolderTreeTest, ExpandingAFolderWhoseSubfoldersWereDeletedSaysSo) {
    home.MakeFolder("a/x");
    tree->Refill(0, 2);
    const wxTreeItemId a = Item(root + "/a");
    ASSERT_TRUE(tree->ItemHasChildren(a));
    // The button was set by Refill while "x" still existed. The first expansion then finds
    // nothing, so it tells the user and takes the button away.
    std::filesystem::remove_all(root + "/a/x");
    tree->Expand(a);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text,
              "このﾌｫﾙﾀﾞはｻﾌﾞﾌｫﾙﾀﾞが全部削除されています。[最新の状態に更新] してください。");
    EXPECT_TRUE(ChildNames(a).empty());
    EXPECT_FALSE(tree->ItemHasChildren(a));
}

TEST_F(FolderTreeTest, LinkedFoldersShowExpandAndReportTheirOwnPath) {
    // The link's target lies outside the home folder, so it cannot show up there as a folder of
    // its own.
    const std::string elsewhere =
        home.MakeFolder("../" + std::filesystem::path(root).filename().string() + "-data");
    std::filesystem::create_directories(elsewhere + "/2024");
    ASSERT_EQ(::symlink(elsewhere.c_str(), (root + "/scans").c_str()), 0);
    home.MakeFolder("a");
    ASSERT_EQ(::symlink(root.c_str(), (root + "/a/up").c_str()), 0);  // a loop back to home
    ASSERT_EQ(::symlink((root + "/gone").c_str(), (root + "/dangling").c_str()), 0);
    tree->Refill(0, 2);
    EXPECT_EQ(ChildNames(tree->GetRootItem()), (std::vector<std::string>{"/", "a", "scans"}))
        << "a linked folder shows, a dangling link does not";

    const wxTreeItemId scans = Item(root + "/scans");
    ASSERT_TRUE(scans.IsOk());
    EXPECT_TRUE(tree->ItemHasChildren(scans));
    tree->Expand(scans);
    EXPECT_EQ(ChildNames(scans), (std::vector<std::string>{"2024"}));
    panel->reports.clear();
    tree->SelectItem(Item(root + "/scans/2024"));
    ASSERT_EQ(panel->reports.size(), 1u);
    EXPECT_EQ(panel->reports[0], std::make_pair(0, root + "/scans/2024")) << "the path through the link";

    // The loop is read one level per expansion: each level shows the home folder's subfolders
    // again, and nothing is read before it is asked for.
    std::string path = root + "/a";
    // The paths looked up are a/up, then a/up/a/up, then a/up/a/up/a/up. The test expands just the
    // "up" items, so the lookup has to get through each "a" without an expansion.
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        const wxTreeItemId item = Item(path + "/up");
        ASSERT_TRUE(item.IsOk());
        EXPECT_TRUE(tree->ItemHasChildren(item));
        EXPECT_EQ(tree->GetChildrenCount(item, false), 0u) << "not read before it is expanded";
        tree->Expand(item);
        EXPECT_EQ(ChildNames(item), (std::vector<std::string>{"a", "scans"}));
        path += "/up/a";
    }
    // Removing the link leaves its target, which is outside the home folder and is deleted by the
    // next line.
    std::remove((root + "/scans").c_str());
    std::filesystem::remove_all(elsewhere);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FolderTreeTest, AShiftJisFolderNameShowsDecodedAndKeepsItsBytes) {
    const std::string raw = "report_\x93\xFA";  // "report_日" in Shift-JIS
    home.MakeFolder(raw);
    tree->Refill(0, 2);
    EXPECT_EQ(ChildNames(tree->GetRootItem()), (std::vector<std::string>{"/", "report_\xE6\x97\xA5"}));
    std::string path;
    // The label is decoded for display, but the path must keep the raw bytes 93 FA, or it would no
    // longer name the folder on disk.
    ASSERT_EQ(tree->GetItemPath(Item(root + "/" + raw), path), 0);
    EXPECT_EQ(path, root + "/" + raw);
}

TEST_F(FolderTreeTest, RefreshOfADeletedFolderStillReports) {
    home.MakeFolder("gone");
    tree->Refill(0, 2);
    tree->SelectItem(Item(root + "/gone"));
    std::filesystem::remove_all(root + "/gone");
    panel->reports.clear();
    // The error comes back as the return value, yet the parent is still told which folder was
    // refreshed. With nothing selected the result is 1 instead.
    EXPECT_EQ(tree->RefreshSelected(kHintTreeRefreshed), -33);
    ASSERT_EQ(panel->reports.size(), 1u);
    EXPECT_EQ(panel->reports[0].second, root + "/gone");
    tree->Refill(0, 2);
    EXPECT_FALSE(tree->GetSelection().IsOk()) << "no folder is selected after a fill";
    EXPECT_EQ(tree->RefreshSelected(kHintTreeRefreshed), 1) << "nothing selected";
    panel->reports.clear();
    tree->SelectItem(tree->GetRootItem());
    ASSERT_EQ(panel->reports.size(), 1u) << "choosing the home folder reports it";
    EXPECT_EQ(panel->reports[0], std::make_pair(0, root));
}

// The middle of an item's label, where a drop lands on it.
wxPoint LabelCentre(CFolderTreeCtrl* tree, const wxTreeItemId& item) {
    wxRect rect;
    // The last argument asks for the label's rectangle, not the whole row. With x 40 and width 60
    // the point is at 70. An item that is not visible has no rectangle, so callers expand the root
    // and pump first.
    EXPECT_TRUE(tree->GetBoundingRect(item, rect, true));
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

TEST_F(FolderTreeTest, DroppedFilesGoIntoTheFolderUnderThePointer) {
    TempProgramFolder program;
    home.MakeFolder("in");
    home.MakeFolder("out");
    TempDir source{"folvio-drop-"};
    const std::string plan = source.Write("plan.tif", "pages");
    tree->Refill(0, 2);
    tree->Expand(tree->GetRootItem());
    guitest::Pump();
    CFolderDropTarget* target = tree->DropTarget();
    ASSERT_NE(target, nullptr);

    const wxPoint in = LabelCentre(tree, Item(root + "/in"));
    // The two flags choose the effect: the first alone copies, both together link, neither moves.
    EXPECT_EQ(target->Track(in.x, in.y, true, false), wxDragCopy);
    // Released between items: the last folder under the pointer stays the target.
    EXPECT_EQ(target->Track(in.x, 390, true, false), wxDragCopy);
    // Drop is given no position or effect; it uses what the last Track settled.
    EXPECT_EQ(target->Drop({plan}), wxDragCopy);
    EXPECT_EQ(ReadFileBytes(root + "/in/plan.tif"), "pages");
    EXPECT_EQ(ReadFileBytes(plan), "pages");

    const wxPoint out = LabelCentre(tree, Item(root + "/out"));
    EXPECT_EQ(target->Track(out.x, out.y, true, true), wxDragLink);
    EXPECT_EQ(target->Drop({plan}), wxDragLink);
    EXPECT_TRUE(std::filesystem::is_symlink(root + "/out/plan.lnk"));

    // The move comes last because it removes plan.tif from the source folder, which the copy and
    // the link still needed.
    EXPECT_EQ(target->Track(out.x, out.y, false, false), wxDragMove);
    EXPECT_EQ(target->Drop({plan}), wxDragMove);
    EXPECT_EQ(ReadFileBytes(root + "/out/plan.tif"), "pages");
    EXPECT_FALSE(std::filesystem::exists(plan));
    EXPECT_TRUE(prompts.Calls().empty());

    // Without a folder under the pointer since the drag entered, nothing happens.
    target->OnEnter(in.x, 390, wxDragMove);
    EXPECT_EQ(target->Drop({root + "/out/plan.tif"}), wxDragNone);
    EXPECT_TRUE(std::filesystem::exists(root + "/out/plan.tif"));
}

TEST_F(FolderTreeTest, DropsGoToTheInstalledActionAndNotWhileTheTreeIsHidden) {
    home.MakeFolder("in");
    tree->Refill(0, 2);
    tree->Expand(tree->GetRootItem());
    guitest::Pump();
    std::vector<std::tuple<std::vector<std::string>, int, std::string>> drops;
    // The installed action takes the place of the file operations, so the dropped path need not
    // exist. It receives the paths, the effect and the target folder.
    tree->SetDropAction([&](const std::vector<std::string>& paths, int effect, const std::string& folder) {
        drops.emplace_back(paths, effect, folder);
        return 0;
    });
    CFolderDropTarget* target = tree->DropTarget();
    const wxPoint in = LabelCentre(tree, Item(root + "/in"));
    target->Track(in.x, in.y, false, false);
    target->Drop({"/x/a b.tif"});
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0],
              std::make_tuple(std::vector<std::string>{"/x/a b.tif"}, DROPEFFECT_MOVE, root + "/in"));

    tree->Hide();
    // The same point gave a target while the tree was shown. Hidden, it gives none, and the count
    // of drops stays at one.
    EXPECT_EQ(target->Track(in.x, in.y, true, false), wxDragNone);
    EXPECT_EQ(target->Drop({"/x/a b.tif"}), wxDragNone);
    EXPECT_EQ(drops.size(), 1u);
}

}  // namespace
