// The resource-defined text editor control kind: made through the control
// registry from its definition element, every setting of the element applied
// over the editor's defaults, and the definition's faults reported while the
// editor is still made.
#include "framework/XiResTextEditor.h"

#include "core/XiError.h"
#include "core/XiStringTableList.h"
#include "host/native/XinSystem.h"
#include "script/tests/ResourceTreeSupport.h"
#include "framework/tests/XiFrameworkTestHost.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xirestexteditortest {

namespace {

using resourcetree::Tree;

//! Collects what the reader reports.
class RecordingSink : public XiErrorImp {
public:
  // Stores code and text in one string, so a report of code 101 starts with "101: " and a test can
  // search it for either part.
  bool Report(int32_t code, const XiString& message) override {
    reports.push_back(std::to_string(code) + ": " + message.GetText());
    return true;
  }
  std::vector<std::string> reports;
};

class EditorMessages : public XiStringTableBase {
public:
  // An id that is not listed gives an empty string. Each listed text starts with its own id, so a
  // test recognises the message in a report by that number.
  XiString Lookup(int32_t id) override {
    static const std::map<int32_t, const char*> texts = {
        {600, "600 not composite"}, {618, "618 %s %s"}, {619, "619 %s"}, {625, "625 %s"}, {729, "729 negative margin"}};
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

constexpr int32_t kCommonId = 9001;
constexpr int32_t kUnknownId = 9002;
constexpr int32_t kControlId = XiResTextEditorImp::kControlTypeId;
using Editor = XiResTextEditorImp;

// gtest builds a new fixture object for each case, so the sink and its reports start empty every
// time. The class factories, the properties reader and commonRead are reached statically and
// outlive a case, which is why SetUp and TearDown reset them.
class ResTextEditorTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    XiFrameworkTestApplication();
    // Done once for the suite: the catalogue takes ownership of the table, and adding it in SetUp
    // would add another one for every case.
    XiStringTableList::Catalogue().Add(std::make_unique<EditorMessages>());
  }
  void SetUp() override {
    // Cleared first so that a registration left by another suite cannot make the control; the one
    // on the next line is then what the cases exercise.
    ClearResClassFactories();
    RegisterResTextEditor(kControlId);
    SetResControlPropertiesReader(&CommonProperties);
    commonRead = 0;
  }
  void TearDown() override {
    SetResControlPropertiesReader(nullptr);
    ClearResClassFactories();
  }
  // Claims kCommonId alone, and only when a control is handed over. Returning false leaves the
  // property unclaimed, which the kUnknownId case relies on to get its message 618.
  static bool CommonProperties(XiResNodeReader& reader, const XiControl& control) {
    if (reader.GetPropertyId() != kCommonId || !control)
      return false;
    ++commonRead;
    return true;
  }
  //! The control made from the first element below the root.
  XiControl Make(const Tree& root) {
    // Kept in a member so that the reader outlives this call; a second Make in the same case
    // replaces it.
    reader_ = XiResource(new XiResourceImp(root.Node(), sink_));
    EXPECT_TRUE(reader_->Next());
    return MakeResControl(*reader_, XiHandle<XiImp>(), XiHandle<XiImp>());
  }
  Editor& EditorOf(const XiControl& control) {
    EXPECT_TRUE(control && control->IsKindOf(Editor::StaticClassId()));
    return static_cast<Editor&>(*control);
  }
  // Shared by the empty element, the element that is not composite and the plain constructor,
  // which must all end in the same state.
  static void ExpectDefaults(const Editor& editor) {
    EXPECT_EQ(editor.GetTextBackColor(), static_cast<XiColor>(XinColorSystemGet(1)));
    EXPECT_EQ(editor.GetFrameColor(), 0x80000000u);
    EXPECT_EQ(editor.GetMarginTop(), 4);
    EXPECT_EQ(editor.GetMarginLeft(), 4);
    EXPECT_EQ(editor.GetMarginBottom(), 0);
    EXPECT_EQ(editor.GetMarginRight(), 0);
    EXPECT_EQ(editor.GetWidthInCharacters(), 80);
    EXPECT_EQ(editor.GetHeightInLines(), 20);
    EXPECT_FALSE(editor.BottomFollowsWindow());
    EXPECT_FALSE(editor.RightFollowsWindow());
    const XinRect& place = editor.GetRectangle();
    EXPECT_EQ(place.top + place.left + place.bottom + place.right, 0);
  }
  const std::vector<std::string>& Reports() const { return sinkImp_->reports; }

