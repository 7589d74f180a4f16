// Reading a resource's text through the edit buffers of the files it
// includes: the included texts are tied to the nodes read from them, so
// that a node changed elsewhere is written into the file that holds its text.
#include "editor/resfiles/tests/ResFileTestSupport.h"

#include <gtest/gtest.h>

namespace xiresparsebuffertest {

using resfiletest::OpenedResource;
using XiResParseBufferTest = resfiletest::ResFileTest;

TEST_F(XiResParseBufferTest, ANodeReadFromAnIncludedFileIsWrittenIntoThatFile) {
  Write("cap.res", "Caption( \"c\" )\n");
  Write("w.res", "Width( 3 )\n");
  const std::string main = "Button {\n#include \"cap.res\"\n}\n#include \"w.res\"\n";
  const OpenedResource opened = Open(Write("main.res", main));
  ASSERT_EQ(Shape(opened.root), "Width(3) Button{Caption(\"c\")}");
  ASSERT_EQ(opened.info->GetIncludedCount(), 2);
  const XiResFile block = opened.info->GetIncludedFile(0);
  const XiResFile top = opened.info->GetIncludedFile(1);
  ASSERT_EQ(std::string(top->GetFileName().GetText()), "w.res");
  ASSERT_TRUE(block->GetEditBuffer() && top->GetEditBuffer());
  ASSERT_TRUE(Child(Child(opened.root, "Button"), "Caption")->SetValue(XiValue::InitFromText("z")));
  ASSERT_TRUE(Child(opened.root, "Width")->SetValue(XiValue::InitFromLong(42)));
  EXPECT_EQ(Text(*block->GetEditBuffer()), "Caption( \"z\" )\n");
  EXPECT_EQ(Text(*top->GetEditBuffer()), "Width( 42 )\n");
  EXPECT_EQ(Text(*opened.buffer), main);
  EXPECT_EQ(Shape(opened.root), "Width(42) Button{Caption(\"z\")}");
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResParseBufferTest, ANodeReadFromAnIncludedFileAndRemovedElsewhereLeavesThatFilesText) {
  Write("w.res", "Width( 3 )\n");
  const std::string main = "#include \"w.res\"\nTitle( \"t\" )\n";
  const OpenedResource opened = Open(Write("main.res", main));
  ASSERT_EQ(Shape(opened.root), "Title(\"t\") Width(3)");
  const XiResFile part = opened.info->GetIncludedFile(0);
  ASSERT_TRUE(part && part->GetEditBuffer());
  ASSERT_TRUE(opened.root->RemoveChild(Child(opened.root, "Width")));
  EXPECT_EQ(Text(*part->GetEditBuffer()), "\n"); // its line goes, as in a text of its own
  EXPECT_EQ(Text(*opened.buffer), main);
  EXPECT_EQ(Shape(opened.root), "Title(\"t\")");
}

} // namespace xiresparsebuffertest

