// The run-time shortcut bar in a window: its sections and entries read with
// their texts, bitmaps, colours and actions; constant texts and colours
// evaluated once, others following the changes they depend on; entries with
// bitmaps of other sizes than the bar's first refused; missing texts
// reported; a picked entry (a real click on its native item) running its
// actions; sections inserted later bound first.
#include "client/browser/controls/XiBrShortcutBar.h"
#include "client/browser/controls/tests/BoundControlsSupport.h"
#include "host/menus/XinShortcutBar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <string>

namespace XiBrShortcutBarTest {

//! Window (4000) with ShortcutBar (3865) { Section (3112) { Entry (3864) } }.
const XiResCompositeProperty& Definition() {
  // Both statics are built once, on the first call, and shared by the tests. The statements come
  // first because the root's initializer fills and includes them.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    boundtest::AddStatements(statements, {{"Do", XiResActionDoImp::kId}});
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    const XiResCompositeProperty bar = composite(window, "ShortcutBar", XiBrShortcutBarImp::kTypeId);
    value(bar, "Id", 1050, XiResKind::Short);
    value(bar, "Top", 1513, XiResKind::Short);
    value(bar, "Left", 1514, XiResKind::Short);
    value(bar, "Bottom", 1515, XiResKind::Short);
    value(bar, "Right", 1516, XiResKind::Short);
    value(bar, "Text", 1065, XiResKind::String);
    // Bogus is declared here so that the text can be parsed, while the bar itself does not know
    // the id. That is how a test gets an unknown property as far as the control's reader; the
    // section and the entry have one too.
    value(bar, "Bogus", 1999, XiResKind::Short);
    const XiResCompositeProperty section = composite(bar, "Section", XiBrShortcutBarImp::kSectionId);
    value(section, "Id", 1050, XiResKind::Short);
    value(section, "Text", 1065, XiResKind::String);
    value(section, "Colour", XiBrShortcutBarImp::kColourId, XiResKind::Expression);
    value(section, "Bogus", 1999, XiResKind::Short);
    const XiResCompositeProperty entry = composite(section, "Entry", XiBrShortcutBarImp::kEntryId);
    value(entry, "Id", 1050, XiResKind::Short);
    // An entry's text is an expression, unlike the plain strings of the bar and the section, so it
    // can name a variable and follow it.
    value(entry, "Text", 1065, XiResKind::Expression);
    value(entry, "Bogus", 1999, XiResKind::Short);
    value(composite(entry, "Large", 1772), "File", 1697, XiResKind::String);
    value(composite(entry, "Small", 1771), "File", 1697, XiResKind::String);
    (void)composite(entry, "Actions", 3294)->AddInclude(statements, 0);
    return top;
  }();
  return root;
}

