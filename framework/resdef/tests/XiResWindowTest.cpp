// Windows built from window resources written in the text form: window and
// interface properties reach the interface's definition, controls are made
// by their kind and placed, fields share a default form, and every bad value
// is reported by its message number while reading goes on.
#include "framework/resdef/XiResWindow.h"

#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResField.h"
#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "framework/resdef/XiResProperties.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/menus/XinToolBars.h"
#include "xi/XiBitmap.h"
#include "xi/XiDefs.h"
#include "xi/XiFont.h"
#include "xi/XiPrefs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using resdeftest::RecordingSink;

// Reads a window from text and looks at the interface it built, in general without creating a
// native window. The accessors go through window_, so a test calls Read before it uses them.
class ResWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A new sink for each test, so no report is carried over from the one before.
    sinkImp_ = new RecordingSink();
    sink_ = XiError(sinkImp_);
    ClearResClassFactories();
    RegisterControlKinds();
  }
  void TearDown() override {
    // Many tests never create the window, and closing is meant for one that is created and still
    // open.
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    // The handle is let go before the last pump, so that events caused by this run while the host
    // is still there.
    window_ = XiResWindow();
    XiFrameworkTestHost::Pump();
  }
  //! The window read from the text (a "Window { ... }" element).
  XiResWindowImp& Read(const std::string& text) {
    // A second Read replaces resource and window, and references taken from the first must not be
    // used any more. The reports are not cleared: a test that reads twice and compares the
    // messages clears them in between.
    resource_ = resdeftest::ReadText(text, sink_);
    window_ = BuildResWindowFrom(*resource_);
    return *window_;
  }
  XiResInterfaceImp& Itf() { return window_->ResInterface(); }
  XI_INTERFACE_DEF& Def() { return *Itf().InterfaceDefinition(); }
  const RecordingSink& Sink() const { return *sinkImp_; }
  // The index counts the children of the interface, which include forms, scroll bars and boxes
  // besides the controls named in the text. EXPECT is used because the function returns a
  // reference.
  template <class Control>
  Control& ChildAs(int32_t index) {
    const XiControl child = Itf().GetChild(index);
    EXPECT_TRUE(child && child->IsKindOf(Control::StaticClassId())) << "child " << index;
    return static_cast<Control&>(*child);
  }

  // First member, so that it is built before the others and destroyed after them.
  XiFrameworkTestHost host_;
  RecordingSink* sinkImp_ = nullptr;
  XiError sink_;
  XiResource resource_;
  XiResWindow window_;
};

