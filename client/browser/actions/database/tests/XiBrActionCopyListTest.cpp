// CopyList on a running list over the shop's Customers: every record of the
// list's view goes to the clipboard as one line of its cell texts, each
// followed by a tab; the text stops before the first line that would pass
// 65,000 characters; an empty list copies an empty text; an id that names no
// list is reported when bound and leaves the clipboard alone.
#include "client/browser/actions/database/XiBrActionRows.h"

#include "client/browser/controls/XiBrField.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"

namespace XiBrActionCopyListTest {

//! The statement of the action, by the id it registers under.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResProperty definition(new XiResPropertyImp("CopyList", XiBrActionCopyListImp::kId, XiResKind::Short));
    definition->SetMultiple(true);
    (void)top->AddChild(definition, true);
    return top;
  }();
  return root;
}

constexpr const char* kColumns = "Table( Shop.Customers ) Column { Value( Customers.Name ) } "
                                 "Column { Value( Customers.City ) }";

class XiBrActionCopyListTest : public listtest::ListTest {
protected:
  void Run(const char* text) {
    reader_ = ParseText(Statements(), text);
    ASSERT_TRUE(reader_->Next()) << text;
    auto& context = static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).GetContext();
    const XiResAction action = XiBrActionCopyListImp::Make(*reader_, XiResVariableContext(&context));
    ASSERT_TRUE(action);
    action->Bind(context);
    EXPECT_EQ(action->Execute(context, XiValue()), XiResActionStatus::Normal);
    browsertest::Pump();
  }
  static std::string Clipboard() {
    int32_t size = 0;
    auto* text = static_cast<char*>(XinClipboardGet(0, &size, nullptr, 0));
    std::string copy = text ? std::string(text, size_t(std::max(size, 0))).c_str() : std::string("<none>");
    XinMemoryFree(text);
    return copy;
  }
  static void PutClipboard(const std::string& text) { XinClipboardPut(0, int32_t(text.size()) + 1, text.c_str()); }
};

TEST_F(XiBrActionCopyListTest, EveryRecordIsOneLineOfTabEndedCells) {
  Insert(1, "Ada", "London");
  Insert(2, "Blaise", "Clermont");
  Insert(3, "Carl", "Brunswick");
  Open(kColumns);
  PutClipboard("before");
  Run("CopyList( 20 )");
  EXPECT_EQ(Clipboard(), "Ada\tLondon\t\nBlaise\tClermont\t\nCarl\tBrunswick\t\n");
  EXPECT_EQ(Reported(), "");
}

TEST_F(XiBrActionCopyListTest, OnlyTheWholeLinesThatFitInTheLimitAreCopied) {
  const std::string name(1000, 'n'); // each line: 1000 + tab + "C" + tab + line feed
  for (int32_t id = 1; id <= 70; ++id)
    Insert(id, name.c_str(), "C");
  Open(kColumns);
  Run("CopyList( 20 )");
  const std::string text = Clipboard();
  EXPECT_EQ(text.size(), 64u * 1004u);
  EXPECT_EQ(text.substr(text.size() - 4), "\tC\t\n") << "the last line is whole";
}

TEST_F(XiBrActionCopyListTest, AnEmptyListCopiesAnEmptyText) {
  Open(kColumns);
  PutClipboard("before");
  Run("CopyList( 20 )");
  EXPECT_EQ(Clipboard(), "");
}

TEST_F(XiBrActionCopyListTest, AnIdOfNoListIsReportedAndTheClipboardStays) {
  Insert(1, "Ada", "London");
  Open(kColumns, "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) }");
  PutClipboard("before");
  Run("CopyList( 30 )");
  Run("CopyList( 77 )");
  ASSERT_EQ(ReadErrors().size(), 2U) << Reported();
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_EQ(Clipboard(), "before");
}

TEST_F(XiBrActionCopyListTest, NothingIsCopiedWhileTheFocusFieldRefusesToBeLeft) {
  Insert(1, "Ada", "London");
  AddVariable("count", XiValue::InitFromLong(7));
  Open(kColumns, "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) Value( count ) }");
  auto& field = static_cast<XiBrFieldImp&>(*window_->GetInterface()->FindControl(30));
  ASSERT_TRUE(field.SetFocus(0));
  browsertest::Pump();
  field.SetText(XiString("lots")); // no number
  field.OnChanged(XiControl(&field));
  PutClipboard("before");
  Run("CopyList( 20 )");
  EXPECT_EQ(Clipboard(), "before");
  field.SetText(XiString("8"));
  field.OnChanged(XiControl(&field));
  Run("CopyList( 20 )");
  EXPECT_EQ(Clipboard(), "Ada\tLondon\t\n") << "once the field takes its text the list is copied";
}

} // namespace XiBrActionCopyListTest
