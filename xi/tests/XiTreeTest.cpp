/*
 * Tests the tree allocator both through its calls and by reading the links in the block headers.
 * Children turns a parent's ring of siblings into a list, so a test can compare order and
 * membership after blocks are freed, grown or moved to another parent. Blocks registered in the
 * fixture's list are freed at the end along with whatever hangs below them. Later tests compare
 * the dump's exact text, damage a link in a separate process, and make allocations fail under
 * exchanged handlers.
 */
#include "xi/XiTree.h"

#include "host/native/XinApp.h"
#include "xi/tests/XiTestHost.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace xitreetest {

namespace {

// The header lies directly before the block's bytes, so stepping back by one header from the
// block's address reaches it.
const XiTreeHeader* Header(void* block) {
  return static_cast<const XiTreeHeader*>(block) - 1;
}

//! The blocks met from the first child along the next links.
std::vector<void*> Children(void* block) {
  std::vector<void*> out;
  // A null block stands for the root, whose children are the blocks allocated without a parent.
  const XiTreeHeader* first = block ? Header(block)->child : XiTreeRoot()->child;
  if (!first)
    return out;
  const XiTreeHeader* child = first;
  // The siblings form a ring with no null at its end, so the walk stops on meeting the first
  // again. Testing after the step lets an only child, whose next is itself, be listed once.
  do {
    out.push_back(const_cast<XiTreeHeader*>(child) + 1);
    child = child->next;
  } while (child != first);
  return out;
}

//! Frees every block it made, whatever a test left behind.
class XiTreeTest : public ::testing::Test {
protected:
  void TearDown() override {
    for (void* block : top_)
      XiTreeFree(block);
    // Takes away a test's own handler, so that the test of the default one does not depend on
    // which tests ran before it.
    XiTreeOutOfMemorySet(nullptr);
  }
  void* Top(size_t size) {
    top_.push_back(XiTreeAlloc(size, nullptr));
    return top_.back();
  }
  // Blocks freed in TearDown. A test that frees one itself must take it out, and one that grows a
  // block must store the new address, or TearDown would use a stale pointer.
  std::vector<void*> top_;
};

TEST_F(XiTreeTest, ABlockWithoutParentHangsUnderTheRoot) {
  void* first = Top(8);
  void* second = Top(8);
  // The root is not given out as a parent: the call answers null although the header does link to
  // the root.
  EXPECT_EQ(XiTreeParentGet(first), nullptr);
  EXPECT_EQ(Header(first)->parent, XiTreeRoot());
  XiTreeFree(second);
  top_.pop_back();
  // Looks for the block instead of comparing the whole list, since the root can hold blocks that
  // this test did not make.
  const std::vector<void*> left = Children(nullptr);
  EXPECT_NE(std::find(left.begin(), left.end(), first), left.end());
  XiTreeCheck("root");
}

TEST_F(XiTreeTest, ChildrenKeepTheirOrderAndTheFirstMovesOnWhenFreed) {
  void* parent = Top(4);
  void* a = XiTreeAlloc(4, parent);
  void* b = XiTreeAlloc(4, parent);
  void* c = XiTreeAlloc(4, parent);
  EXPECT_EQ(Children(parent), (std::vector<void*>{a, b, c}));
  EXPECT_EQ(XiTreeParentGet(b), parent);
  XiTreeFree(a);
  EXPECT_EQ(Children(parent), (std::vector<void*>{b, c}));
  XiTreeFree(c);
  // With a already gone and c freed before it, b is the last child, and freeing it must leave the
  // parent's child link null.
  XiTreeFree(b);
  EXPECT_EQ(Header(parent)->child, nullptr);
}

TEST_F(XiTreeTest, ANewBlockIsZeroAndAGrownOneKeepsItsBytes) {
  auto* block = static_cast<uint8_t*>(Top(64));
  for (int i = 0; i < 64; ++i)
    ASSERT_EQ(block[i], 0);
  std::memset(block, 0xAB, 64);
  block = static_cast<uint8_t*>(XiTreeRealloc(block, 4096));
  top_.back() = block;
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i)
    ASSERT_EQ(block[i], 0xAB);
}

TEST_F(XiTreeTest, AMovedBlockIsFoundByItsParentSiblingsAndChildren) {
  void* parent = Top(8);
  void* before = XiTreeAlloc(8, parent);
  void* moving = XiTreeAlloc(8, parent);
  void* after = XiTreeAlloc(8, parent);
  void* kids[3] = {XiTreeAlloc(8, moving), XiTreeAlloc(8, moving), XiTreeAlloc(8, moving)};
  // Grow until the native allocator moves the block.
  void* moved = moving;
  // Tries 1024 bytes, then four times as much each round up to 16 MiB, and stops as soon as the
  // address changes.
  for (size_t size = 1024; moved == moving && size < (64u << 20); size *= 4)
    moved = XiTreeRealloc(moved, size);
  ASSERT_NE(moved, moving);
  EXPECT_EQ(Children(parent), (std::vector<void*>{before, moved, after}));
  // Each child holds its own link to the parent, so a move has to update all three and not just
  // the first.
  for (void* kid : kids)
    EXPECT_EQ(XiTreeParentGet(kid), moved);
  XiTreeCheck("moved");
}

