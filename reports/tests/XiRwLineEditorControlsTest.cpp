/*
 * Puts the line editor's controls into a window and checks what they write to a report line or ask
 * of their editor line. A test adds a line to the fixture's report, wraps it in a RecordingLine,
 * builds controls that point to that owner, shows them and then types or calls the event methods.
 * RecordingLine replaces the owner's reactions with lists and a counter, so the requests can be
 * read back in order. Plain fields change the line's property themselves, while the special
 * query-open fields go through the owner's setters.
 */
#include "reports/designer/XiRwLineEditorControls.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/tests/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XiRwLineEditorControlsTest {

//! An editor line that records what its controls asked of it.
class RecordingLine : public XiRwEditorLineImp {
public:
  using XiRwEditorLineImp::XiRwEditorLineImp;
  // Keeps the flag of each call, which tells a request that moves the focus from one that does
  // not.
  void MakeCurrent(bool moveFocus) override { currents.push_back(moveFocus); }
  void OnControlEvent(const XiControl& control) override { events.push_back(control->GetId()); }
  void OpenInsertionMenu(const XiPoint& point) override { menus.push_back(point); }
  void RefreshAllLines() override { ++refreshes; }
  void SetTableName(const XiString& text) override { tableNames.emplace_back(text.GetText()); }
  void SetSuffix(const XiString& text) override { suffixes.emplace_back(text.GetText()); }
  void SetViewString(const XiString& text) override { viewStrings.emplace_back(text.GetText()); }
  // Only "Standard" is accepted; the answer is what the style field later reports through
  // WasAccepted.
  bool SetStyle(const XiString& text) override {
    styles.emplace_back(text.GetText());
    return text == "Standard";
  }
  std::vector<bool> currents;
  std::vector<int32_t> events;
  std::vector<XiPoint> menus;
  int32_t refreshes = 0;
  std::vector<std::string> tableNames, suffixes, viewStrings, styles;
};

class LineEditorControlsTest : public ::testing::Test {
protected:
  LineEditorControlsTest() { rwtest::ReportApplication(); }
  ~LineEditorControlsTest() override {
    // The window is empty if a test ended before Show, and it may have been closed already, so
    // both are ruled out before closing.
    if (window && window->IsCreated() && !window->IsClosed())
      (void)window->Close(true);
    XiFrameworkTestHost::Pump();
  }

  //! A window of the controls, created.
  void Show(std::initializer_list<XiControl> controls) {
    const XiInterface itf(new XiInterfaceImp(1));
    itf->SetRequestedRect(XiRect(20, 20, 220, 420));
    for (const XiControl& control : controls)
      itf->AddChild(control);
    window = XiWindow(new XiWindowImp(itf));
    // A failed assertion leaves Show only, not the test that called it. ASSERT_TRUE is usable here
    // because the function returns void.
    ASSERT_TRUE(window->Create());
    XiFrameworkTestHost::Pump();
  }
  //! Types the text into the field and tells it so.
  void Type(XiRwFieldImp& field, const char* text) {
    // The change notice is sent by hand after the text is set. The temporary control handle is
    // made from a plain pointer, so the field must already be held by a handle, as it is in these
    // tests.
    field.SetText(XiString(text));
    field.OnChanged(XiControl(&field));
  }
  XiRwReportLine AddLine(bool queryOpen) {
    XiRwReportLineGroupImp& group = report->LineGroup();
    XiRwReportLine line;
    if (queryOpen)
      group.InsertQueryOpenAfter(line, *group.LineSlotAt(0));
    else
      group.InsertDetailAfter(line, *group.LineSlotAt(0), XiRwReportDetailImp::kBody);
    return line;
  }

  // Declared first, so it is constructed before the report and the window and destroyed after
  // them.
  XiFrameworkTestHost host;
  XiRwReport report{new XiRwReportImp()};
  XiWindow window;
};

