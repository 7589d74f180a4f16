// The geometry, font and icon actions on windows opened offscreen: the pixel
// size of the client area (0 without a window), a move by form units or
// pixels (pixels win; crossed edges are reported and nothing moves), the
// rectangle read into variables (zeros for an unknown control), fonts by
// family name (compared with case; an unknown one keeps the font), a window
// brought to the front by its name in any case, and icon places checked when
// read.
#include "client/browser/actions/windows/XiBrActionGeometry.h"

#include "client/browser/actions/tests/ControlActionSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibractiongeometrytest {

namespace {

// Positions here are form units, so tests convert them before comparing with pixels. Only ids 6
// and 9 are taken: 44 serves below as a control that doesn't exist, and 50 is free for the
// interface.
constexpr const char* kControls = "Window { Field { Id( 6 ) Top( 8 ) Left( 8 ) Width( 80 ) Value( Said ) }"
                                  " Button { Id( 9 ) Top( 40 ) Left( 8 ) Bottom( 56 ) Right( 80 ) Text( \"Go\" ) } }";

class XiBrActionGeometryTest : public controlactiontest::ControlActionTest {
protected:
  // The value starts at -7, which no size can be, so an action that returns Normal without writing
  // its result shows up as -7 and can't pass for a 0.
  int32_t Answer(const XiBrWindow& window, const char* statement) {
    const XiValue number = XiValue::InitFromLong(-7);
    EXPECT_EQ(RunIn(window, statement, number), XiResActionStatus::Normal);
    return number.AsLong();
  }
  // The id must name an existing control, since the result of ControlOf is dereferenced unchecked.
  // The rectangle is returned by value, so one taken before a move keeps the old edges for
  // comparison.
  static XiRect RectOf(const XiBrWindow& window, int32_t id) { return ControlOf(window, id)->GetRect(); }
  //! The pixels of a horizontal form-unit value in the window's interface.
  static int32_t HorizontalPixels(const XiBrWindow& window, int32_t units) {
    // Only h is set and read back, so the result says nothing about vertical units.
    XiPoint point;
    point.h = units;
    return window->GetInterface()->FormUnitsToPixels(point).h;
  }
};

TEST_F(XiBrActionGeometryTest, ThePixelSizeIsTheClientArea) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  const XiRect client = window->GetClientRect();
  EXPECT_EQ(Answer(window, "WindowPixelHeight { }"), client.bottom);
  EXPECT_EQ(Answer(window, "WindowPixelWidth { }"), client.right);
  // Without this check, a window of zero width would satisfy the comparisons above with 0 on both
  // sides.
  EXPECT_GT(client.right, 0);
  // Run in the application's context, the action has to overwrite the -7 with 0, not merely leave
  // the result alone.
  const XiValue outside = XiValue::InitFromLong(-7);
  const XiResAction action = ReadControlStatement("WindowPixelWidth { }");
  (void)action->Execute(*application_->GetContext(), outside);
  EXPECT_EQ(outside.AsLong(), 0) << "without a window";
}

TEST_F(XiBrActionGeometryTest, AMoveChangesOnlyTheEdgesGivenAndPixelsWin) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  const XiRect before = RectOf(window, 9);
  (void)RunIn(window, "ControlMove { Control( 9 ) Left( 16 ) }");
  XiRect after = RectOf(window, 9);
  EXPECT_EQ(after.left, HorizontalPixels(window, 16));
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.bottom, before.bottom);
  // Left goes from 8 to 16 units while right stays at 80: the button narrows from 72 to 64 units
  // and isn't shifted as a whole.
  EXPECT_EQ(after.right, before.right);
  (void)RunIn(window, "ControlMove { Control( 9 ) Left( 16 ) LeftPixels( 5 ) RightPixels( 90 ) }");
  after = RectOf(window, 9);
  // Left( 16 ) was given as well, so 5 shows that the pixel value replaces the form units. Giving
  // both is no error, as the empty error list below confirms.
  EXPECT_EQ(after.left, 5);
  EXPECT_EQ(after.right, 90);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionGeometryTest, CrossedEdgesAreReportedAndNothingMoves) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  const XiRect before = RectOf(window, 9);
  (void)RunIn(window, "ControlMove { Control( 9 ) LeftPixels( 300 ) RightPixels( 100 ) }");
  // Left 300 lies beyond right 100. Each value alone would be a valid edge, so both are compared
  // to show that neither was applied.
  const XiRect after = RectOf(window, 9);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
  // The assertion ends the test before the entry is indexed if nothing was reported.
  ASSERT_EQ(ActionErrors().size(), 1U);
  EXPECT_EQ(ActionErrors()[0].code, 106);
  EXPECT_EQ(ActionErrors()[0].message, "3107");
}

