// The run-time static text and rectangle in a window: captions and tooltips
// that are constants shown at load and dropped, or expressions that follow
// their variables; colours from expressions (a text's constant colour applied
// once, a rectangle's every time, a colour set from outside replacing its
// expression), in the order of the parts; the bitmap named by an expression;
// a failed bind; the state written.
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/controls/tests/BoundControlsSupport.h"
#include "framework/resdef/XiResProperties.h"

#include "xi/XiObject.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace XiBrTextTest {

using boundtest::BoundControlsTest;
using Log = std::vector<std::string>;

// The colour helpers read the XI object's own data instead of asking the control, so an
// expectation on them checks what really reached the object.
class XiBrTextTest : public BoundControlsTest {
protected:
  XiBrTextImp& Text(int32_t id) const { return ControlOf<XiBrTextImp>(id); }
  XiBrRectangleImp& Rectangle(int32_t id) const { return ControlOf<XiBrRectangleImp>(id); }
  //! The text's foreground and background colours on its XI object.
  std::array<int32_t, 2> TextColors(int32_t id) const {
    const XI_OBJ* object = Text(id).GetXiObject();
    // An ASSERT macro cannot stand in a function that returns a value. The expectation records the
    // failure, and the zeros returned below keep a null object from being dereferenced.
    EXPECT_NE(object, nullptr);
    return object ? std::array<int32_t, 2>{object->v.text->fore_color, object->v.text->back_color}
                  : std::array<int32_t, 2>{};
  }
  //! The rectangle's colours, parts 0 to 3.
  std::array<int32_t, 4> RectangleColors(int32_t id) const {
    const XI_OBJ* object = Rectangle(id).GetXiObject();
    EXPECT_NE(object, nullptr);
    if (!object)
      return {};
    const XI_RECT_DATA& rect = *object->v.rect;
    return {rect.fore_color, rect.back_color, rect.light_color, rect.shadow_color};
  }
};

TEST_F(XiBrTextTest, AConstantCaptionIsShownAtLoadAndDropped) {
  Open("Window { Text { Id( 5 ) Text( \"Fixed\" ) ToolTip( \"Tip\" ) } }");
  EXPECT_STREQ(Text(5).GetText().GetText(), "Fixed");
  EXPECT_STREQ(Text(5).GetToolTip().GetText(), "Tip");
  // The state holds the id and the caption, but the tooltip leaves no entry in it.
  EXPECT_EQ(State(), (Log{"begin 3000", "begin 1050", "value 5", "begin 1065", "value Fixed", "end 3000"}));
}

TEST_F(XiBrTextTest, ACaptionExpressionFollowsItsVariableOnly) {
  Open("Window { Text { Id( 5 ) Text( Caption ) ToolTip( Caption + \"?\" ) } }");
  XiBrTextImp& text = Text(5);
  EXPECT_STREQ(text.GetText().GetText(), "One");
  EXPECT_STREQ(text.GetToolTip().GetText(), "One?");
  SetVariable("Caption", "Two");
  // The variable already holds Two, yet a refresh that names another variable must leave One on
  // show: the change list decides, not a comparison of values.
  WindowHook()->Refresh(Changed("Other"));
  EXPECT_STREQ(text.GetText().GetText(), "One");
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_STREQ(text.GetText().GetText(), "Two");
  EXPECT_STREQ(text.GetToolTip().GetText(), "Two?");
  EXPECT_EQ(State(), (Log{"begin 3000", "begin 1050", "value 5", "begin 1065", "value Two", "end 3000"}));
}

TEST_F(XiBrTextTest, AConstantColourOfATextIsAppliedOnceAnExpressionAlways) {
  SetVariable("Choice", "255");
  Open("Window { Text { Id( 5 ) ForeColor( 65280 ) BackColor( Choice ) } }");
  EXPECT_EQ(TextColors(5), (std::array<int32_t, 2>{65280, 255}));
  // No expression here yields 7, so it marks the object: if the refresh applied the constant
  // again, 65280 would come back.
  Text(5).GetXiObject()->v.text->fore_color = 7; // drawn over by something else
  SetVariable("Choice", "16711680");
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(TextColors(5), (std::array<int32_t, 2>{7, 16711680}));
}

TEST_F(XiBrTextTest, AColourSetFromOutsideReplacesItsExpression) {
  SetVariable("Choice", "255");
  Open("Window { Text { Id( 5 ) ForeColor( Choice ) BackColor( Choice ) } }");
  // Part 1 is the background. Both parts were bound to Choice, so after the refresh the foreground
  // moves on to 16 while the background keeps the colour set here.
  Text(5).SetColor(1, XiColor(0x123456u));
  SetVariable("Choice", "16");
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(TextColors(5), (std::array<int32_t, 2>{16, 0x123456}));
}

TEST_F(XiBrTextTest, AFailedBindKeepsTheResourcesCaption) {
  Open("Window { Text { Id( 5 ) Text( Nowhere ) ForeColor( Nowhere ) } }");
  EXPECT_STREQ(Text(5).GetText().GetText(), "");
  // A refresh after the failed bind must not bring a caption back or fail on the missing
  // expression.
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_STREQ(Text(5).GetText().GetText(), "");
}