TEST_F(LineEditorControlsTest, AFieldWritesItsPropertyOnlyWhenTheTextDiffers) {
  const XiRwReportLine line = AddLine(false);
  line->SetProperty(0, XiValue::InitFromText("Old text"));
  const XiHandle<RecordingLine> owner(new RecordingLine(line));
  const XiHandle<XiRwFieldImp> field(new XiRwFieldImp(10, owner.Get(), 0, 60));
  Show({XiControl(field.Get())});
  field->ShowValue();
  EXPECT_EQ(field->GetText(), XiString("Old text"));
  // Adding the line and setting its property are edits too; clearing the flag here makes sure that
  // only the typing is measured.
  report->ClearChangedFlag();
  Type(*field, "Old text");
  EXPECT_FALSE(report->IsChanged()) << "the same text changes nothing";
  Type(*field, "New text");
  EXPECT_EQ(line->GetProperty(0).AsString(), XiString("New text"));
  EXPECT_TRUE(report->IsChanged());
  EXPECT_EQ(owner->refreshes, 0) << "a detail line's edit refreshes no other line";
}

TEST_F(LineEditorControlsTest, AnEmptyTextOverAPropertyWithoutValueChangesNothing) {
  const XiRwReportLine line = AddLine(true);
  constexpr int32_t kNoSuchProperty = 99;
  // The test rests on this property having no value at all, which is different from holding an
  // empty text.
  ASSERT_FALSE(line->GetProperty(kNoSuchProperty));
  const XiHandle<RecordingLine> owner(new RecordingLine(line));
  const XiHandle<XiRwFieldImp> field(new XiRwFieldImp(10, owner.Get(), kNoSuchProperty, 60));
  Show({XiControl(field.Get())});
  field->ShowValue();
  // A missing value is shown as an empty text, so typing nothing compares equal and must not
  // create a value.
  EXPECT_EQ(field->GetText(), XiString(""));
  report->ClearChangedFlag();
  Type(*field, "");
  EXPECT_FALSE(report->IsChanged()) << "the text shown is the text the property reads as";
  EXPECT_EQ(owner->refreshes, 0);
}

TEST_F(LineEditorControlsTest, EditingAQueryOpenLineRefreshesEveryEditorLine) {
  const XiRwReportLine line = AddLine(true);
  const XiHandle<RecordingLine> owner(new RecordingLine(line));
  const XiHandle<XiRwFieldImp> field(new XiRwFieldImp(10, owner.Get(), 2, 60));
  Show({XiControl(field.Get())});
  Type(*field, "Orders");
  // One edit asks for one refresh because the line opens a query; the same kind of field on a
  // detail line asks for none.
  EXPECT_EQ(owner->refreshes, 1);
}

TEST_F(LineEditorControlsTest, TheQueryOpenFieldsGoToTheEditorLineSetters) {
  const XiRwReportLine line = AddLine(true);
  const XiHandle<RecordingLine> owner(new RecordingLine(line));
  const XiHandle<XiRwFieldTableNameImp> table(new XiRwFieldTableNameImp(10, owner.Get(), 60));
  const XiHandle<XiRwFieldViewStringImp> view(new XiRwFieldViewStringImp(11, owner.Get(), 60));
  const XiHandle<XiRwFieldStyleImp> style(new XiRwFieldStyleImp(12, owner.Get(), 60));
  const XiHandle<XiRwSuffixImp> suffix(new XiRwSuffixImp(13, owner.Get(), 60));
  // These classes take no property index in their constructors; each brings its own, and the
  // numbers must match the layout of the query-open line's properties.
  EXPECT_EQ(table->GetPropertyIndex(), 0);
  EXPECT_EQ(view->GetPropertyIndex(), 12);
  EXPECT_EQ(style->GetPropertyIndex(), 13);
  EXPECT_EQ(suffix->GetPropertyIndex(), 15);
  Show({XiControl(table.Get()), XiControl(view.Get()), XiControl(style.Get()), XiControl(suffix.Get())});
  Type(*table, "Customers");
  // Leading blanks and the trailing tab are dropped before the setter is called, while the blank
  // inside "by name" stays.
  Type(*view, "  by name\t");
  Type(*style, "Odd");
  // The field remembers the answer to its latest SetStyle call, so it has to be read before the
  // next text is typed.
  EXPECT_FALSE(style->WasAccepted());
  Type(*style, "Standard");
  EXPECT_TRUE(style->WasAccepted());
  Type(*suffix, "_x");
  EXPECT_EQ(owner->tableNames, std::vector<std::string>{"Customers"});
  EXPECT_EQ(owner->viewStrings, std::vector<std::string>{"by name"}) << "trimmed";
  EXPECT_EQ(owner->styles, (std::vector<std::string>{"Odd", "Standard"}));
  EXPECT_EQ(owner->suffixes, std::vector<std::string>{"_x"});
  // With the setters in charge, these fields ask for no refresh themselves, unlike a plain field
  // on the same kind of line.
  EXPECT_EQ(owner->refreshes, 0);
}