// The fixture writes small bitmap files, builds window texts that name them by path, and looks at
// the result on both sides: the browser's sections and entries and the native list items behind
// them.
class XiBrShortcutBarTest : public boundtest::BoundControlsTest {
protected:
  void SetUp() override {
    BoundControlsTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    // The first element spells out its type and the bare braces after it take theirs from it. The
    // number in a name is the size in pixels, which Bitmaps relies on when it puts the name
    // together.
    for (const auto& [name, size] : {std::pair{"l32.png", 32}, {"s16.png", 16}, {"l24.png", 24}}) {
      QImage image(size, size, QImage::Format_RGB32);
      image.fill(qRgb(0x30, 0x70, 0xB0));
      ASSERT_TRUE(image.save(folder_.filePath(QString::fromLatin1(name))));
    }
  }
  // The bar is added to the base fixture's kinds under the same type id that the definition gives
  // to ShortcutBar.
  void RegisterKinds() override {
    BoundControlsTest::RegisterKinds();
    XiBrShortcutBarImp::Register(XiBrShortcutBarImp::kTypeId);
  }
  //! The bitmaps of an entry: a large one of the size and the 16-pixel small one.
  std::string Bitmaps(int32_t large = 32) const {
    const std::string path = folder_.path().toStdString() + "/";
    // Bitmaps(24) names l24.png and s16.png, so just the large bitmap differs from the usual pair.
    // A size without a file from SetUp would name a missing bitmap.
    return "Large { File( \"" + path + "l" + std::to_string(large) + ".png\" ) } Small { File( \"" + path +
           "s16.png\" ) } ";
  }
  // The text is expression source, so a constant needs quotes of its own: "\"Open\"" is the text
  // Open, while "Caption" reads the variable. An empty text leaves the property out altogether.
  std::string Entry(int32_t id, const std::string& text, const std::string& actions = "") const {
    return "Entry { Id( " + std::to_string(id) + " ) " + (text.empty() ? "" : "Text( " + text + " ) ") +
           Bitmaps() + actions + "} ";
  }
  void Open(const std::string& sections, const std::string& barText = "Text( \"Places\" ) ") {
    (void)OpenWindow("Window { ShortcutBar { Id( 5 ) Top( 0 ) Left( 0 ) Bottom( 300 ) Right( 200 ) " + barText +
                         sections + "} }",
                     "Paris", Definition());
  }
  XiBrShortcutBarImp& Bar() const { return ControlOf<XiBrShortcutBarImp>(5); }
  // The cast is unchecked: the index must be that of an existing section.
  XiBrShortcutBarSectionImp& Section(int32_t index) const {
    return static_cast<XiBrShortcutBarSectionImp&>(*Bar().SectionAt(index));
  }
  // A bad entry index throws through at() and so fails the test instead of reading past the end.
  XiBrShortcutBarEntryImp& EntryAt(int32_t section, size_t index) const {
    return static_cast<XiBrShortcutBarEntryImp&>(*Section(section).entries.at(index));
  }
  std::string TextOf(int32_t section, size_t index) const { return EntryAt(section, index).text.GetText(); }
  //! The label of the entry's native item; "(none)" without one.
  std::string NativeText(int32_t section, int32_t row) const {
    // The native group can be absent, and the row can lie past the last item; both give "(none)",
    // so a comparison fails cleanly without a crash.
    XinShortcutGroup* group = Section(section).nativeSection;
    if (!group || !group->list || row >= group->list->count())
      return "(none)";
    return group->list->item(row)->text().toStdString();
  }
  // A report counts once however often the number occurs in its message.
  int32_t Reported(const char* number) const {
    int32_t count = 0;
    for (const actiontest::Report& report : ReadErrors())
      count += report.message.find(number) != std::string::npos ? 1 : 0;
    return count;
  }

  // The folder and its bitmaps are removed together with the fixture, so each test works on files
  // of its own.
  QTemporaryDir folder_;
};

TEST_F(XiBrShortcutBarTest, ConstantTextsAreShownOnceAndExpressionTextsFollowTheirChanges) {
  Open("Section { Text( \"Go\" ) " + Entry(11, "\"Open\"") + Entry(12, "Caption") + "} ");
  EXPECT_EQ(std::string(Bar().GetText().GetText()), "Places");
  ASSERT_EQ(Bar().SectionCount(), 1);
  ASSERT_EQ(Section(0).entries.size(), 2U);
  EXPECT_EQ(TextOf(0, 0), "Open");
  EXPECT_EQ(TextOf(0, 1), "One");
  // The expression is dropped after its first evaluation, so later notices have nothing to
  // evaluate again.
  EXPECT_FALSE(EntryAt(0, 0).TextArgument().GetExpression()) << "a constant is evaluated once";
  ASSERT_NE(Bar().GetNativeBar(), nullptr);
  EXPECT_EQ(NativeText(0, 0), "Open");
  EXPECT_EQ(NativeText(0, 1), "One");

  SetVariable("Caption", "Two");
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_EQ(TextOf(0, 0), "Open");
  EXPECT_EQ(TextOf(0, 1), "Two");
  // The native item must follow as well, not just the entry's own text.
  EXPECT_EQ(NativeText(0, 1), "Two");
  SetVariable("Caption", "Three");
  // Caption is already Three, but the notice names Choice, so the entry is not evaluated again and
  // keeps Two.
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(TextOf(0, 1), "Two") << "a change it does not depend on leaves the text";
}

TEST_F(XiBrShortcutBarTest, EntriesWithBitmapsOfOtherSizesThanTheFirstAreDroppedInEverySection) {
  const std::string wrong = "Entry { Id( 13 ) Text( \"Wrong\" ) " + Bitmaps(24) + "} ";
  // This entry has no bitmaps at all, which is refused just like a wrong size.
  const std::string bare = "Entry { Id( 15 ) Text( \"Bare\" ) } ";
  Open("Section { Text( \"A\" ) " + Entry(11, "\"First\"") + Entry(12, "\"Same\"") + wrong + "} " +
       "Section { Text( \"B\" ) " + wrong + bare + Entry(14, "\"Fits\"") + "} ");
  // One wrong entry in section A, and a wrong and a bare one in section B, make three. The size
  // set by the first entry of the bar holds for the later section too.
  EXPECT_EQ(Reported("3241"), 3);
  ASSERT_EQ(Section(0).entries.size(), 2U);
  EXPECT_EQ(TextOf(0, 1), "Same");
  ASSERT_EQ(Section(1).entries.size(), 1U);
  EXPECT_EQ(TextOf(1, 0), "Fits");
}