TEST_F(XiBrTextTest, UnknownPropertiesAreReportedAndReadingGoesOn) {
  Read("Window { Text { Id( 5 ) Bogus( 1 ) Text( \"A\" ) } Rectangle { Id( 6 ) Bogus( 2 ) } }",
       boundtest::WindowDefinition());
  EXPECT_STREQ(Text(5).GetText().GetText(), "A");
  // One report comes from each control. The caption checked above stands after Bogus in the
  // resource, so it also proves that the reader went on.
  EXPECT_EQ(Reported("618 "), 2);
}

TEST_F(XiBrTextTest, ARectangleSetsItsFourColoursAtEveryRefresh) {
  SetVariable("Choice", "1");
  Open("Window { Rectangle { Id( 6 ) ForeColor( Choice ) BackColor( Choice + 1 ) LightColor( 3 )"
       " ShadowColor( Choice + 3 ) } }");
  EXPECT_EQ(RectangleColors(6), (std::array<int32_t, 4>{1, 2, 3, 4}));
  // The light colour is the constant 3 and does not depend on Choice. The 9 written here is still
  // replaced at the next refresh, unlike a text's constant colour.
  Rectangle(6).GetXiObject()->v.rect->light_color = 9;
  SetVariable("Choice", "10");
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(RectangleColors(6), (std::array<int32_t, 4>{10, 11, 3, 13})); // the constant again
  // Part 3 is the shadow colour. Its expression would give 20 + 3 = 23 after the next change, so
  // the 5 expected below shows that the expression is gone.
  Rectangle(6).SetColor(3, XiColor(5u));
  SetVariable("Choice", "20");
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(RectangleColors(6), (std::array<int32_t, 4>{20, 21, 3, 5}));
}

TEST_F(XiBrTextTest, ARectanglesBitmapNameFollowsItsExpression) {
  Open("Window { Rectangle { Id( 6 ) Bitmap { Named( Caption + \".bmp\" ) } } Rectangle { Id( 7 ) } }");
  // The bitmap's name is the fifth entry, which is why the tests read State()[4]. Rectangle 7 has
  // no bitmap and writes no 1704 entry.
  EXPECT_EQ(State(), (Log{"begin 3932", "begin 1050", "value 6", "begin 1704", "value One.bmp", "end 3932",
                          "begin 3932", "begin 1050", "value 7", "end 3932"}));
  SetVariable("Caption", "Two");
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_EQ(State()[4], "value Two.bmp");
}

TEST_F(XiBrTextTest, ANamedBitmapDependsOnTheVariablesOfItsNameUnlessTheNameIsFixed) {
  Open("Window { Rectangle { Id( 6 ) Bitmap { Named( Caption + \".bmp\" ) } }"
       " Rectangle { Id( 7 ) Bitmap { Named( \"logo.bmp\" ) } }"
       " Rectangle { Id( 8 ) Bitmap { Named( NoSuchName ) } } }");
  XiBrContextImp* context = XiBrContextOf(Rectangle(6));
  ASSERT_NE(context, nullptr);
  // Rectangle 6 builds its name from Caption, 7 has a constant name, and 8 names an unknown
  // variable, so no change can affect it.
  const struct {
    int32_t id;
    bool depends;
  } cases[] = {{6, true}, {7, false}, {8, false}};
  for (const auto& c : cases) {
    const XiBitmap& bitmap = Rectangle(c.id).GetNamedBitmap();
    // The class is checked before the static_cast below relies on it. The id is streamed so that a
    // failure tells which case it was.
    ASSERT_TRUE(bitmap && bitmap->IsKindOf(XiResBitmapImp::StaticClassId())) << c.id;
    const auto& named = static_cast<const XiResBitmapImp&>(*bitmap);
    EXPECT_EQ(named.DependsOn(Changed("Caption"), *context, context), c.depends) << c.id;
    EXPECT_FALSE(named.DependsOn(Changed("Other"), *context, context)) << c.id;
  }
}

TEST_F(XiBrTextTest, AConstantBitmapNameIsFixed) {
  Open("Window { Rectangle { Id( 6 ) Bitmap { Named( \"logo.bmp\" ) } } }");
  const XiBitmap& bitmap = Rectangle(6).GetNamedBitmap();
  ASSERT_TRUE(bitmap);
  EXPECT_STREQ(bitmap->GetName().GetText(), "logo.bmp");
  // The constant name must still be written to the state, in the same place as one that comes from
  // an expression.
  EXPECT_EQ(State()[4], "value logo.bmp");
}

TEST_F(XiBrTextTest, AFixedBitmapIsLoadedWhenTheWindowFirstShowsItsValues) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("frame.bmp"));
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(path, "BMP"));
  Read("Window { Rectangle { Id( 6 ) Bitmap { File( \"" + path.toStdString() + "\" ) } } }", boundtest::WindowDefinition());
  // The handle is taken before the window opens, so the checks before and after OpenBuilt look at
  // the same bitmap object.
  const XiBitmap bitmap = Rectangle(6).GetNamedBitmap();
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetXiBitmap(), nullptr) << "loaded while the window was read";
  OpenBuilt("Ada", "Paris");
  ASSERT_NE(bitmap->GetXiBitmap(), nullptr);
  const XI_OBJ* object = Rectangle(6).GetXiObject();
  ASSERT_NE(object, nullptr);
  // Loading the bitmap is not enough: the rectangle's XI object must have received one too.
  EXPECT_NE(object->v.rect->bitmap, nullptr);
}

} // namespace XiBrTextTest