TEST_F(XiTreeTest, MovingAnOnlyChildThatIsFirstRepairsTheParent) {
  void* parent = Top(8);
  void* only = XiTreeAlloc(8, parent);
  void* moved = only;
  for (size_t size = 1024; moved == only && size < (64u << 20); size *= 4)
    moved = XiTreeRealloc(moved, size);
  ASSERT_NE(moved, only);
  EXPECT_EQ(Children(parent), (std::vector<void*>{moved}));
  // An only child is its own neighbour; after a move its ring must close on the new address, not
  // the old one.
  EXPECT_EQ(Header(moved)->next, Header(moved));
}

TEST_F(XiTreeTest, FreeingABlockFreesItsWholeSubtreeAndNothingElse) {
  void* root = Top(8);
  void* keep = XiTreeAlloc(8, root);
  void* branch = XiTreeAlloc(8, root);
  void* deep = branch;
  // Builds a chain 50 levels deep; the further block added to branch afterwards gives the subtree
  // a second arm, so both depth and breadth are freed.
  for (int level = 0; level < 50; ++level)
    deep = XiTreeAlloc(8, deep);
  (void)XiTreeAlloc(8, branch);
  XiTreeFree(branch);
  EXPECT_EQ(Children(root), (std::vector<void*>{keep}));
  XiTreeCheck("subtree");
}

TEST_F(XiTreeTest, AReparentedSubtreeStaysWholeAndComesLast) {
  void* from = Top(8);
  void* to = Top(8);
  void* existing = XiTreeAlloc(8, to);
  void* moving = XiTreeAlloc(8, from);
  void* kid = XiTreeAlloc(8, moving);
  XiTreeReparent(moving, to);
  EXPECT_EQ(Children(to), (std::vector<void*>{existing, moving}));
  EXPECT_EQ(Children(moving), (std::vector<void*>{kid}));
  EXPECT_EQ(Header(from)->child, nullptr);
  XiTreeReparent(moving, nullptr);
  // Under the root the block is no longer freed with from or to, so TearDown has to be given it
  // separately.
  top_.push_back(moving);
  EXPECT_EQ(XiTreeParentGet(moving), nullptr);
  XiTreeCheck("reparent");
}

TEST_F(XiTreeTest, TheDumpIndentsThreeSpacesALevel) {
  // Only this test's blocks under the root: free whatever the process left there first is not
  // ours to do, so the lines are matched from the first one that names our block.
  void* top = Top(8);
  void* child = XiTreeAlloc(8, top);
  std::vector<std::string> lines;
  XiTreeDumpLines(
      "tag", [](const char* line, void* out) { static_cast<std::vector<std::string>*>(out)->push_back(line); },
      &lines);
  // Two heading lines, the root, top and its child make at least five; other blocks under the root
  // may add more.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "TREE MEMORY DEBUG TRACE (tag)");
  EXPECT_EQ(lines[1], "=======================");
  char root[128], topLine[128], childLine[128];
  auto address = [](const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); };
  const XiTreeHeader* r = XiTreeRoot();
  std::snprintf(root, sizeof root, "node %08lx: par=%08lx, sib=%08lx, psib=%08lx, ch=%08lx", address(r), 0ul,
                address(r->next), address(r->prev), address(r->child));
  const XiTreeHeader* t = Header(top);
  // The sibling links are read from the header because top may have neighbours under the root. The
  // child is alone, so its expected line names itself as both siblings.
  std::snprintf(topLine, sizeof topLine, "   node %08lx: par=%08lx, sib=%08lx, psib=%08lx, ch=%08lx", address(t),
                address(r), address(t->next), address(t->prev), address(Header(child)));
  const XiTreeHeader* c = Header(child);
  std::snprintf(childLine, sizeof childLine, "      node %08lx: par=%08lx, sib=%08lx, psib=%08lx, ch=%08lx",
                address(c), address(t), address(c), address(c), 0ul);
  EXPECT_EQ(lines[2], root);
  const auto at = std::find(lines.begin(), lines.end(), std::string(topLine));
  ASSERT_NE(at, lines.end());
  // Guards the access to the next line, which must be the child's because the dump goes down into
  // a block before moving to its sibling.
  ASSERT_NE(at + 1, lines.end());
  EXPECT_EQ(*(at + 1), childLine);
}