TEST_F(LineEditorControlsTest, TheInsertKeyOpensTheInsertionMenuBelowTheField) {
  const XiRwReportLine line = AddLine(false);
  const XiHandle<RecordingLine> owner(new RecordingLine(line));
  const XiHandle<XiRwFieldImp> field(new XiRwFieldImp(10, owner.Get(), 0, 60));
  Show({XiControl(field.Get())});
  XiCharEvent insert;
  insert.code = XiRwFieldImp::kInsertKey;
  // False means that the key is used up, so it does not also act inside the text.
  EXPECT_FALSE(field->OnChar(XiControl(field.Get()), insert)) << "taken from the field's own editing";
  ASSERT_EQ(owner->menus.size(), 1u);
  const XiRect rect = field->GetRect();
  // The menu is placed at the field's lower left corner.
  EXPECT_EQ(owner->menus[0].v, rect.bottom);
  EXPECT_EQ(owner->menus[0].h, rect.left);
  XiCharEvent letter;
  letter.code = 'a';
  (void)field->OnChar(XiControl(field.Get()), letter);
  // An ordinary letter leaves the menu count at 1; what OnChar returns for it does not matter
  // here.
  EXPECT_EQ(owner->menus.size(), 1u);
}

TEST_F(LineEditorControlsTest, ButtonsAndFocusReachTheEditorLine) {
  const XiRwReportLine line = AddLine(false);
  const XiHandle<RecordingLine> owner(new RecordingLine(line));
  const XiHandle<XiRwFocusButtonImp> focus(new XiRwFocusButtonImp(10, owner.Get()));
  const XiHandle<XiRwCheckBoxImp> box(new XiRwCheckBoxImp(11, XiString("Nested"), owner.Get()));
  const XiHandle<XiRwButtonDetailImp> detail(new XiRwButtonDetailImp(12, XiString("Detail"), owner.Get()));
  const XiHandle<XiRwFieldImp> field(new XiRwFieldImp(13, owner.Get(), 0, 60));
  EXPECT_EQ(focus->ButtonType(), 4) << "the focus button looks like a push button";
  EXPECT_EQ(detail->GetText(), XiString("Detail"));
  focus->OnButton(XiControl(focus.Get()));
  box->OnButton(XiControl(box.Get()));
  detail->OnButton(XiControl(detail.Get()));
  EXPECT_TRUE(field->OnFocusEnter(XiControl(field.Get())));
  // The focus button asks for the line with the focus moved to it, hence true. A field that has
  // just received the focus asks with false, so the focus stays where the user put it.
  EXPECT_EQ(owner->currents, (std::vector<bool>{true, false}));
  // Only the check box and the detail button report as control events; the focus button, number
  // 10, is absent because it goes through MakeCurrent.
  EXPECT_EQ(owner->events, (std::vector<int32_t>{11, 12}));
}

} // namespace XiRwLineEditorControlsTest