TEST_F(XiBrShortcutBarTest, MissingTextsAreReportedAndTheObjectsStay) {
  Open("Section { Id( 2 ) Entry { Id( 11 ) " + Bitmaps() + "} " + Entry(12, "Caption") + "} ", "");
  // The section has an Id but no Text, entry 11 has bitmaps but no Text, and the empty second
  // argument leaves out the bar's text: three reports.
  EXPECT_EQ(Reported("626"), 3) << "the bar, the section and the entry without a text expression";
  EXPECT_TRUE(Bar().GetText().IsEmpty());
  ASSERT_EQ(Bar().SectionCount(), 1);
  ASSERT_EQ(Section(0).entries.size(), 2U);
  EXPECT_EQ(TextOf(0, 0), "");
  EXPECT_EQ(TextOf(0, 1), "One");
  // The section's Id is a known property, so reading it gives no report of an unknown one.
  EXPECT_EQ(Reported("618"), 0);
}

TEST_F(XiBrShortcutBarTest, UnknownPropertiesAreReportedAndSkipped) {
  Open("Bogus( 1 ) Section { Text( \"A\" ) Bogus( 2 ) Entry { Id( 11 ) Text( \"E\" ) Bogus( 3 ) " + Bitmaps() +
       "} } ");
  // There is one report for each level: the bar, the section and the entry.
  EXPECT_EQ(Reported("618"), 3);
  ASSERT_EQ(Section(0).entries.size(), 1U);
  EXPECT_EQ(TextOf(0, 0), "E");
}

TEST_F(XiBrShortcutBarTest, ThePickedIdRunsTheFirstEntryOfItAndOtherIdsAreLeft) {
  Open("Section { Text( \"A\" ) " + Entry(11, "\"Plain\"") + Entry(12, "\"One\"", "Actions { Do( Choice = 1 ) } ") +
       "} Section { Text( \"B\" ) " + Entry(13, "\"Two\"", "Actions { Do( Choice = 2 ) } ") + "} ");
  // A window refuses to open with one id twice; entries that come to share one later keep the order.
  const int32_t first = EntryAt(0, 1).id;
  // Both sections now hold an entry with this id, whose actions set Choice to 1 in the first
  // section and to 2 in the second, so the value tells which one ran.
  EntryAt(1, 0).id = first;
  EXPECT_TRUE(Bar().HandleCommandId(first));
  EXPECT_EQ(Variable("Choice").AsLong(), 1) << "the entry of the earlier section runs";
  // False means that no entry has the id and the command is left to others.
  EXPECT_FALSE(Bar().HandleCommandId(999));
  EXPECT_TRUE(Bar().HandleCommandId(EntryAt(0, 0).id)) << "an entry without actions is taken and does nothing";
  // The entry without actions leaves the 1 from the earlier pick in place.
  EXPECT_EQ(Variable("Choice").AsLong(), 1);
}

TEST_F(XiBrShortcutBarTest, ClickingAnEntrysNativeItemRunsItsActions) {
  Open("Section { Text( \"A\" ) " + Entry(11, "\"Up\"", "Actions { Do( Choice = Choice + 5 ) } ") + "} ");
  XinShortcutGroup* group = Section(0).nativeSection;
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->list);
  ASSERT_EQ(group->list->count(), 1);
  // The native bar gets a definite size so that its list has room to lay out the item to be
  // clicked.
  group->owner->bar->resize(200, 300);
  // The item has no valid rectangle until the list is laid out, and a click computed before that
  // would miss it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return group->list->visualItemRect(group->list->item(0)).isValid(); }));
  // The item's rectangle is in viewport coordinates, so the click goes to the viewport and not to
  // the list around it.
  QTest::mouseClick(group->list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    group->list->visualItemRect(group->list->item(0)).center());
  // The action need not have run when the click returns, so the test waits for its result.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Variable("Choice").AsLong() == 5; }));
}