  static inline int commonRead = 0;
  // The plain pointer is for looking into the reports, the handle below is what the reader is
  // given. Members are initialised in the order of declaration, so sinkImp_ has to stay in front
  // of sink_.
  RecordingSink* sinkImp_ = new RecordingSink();
  XiError sink_{sinkImp_};
  XiResource reader_;
};

TEST_F(ResTextEditorTest, AnElementWithoutChildrenGivesTheDefaults) {
  Tree root = Tree::Root();
  (void)root.Open(kControlId);
  // The element was opened but given no children. It still counts as composite, so no message 600
  // is expected here.
  const XiControl control = Make(root);
  ExpectDefaults(EditorOf(control));
  EXPECT_TRUE(Reports().empty()) << ::testing::PrintToString(Reports());
  EXPECT_EQ(control->ReferenceCount(), 1) << "the result handle holds the only reference";
}

TEST_F(ResTextEditorTest, EverySettingOfTheElementIsApplied) {
  Tree root = Tree::Root();
  Tree element = root.Open(kControlId);
  element.Long(Editor::kTextBackColorId, 0x00112233).Long(Editor::kFrameColorId, 0x00445566);
  // The width is written twice, 40 and then 100, so the check for 100 proves that settings are
  // applied in reading order.
  element.Short(Editor::kWidthId, 40).Short(Editor::kWidthId, 100).Short(Editor::kHeightId, 7);
  element.Short(Editor::kMarginRightId, 3).Bool(Editor::kBottomFollowsId, true).Bool(Editor::kRightFollowsId, true);
  Tree font = element.Open(Editor::kFontId);
  font.Keyword(kResFontFamilyId, 2).Short(kResFontSizeId, 14).Bool(kResFontBoldId, true).Bool(kResFontItalicId, true);
  const XiControl control = Make(root);
  const Editor& editor = EditorOf(control);
  EXPECT_TRUE(Reports().empty()) << ::testing::PrintToString(Reports());
  EXPECT_EQ(editor.GetTextBackColor(), 0x00112233u);
  EXPECT_EQ(editor.GetFrameColor(), 0x00445566u);
  EXPECT_EQ(editor.GetWidthInCharacters(), 100) << "the last one read wins";
  EXPECT_EQ(editor.GetHeightInLines(), 7);
  EXPECT_EQ(editor.GetMarginRight(), 3);
  EXPECT_TRUE(editor.BottomFollowsWindow());
  EXPECT_TRUE(editor.RightFollowsWindow());
  XiFont expected;
  XiFont::Get(&expected, 2, 14, 1, 1, 0);
  // Compares the implementation pointers and not the attributes, so it passes only if the same
  // family, size and styles lead to one shared font object.
  EXPECT_EQ(editor.GetFont().GetImp(), expected.GetImp());
}

TEST_F(ResTextEditorTest, ANegativeMarginIsReportedAndKeepsTheMargin) {
  Tree root = Tree::Root();
  Tree element = root.Open(kControlId);
  // Only the middle value is at fault. The left margin keeps its default of 4 instead of taking
  // -1, while 2 before it and 6 after it are applied, so one bad margin does not stop the reading.
  element.Short(Editor::kMarginTopId, 2).Short(Editor::kMarginLeftId, -1).Short(Editor::kMarginBottomId, 6);
  const XiControl control = Make(root);
  const Editor& editor = EditorOf(control);
  EXPECT_EQ(editor.GetMarginTop(), 2);
  EXPECT_EQ(editor.GetMarginLeft(), 4);
  EXPECT_EQ(editor.GetMarginBottom(), 6);
  EXPECT_EQ(editor.GetMarginRight(), 0);
  ASSERT_EQ(Reports().size(), 1u);
  // The report must carry both the code 101, put in front by the sink, and the text that the table
  // gives for id 729.
  EXPECT_NE(Reports()[0].find("101: "), std::string::npos);
  EXPECT_NE(Reports()[0].find("729 negative margin"), std::string::npos);
}

TEST_F(ResTextEditorTest, CommonPropertiesAreAppliedAndUnknownOnesReportedWhileReadingGoesOn) {
  Tree root = Tree::Root();
  Tree element = root.Open(kControlId);
  // The order matters: the height comes after the unknown property, so finding 9 instead of the
  // default 20 proves that reading went on past the report.
  element.Short(kCommonId, 1).Short(kUnknownId, 1).Short(Editor::kHeightId, 9);
  const XiControl control = Make(root);
  const Editor& editor = EditorOf(control);
  EXPECT_EQ(commonRead, 1);
  ASSERT_EQ(Reports().size(), 1u) << ::testing::PrintToString(Reports());
  EXPECT_NE(Reports()[0].find("618"), std::string::npos);
  EXPECT_EQ(editor.GetHeightInLines(), 9);
}

TEST_F(ResTextEditorTest, AnElementThatIsNotCompositeGivesTheDefaultsAndMessage600) {
  Tree root = Tree::Root();
  // A short value under the control's id has no children to read. The control is still made, with
  // one report.
  root.Short(kControlId, 5);
  const XiControl control = Make(root);
  ExpectDefaults(EditorOf(control));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("600"), std::string::npos);
}