TEST_F(ResWindowTest, WindowPropertiesReachTheInterfaceDefinition) {
  Read("Window { Title( \"Customers\" ) Kind( Document ) Top( 10 ) Left( 20 ) Bottom( 200 ) Right( 300 )"
       " Disabled( True ) Hidden( True ) DockSides( Top ) DockSides( Right ) }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  EXPECT_EQ(Itf().GetWindowKind(), 1);
  const XiRect rect = Itf().GetRequestedRect();
  EXPECT_EQ(rect.top, 10);
  EXPECT_EQ(rect.left, 20);
  EXPECT_EQ(rect.bottom, 200);
  EXPECT_EQ(rect.right, 300);
  // Disabled and Hidden are stored turned round: True gives 0 in enabled and in visible.
  EXPECT_EQ(Def().enabled, 0);
  EXPECT_EQ(Def().visible, 0);
  // Repeated DockSides add up in one set of bits instead of replacing each other; the two sides
  // make 8 + 1.
  EXPECT_EQ(Def().dock_sides, 9) << "top and right";
}

TEST_F(ResWindowTest, TheExtraSideKeywordIsSixteenAsADockSideAndFourAsTheStartingSide) {
  Read("Window { DockSides( Extra ) }");
  // Looks at the one bit alone, whatever other sides the set holds.
  EXPECT_EQ(Def().dock_sides & 16, 16);
  // Starts from None, so that the 4 found below can have come from DockSide alone.
  Read("Window { DockSides( None ) DockSide( Extra ) }");
  EXPECT_EQ(Def().dock_side, 4);
  EXPECT_EQ(Def().dock_sides, 4) << "the starting side joins the set";
}

TEST_F(ResWindowTest, AToolBarNameMustNameABarOfTheFrameAndTheKindMustTakeBars) {
  // The bar has to exist before the text is read, as its name is looked up while reading.
  XinToolBar* bar = XinToolBarCreate("ResWindowBar", -1, 1, 0, 0, 0);
  ASSERT_NE(bar, nullptr);
  Read("Window { Kind( Document ) ToolBar( \"ResWindowBar\" ) ToolBar( \"NoSuchBar\" ) }");
  // The single report is for NoSuchBar; the known name is kept and shows up in the appended texts.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{602});
  ASSERT_EQ(Itf().GetAppendedTexts().size(), 1u);
  EXPECT_STREQ(Itf().GetAppendedTexts()[0].GetText(), "ResWindowBar");
  sinkImp_->reports.clear();
  Read("Window { Kind( Dialog ) ToolBar( \"ResWindowBar\" ) }");
  // The bar exists here too, so the refusal comes from the window kind and has its own number.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{744});
  (void)XinToolBarDelete("ResWindowBar");
  // The bar is taken out by its name first and its memory freed afterwards.
  XinToolBarFree(bar);
}

TEST_F(ResWindowTest, AnExpressionNamedBitmapThatDoesNotBindIsNamedSilly) {
  Read("Window { Frame { Id( 1 ) Picture { Named( \"pic\" + unknownName ) } } }");
  const XI_RECT_DEF* def = static_cast<const XI_RECT_DEF*>(ChildAs<XiResRectangleImp>(0).GetDefinition()->v);
  EXPECT_EQ(def->bitmap, nullptr) << "nothing is loaded at the end for an expression name";
  // Here the picture is the outermost element, so that the bitmap can be made directly from the
  // reader without a window around it.
  resource_ = resdeftest::ReadText("Picture { Named( unknownName ) }", sink_);
  // ReadText already stands on Picture; this step goes on from there before the bitmap reads its
  // definition.
  ASSERT_TRUE(resource_->Next());
  const XiHandle<XiResBitmapImp> bitmap(new XiResBitmapImp(*resource_, XiString()));
  const XiHandle<XiResVariableContextImp> scope(new XiResVariableContextImp());
  EXPECT_FALSE(bitmap->Bind(*scope));
  // After a failed Bind the name falls back to a fixed word, and Update then gives no bitmap.
  EXPECT_STREQ(bitmap->GetName(*scope).GetText(), "silly");
  EXPECT_EQ(bitmap->Update(*scope), nullptr);
}

TEST_F(ResWindowTest, AnEdgeBeforeItsOppositeIsLost) {
  Read("Window { Bottom( 200 ) Top( 10 ) Right( 300 ) Left( 20 ) }");
  const XiRect rect = Itf().GetRequestedRect();
  // Top sets the bottom edge as well, so the 200 read earlier is replaced by 10. Left does the
  // same to the right edge. Definitions therefore have to give Top and Left first.
  EXPECT_EQ(rect.bottom, 10);
  EXPECT_EQ(rect.right, 20);
}

TEST_F(ResWindowTest, FramingOptionsOnAKindThatHasNoFrameAreRefused) {
  Read("Window { Kind( Dialog ) Framed( True ) Switch( True ) Title( \"Still read\" ) }");
  // One report for each refused option; the title after them must still arrive.
  EXPECT_EQ(Sink().Messages(), (std::vector<int32_t>{731, 731}));
  EXPECT_STREQ(Def().title, "Still read");
}

TEST_F(ResWindowTest, DockedIsRefusedWhileFramedIsOn) {
  Read("Window { Kind( Document ) Docked( True ) }");
  // Framed is not mentioned in the text, so the refusal shows that it is on by default for this
  // kind.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{742});
  EXPECT_EQ(Itf().GetOption(1803), 0);
  sinkImp_->reports.clear();
  // Framed has to be switched off before Docked is read, because the check is made at the moment
  // Docked arrives.
  Read("Window { Kind( Document ) Framed( False ) Docked( True ) }");
  EXPECT_TRUE(Sink().reports.empty());
  EXPECT_EQ(Itf().GetOption(1803), 1);
  EXPECT_EQ(Itf().GetOption(1584), 0);
}

// A window text with the state of the two framing options and the reports expected after reading
// it.
struct FramingCase {
  const char* window;
  int32_t option1585, option1586;
  std::vector<int32_t> messages;
};

// A later Framing replaces an earlier one, so at most one option is on. A dialog refuses
// FrameFirst but takes FrameSecond. The word Bad changes nothing and, unlike in Kind, is not
// reported.
const FramingCase kFramings[] = {
    {"Window { Kind( Document ) Framing( FrameFirst ) }", 1, 0, {}},
    {"Window { Kind( Main ) Framing( FrameFirst ) Framing( FrameSecond ) }", 0, 1, {}},
    {"Window { Kind( Document ) Framing( FrameSecond ) Framing( Unframed ) }", 0, 0, {}},
    {"Window { Kind( Dialog ) Framing( FrameFirst ) }", 0, 0, {731}},
    {"Window { Kind( Dialog ) Framing( FrameSecond ) }", 0, 1, {}},
    {"Window { Kind( Document ) Framing( FrameSecond ) Framing( Bad ) }", 0, 1, {}},
};

// Takes SetUp, TearDown and the accessors from ResWindowTest and adds the parameter, so each row
// runs as a test with a window of its own.
class ResWindowFraming : public ResWindowTest, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(ResWindowFraming, TheFramingKeywordSetsBothOptionsAndRefusesTheFirstOnAnUnframedKind) {
  Read(GetParam().window);
  EXPECT_EQ(Itf().GetOption(1585), GetParam().option1585);
  EXPECT_EQ(Itf().GetOption(1586), GetParam().option1586);
  EXPECT_EQ(Sink().Messages(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(Keywords, ResWindowFraming, ::testing::ValuesIn(kFramings));

TEST_F(ResWindowTest, TheEdgeOptionsTurnTheirSwitchOnAndTakeOnlyTheirTwoChildren) {
  Read("Window { Edges { ThinEdge( True ) ThickEdge( False ) Unknown( 1 ) } }");
  // Nothing in the text sets 1594 by value; the presence of Edges is enough to turn it on.
  EXPECT_EQ(Itf().GetOption(1594), 1);
  EXPECT_EQ(Itf().GetOption(1582), 1);
  EXPECT_EQ(Itf().GetOption(1583), 0);
  // For Unknown, which is neither of the two edge switches.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{618});
}

TEST_F(ResWindowTest, AnUnknownKeywordAndAnUnknownChildAreReportedAndReadingGoesOn) {
  Read("Window { Kind( Bad ) Unknown( 3 ) Title( \"After\" ) }");
  // The order follows the text: the bad keyword is an invalid value, the foreign property an
  // unexpected one.
  EXPECT_EQ(Sink().Messages(), (std::vector<int32_t>{602, 618}));
  EXPECT_STREQ(Def().title, "After");
}

TEST_F(ResWindowTest, ControlsAreMadeByTheirKindAndPlacedOnTheInterface) {
  Read("Window { Button { Id( 5 ) Text( \"OK\" ) Default( True ) Top( 8 ) Left( 8 ) Bottom( 24 ) Right( 80 ) }"
       " Static { Id( 6 ) Text( \"Name\" ) } Line { Id( 7 ) } }");
  EXPECT_TRUE(Sink().reports.empty());
  // The children keep the order of the text, so the indexes below are 0, 1 and 2.
  ASSERT_EQ(Itf().ChildCount(), 3);
  auto& button = ChildAs<XiResButtonImp>(0);
  EXPECT_EQ(button.GetId(), 5);
  EXPECT_STREQ(button.GetText().GetText(), "OK");
  // The kind of control decides which structure the definition holds; the cast has to agree with
  // it.
  const XI_BUTTON_DEF* def = static_cast<const XI_BUTTON_DEF*>(button.GetDefinition()->v);
  EXPECT_EQ(def->rect.top, 8);
  EXPECT_EQ(def->rect.right, 80);
  EXPECT_STREQ(ChildAs<XiResTextImp>(1).GetText().GetText(), "Name");
  EXPECT_EQ(ChildAs<XiResLineImp>(2).GetId(), 7);
}

TEST_F(ResWindowTest, AnIdOfZeroIsReportedAndTheIdStays) {
  Read("Window { Button { Id( 0 ) Text( \"OK\" ) } }");
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{673});
  // The text stands after the refused id, so it also shows that the button is read to its end.
  EXPECT_STREQ(ChildAs<XiResButtonImp>(0).GetText().GetText(), "OK");
}

TEST_F(ResWindowTest, DisabledAndHiddenAreAppliedAsTheirInverse) {
  Read("Window { Button { Id( 5 ) Disabled( True ) Hidden( True ) } Button { Id( 6 ) Disabled( False ) } }");
  EXPECT_FALSE(ChildAs<XiResButtonImp>(0).IsEnabled());
  EXPECT_FALSE(ChildAs<XiResButtonImp>(0).IsShown());
  // Disabled( False ) must enable the control; merely naming the property does not disable it.
  EXPECT_TRUE(ChildAs<XiResButtonImp>(1).IsEnabled());
}

TEST_F(ResWindowTest, TwoFieldsOnTheInterfaceShareOneDefaultForm) {
  Read("Window { Field { Id( 1 ) Width( 10 ) } Field { Id( 2 ) Width( 12 ) } }");
  // The fields are not children of the interface themselves. They sit in the form, which the first
  // field brings about and the second joins.
  ASSERT_EQ(Itf().ChildCount(), 1);
  const XiControl form = Itf().GetDefaultForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->ChildCount(), 2);
}

TEST_F(ResWindowTest, WithOneFormPerFieldEachFieldGetsItsOwnForm) {
  // Has to be set before Read, since the forms are made while the fields are read.
  host_.Application().SetOneFormPerField(true);
  Read("Window { Field { Id( 1 ) } Field { Id( 2 ) } }");
  ASSERT_EQ(Itf().ChildCount(), 2);
  EXPECT_EQ(Itf().GetChild(0)->ChildCount(), 1);
  EXPECT_EQ(Itf().GetChild(1)->ChildCount(), 1);
  // With a form for each field, none is registered as the default.
  EXPECT_FALSE(Itf().GetDefaultForm());
}

TEST_F(ResWindowTest, AButtonContainerKeepsOnlyButtonsOfItsFirstKind) {
  Read("Window { Buttons { Button { Id( 1 ) } Radio { Id( 2 ) } Button { Id( 3 ) } } }");
  // The first button fixes the kind, so the Radio is reported and left out, and the button with id
  // 3 moves up to index 1.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{675});
  const XiControl container = Itf().GetChild(0);
  ASSERT_EQ(container->ChildCount(), 2);
  EXPECT_EQ(container->GetChild(1)->GetId(), 3);
}

TEST_F(ResWindowTest, AButtonKindInsideAFormIsNoField) {
  Read("Window { Form { Field { Id( 1 ) } Button { Id( 2 ) } } }");
  // The button is refused, and the form keeps its one field.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{618});
  EXPECT_EQ(Itf().GetChild(0)->ChildCount(), 1);
}

TEST_F(ResWindowTest, ASpaceHolderTakesEveryPropertySilently) {
  Read("Window { Space { PixelWidth( 12 ) Unknown( 1 ) Title( \"x\" ) } }");
  // Neither Unknown nor Title, which other kinds would report as 618, leads to a report.
  EXPECT_TRUE(Sink().reports.empty());
  const XiControlImp& space = ChildAs<XiResSpaceHolderImp>(0);
  EXPECT_EQ(space.preferredWidth, 12);
  // The width is a fixed one: 12 becomes the upper limit as well as the preferred size.
  EXPECT_EQ(space.maxWidth, 12);
}

TEST_F(ResWindowTest, ASliderTakesOnlyItsIdAndItsScrollBar) {
  Read("Window { Slider { Id( 4 ) Title( \"x\" ) ScrollBar { Id( 5 ) Maximum( 50 ) PageStep( 5 ) } } }");
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{618});
  // The inner scroll bar joins while the slider is still being read, so it comes before the
  // slider.
  ASSERT_EQ(Itf().ChildCount(), 2) << "the scroll bar goes to the interface";
  const auto& bar = ChildAs<XiResScrollBarImp>(0);
  EXPECT_EQ(bar.GetMaximum(), 50);
  EXPECT_EQ(bar.GetPageStep(), 5);
  EXPECT_EQ(ChildAs<XiResSliderImp>(1).GetId(), 4);
}

TEST_F(ResWindowTest, ABoxTakesItsChildControlsInOrder) {
  Read("Window { Column { Spacing( 3 ) Button { Id( 1 ) } Row { Static { Id( 2 ) } Space { } } } }");
  EXPECT_TRUE(Sink().reports.empty());
  // The controls are children of the interface; the boxes lay them out.
  const XiControl column = Itf().GetChild(Itf().ChildCount() - 1);
  // Inner controls join before the box around them, which makes the outer Column the last child.
  ASSERT_TRUE(column->IsKindOf(XiResBoxImp::StaticClassId()));
  const auto& box = static_cast<const XiResBoxImp&>(*column);
  EXPECT_FALSE(box.IsHorizontal());
  EXPECT_EQ(box.GetPreferredSpacing(), 3);
  // The direct children are the Button and the Row; the Row in turn holds the Static and the
  // Space.
  ASSERT_EQ(box.ChildCount(), 2);
  EXPECT_EQ(box.GetChild(1)->ChildCount(), 2);
}

TEST_F(ResWindowTest, AlignmentKeywordsAndABadOne) {
  Read("Window { Button { Id( 1 ) VAlign( Bottom ) HAlign( Centre ) } Button { Id( 2 ) VAlign( Left ) } }");
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{602});
  // Bottom gives 1 and Centre gives 2. The word Left is no vertical place, so the second button is
  // reported and keeps the 0 it started with.
  EXPECT_EQ(ChildAs<XiResButtonImp>(0).GetVerticalAnchor(), 1);
  EXPECT_EQ(ChildAs<XiResButtonImp>(0).GetHorizontalAnchor(), 2);
  EXPECT_EQ(ChildAs<XiResButtonImp>(1).GetVerticalAnchor(), 0);
}