TEST_F(XiBrShortcutBarTest, ConstantColoursAreAppliedOnceAndOthersFollowTheirChanges) {
  SetVariable("Choice", "255");
  // The three sections cover a constant, a variable and a name that binds to nothing.
  Open("Section { Text( \"A\" ) Colour( 65280 ) " + Entry(11, "\"E\"") + "} Section { Text( \"B\" ) Colour( Choice ) " +
       Entry(12, "\"F\"") + "} Section { Text( \"C\" ) Colour( Nowhere ) " + Entry(13, "\"G\"") + "} ");
  EXPECT_TRUE(Section(0).colourSet);
  EXPECT_EQ(Section(0).colour, 65280);
  // A constant colour loses its expression once applied, as a constant text does.
  EXPECT_FALSE(Section(0).ColourArgument().GetExpression());
  EXPECT_EQ(Section(1).colour, 255);
  EXPECT_FALSE(Section(2).colourSet) << "a colour that does not bind is never applied";
  // The expression that failed to bind is dropped too, so later notices do not try it again.
  EXPECT_FALSE(Section(2).ColourArgument().GetExpression());

  SetVariable("Choice", "16711680");
  // Only the second section depends on Choice; the first keeps 65280.
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(Section(1).colour, 16711680);
  EXPECT_EQ(Section(0).colour, 65280);
}

TEST_F(XiBrShortcutBarTest, AnInsertedSectionIsBoundFirstAndABadIndexInsertsNothing) {
  Open("Section { Text( \"A\" ) " + Entry(11, "\"E\"") + "} Section { Text( \"B\" ) " + Entry(12, "Caption") + "} ");
  // The handle keeps the section alive while it is out of the bar.
  const XiHandle<XiShortcutBarSectionImp> moved = Bar().SectionAt(1);
  Bar().RemoveSection(1);
  // Caption changes while the section is outside and no notice is sent, so the new text can only
  // come from the insertion.
  SetVariable("Caption", "Later");
  Bar().InsertSection(moved, 5);
  // Index 5 is past the end of a bar with one section, so the call leaves the bar as it was.
  EXPECT_EQ(Bar().SectionCount(), 1);
  Bar().InsertSection(moved, 0);
  ASSERT_EQ(Bar().SectionCount(), 2);
  // The same section object comes back, not a copy, now in front of section A.
  EXPECT_EQ(Bar().SectionAt(0).Get(), moved.Get());
  EXPECT_EQ(TextOf(0, 0), "Later");
}

TEST_F(XiBrShortcutBarTest, ANoticeFromASectionsListIsTheBarsAndTakesTheFocus) {
  Open("Section { Text( \"A\" ) " + Entry(11, "\"E\"") + "} ");
  XinShortcutGroup* group = Section(0).nativeSection;
  ASSERT_NE(group, nullptr);
  // This list belongs to no section, so its notice must be turned down.
  QListWidget other;
  EXPECT_FALSE(Bar().HandleNotification(&other));
  EXPECT_TRUE(Bar().HandleNotification(group->list.data()));
  // The focus may arrive with later events, hence the wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->GetInterface()->GetFocusControl().Get() == &Bar(); }));
}

TEST_F(XiBrShortcutBarTest, ARightClickInTheOpenSectionsListGivesTheBarTheFocus) {
  Open("Section { Text( \"A\" ) " + Entry(11, "\"E\"") + "} Section { Text( \"B\" ) " + Entry(12, "\"F\"") + "} ");
  XinShortcutGroup* group = Section(0).nativeSection;
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->list->count(), 1);
  // As with the left click, the list needs a size and a laid-out item before a position in it can
  // be clicked.
  group->owner->bar->resize(200, 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return group->list->visualItemRect(group->list->item(0)).isValid(); }));
  // The window itself takes the focus first, so that the click is what gives it to the bar.
  window->GetInterface()->SetFocusQuiet();
  browsertest::Pump();
  // If the bar already had the focus, the final check would pass without the click doing anything.
  ASSERT_NE(window->GetInterface()->GetFocusControl().Get(), &Bar());
  // A click outside the bar is not its notice.
  XiShortcutEvent outside{XiPoint(XinPoint{400, 400}), 0, 0};
  // The point 400, 400 lies outside the bar, which is 200 wide and 300 high.
  EXPECT_FALSE(Bar().OnShortcut(outside));
  QTest::mouseClick(group->list->viewport(), Qt::RightButton, Qt::NoModifier,
                    group->list->visualItemRect(group->list->item(0)).center());
  // The right click reaches the list inside the bar, yet the control that gets the focus is the
  // bar itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->GetInterface()->GetFocusControl().Get() == &Bar(); }));
}

} // namespace XiBrShortcutBarTest
