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