namespace xiresparsebuffertest {

//! A main text with one include line, and the node the included file gives.
struct DroppedInclude {
  const char* name;
  const char* included;     //!< the text of part.res
  const char* main;         //!< the main text, its include line among it
  const char* block;        //!< the block the node lies in ("" for the root)
  const char* node;         //!< the node the included file gives
  const char* shapeBefore;
  const char* shapeAfter;   //!< once the include line is gone
};

class XiResParseBufferDroppedIncludeTest : public resfiletest::ResFileTest,
                                           public ::testing::WithParamInterface<DroppedInclude> {};

TEST_P(XiResParseBufferDroppedIncludeTest, NodesOfADroppedIncludeLeaveTheResourceAndItsFileAlone) {
  const DroppedInclude& param = GetParam();
  Write("part.res", param.included);
  const std::string main = param.main;
  const OpenedResource opened = Open(Write("main.res", main));
  ASSERT_EQ(Shape(opened.root), param.shapeBefore);
  const XiResFile part = opened.info->GetIncludedFile(0);
  ASSERT_TRUE(part && part->GetEditBuffer());
  XiResEditBufferImp& included = *part->GetEditBuffer();
  const XiResNode block = *param.block ? Child(opened.root, param.block) : opened.root;
  const XiResNode held = Child(block, param.node);
  ASSERT_TRUE(held);

  const std::string line = "#include \"part.res\"\n";
  const size_t at = main.find(line);
  ASSERT_NE(at, std::string::npos);
  ASSERT_TRUE(opened.buffer->Delete(static_cast<int32_t>(at), static_cast<int32_t>(line.size()), true));
  opened.buffer->FlushChanges();
  std::string rest = main;
  rest.erase(at, line.size());
  ASSERT_EQ(Text(*opened.buffer), rest);
  EXPECT_EQ(Shape(opened.root), param.shapeAfter);
  EXPECT_FALSE(Child(block, param.node));
  EXPECT_EQ(opened.info->GetIncludedCount(), 0);

  // The node is held still: a change to it reaches neither the file it came from nor the main text.
  const bool number = held->GetKind() == XiResKind::Long;
  ASSERT_TRUE(held->SetValue(number ? XiValue::InitFromLong(42) : XiValue::InitFromText("z")));
  EXPECT_EQ(std::string(held->GetValueText().GetText()), number ? "42" : "\"z\"");
  // The file no longer belongs to the resource: its buffer drops the resource's text unwritten.
  EXPECT_FALSE(included.IsModified());
  EXPECT_EQ(Read(Path("part.res")), param.included);
  EXPECT_EQ(Text(*opened.buffer), rest);
  EXPECT_EQ(Shape(opened.root), param.shapeAfter);

  // An edit of the main text afterwards writes there alone.
  ASSERT_TRUE(Child(opened.root, "Title")->SetValue(XiValue::InitFromText("u")));
  EXPECT_FALSE(included.IsModified());
  EXPECT_EQ(Read(Path("part.res")), param.included);
  EXPECT_EQ(Shape(opened.root), std::string("Title(\"u\")") + (*param.block ? " Button{}" : ""));
  ASSERT_TRUE(Child(opened.root, "Title")->SetValue(XiValue::InitFromText("t")));

  // The line typed again reads the file as it was.
  ASSERT_TRUE(opened.buffer->InsertText(XiString(line.c_str()), static_cast<int32_t>(at), true));
  opened.buffer->FlushChanges();
  EXPECT_EQ(Text(*opened.buffer), main);
  EXPECT_EQ(Shape(opened.root), param.shapeBefore);
  EXPECT_EQ(opened.info->GetIncludedCount(), 1);
}

const DroppedInclude kDroppedIncludes[] = {
    {"AtTheRoot", "Height( 3 )\n", "#include \"part.res\"\nTitle( \"t\" )\n", "", "Height", "Title(\"t\") Height(3)",
     "Title(\"t\")"},
    {"InABlock", "Caption( \"c\" )\n", "Title( \"t\" )\nButton {\n#include \"part.res\"\n}\n", "Button", "Caption",
     "Title(\"t\") Button{Caption(\"c\")}", "Title(\"t\") Button{}"},
};

INSTANTIATE_TEST_SUITE_P(Cases, XiResParseBufferDroppedIncludeTest, ::testing::ValuesIn(kDroppedIncludes),
                         [](const ::testing::TestParamInfo<DroppedInclude>& info) { return std::string(info.param.name); });

} // namespace xiresparsebuffertest

namespace xiresparsebuffertest {

//! An included text whose elements come from a symbol's use, and the node changed.
struct IncludedUse {
  const char* name;
  const char* included;
  const char* node;
  int64_t value;
  const char* written; //!< the included text once the node changed: the use written out as the main text does
  const char* shape;
};

class XiResParseBufferIncludedUseTest : public resfiletest::ResFileTest,
                                        public ::testing::WithParamInterface<IncludedUse> {};

TEST_P(XiResParseBufferIncludedUseTest, AChangedNodeOfASymbolsUseIsWrittenIntoTheIncludedFile) {
  const IncludedUse& param = GetParam();
  Write("part.res", param.included);
  const std::string main = "#include \"part.res\"\nTitle( \"t\" )\n";
  const OpenedResource opened = Open(Write("main.res", main));
  const XiResFile part = opened.info->GetIncludedFile(0);
  ASSERT_TRUE(part && part->GetEditBuffer());
  ASSERT_TRUE(Child(opened.root, param.node)->SetValue(XiValue::InitFromLong(param.value)));
  EXPECT_EQ(Text(*part->GetEditBuffer()), param.written);
  EXPECT_EQ(Text(*opened.buffer), main);
  EXPECT_EQ(Shape(opened.root), param.shape);
  EXPECT_EQ(sink->EntryCount(), 0);
}

const IncludedUse kIncludedUses[] = {
    {"OneElement", "#define W Width( 3 )\nW\n", "Width", 42, "#define W Width( 3 )\n Width( 42 )\n",
     "Title(\"t\") Width(42)"},
    {"TwoElements", "#define WH Width( 3 ) Height( 4 )\nWH\n", "Height", 5,
     "#define WH Width( 3 ) Height( 4 )\n Width( 3 ) Height( 5 )\n", "Title(\"t\") Width(3) Height(5)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, XiResParseBufferIncludedUseTest, ::testing::ValuesIn(kIncludedUses),
                         [](const ::testing::TestParamInfo<IncludedUse>& info) { return std::string(info.param.name); });

} // namespace xiresparsebuffertest