TEST_F(ResTextEditorTest, AValueOfTheWrongKindIsReportedAndAppliedAsZero) {
  Tree root = Tree::Root();
  Tree element = root.Open(kControlId);
  // The colour is written as a long in the case of all settings. Given as a short, the 7 is not
  // taken over: the colour becomes 0, which is neither the value nor the default.
  element.Short(Editor::kTextBackColorId, 7);
  const XiControl control = Make(root);
  const Editor& editor = EditorOf(control);
  EXPECT_EQ(editor.GetTextBackColor(), 0u);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("625"), std::string::npos);
}

TEST_F(ResTextEditorTest, AnEmptyFontDefinitionStillReplacesTheFont) {
  Tree root = Tree::Root();
  Tree element = root.Open(kControlId);
  (void)element.Open(Editor::kFontId);
  const XiControl control = Make(root);
  const Editor& editor = EditorOf(control);
  XiFont expected;
  // An empty font element sets no attribute, so the font to expect is the one with every attribute
  // 0.
  XiFont::Get(&expected, 0, 0, 0, 0, 0);
  ASSERT_TRUE(editor.GetFont());
  // Compared by value, unlike the filled font element above, where both handles must share one
  // object.
  EXPECT_TRUE(xi_fonts_equal(editor.GetFont(), expected)) << "the font of the reader's own defaults";
  EXPECT_FALSE(editor.GetFont()->IsBold());
  EXPECT_TRUE(Reports().empty()) << ::testing::PrintToString(Reports());
}

TEST_F(ResTextEditorTest, OnlyTheRegisteredIdMakesAControl) {
  Tree root = Tree::Root();
  (void)root.Open(1898);
  // No factory is registered for this id, so the result is an empty handle.
  EXPECT_FALSE(Make(root));
  // With the factories cleared even the editor's own id makes nothing, so the id works through its
  // registration alone.
  ClearResClassFactories();
  Tree again = Tree::Root();
  (void)again.Open(kControlId);
  EXPECT_FALSE(Make(again));
}

TEST_F(ResTextEditorTest, ThePlainConstructorReadsNothingAndStartsUncounted) {
  auto* editor = new Editor();
  // A new object has no owner until a handle takes it; the handle below raises the count from 0 to
  // 1.
  EXPECT_EQ(editor->ReferenceCount(), 0);
  ExpectDefaults(*editor);
  const XiControl held(editor);
  EXPECT_EQ(held->ReferenceCount(), 1);
}

} // namespace

}  // namespace xirestexteditortest