struct NumberingCase {
  int32_t style;
  const char* text;
};

class ResCheckBoxNumbering : public ResWindowTest, public ::testing::WithParamInterface<NumberingCase> {};

// Style 0 puts the number in front, style 1 puts it behind in brackets, and style 2 leaves it out.
const NumberingCase kNumbering[] = {{0, "7) Paid"}, {1, "Paid (7)"}, {2, "Paid"}};

TEST_P(ResCheckBoxNumbering, TheTextIsNumberedByTheApplicationsStyle) {
  // Set before Read, because the number is worked into the text while the control is read.
  host_.Application().SetNumberingStyle(GetParam().style);
  // Both ids are given, so that the expected 7 shows the number to be the SecondaryId and not the
  // Id.
  Read("Window { CheckBox { Id( 3 ) SecondaryId( 7 ) Text( \"Paid\" ) } }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  EXPECT_STREQ(ChildAs<XiResCheckBoxImp>(0).GetText().GetText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Styles, ResCheckBoxNumbering, ::testing::ValuesIn(kNumbering));

TEST_F(ResWindowTest, AFieldLabelIsMadeOnceTheWindowIsRead) {
  Read("Window { Field { Id( 1 ) Top( 8 ) Left( 100 ) Label { Id( 9 ) Text( \"ABC\" ) } } }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  // A field that stands directly in the window is reached through the default form.
  const XiControl form = Itf().GetDefaultForm();
  ASSERT_TRUE(form);
  auto& field = static_cast<XiResFieldImp&>(*form->GetChild(0));
  EXPECT_TRUE(field.IsLabelled());
  // The field knows its label from the definition, but the control is made at the end of reading.
  // The two flags tell these stages apart.
  EXPECT_TRUE(field.IsLabelMade());
  ASSERT_TRUE(field.GetLabel());
  EXPECT_STREQ(field.GetLabel()->GetText().GetText(), "ABC");
  const XinRect rect = static_cast<const XI_TEXT_DEF*>(field.GetLabel()->GetDefinition()->v)->rect;
  // The label is placed leftwards from the field at 100: the gap of 8 puts its right edge at 92,
  // and a width of 54 puts its left edge at 38.
  EXPECT_EQ(rect.right, 100 - 8) << "the gap";
  EXPECT_EQ(rect.left, 100 - 54 - 8) << "three capitals are 54 wide";
  EXPECT_TRUE(field.GetLabel()->HasAttribute(16)) << "right-aligned unless told";
}

TEST_F(ResWindowTest, ALabelIsNumberedByTheFieldsSecondaryId) {
  host_.Application().SetNumberingStyle(1);
  Read("Window { Field { Id( 1 ) Left( 100 ) SecondaryId( 3 ) Label { Text( \"Town\" ) } } }");
  const auto& field = static_cast<const XiResFieldImp&>(*Itf().GetDefaultForm()->GetChild(0));
  ASSERT_TRUE(field.GetLabel());
  // The number is the field's; the label itself has none in the text.
  EXPECT_STREQ(field.GetLabel()->GetText().GetText(), "Town (3)");
}

TEST_F(ResWindowTest, MovingAPlacedLabelledFieldMovesItsLabel) {
  XiResWindowImp& window = Read("Window { Kind( Document ) Field { Id( 1 ) Top( 16 ) Left( 100 ) Width( 10 )"
                                " Label { Text( \"Town\" ) } } }");
  ASSERT_TRUE(window.CreateWindow());
  XiFrameworkTestHost::Pump();
  auto& field = static_cast<XiResFieldImp&>(*Itf().GetDefaultForm()->GetChild(0));
  ASSERT_TRUE(field.GetLabel());
  // Taken before the move; the test compares distances, so it does not depend on where the label
  // was placed.
  const XiRect label = field.GetLabel()->GetRect();
  XiRect moved = field.GetRect();
  // The point is given as vertical, then horizontal: 7 down and 11 to the right.
  moved.Offset(XiPoint(XinPoint{7, 11}));
  field.SetRect(moved, true);
  const XiRect after = field.GetLabel()->GetRect();
  EXPECT_EQ(after.top - label.top, 7);
  EXPECT_EQ(after.left - label.left, 11);
}

TEST_F(ResWindowTest, BitmapSettingsBeforeTheFileNameAreIgnored) {
  // The folder and the file in it must last until the window has been read, since the bitmap is
  // loaded during reading.
  QTemporaryDir folder;
  ASSERT_TRUE(resdeftest::WriteResBitmap(folder, "back.bmp", 8, 8, Qt::green));
  const std::string name = folder.path().toStdString() + "/back.bmp";
  Read("Window { Frame { Id( 1 ) Picture { Offset( 3 ) FileName( \"" + name + "\" ) } }"
       " Frame { Id( 2 ) Picture { FileName( \"" + name + "\" ) Offset( 5 ) } } }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  const auto* first = static_cast<const XI_RECT_DEF*>(ChildAs<XiResRectangleImp>(0).GetDefinition()->v);
  const auto* second = static_cast<const XI_RECT_DEF*>(ChildAs<XiResRectangleImp>(1).GetDefinition()->v);
  ASSERT_TRUE(first->bitmap && second->bitmap);
  // Settings act on a bitmap that is already loaded. The 3 comes before the file name and has
  // nothing to act on, while the 5 comes after it and is kept.
  EXPECT_EQ(first->bitmap->hoffset, 0);
  EXPECT_EQ(second->bitmap->hoffset, 5);
}

TEST_F(ResWindowTest, ABitmapFileThatDoesNotLoadIsReportedWithItsName) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath("broken.bmp"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_GT(file.write("no picture here %s %n"), 0);
  // Closing writes the buffered bytes out, so that the reader finds the complete file.
  file.close();
  const std::string name = folder.path().toStdString() + "/broken.bmp";
  Read("Window { Frame { Id( 1 ) Picture { FileName( \"" + name + "\" ) } } }");
  // The file exists but holds no picture, which is a different report from the 602 for a file that
  // is not found.
  ASSERT_EQ(Sink().Messages(), std::vector<int32_t>{719});
  EXPECT_NE(Sink().reports[0].find("broken.bmp not loaded"), std::string::npos) << Sink().reports[0];
  const auto* def = static_cast<const XI_RECT_DEF*>(ChildAs<XiResRectangleImp>(0).GetDefinition()->v);
  EXPECT_EQ(def->bitmap, nullptr);
}

TEST_F(ResWindowTest, ALabelWidthFollowsItsCharacters) {
  const XiHandle<XiResFieldImp> field(new XiResFieldImp());
  field->SetLabelText(XiString("a1"));
  ASSERT_NE(field->GetLabelRecord(), nullptr);
  // The width is the sum of the character widths, and a small letter is counted narrower than a
  // capital: "ABC" takes 54, "a1" takes 24.
  EXPECT_EQ(field->GetLabelRecord()->width, 24);
}

TEST_F(ResWindowTest, ALabelledFieldInABoxBecomesALabelledRow) {
  Read("Window { Column { Field { Id( 1 ) Label { Text( \"Name\" ) RightAligned( False ) Gap( 5 ) } } } }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  // The interface holds the default form, the spacer, the row, the column and, made last, the label.
  ASSERT_EQ(Itf().ChildCount(), 5);
  const XiControl column = Itf().GetChild(3);
  ASSERT_TRUE(column->IsKindOf(XiResBoxImp::StaticClassId()));
  // Although the text puts one field in the column, its single child is a row made to hold the
  // label beside the field.
  ASSERT_EQ(column->ChildCount(), 1);
  const XiControl row = column->GetChild(0);
  ASSERT_EQ(row->ChildCount(), 3) << "label, spacer, field";
  EXPECT_STREQ(row->GetChild(0)->GetText().GetText(), "Name");
  // RightAligned( False ) gives anchor 0, the left side.
  EXPECT_EQ(row->GetChild(0)->GetHorizontalAnchor(), 0);
  // The Gap of 5 is carried out by a spacer of that width, not by the position of the label.
  EXPECT_EQ(row->GetChild(1)->preferredWidth, 5);
  // Compares addresses: the interface and the row hold the same label object.
  EXPECT_EQ(Itf().GetChild(4).Get(), row->GetChild(0).Get()) << "the row's label joins the interface";
}

TEST_F(ResWindowTest, APixelWidthAloneGivesNoPixelPlaceAndTheLabelIsAccepted) {
  Read("Window { Field { Id( 1 ) PixelWidth( 40 ) Label { Text( \"X\" ) } Rows( 1 ) } }");
  // A pixel width alone gives no pixel place: the label is accepted.
  EXPECT_TRUE(Sink().reports.empty());
}

TEST_F(ResWindowTest, ALabelOnAPixelPlacedFieldIsReportedAndSkipped) {
  Read("Window { Field { Id( 1 ) PixelTop( 4 ) PixelLeft( 20 ) Label { Text( \"X\" ) Unknown( 1 ) }"
       " Hidden( True ) } }");
  // One report for the whole label; its children are skipped, so "Unknown" is not reported.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{3127});
  const auto& field = static_cast<const XiResFieldImp&>(*Itf().GetDefaultForm()->GetChild(0));
  EXPECT_FALSE(field.IsLabelled());
  EXPECT_FALSE(field.GetLabel());
  EXPECT_FALSE(field.IsOwnShown()) << "reading goes on after it";
}

//! An unframed field: preference 4, the field's framed value, the messages.
struct UnframedCase {
  // Value set for preference 4 before the window is read.
  intptr_t pref4;
  // Put into the text as the argument of Bordered, so it has to be spelled True or False.
  const char* framed;
  std::vector<int32_t> messages;
};

TEST_F(ResWindowTest, AnUnframedFieldIsReportedOnlyWithoutPreference4) {
  // Preferences outlast the test, so the old value is saved here and put back at the end. The
  // checks in the loop are EXPECTs, which do not leave the test before that happens.
  const intptr_t saved = xi_get_pref(4);
  const UnframedCase cases[] = {{0, "False", {688}}, {1, "False", {}}, {0, "True", {}}};
  for (const UnframedCase& test : cases) {
    // Names the case in each failure inside the loop.
    SCOPED_TRACE(std::string(test.framed) + " with preference 4 = " + std::to_string(test.pref4));
    xi_set_pref(4, test.pref4);
    sinkImp_->reports.clear();
    Read(std::string("Window { Field { Id( 1 ) Bordered( ") + test.framed + " ) } }");
    EXPECT_EQ(Sink().Messages(), test.messages);
    auto& field = static_cast<XiResFieldImp&>(*Itf().GetDefaultForm()->GetChild(0));
    // Preference 4 decides about the report alone; the attribute follows Bordered in each of the
    // cases.
    EXPECT_EQ(field.HasAttribute(32), std::string(test.framed) == "True");
  }
  xi_set_pref(4, saved);
}

//! A field's own and parent-shown flags when its label is made.
struct HiddenLabelCase {
  // What the field says of itself; together with the flag of its parent it decides whether the
  // field is seen.
  bool ownShown;
  bool parentShown;
};

class ResHiddenFieldLabel : public ResWindowTest, public ::testing::WithParamInterface<HiddenLabelCase> {};

TEST_P(ResHiddenFieldLabel, TheLabelIsShownExactlyWhenItsFieldIs) {
  // Keeps Read from making the label, so that the flags can be set first. The switch is static, so
  // it is turned on again right after reading.
  XiResFieldImp::SetMakeLabels(false);
  Read("Window { Field { Id( 1 ) Left( 100 ) Label { Text( \"Town\" ) } } }");
  XiResFieldImp::SetMakeLabels(true);
  auto& field = static_cast<XiResFieldImp&>(*Itf().GetDefaultForm()->GetChild(0));
  field.SetShown(GetParam().ownShown);
  field.SetParentShown(GetParam().parentShown);
  // Makes the label by hand, now that the field has the flags of the case.
  field.MakeLabel(XiControl(&Itf()));
  ASSERT_TRUE(field.GetLabel());
  const XiControl& label = field.GetLabel();
  // Holds for each case because at least one of its flags is false.
  EXPECT_FALSE(label->IsShown());
  field.SetShown(true);
  // If the parent flag was true, the field and its label appear now; otherwise both wait for the
  // parent flag set below.
  EXPECT_EQ(label->IsShown(), field.IsShown()) << "shown by its own flag while the parent still hides it";
  field.SetParentShown(true);
  EXPECT_TRUE(label->IsShown());
}

// Both flags true is left out, since the test expects a label that starts hidden.
INSTANTIATE_TEST_SUITE_P(Flags, ResHiddenFieldLabel,
                         ::testing::Values(HiddenLabelCase{false, true}, HiddenLabelCase{true, false},
                                           HiddenLabelCase{false, false}));

// The definition is placed inside a Static; the rest is the font expected from it.
struct FontCase {
  const char* definition;
  int32_t family;
  int32_t size; //!< -1: the default font's, bold
};

class ResFontDefinition : public ResWindowTest, public ::testing::WithParamInterface<FontCase> {};

// Swiss without a size gets 10, a given size wins over that, and an empty definition stays at
// family 0 and size 0. FromDefault takes its size from the default font, whatever that is on the
// machine.
const FontCase kFonts[] = {{"Font { Family( Swiss ) }", 2, 10},
                           {"Font { }", 0, 0},
                           {"Font { Family( Swiss ) Size( 14 ) }", 2, 14},
                           {"Font { Family( FromDefault ) Bold( True ) }", 0, -1}};

TEST_P(ResFontDefinition, SizesFollowTheFamilyAndTheDefaultFont) {
  Read(std::string("Window { Static { Id( 1 ) ") + GetParam().definition + " } }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  XiFont font = ChildAs<XiResTextImp>(0).GetFont();
  ASSERT_TRUE(font);
  const auto* imp = static_cast<const XiFontImp*>(font.GetImp());
  if (GetParam().size >= 0) {
    XiFont expected;
    // The expected font is asked for with the same family and size and zeros for the rest, so a
    // stray style would show up as a difference.
    XiFont::Get(&expected, GetParam().family, GetParam().size, 0, 0, 0);
    EXPECT_TRUE(xi_fonts_equal(font, expected));
    return;
  }
  XiFont standard;
  XiFont::GetDefault(&standard);
  // The size is compared with that of the default font, not with a number, and Bold must come on
  // top of it.
  EXPECT_EQ(imp->GetSize(), static_cast<const XiFontImp*>(standard.GetImp())->GetSize());
  EXPECT_TRUE(imp->IsBold());
}

INSTANTIATE_TEST_SUITE_P(Definitions, ResFontDefinition, ::testing::ValuesIn(kFonts));

TEST_F(ResWindowTest, AnUnknownFontPropertyIsAnInvalidValue) {
  Read("Window { Static { Id( 1 ) Font { Title( \"x\" ) Size( 9 ) } } }");
  // Inside a font a foreign property counts as an invalid value, not as the unexpected property
  // 618 that controls report.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{602});
}

TEST_F(ResWindowTest, ABitmapFileThatIsNotFoundStopsItsDefinition) {
  Read("Window { Frame { Id( 1 ) Picture { Mode( Stretch ) FileName( \"missing.bmp\" ) Offset( 3 ) } } }");
  // One report for the name. Offset comes after the point where reading stopped and causes none.
  EXPECT_EQ(Sink().Messages(), std::vector<int32_t>{602});
}

TEST_F(ResWindowTest, ABitmapFileNamedWithAnotherLetterCaseIsFoundAndLoaded) {
  QTemporaryDir folder;
  ASSERT_TRUE(resdeftest::WriteResBitmap(folder, "combo.bmp", 12, 10, Qt::blue));
  // The file on disk is combo.bmp; the changed letters matter where file names are case-sensitive.
  const std::string name = folder.path().toStdString() + "/COMBO.BMP";
  Read("Window { Frame { Id( 1 ) Picture { FileName( \"" + name + "\" ) Mode( Tile ) } } }");
  EXPECT_TRUE(Sink().reports.empty()) << Sink().reports.front();
  const XI_RECT_DEF* def = static_cast<const XI_RECT_DEF*>(ChildAs<XiResRectangleImp>(0).GetDefinition()->v);
  ASSERT_NE(def->bitmap, nullptr) << "the rectangle took the loaded bitmap";
}

TEST_F(ResWindowTest, PercentagesOfTheParentUseIntegerArithmetic) {
  Read("Window { Kind( Frameless ) PercentTop( 50 ) PercentBottom( 50 ) }");
  const XiWindow parent = Itf().GetParentWindow();
  ASSERT_TRUE(parent);
  const XiRect client = parent->GetClientRect();
  // Multiplied before dividing: a height of 601 gives 30050 / 100 = 300, whereas 50 / 100 first
  // would give 0.
  const int32_t half = 50 * (client.bottom - client.top) / 100;
  // The top edge counts from the top of the parent's client area and leaves room for the frame
  // above the contents.
  EXPECT_EQ(Itf().GetRequestedRect().top, client.top + XiWindowImp::FrameHeight(4, false) + half);
  // The bottom edge starts from the bare percentage and loses the frame width.
  EXPECT_EQ(Itf().GetRequestedRect().bottom, half - XiWindowImp::FrameWidth2(4));
}

TEST_F(ResWindowTest, ATextExpressionThatDoesNotBindLeavesTheText) {
  Read("Window { Button { Id( 1 ) Text( \"Kept\" ) Text( unknownName ) } }");
  // The second Text fails to bind because the name is unknown, so the first value stays.
  EXPECT_STREQ(ChildAs<XiResButtonImp>(0).GetText().GetText(), "Kept");
}

TEST_F(ResWindowTest, ABuiltWindowIsCreatedWithItsControls) {
  XiResWindowImp& window = Read(
      "Window { Title( \"Built\" ) Kind( Document ) Top( 20 ) Left( 20 ) Bottom( 220 ) Right( 420 )"
      " Button { Id( 5 ) Text( \"OK\" ) Top( 8 ) Left( 8 ) Bottom( 24 ) Right( 60 ) }"
      " Field { Id( 6 ) Top( 40 ) Left( 80 ) Width( 10 ) Label { Text( \"Name\" ) } } }");
  // ASSERT, because the checks after it need the created window.
  ASSERT_TRUE(window.CreateWindow());
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(window.IsCreated());
  // A control has its xi object once the window is created; reading alone fills in the definition.
  EXPECT_NE(ChildAs<XiResButtonImp>(0).GetXiObject(), nullptr);
  EXPECT_NE(window.GetNativeWindow(), nullptr);
}

} // namespace