TEST_F(XiBrActionGeometryTest, TheRectangleIsReadIntoVariables) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  (void)RunIn(window, "ControlMove { Control( 9 ) TopPixels( 40 ) LeftPixels( 20 ) BottomPixels( 60 ) RightPixels( 120 ) }");
  (void)RunIn(window, "ControlRectangleGet { Control( 9 ) LeftPixels( Count ) RightPixels( Seen ) Left( Shifted ) }");
  EXPECT_EQ(Number("Count"), 20);
  EXPECT_EQ(Number("Seen"), 120);
  // The constructor takes top, left, bottom, right: the four pixel edges of the move above, in
  // that order.
  XiRect pixels(40, 20, 60, 120);
  EXPECT_EQ(Number("Shifted"), window->GetInterface()->PixelsToFormUnitsRect(pixels).left);
  (void)RunIn(window, "ControlRectangleGet { Control( 44 ) LeftPixels( Count ) Left( Shifted ) }");
  // Count still held 20 from the first read, so 0 proves that an unknown control overwrites the
  // variables.
  EXPECT_EQ(Number("Count"), 0);
  EXPECT_EQ(Number("Shifted"), 0);
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{"3002 44"}));
}

TEST_F(XiBrActionGeometryTest, AFontByFamilyNameAndSize) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  (void)RunIn(window, "FontSet { Control( 9 ) Family( \"Times\" ) Size( 14 ) Bold( 1 ) }");
  const XiFont font = ControlOf(window, 9)->GetFont();
  ASSERT_TRUE(font);
  // The expected size goes through ScaledSize because the font holds the scaled size, not the
  // number in the statement.
  EXPECT_EQ(font->GetSize(), XiBrActionFontSetImp::ScaledSize(14));
  EXPECT_TRUE(font->IsBold());
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionGeometryTest, AFamilyNameInAnotherCaseIsUnknownAndTheFontStays) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  (void)RunIn(window, "FontSet { Control( 9 ) Family( \"Times\" ) Size( 14 ) }");
  (void)RunIn(window, "FontSet { Control( 9 ) Family( \"helvetica\" ) Size( 20 ) }");
  // The second statement's size of 20 is dropped together with its family: an unknown name cancels
  // the whole change.
  EXPECT_EQ(ControlOf(window, 9)->GetFont()->GetSize(), XiBrActionFontSetImp::ScaledSize(14));
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{"3118 helvetica"}));
}

TEST_F(XiBrActionGeometryTest, TheFamilyNamesAndTheInterface) {
  EXPECT_EQ(XiBrActionFontSetImp::FamilyCode(XiString("System")), 0);
  EXPECT_EQ(XiBrActionFontSetImp::FamilyCode(XiString("Verdana")), 4);
  // Default gives -1 and an unmatched name -2, so a test for a negative code alone would confuse
  // the two.
  EXPECT_EQ(XiBrActionFontSetImp::FamilyCode(XiString("Default")), -1);
  EXPECT_EQ(XiBrActionFontSetImp::FamilyCode(XiString("HELVETICA")), -2);
  EXPECT_EQ(XiBrActionFontSetImp::ScaledSize(12), 12) << "the application's scale starts at 1";
  const XiBrWindow window = OpenWindow("Orders", kControls);
  // With this id, Control( 50 ) addresses the interface itself, which FontSet refuses with a
  // message.
  window->GetInterface()->SetId(50);
  (void)RunIn(window, "FontSet { Control( 50 ) Size( 20 ) }");
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{"3132"}));
}

TEST_F(XiBrActionGeometryTest, FrontByNameFindsAWindowInAnyCaseAndShowsIt) {
  const XiBrWindow orders = OpenWindow("Orders", kControls);
  const XiBrWindow items = OpenWindow("Items", kControls);
  // Hidden first, so that being visible afterwards can only come from the action, which runs in
  // the other window.
  orders->Show(false);
  const XiValue found = XiValue::InitFromBool(0);
  (void)RunIn(items, "WindowFrontByName( orders )", found);
  EXPECT_TRUE(found.AsBool());
  EXPECT_TRUE(orders->IsVisible());
  (void)RunIn(items, "WindowFrontByName( Clients )", found);
  // The value was true after the first search, so a failed search must write false.
  EXPECT_FALSE(found.AsBool());
}

TEST_F(XiBrActionGeometryTest, AnIconActionWithoutAPlaceIsReportedWhenRead) {
  const XiBrWindow window = OpenWindow("Orders", kControls);
  (void)RunIn(window, "WindowIconSet { File( \"\" ) }");
  // The missing place is found while the statement is read; the check also guards the call to
  // back().
  ASSERT_FALSE(ReadErrors().empty());
  EXPECT_EQ(ReadErrors().back().message, "3273");
  // OnTab supplies the place. Only the status is checked here, not the icon shown.
  EXPECT_EQ(RunIn(window, "WindowIconSet { File( \"\" ) OnTab( True ) }"), XiResActionStatus::Normal);
  EXPECT_EQ(RunIn(window, "WindowTitleBarIconSet( \"\" )"), XiResActionStatus::Normal);
}

} // namespace

} // namespace xibractiongeometrytest