TEST_F(XiTreeTest, ADeepNodesDumpLineKeepsItsWholeIndentAndText) {
  constexpr int kDepth = 40; // 120 blanks of indent, far over one node's text
  void* block = Top(8);
  // Top's block is already at level 1, so 39 more bring the last to level 40, which the dump
  // indents by 40 * 3 = 120 blanks.
  for (int level = 1; level < kDepth; ++level)
    block = XiTreeAlloc(8, block);
  std::vector<std::string> lines;
  XiTreeDumpLines(
      "deep", [](const char* line, void* out) { static_cast<std::vector<std::string>*>(out)->push_back(line); },
      &lines);
  const XiTreeHeader* h = Header(block);
  auto address = [](const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); };
  char node[128];
  std::snprintf(node, sizeof node, "node %08lx: par=%08lx, sib=%08lx, psib=%08lx, ch=%08lx", address(h),
                address(h->parent), address(h), address(h), 0ul);
  const std::string expected = std::string(size_t(kDepth) * 3, ' ') + node;
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
}

//! Reports the text of the next modal dialog on the error output and closes it.
void ReportNextDialog() {
  // Has to be started before the call that shows the dialog, because a modal dialog does not
  // return until it is closed. Its own event loop keeps the timer running, which looks every 10 ms
  // until a dialog is there.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog)
      return;
    timer->stop();
    const QPlainTextEdit* text = dialog->findChild<QPlainTextEdit*>();
    std::fprintf(stderr, "shown: %s\n", text ? text->toPlainText().toLocal8Bit().constData() : "");
    std::fflush(stderr);
    static_cast<QDialog*>(dialog)->done(1);
  });
  timer->start();
}

TEST(XiTreeDeathTest, ABadParentLinkIsShownAndEndsTheProcessOnceTheApplicationRuns) {
  // This style runs the test program anew for the child process, so it does not inherit a
  // QApplication made by an earlier test, and the early check really comes before any application.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        void* parent = XiTreeAlloc(8, nullptr);
        void* child = XiTreeAlloc(8, parent);
        void* other = XiTreeAlloc(8, nullptr);
        const_cast<XiTreeHeader*>(Header(child))->parent = const_cast<XiTreeHeader*>(Header(other));
        XiTreeCheck("early"); // no application yet: nothing to show, the walk goes on
        XiTestHost host;
        ReportNextDialog();
        XiTreeCheck("links");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(kXinFatalExitCode), "shown: memory check links: tree node [0-9a-f]{8,} has bad parent");
}

int g_outOfMemoryCalls = 0;

TEST_F(XiTreeTest, AFailedAllocationRunsTheHandlerAndGivesNull) {
  XiTreeOutOfMemorySet([] { ++g_outOfMemoryCalls; });
  g_outOfMemoryCalls = 0;
  void* parent = Top(8);
  EXPECT_EQ(XiTreeAlloc(SIZE_MAX - 64, parent), nullptr);
  EXPECT_EQ(g_outOfMemoryCalls, 1);
  // A failed growth leaves the old block valid and in place: its header is read below and TearDown
  // still frees it.
  EXPECT_EQ(XiTreeRealloc(parent, SIZE_MAX - 64), nullptr);
  EXPECT_EQ(g_outOfMemoryCalls, 2);
  // The child that could not be allocated must not have been linked in.
  EXPECT_EQ(Header(parent)->child, nullptr);
}

int32_t g_raised = 0;

// Starts at -1, so the severity of 1 and line of 0 expected below can only come from a handler
// call.
int32_t g_raisedSeverity = -1;
int32_t g_raisedLine = -1;

TEST_F(XiTreeTest, TheDefaultHandlerRaisesOutOfMemory) {
  XinErrorHandlerSet([](int32_t code, int32_t severity, int32_t line) -> int16_t {
    g_raised = code;
    g_raisedSeverity = severity;
    g_raisedLine = line;
    return 0;
  });
  EXPECT_EQ(XiTreeAlloc(SIZE_MAX - 64, nullptr), nullptr);
  // Removed before the checks, so a failing one cannot leave this handler to later tests.
  XinErrorHandlerSet(nullptr);
  EXPECT_EQ(g_raised, 20201);
  EXPECT_EQ(g_raisedSeverity, 1); // fatal
  EXPECT_EQ(g_raisedLine, 0);
  EXPECT_STREQ(XinErrorTextGet(20201), "Out of memory");
}

} // namespace

// The failure tests ask for more memory than exists: the sanitizer's allocator answers null, as
// the platform's does, instead of stopping the program.
extern "C" const char* __asan_default_options() {
  // C linkage keeps the function's plain name even inside the namespace, which is how the
  // sanitizer's runtime finds it.
  return "allocator_may_return_null=1";
}

}  // namespace xitreetest
