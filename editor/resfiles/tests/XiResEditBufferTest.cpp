// The resource edit buffer: text edits reparse into the same node objects,
// node changes made elsewhere write, rewrite or delete their text in one undo
// group, includes read the included file's buffer, colours follow the token
// types, and bad text is reported without losing any of it.
#include "editor/resfiles/tests/ResFileTestSupport.h"

#include "editor/resfiles/XiResIncludeScan.h"

#include <functional>
#include <map>

namespace xireseditbuffertest {

using resfiletest::OpenedResource;
using resfiletest::RecordingFileClient;
using resfiletest::ResFileTest;

using XiResEditBufferTest = ResFileTest;

constexpr const char* kWindowText = "Title( \"Hello\" )\nWidth( 10 )\nButton {\n  Caption( \"OK\" )\n}\n";

TEST_F(XiResEditBufferTest, OpeningParsesTheTextIntoTheRootAndTiesEveryProperty) {
  const OpenedResource opened = Open(Write("main.res", kWindowText));
  EXPECT_EQ(Shape(opened.root), "Title(\"Hello\") Width(10) Button{Caption(\"OK\")}");
  const XiResNode width = Child(opened.root, "Width");
  const XiResNodeExtent* extent = opened.buffer->FindExtent(width);
  ASSERT_NE(extent, nullptr);
  EXPECT_EQ(opened.buffer->GetText(extent->start, extent->end), "Width( 10 )");
  const XiResEditDescriptor* name = opened.buffer->DescriptorAt(extent->start);
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->RefersTo(width));
  EXPECT_TRUE(name->startsNode);
  EXPECT_EQ(name->node.Get(), opened.root.Get());
  const XiResNode caption = Child(Child(opened.root, "Button"), "Caption");
  const XiResEditDescriptor* inner = opened.buffer->DescriptorAt(opened.buffer->FindExtent(caption)->start);
  EXPECT_EQ(inner->depth, 1);
  EXPECT_TRUE(inner->IsInside(Child(opened.root, "Button")));
}

TEST_F(XiResEditBufferTest, TypingInAValueKeepsEveryNodeObjectAndTakesTheNewValue) {
  const OpenedResource opened = Open(Write("main.res", kWindowText));
  const XiResNode width = Child(opened.root, "Width");
  const XiResNode buttonNode = Child(opened.root, "Button");
  const XiResNode caption = Child(buttonNode, "Caption");
  const int32_t at = opened.buffer->FindExtent(width)->openEnd + 1;
  ASSERT_TRUE(opened.buffer->InsertChar('2', at));
  EXPECT_EQ(Child(opened.root, "Width").Get(), width.Get());
  EXPECT_EQ(Child(opened.root, "Button").Get(), buttonNode.Get());
  EXPECT_EQ(Child(buttonNode, "Caption").Get(), caption.Get());
  EXPECT_EQ(std::string(width->GetValueText().GetText()), "210");
  // The text stayed as typed, and undo takes the value back.
  EXPECT_EQ(Text(*opened.buffer).substr(17, 12), "Width( 210 )");
  ASSERT_TRUE(opened.buffer->Undo());
  EXPECT_EQ(std::string(width->GetValueText().GetText()), "10");
  // The value change the undo made is not written back a second time.
  EXPECT_EQ(Text(*opened.buffer), kWindowText);
  // Inside a text literal, and a closing parenthesis that ends the value early.
  const int32_t inText = opened.buffer->FindExtent(caption)->valueEnd - 3;
  ASSERT_TRUE(opened.buffer->InsertChar('K', inText));
  EXPECT_EQ(std::string(caption->GetValueText().GetText()), "\"OKK\"");
  EXPECT_EQ(Child(buttonNode, "Caption").Get(), caption.Get());
  const XiResEditDescriptor* typed = opened.buffer->DescriptorAt(inText);
  EXPECT_TRUE(typed->RefersTo(caption));
  EXPECT_EQ(typed->tokenType, kResTokenText);
  ASSERT_TRUE(opened.buffer->InsertChar(')', opened.buffer->FindExtent(width)->openEnd + 1));
  EXPECT_NE(std::string(Text(*opened.buffer)).find("Width( )10 )"), std::string::npos);
  // The reading stopped at the error: what it never reached stays as it was.
  EXPECT_EQ(Child(opened.root, "Button").Get(), buttonNode.Get());
  EXPECT_EQ(Child(buttonNode, "Caption").Get(), caption.Get());
}

TEST_F(XiResEditBufferTest, RepeatedElementsAreTiedToTheirOwnNodes) {
  const OpenedResource opened = Open(Write("main.res", "Button {\n  Caption( \"a\" )\n}\nButton {\n  Caption( \"b\" )\n}\n"
                                                      "Button {\n  Caption( \"c\" )\n}\n"));
  ASSERT_EQ(opened.root->ChildCount(), 3);
  for (int32_t index = 0; index < 3; ++index) {
    const XiResNode caption = opened.root->ChildAt(index)->ChildAt(0);
    const XiResNodeExtent* extent = opened.buffer->FindExtent(caption);
    ASSERT_NE(extent, nullptr);
    EXPECT_EQ(opened.buffer->GetText(extent->start, extent->end), "Caption( " + std::string(caption->GetValueText().GetText()) + " )");
    EXPECT_EQ(opened.buffer->GetText(extent->start, extent->end), std::string("Caption( \"") + char('a' + index) + "\" )");
  }
}

// The parsed tree keeps its children in the order of their definitions; the text may name them in any other.
TEST_F(XiResEditBufferTest, ElementsWrittenInAnotherOrderThanTheirDefinitionsAreTiedToo) {
  const OpenedResource opened = Open(Write("main.res", "Button {\n  Caption( \"OK\" )\n}\nTitle( \"Hello\" )\n"));
  const XiResNode title = Child(opened.root, "Title");
  ASSERT_TRUE(title);
  const XiResNodeExtent* extent = opened.buffer->FindExtent(title);
  ASSERT_NE(extent, nullptr) << "the title's text is tied to no node";
  EXPECT_EQ(opened.buffer->GetText(extent->start, extent->end), "Title( \"Hello\" )");
  EXPECT_EQ(opened.buffer->DescriptorAt(extent->start)->tokenType, kResTokenText);
  EXPECT_EQ(opened.buffer->DescriptorAt(0)->tokenType, kResTokenText);
}

TEST_F(XiResEditBufferTest, DeletingAPropertysTextRemovesItsNodeAndItsChildren) {
  const OpenedResource opened = Open(Write("main.res", kWindowText));
  const XiResNode buttonNode = Child(opened.root, "Button");
  const XiResNodeExtent extent = *opened.buffer->FindExtent(buttonNode);
  ASSERT_TRUE(opened.buffer->Delete(extent.start, extent.end - extent.start, true));
  EXPECT_EQ(Shape(opened.root), "Title(\"Hello\") Width(10)");
  EXPECT_FALSE(buttonNode->GetParent());
  EXPECT_EQ(opened.buffer->FindExtent(buttonNode), nullptr);
}

// The deletion itself takes the node away: a parse that stops at an error before its text (here
// the one the same deletion leaves) never reaches where it was, and must not leave it in the tree.
TEST_F(XiResEditBufferTest, DeletingAPropertysTextRemovesItsNodeEvenWhereTheTextBeforeNoLongerReads) {
  const OpenedResource opened = Open(Write("main.res", kWindowText));
  const XiResNode buttonNode = Child(opened.root, "Button");
  const XiResNode caption = Child(buttonNode, "Caption");
  const int32_t from = opened.buffer->FindExtent(Child(opened.root, "Width"))->openEnd + 1;
  const int32_t to = opened.buffer->FindExtent(buttonNode)->end;
  ASSERT_TRUE(opened.buffer->Delete(from, to - from, true));
  EXPECT_EQ(Text(*opened.buffer), "Title( \"Hello\" )\nWidth( \n");
  EXPECT_FALSE(Child(opened.root, "Button"));
  EXPECT_FALSE(buttonNode->GetParent());
  for (int32_t at = 0; at < opened.buffer->GetLength(); ++at) {
    const XiResEditDescriptor* piece = opened.buffer->DescriptorAt(at);
    EXPECT_FALSE(piece->IsInside(buttonNode)) << "at " << at;
    EXPECT_NE(piece->node.Get(), buttonNode.Get()) << "at " << at;
    EXPECT_NE(piece->node.Get(), caption.Get()) << "at " << at;
  }
  // One undo brings the text back and with it a button read from it.
  ASSERT_TRUE(opened.buffer->Undo());
  EXPECT_EQ(Text(*opened.buffer), kWindowText);
  EXPECT_EQ(Shape(opened.root), "Title(\"Hello\") Width(10) Button{Caption(\"OK\")}");
}

TEST_F(XiResEditBufferTest, DeletingOnlyBlanksBeforeAPropertyKeepsItsNode) {
  const OpenedResource opened = Open(Write("main.res", "Title( \"a\" )\n\n    Width( 10 )\n"));
  const XiResNode width = Child(opened.root, "Width");
  ASSERT_TRUE(opened.buffer->Delete(13, 5, true));
  EXPECT_EQ(Text(*opened.buffer), "Title( \"a\" )\nWidth( 10 )\n");
  EXPECT_EQ(Child(opened.root, "Width").Get(), width.Get());
  const XiResEditDescriptor* start = opened.buffer->DescriptorAt(13);
  EXPECT_TRUE(start->RefersTo(width));
  EXPECT_TRUE(start->startsNode);
}

TEST_F(XiResEditBufferTest, ANodeAddedElsewhereIsWrittenAsTextAndOneUndoRemovesBoth) {
  const OpenedResource opened = Open(Write("main.res", "Width( 10 )\n"));
  const XiResNode added = XiResNodeImp::Create(button, button->GetPosition(), false);
  const XiResBaseProperty captionDefinition = button->FindChild(XiString("Caption"), nullptr);
  const XiResNode child = XiResNodeImp::Create(captionDefinition, captionDefinition->GetPosition(), false);
  (void)child->SetValue(XiValue::InitFromText("Go"));
  (void)added->AddChild(child, true);
  ASSERT_TRUE(opened.root->AddChild(added, true));
  EXPECT_EQ(Text(*opened.buffer), "Width( 10 )\nButton {\n  Caption( \"Go\" )\n}\n");
  EXPECT_EQ(Child(opened.root, "Button").Get(), added.Get());
  EXPECT_EQ(Child(added, "Caption").Get(), child.Get());
  EXPECT_NE(opened.buffer->FindExtent(child), nullptr);
  ASSERT_TRUE(opened.buffer->Undo());
  EXPECT_EQ(Text(*opened.buffer), "Width( 10 )\n");
  EXPECT_EQ(Shape(opened.root), "Width(10)");
}

//! A node of the window's definition of the name, with the value when it takes one.
XiResNode NewNode(const XiResCompositeProperty& parent, const char* name, const char* value) {
  const XiResBaseProperty definition = parent->FindChild(XiString(name), nullptr);
  const XiResNode node = XiResNodeImp::Create(definition, definition->GetPosition(), false);
  if (value)
    (void)node->SetValue(XiValue::InitFromText(value));
  return node;
}

TEST_F(XiResEditBufferTest, TextWrittenFromNodesTakesTheFilesIndentation) {
  const OpenedResource opened = Open(Write("main.res", "    Width( 10 )\n    Button {\n    }\n"));
  const XiResNode title = NewNode(window, "Title", "T");
  ASSERT_TRUE(opened.root->AddChild(title, true));
  EXPECT_EQ(Text(*opened.buffer), "    Width( 10 )\n    Button {\n    }\nTitle( \"T\" )\n")
      << "no later element of its own kind: at the end of the text, on the indentation found there";
  const XiResNode height = NewNode(window, "Height", nullptr);
  (void)height->SetValue(XiValue::InitFromLong(5));
  ASSERT_TRUE(opened.root->AddChild(height, true));
  EXPECT_EQ(Text(*opened.buffer), "    Width( 10 )\n    Button {\n    }\nTitle( \"T\" )\nHeight( 5 )\n")
      << "at the end of the text, whatever comes after it among the nodes";
  ASSERT_TRUE(Child(opened.root, "Button")->AddChild(NewNode(button, "Caption", "c"), true));
  EXPECT_EQ(Text(*opened.buffer),
            "    Width( 10 )\n    Button {\n      Caption( \"c\" )\n    }\nTitle( \"T\" )\nHeight( 5 )\n")
      << "into an empty block: one step in from its closing brace";
  EXPECT_EQ(Shape(opened.root), "Title(\"T\") Width(10) Height(5) Button{Caption(\"c\")}");
}

// An element with no later one of its own origin among its parent's children goes at the end of
// the parent's block, on the indentation of the block's last line, even when it comes first
// among the nodes.
TEST_F(XiResEditBufferTest, ANodeWithoutALaterTwinIsWrittenAtTheEndOfItsParentsBlock) {
  (void)button->AddChild(XiResProperty(new XiResPropertyImp("Tip", 106, XiResKind::String)), false);
  const OpenedResource opened = Open(Write("main.res", "Width( 10 )\n    Button {\n      Tip( \"t\" )\n    }\n"));
  const XiResNode buttonNode = Child(opened.root, "Button");
  ASSERT_TRUE(buttonNode->AddChild(NewNode(button, "Caption", "c"), true));
  ASSERT_EQ(buttonNode->IndexOfChild(Child(buttonNode, "Caption")), 0);
  EXPECT_EQ(Text(*opened.buffer), "Width( 10 )\n    Button {\n      Tip( \"t\" )\n      Caption( \"c\" )\n    }\n");
  EXPECT_EQ(Shape(opened.root), "Width(10) Button{Caption(\"c\") Tip(\"t\")}");
}

// A builder's hint list ends the resource, led by the comment that asks not to edit below it:
// nodes added later are written in front of both, and a repeated element in front of the next
// element of its own origin.
TEST_F(XiResEditBufferTest, NodesAddedElsewhereGoBeforeTheHintListAndItsCommentsAndBeforeTheirNextTwin) {
  (void)window->AddChild(XiResCompositeProperty(new XiResCompositePropertyImp("Hints", 1849)), false);
  const std::string hints = "// Do not edit anything below this line\n// (builder)\nHints {\n}\n";
  const OpenedResource opened = Open(Write("main.res", hints));
  ASSERT_TRUE(opened.root->AddChild(NewNode(window, "Title", "T"), true));
  EXPECT_EQ(Text(*opened.buffer), "Title( \"T\" )\n" + hints);
  const XiResNode width = NewNode(window, "Width", nullptr);
  (void)width->SetValue(XiValue::InitFromLong(5));
  ASSERT_TRUE(opened.root->AddChild(width, true));
  EXPECT_EQ(Text(*opened.buffer), "Title( \"T\" )\nWidth( 5 )\n" + hints);
  EXPECT_EQ(Shape(opened.root), "Title(\"T\") Width(5) Hints{}");
  // A button put in front of the first one among the nodes comes first in the text too.
  ASSERT_TRUE(opened.root->AddChild(NewNode(window, "Button", nullptr), true));
  const XiResNode first = NewNode(window, "Button", nullptr);
  (void)first->AddChild(NewNode(button, "Caption", "one"), true);
  ASSERT_TRUE(opened.root->InsertAt(opened.root->IndexOfChild(Child(opened.root, "Button")), first, true));
  const std::string text = Text(*opened.buffer);
  EXPECT_LT(text.find("one"), text.find("Button {\n}")) << text;
  EXPECT_LT(text.find("Button {\n}"), text.find("// Do not edit")) << text;
}

TEST_F(XiResEditBufferTest, ACompositeWrittenIntoAnIndentedBlockIndentsItsChildrenOneStepMore) {
  const OpenedResource opened = Open(Write("main.res", "Width( 10 )\n   Button {\n   }\n"));
  const XiResNode added = NewNode(window, "Button", nullptr);
  (void)added->AddChild(NewNode(button, "Caption", "Go"), true);
  ASSERT_TRUE(opened.root->InsertAt(opened.root->IndexOfChild(Child(opened.root, "Button")), added, true));
  // In front of the button after it, on the indentation of the line it goes in front of.
  EXPECT_EQ(Text(*opened.buffer), "Width( 10 )\n   Button {\n     Caption( \"Go\" )\n   }\n   Button {\n   }\n");
}

TEST_F(XiResEditBufferTest, ARawTextElementAddedElsewhereIsWrittenAsItsTextAlone) {
  const OpenedResource opened = Open(Write("main.res", "Width( 10 )\n"));
  const XiResNode raw = XiResNodeImp::Create(
      XiResBaseProperty(new XiResPropertyImp(XiString(), kResRawTextId, XiResKind::TextOnly)), 0, false);
  raw->SetText("// Built here\n");
  ASSERT_TRUE(opened.root->AddChild(raw, true));
  EXPECT_EQ(Text(*opened.buffer), "Width( 10 )\n// Built here\n") << "at the end, on lines of its own";
  EXPECT_EQ(Child(opened.root, "Width")->GetValueText().GetText(), std::string("10"));
}

TEST_F(XiResEditBufferTest, BlanksTypedOrDeletedBetweenElementsAreTakenInWithoutParsingTheWholeText) {
  const OpenedResource opened = Open(Write("main.res", kWindowText));
  XiResEditBufferImp& buffer = *opened.buffer;
  const XiResNode width = Child(opened.root, "Width");
  const XiResNode caption = Child(Child(opened.root, "Button"), "Caption");
  const int32_t parses = buffer.GetFullParseCount();
  const int32_t end = buffer.FindExtent(width)->end;
  ASSERT_TRUE(buffer.InsertChar(' ', end));
  ASSERT_TRUE(buffer.InsertChar('\n', end + 1));
  ASSERT_TRUE(buffer.InsertChar(' ', buffer.FindExtent(caption)->start));
  ASSERT_TRUE(buffer.InsertChar('\t', buffer.FindExtent(caption)->end));
  EXPECT_EQ(Text(buffer), "Title( \"Hello\" )\nWidth( 10 ) \n\nButton {\n   Caption( \"OK\" )\t\n}\n");
  ASSERT_TRUE(buffer.Delete(end, 2, true));
  EXPECT_EQ(buffer.GetFullParseCount(), parses) << "no edit changed an element's text";
  EXPECT_EQ(Child(opened.root, "Width").Get(), width.Get());
  EXPECT_EQ(buffer.GetText(buffer.FindExtent(caption)->start, buffer.FindExtent(caption)->end), "Caption( \"OK\" )");
  // A blank that splits a name, or that begins a run where none was, changes how the text reads.
  ASSERT_TRUE(buffer.InsertChar(' ', buffer.FindExtent(width)->start + 2));
  EXPECT_EQ(buffer.GetFullParseCount(), parses + 1);
}

TEST_F(XiResEditBufferTest, ALineBreakBeforeAHashIsParsedWhole) {
  const OpenedResource opened = Open(Write("main.res", "Width( 10 ) #define X 1\nHeight( 2 )\n"));
  const int32_t parses = opened.buffer->GetFullParseCount();
  ASSERT_TRUE(opened.buffer->InsertChar('\n', 12)); // "#define" now begins a line: a directive
  EXPECT_EQ(opened.buffer->GetFullParseCount(), parses + 1);
  EXPECT_EQ(opened.buffer->DescriptorAt(13)->tokenType, kResTokenDirective);
}

TEST_F(XiResEditBufferTest, ANewValueRewritesOnlyTheValueText) {
  const OpenedResource opened = Open(Write("main.res", kWindowText));
  const XiResNode width = Child(opened.root, "Width");
  ASSERT_TRUE(width->SetValue(XiValue::InitFromLong(42)));
  EXPECT_EQ(Text(*opened.buffer), "Title( \"Hello\" )\nWidth( 42 )\nButton {\n  Caption( \"OK\" )\n}\n");
  (void)Child(Child(opened.root, "Button"), "Caption")->SetValue(XiValue::InitFromText("Say \"yes\""));
  EXPECT_EQ(Text(*opened.buffer), "Title( \"Hello\" )\nWidth( 42 )\nButton {\n  Caption( \"Say \\\"yes\\\"\" )\n}\n");
  EXPECT_EQ(Child(opened.root, "Width").Get(), width.Get());
}

TEST_F(XiResEditBufferTest, ANodeRemovedElsewhereLosesItsLines) {
  const OpenedResource opened = Open(Write("main.res", kWindowText));
  ASSERT_TRUE(opened.root->RemoveChild(Child(opened.root, "Button")));
  EXPECT_EQ(Text(*opened.buffer), "Title( \"Hello\" )\nWidth( 10 )\n");
  ASSERT_TRUE(opened.root->RemoveChild(Child(opened.root, "Title")));
  EXPECT_EQ(Text(*opened.buffer), "\nWidth( 10 )\n");
}

TEST_F(XiResEditBufferTest, NodeChangesDuringTheEditorsOwnEditsDoNotTouchTheText) {
  const OpenedResource opened = Open(Write("main.res", kWindowText));
  opened.buffer->SetEditorEditing(true);
  ASSERT_TRUE(Child(opened.root, "Width")->SetValue(XiValue::InitFromLong(5)));
  opened.buffer->SetEditorEditing(false);
  EXPECT_EQ(Text(*opened.buffer), kWindowText);
}

TEST_F(XiResEditBufferTest, AnIncludeReadsTheIncludedFilesBufferAndIsRecorded) {
  Write("part.res", "Width( 3 )\n");
  const OpenedResource opened = Open(Write("main.res", "#include \"part.res\"\nTitle( \"x\" )\n"));
  // Children stand in the order of their definitions.
  EXPECT_EQ(Shape(opened.root), "Title(\"x\") Width(3)");
  ASSERT_EQ(opened.info->GetIncludedCount(), 1);
  const XiResFile part = opened.info->GetIncludedFile(0);
  EXPECT_EQ(std::string(part->GetFileName().GetText()), "part.res");
  EXPECT_EQ(part->GetIncludedFrom().Get(), opened.file.Get());
  ASSERT_TRUE(part->GetEditBuffer());
  EXPECT_EQ(Text(*part->GetEditBuffer()), "Width( 3 )\n");
  // The directive is coloured as one, the included node has no text here.
  EXPECT_EQ(opened.buffer->DescriptorAt(0)->tokenType, kResTokenDirective);
  EXPECT_EQ(opened.buffer->DescriptorAt(0)->GetForeColor(), 0x0000FFu);
  EXPECT_EQ(std::string(opened.buffer->GetIncludeNameAt(3).GetText()), "part.res");
  EXPECT_TRUE(opened.buffer->GetIncludeNameAt(25).IsEmpty());
  EXPECT_EQ(opened.buffer->FindExtent(Child(opened.root, "Width")), nullptr);
  // Reparsing without the include drops the file from the info.
  ASSERT_TRUE(opened.buffer->Delete(0, 20, true));
  EXPECT_EQ(opened.info->GetIncludedCount(), 0);
  EXPECT_EQ(part->GetResourceInfoCount(), 0);
  EXPECT_EQ(Shape(opened.root), "Title(\"x\")");
}

TEST_F(XiResEditBufferTest, LinesAreCountedPerFileAcrossAnInclude) {
  Write("part.res", "Width( 3 )\n\n\n");
  const OpenedResource opened = Open(Write("main.res", "#include \"part.res\"\nBogus( 1 )\n"));
  const auto& errors = static_cast<const XiErrorGroupImp&>(*opened.buffer->GetErrorSink());
  ASSERT_GE(errors.EntryCount(), 1);
  const std::string message = errors.EntryAt(0)->GetMessage().GetText();
  EXPECT_NE(message.find("line 2 of file " + opened.file->GetFullPath().ToQString().toStdString()), std::string::npos)
      << message;
}

TEST_F(XiResEditBufferTest, AMissingIncludeIsReportedAndTheRestStillParsed) {
  const std::string text = "#include \"missing.res\"\nTitle( \"x\" )\n";
  const OpenedResource opened = Open(Write("main.res", text));
  EXPECT_EQ(Shape(opened.root), "Title(\"x\")");
  EXPECT_GE(opened.buffer->GetErrorSink()->GetCode(), 1);
  EXPECT_EQ(Text(*opened.buffer), text);
}

TEST_F(XiResEditBufferTest, MalformedTextIsReportedColouredAndKeptWhole) {
  const std::string text = "Width( 10 )\nBogus( 1 )\n// note\nHeight( \n";
  const OpenedResource opened = Open(Write("main.res", text));
  EXPECT_EQ(Text(*opened.buffer), text);
  EXPECT_EQ(Shape(opened.root).substr(0, 9), "Width(10)");
  EXPECT_NE(opened.buffer->GetErrorSink()->GetCode(), 0);
  EXPECT_EQ(opened.buffer->DescriptorAt(12)->tokenType, kResTokenError);
  EXPECT_EQ(opened.buffer->DescriptorAt(12)->GetForeColor(), 0xFF0000u);
  EXPECT_EQ(opened.buffer->DescriptorAt(24)->tokenType, kResTokenComment);
  EXPECT_EQ(opened.buffer->DescriptorAt(24)->GetForeColor(), 0x008000u);
  EXPECT_EQ(opened.buffer->DescriptorAt(0)->GetForeColor(), XiEditDescriptor::kColorNotSet);
  // Saving writes the text as it stands.
  ASSERT_TRUE(opened.buffer->InsertChar(' ', 0));
  EXPECT_TRUE(opened.file->Save(sink, false));
  EXPECT_EQ(Read(opened.file->GetFullPath().GetText()), " " + text);
}

// An edit inside one value is taken into that value's node alone, without a parse of the whole
// text: after every step the stretches, values and ties must be what a full parse of the text
// gives, however the edits before were taken in.

//! Where an edit lands: a place of a node's stretch (the node named by its path from the root,
//! "" the text's start or end) and a distance from it.
enum class Place { TextStart, TextEnd, Start, OpenEnd, ValueEnd, End };

struct EditStep {
  enum Kind { Insert, Delete, Undo, Redo } kind;
  const char* node = "";
  Place place = Place::OpenEnd;
  int32_t offset = 0;
  const char* text = "";  //!< inserted, one character at a time when `typed`
  int32_t length = 0;      //!< deleted, from the place on
  bool typed = false;
  int32_t times = 1;       //!< the step done so many times over
  bool checked = true;     //!< compared with a full parse after each time (which starts the next edit afresh)
};

struct ValueEditCase {
  const char* name;
  std::vector<EditStep> steps;
};

constexpr const char* kValuesText =
    "Title( \"Hello\" )\nWidth( 10 )\nHeight( 20 )\nButton {\n  Caption( \"OK\" )\n}\nButton {\n  Caption( \"Two\" )\n}\n";

class XiResValueEditTest : public ResFileTest, public ::testing::WithParamInterface<ValueEditCase> {
protected:
  //! The node of the path ("Button/Caption", "Button#2/Caption" the second button's).
  static XiResNode NodeAt(const XiResNode& root, const std::string& path) {
    XiResNode node = root;
    size_t from = 0;
    while (node && from < path.size()) {
      const size_t slash = std::min(path.find('/', from), path.size());
      std::string name = path.substr(from, slash - from);
      int32_t wanted = 1;
      if (const size_t hash = name.find('#'); hash != std::string::npos) {
        wanted = std::stoi(name.substr(hash + 1));
        name.resize(hash);
      }
      XiResNode found;
      for (int32_t index = 0; index < node->ChildCount() && wanted > 0; ++index) {
        if (node->ChildAt(index)->GetDefinition()->GetName().EqualsText(name.c_str()) && --wanted == 0)
          found = node->ChildAt(index);
      }
      node = found;
      from = slash + 1;
    }
    return node;
  }
  static int32_t PositionOf(const OpenedResource& opened, const EditStep& step) {
    if (step.place == Place::TextStart)
      return step.offset;
    if (step.place == Place::TextEnd)
      return opened.buffer->GetLength() + step.offset;
    const XiResNode node = NodeAt(opened.root, step.node);
    const XiResNodeExtent* extent = node ? opened.buffer->FindExtent(node) : nullptr;
    if (!extent)
      return -1;
    const int32_t at = step.place == Place::Start     ? extent->start
                       : step.place == Place::OpenEnd ? extent->openEnd
                       : step.place == Place::ValueEnd ? extent->valueEnd
                                                       : extent->end;
    return at + step.offset;
  }
  static void Apply(const OpenedResource& opened, const EditStep& step) {
    XiResEditBufferImp& buffer = *opened.buffer;
    switch (step.kind) {
    case EditStep::Undo: ASSERT_TRUE(buffer.Undo()); return;
    case EditStep::Redo: ASSERT_TRUE(buffer.Redo()); return;
    case EditStep::Delete: {
      const int32_t at = PositionOf(opened, step);
      ASSERT_GE(at, 0) << step.node;
      ASSERT_TRUE(buffer.Delete(at, step.length, true));
      return;
    }
    case EditStep::Insert: {
      const int32_t at = PositionOf(opened, step);
      ASSERT_GE(at, 0) << step.node;
      if (!step.typed) {
        ASSERT_TRUE(buffer.InsertText(XiString(step.text), at, true));
        return;
      }
      for (int32_t index = 0; step.text[index]; ++index)
        ASSERT_TRUE(buffer.InsertChar(step.text[index], at + index));
      return;
    }
    }
  }
  //! The lines that differ, as taken and as a full parse gives them.
  static std::string Differences(const std::vector<std::string>& taken, const std::vector<std::string>& full) {
    std::string text;
    for (size_t index = 0; index < std::max(taken.size(), full.size()); ++index) {
      const std::string left = index < taken.size() ? taken[index] : "<none>";
      const std::string right = index < full.size() ? full[index] : "<none>";
      if (left != right)
        text += "taken: " + left + "\nfull:  " + right + "\n";
    }
    return text;
  }
  //! Every node's stretch and value in the order of the tree, then the tie of every position of the text.
  static std::vector<std::string> Ties(const OpenedResource& opened) {
    std::vector<std::string> lines;
    std::map<const XiResNodeImp*, std::string> names{{opened.root.Get(), "root"}};
    const std::function<void(const XiResNode&, const std::string&)> walk = [&](const XiResNode& node,
                                                                              const std::string& path) {
      for (int32_t index = 0; index < node->ChildCount(); ++index) {
        const XiResNode child = node->ChildAt(index);
        const std::string name = path + "/" + child->GetDefinition()->GetName().GetText() + "#" + std::to_string(index);
        names[child.Get()] = name;
        const XiResNodeExtent* extent = opened.buffer->FindExtent(child);
        std::string line = name + " = " + child->GetValueText().GetText();
        if (extent)
          line += " [" + std::to_string(extent->start) + " " + std::to_string(extent->openEnd) + " " +
                  std::to_string(extent->valueEnd) + " " + std::to_string(extent->end) +
                  (extent->shared ? " shared]" : "]");
        lines.push_back(line);
        walk(child, name);
      }
    };
    walk(opened.root, "");
    const std::string text = Text(*opened.buffer);
    for (int32_t at = 0; at < opened.buffer->GetLength(); ++at) {
      const XiResEditDescriptor* piece = opened.buffer->DescriptorAt(at);
      if (!piece) {
        lines.push_back(std::to_string(at) + " untied");
        continue;
      }
      const auto nameOf = [&](const XiResNode& node) { return node ? names[node.Get()] : std::string("-"); };
      lines.push_back(std::to_string(at) + " '" + text[size_t(at)] + "' " + nameOf(piece->node) + " " +
                      nameOf(piece->property) + " state " + std::to_string(piece->parseState) + " type " +
                      std::to_string(piece->tokenType) + " depth " + std::to_string(piece->depth));
    }
    return lines;
  }
};

TEST_P(XiResValueEditTest, EveryStepLeavesWhatAFullParseGives) {
  const OpenedResource opened = Open(Write("main.res", kValuesText));
  int32_t number = 0;
  for (const EditStep& step : GetParam().steps) {
    for (int32_t time = 0; time < step.times; ++time) {
      ++number;
      ASSERT_NO_FATAL_FAILURE(Apply(opened, step)) << "step " << number;
      if (!step.checked)
        continue;
      const std::vector<std::string> taken = Ties(opened);
      opened.buffer->ReparseText();
      ASSERT_EQ(Differences(taken, Ties(opened)), "") << "after step " << number << " of the text:\n"
                                                     << Text(*opened.buffer);
    }
  }
}

class XiResValueWriteTest : public XiResValueEditTest {};

TEST_F(XiResValueWriteTest, ANewValueGivenElsewhereIsWrittenWithoutParsingTheWholeText) {
  const OpenedResource opened = Open(Write("main.res", kValuesText));
  const int32_t parses = opened.buffer->GetFullParseCount();
  ASSERT_TRUE(NodeAt(opened.root, "Width")->SetValue(XiValue::InitFromLong(12345)));
  ASSERT_TRUE(NodeAt(opened.root, "Button#2/Caption")->SetValue(XiValue::InitFromText("Longer")));
  ASSERT_TRUE(NodeAt(opened.root, "Title")->SetValue(XiValue::InitFromText("")));
  EXPECT_EQ(Text(*opened.buffer), "Title( \"\" )\nWidth( 12345 )\nHeight( 20 )\nButton {\n  Caption( \"OK\" )\n}\n"
                                  "Button {\n  Caption( \"Longer\" )\n}\n");
  EXPECT_EQ(opened.buffer->GetFullParseCount(), parses);
  const std::vector<std::string> taken = Ties(opened);
  opened.buffer->ReparseText();
  ASSERT_EQ(Differences(taken, Ties(opened)), "");
  // Typing goes on from the ties the writes left.
  ASSERT_TRUE(NodeAt(opened.root, "Height")->SetValue(XiValue::InitFromLong(7)));
  ASSERT_NO_FATAL_FAILURE(Apply(opened, {EditStep::Insert, "Button#2/Caption", Place::OpenEnd, 2, "x", 0, true}));
  const std::vector<std::string> typed = Ties(opened);
  opened.buffer->ReparseText();
  EXPECT_EQ(Differences(typed, Ties(opened)), "");
  ASSERT_TRUE(opened.buffer->Undo());
  ASSERT_TRUE(opened.buffer->Undo());
  EXPECT_EQ(NodeAt(opened.root, "Height")->GetValueText().GetText(), std::string("20")) << "one undo takes back both";
}

using Step = EditStep;

const ValueEditCase kValueEditCases[] = {
    {"TypingAtTheStartOfAValue", {{Step::Insert, "Width", Place::OpenEnd, 0, "7", 0, true}}},
    {"TypingAtTheEndOfAValue", {{Step::Insert, "Width", Place::ValueEnd, 0, "5", 0, true}}},
    {"TypingInsideAValueOfTheFirstNode", {{Step::Insert, "Title", Place::OpenEnd, 3, "abc", 0, true}}},
    {"TypingInsideAValueBetweenOthers", {{Step::Insert, "Height", Place::OpenEnd, 2, "13", 0, true}}},
    {"TypingInsideAValueOfTheLastNode", {{Step::Insert, "Button#2/Caption", Place::ValueEnd, -2, "e", 0, true}}},
    {"TypingInANestedValueBeforeAnother", {{Step::Insert, "Button/Caption", Place::OpenEnd, 2, "k", 0, true},
                                           {Step::Insert, "Button#2/Caption", Place::OpenEnd, 2, "w", 0, true}}},
    {"DeletingInsideAValue", {{Step::Delete, "Title", Place::OpenEnd, 2, "", 2}}},
    {"DeletingAValuesWholeText", {{Step::Delete, "Width", Place::OpenEnd, 0, "", 4}}},
    {"DeletingTheLastCharacterOfAValue", {{Step::Delete, "Height", Place::ValueEnd, -1, "", 1}}},
    {"AnEditAtTheTextsStart", {{Step::Insert, "", Place::TextStart, 0, "\n"},
                               {Step::Insert, "Title", Place::OpenEnd, 1, "H", 0, true}}},
    {"AnEditAtTheTextsEnd", {{Step::Delete, "", Place::TextEnd, -2, "", 2},
                             {Step::Insert, "Button#2/Caption", Place::ValueEnd, -1, "x", 0, true},
                             {Step::Insert, "", Place::TextEnd, 0, "}", 0, true}}},
    {"TextPastedAtTheEndIsTiedAtOnce", {{Step::Insert, "", Place::TextEnd, 0, "Button { Caption( \"Three\" ) }\n"},
                                        {Step::Insert, "Button#3/Caption", Place::OpenEnd, 2, "t", 0, true}}},
    {"AnEditAcrossANodeBorder", {{Step::Delete, "Width", Place::OpenEnd, 1, "", 8}}},
    {"AnEditJoiningTwoValues", {{Step::Delete, "Title", Place::ValueEnd, 0, "", 1},
                                {Step::Insert, "", Place::TextStart, 9, "z", 0, true}}},
    // 24 and 37 are the first digits of the values of Width and Height.
    {"AQuoteThatChangesTheParseOfTheTextAfterIt", {{Step::Insert, "Title", Place::OpenEnd, 3, "\"", 0, true},
                                                   {Step::Insert, "", Place::TextStart, 26, "9", 0, true}}},
    {"AParenthesisThatEndsTheValueEarly", {{Step::Insert, "Width", Place::OpenEnd, 1, ")", 0, true},
                                           {Step::Insert, "", Place::TextStart, 39, "8", 0, true}}},
    {"ABraceTypedInAText", {{Step::Insert, "Button/Caption", Place::OpenEnd, 2, "}", 0, true}}},
    {"ACommentOpenedInAValue", {{Step::Insert, "Width", Place::OpenEnd, 1, "//", 0, true}}},
    {"LongTypingInOneValue", {{Step::Insert, "Title", Place::OpenEnd, 2, "x", 0, true, 150}}},
    {"LongTypingInTwoValuesThenDeleting", {{Step::Insert, "Button/Caption", Place::OpenEnd, 2, "a", 0, true, 40},
                                      {Step::Insert, "Button#2/Caption", Place::ValueEnd, -2, "b", 0, true, 40},
                                      {Step::Delete, "Button/Caption", Place::OpenEnd, 2, "", 1, false, 30}}},
    {"TypingInTurnsInValuesBeforeOneCheck", {{Step::Insert, "Button/Caption", Place::OpenEnd, 2, "a", 0, true, 20, false},
                                             {Step::Insert, "Button#2/Caption", Place::ValueEnd, -2, "b", 0, true, 20, false},
                                             {Step::Insert, "Title", Place::OpenEnd, 2, "c", 0, true, 5, false},
                                             {Step::Delete, "Button/Caption", Place::OpenEnd, 2, "", 1, false, 10, false},
                                             {Step::Insert, "Width", Place::ValueEnd, -1, "7", 0, true, 3, false},
                                             {Step::Delete, "Button#2/Caption", Place::OpenEnd, 2, "", 1, false, 4}}},
    {"UndoAndRedoOfTypingInAValue", {{Step::Insert, "Width", Place::OpenEnd, 1, "12", 0, true},
                                     {Step::Undo}, {Step::Insert, "Height", Place::OpenEnd, 1, "4", 0, true},
                                     {Step::Undo}, {Step::Redo}, {Step::Insert, "Title", Place::OpenEnd, 2, "y", 0, true}}},
    {"UndoOfAnEditAcrossNodes", {{Step::Delete, "Width", Place::Start, 0, "", 12}, {Step::Undo},
                                 {Step::Insert, "Width", Place::OpenEnd, 1, "6", 0, true}}},
    // Blanks between elements: taken in alone where they only lengthen or shorten a run.
    {"ABlankTypedAfterAnElement", {{Step::Insert, "Width", Place::End, 0, " ", 0, true}}},
    {"LineBreaksTypedBeforeAnElement", {{Step::Insert, "Height", Place::Start, 0, "\n\n", 0, true}}},
    {"BlanksTypedInABlocksIndentation", {{Step::Insert, "Button#2/Caption", Place::Start, -1, "  \t", 0, true}}},
    {"BlanksTypedBeforeABlocksClosingBrace", {{Step::Insert, "Button/Caption", Place::End, 1, "  ", 0, true}}},
    {"AnIndentationDeleted", {{Step::Delete, "Button/Caption", Place::Start, -2, "", 2}}},
    {"ALineBreakDeletedBetweenElements", {{Step::Insert, "Width", Place::End, 0, "\n", 0, true},
                                          {Step::Delete, "Width", Place::End, 0, "", 1}}},
    {"ABlankTypedInsideAName", {{Step::Insert, "Width", Place::Start, 2, " ", 0, true}}},
    {"ABlankBeforeTheFirstElement", {{Step::Insert, "", Place::TextStart, 0, "\n", 0, true},
                                     {Step::Insert, "", Place::TextStart, 0, " ", 0, true}}},
    {"ABlankAtTheTextsEnd", {{Step::Insert, "", Place::TextEnd, 0, " ", 0, true}}},
    {"BlanksAndValuesInTurnsBeforeOneCheck", {{Step::Insert, "Width", Place::End, 0, " ", 0, true, 3, false},
                                              {Step::Insert, "Height", Place::OpenEnd, 1, "5", 0, true, 2, false},
                                              {Step::Delete, "Button/Caption", Place::Start, -1, "", 1, false, 1, false},
                                              {Step::Insert, "Button#2/Caption", Place::Start, 0, " ", 0, true, 2, false},
                                              {Step::Insert, "Title", Place::OpenEnd, 2, "q", 0, true}}},
    {"UndoAndRedoOfTypedBlanks", {{Step::Insert, "Width", Place::End, 0, "  ", 0, true}, {Step::Undo}, {Step::Redo},
                                  {Step::Insert, "Height", Place::OpenEnd, 1, "3", 0, true}}},
};

INSTANTIATE_TEST_SUITE_P(Edits, XiResValueEditTest, ::testing::ValuesIn(kValueEditCases),
                         [](const ::testing::TestParamInfo<ValueEditCase>& info) { return std::string(info.param.name); });

struct ClassifyCase {
  int32_t end;
  int32_t kind;
  const char* node; //!< the node given: "" the root, else a property name
};

class XiResClassifyTest : public ResFileTest, public ::testing::WithParamInterface<ClassifyCase> {};

TEST_P(XiResClassifyTest, TheTextBeforeThePositionSaysWhatFitsThere) {
  // 0 "Width( 10 )", 12 "Button {", 23 "Capt" ... "}" at 40
  const OpenedResource opened = Open(Write("main.res", "Width( 10 )\nButton {\n  Caption( \"OK\" )\n}\n// x\n"));
  int32_t start = -1;
  XiResNode node;
  EXPECT_EQ(opened.buffer->ClassifyAt(GetParam().end, start, node), GetParam().kind);
  ASSERT_TRUE(node);
  const std::string name = node.Get() == opened.root.Get() ? "" : node->GetDefinition()->GetName().GetText();
  EXPECT_EQ(name, GetParam().node);
  EXPECT_GE(start, 0);
}

const ClassifyCase kClassifyCases[] = {
    {9, 2, "Width"},    // inside the value
    {11, 1, ""},        // after the value's ")"
    {20, 4, "Button"},  // after "{"
    {23, 4, "Button"},  // on the blanks inside the block
    {27, 3, "Button"},  // "Capt" typed
    {40, 1, "Button"},  // after the block's "}"
    {41, 4, ""},        // on the line after it
};

INSTANTIATE_TEST_SUITE_P(Positions, XiResClassifyTest, ::testing::ValuesIn(kClassifyCases));

struct IndentCase {
  const char* text;
  const char* indent;
};

class XiResAutoIndentTest : public ResFileTest, public ::testing::WithParamInterface<IndentCase> {};

TEST_P(XiResAutoIndentTest, TheLineIndentationOneStepMoreAfterABrace) {
  const OpenedResource opened = Open(Write("main.res", GetParam().text));
  EXPECT_EQ(std::string(opened.buffer->GetAutoIndent(opened.buffer->GetLength()).GetText()), GetParam().indent);
}

const IndentCase kIndentCases[] = {
    {"  Button {", "    "},
    {"  Width( 1 )", "  "},
    {"Width( 1 )", ""},
    {"Button {\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Lines, XiResAutoIndentTest, ::testing::ValuesIn(kIndentCases));

// Edits among sibling blocks of one definition: a node stays with the text it
// was parsed from, and only text that had no node makes a new one.
std::string ButtonBlock(char caption) { return std::string("Button {\n  Caption( \"") + caption + "\" )\n}\n"; }

struct SiblingEdit {
  enum class Kind { Delete, Insert, Cut } kind;
  int32_t block;        //!< the block deleted or inserted before (the count: after the last)
  char caption = 0;     //!< the caption of an inserted block
  int32_t pasteBefore = 0; //!< Cut: the block (counted before the cut) its text is pasted in front of
};

struct SiblingCase {
  const char* name;
  std::vector<SiblingEdit> edits;
  //! The blocks after the edits: their captions and the block each was read
  //! from at the start (-1: a node made for new text).
  std::vector<std::pair<char, int32_t>> blocks;
};

void PrintTo(const SiblingCase& value, std::ostream* out) { *out << value.name; }

class XiResSiblingEditTest : public ResFileTest, public ::testing::WithParamInterface<SiblingCase> {
protected:
  static int32_t BlockStart(XiResEditBufferImp& buffer, int32_t block) {
    const std::string text = Text(buffer);
    size_t at = 0;
    for (int32_t index = 0; index <= block; ++index) {
      at = text.find("Button", index == 0 ? 0 : at + 1);
      if (at == std::string::npos)
        return static_cast<int32_t>(text.size());
    }
    return static_cast<int32_t>(at);
  }

  static void Apply(XiResEditBufferImp& buffer, const SiblingEdit& edit) {
    const int32_t length = static_cast<int32_t>(ButtonBlock('a').size());
    const int32_t at = BlockStart(buffer, edit.block);
    if (edit.kind == SiblingEdit::Kind::Insert) {
      ASSERT_TRUE(buffer.InsertText(XiString(ButtonBlock(edit.caption).c_str()), at, true));
      return;
    }
    const std::string cut = buffer.GetText(at, at + length);
    ASSERT_TRUE(buffer.Delete(at, length, true));
    if (edit.kind == SiblingEdit::Kind::Cut) {
      const int32_t target = BlockStart(buffer, edit.pasteBefore - (edit.pasteBefore > edit.block ? 1 : 0));
      ASSERT_TRUE(buffer.InsertText(XiString(cut.c_str()), target, true));
    }
  }
};

TEST_P(XiResSiblingEditTest, EachNodeObjectShowsTheTextItWasReadFrom) {
  const OpenedResource opened = Open(Write("main.res", ButtonBlock('a') + ButtonBlock('b') + ButtonBlock('c')));
  ASSERT_EQ(opened.root->ChildCount(), 3);
  std::vector<XiResNode> before;
  for (int32_t index = 0; index < 3; ++index)
    before.push_back(opened.root->ChildAt(index));
  for (const SiblingEdit& edit : GetParam().edits)
    ASSERT_NO_FATAL_FAILURE(Apply(*opened.buffer, edit));
  const std::vector<std::pair<char, int32_t>>& blocks = GetParam().blocks;
  ASSERT_EQ(opened.root->ChildCount(), static_cast<int32_t>(blocks.size())) << Text(*opened.buffer);
  std::vector<bool> kept(before.size(), false);
  for (size_t index = 0; index < blocks.size(); ++index) {
    const XiResNode node = opened.root->ChildAt(static_cast<int32_t>(index));
    const auto [caption, from] = blocks[index];
    EXPECT_EQ(std::string(Child(node, "Caption")->GetValueText().GetText()), std::string("\"") + caption + "\"")
        << "block " << index;
    const XiResNodeExtent* extent = opened.buffer->FindExtent(node);
    ASSERT_NE(extent, nullptr);
    EXPECT_EQ(opened.buffer->GetText(extent->start, extent->end) + "\n", ButtonBlock(caption)) << "block " << index;
    if (from >= 0) {
      EXPECT_EQ(node.Get(), before[static_cast<size_t>(from)].Get()) << "block " << index;
      kept[static_cast<size_t>(from)] = true;
      continue;
    }
    for (const XiResNode& old : before)
      EXPECT_NE(node.Get(), old.Get()) << "block " << index << " is new text";
  }
  // A node whose text is gone has left the tree.
  for (size_t index = 0; index < before.size(); ++index) {
    if (!kept[index]) {
      EXPECT_FALSE(before[index]->GetParent()) << "node " << index;
    }
  }
}

using Edit = SiblingEdit;
const SiblingCase kSiblingCases[] = {
    {"DeleteFirst", {{Edit::Kind::Delete, 0}}, {{'b', 1}, {'c', 2}}},
    {"DeleteMiddle", {{Edit::Kind::Delete, 1}}, {{'a', 0}, {'c', 2}}},
    {"DeleteLast", {{Edit::Kind::Delete, 2}}, {{'a', 0}, {'b', 1}}},
    {"InsertBefore", {{Edit::Kind::Insert, 0, 'n'}}, {{'n', -1}, {'a', 0}, {'b', 1}, {'c', 2}}},
    {"InsertBetween", {{Edit::Kind::Insert, 1, 'n'}}, {{'a', 0}, {'n', -1}, {'b', 1}, {'c', 2}}},
    {"InsertAfterTheLast", {{Edit::Kind::Insert, 3, 'n'}}, {{'a', 0}, {'b', 1}, {'c', 2}, {'n', -1}}},
    // Cutting the first block and pasting it after the second swaps them: the
    // block that stayed keeps its node, the text pasted back is new text.
    {"SwapByCutAndPaste", {{Edit::Kind::Cut, 0, 0, 2}}, {{'b', 1}, {'a', -1}, {'c', 2}}},
    {"SwapTheLastTwo", {{Edit::Kind::Cut, 2, 0, 1}}, {{'a', 0}, {'c', -1}, {'b', 1}}},
    {"DeleteFirstThenInsertBefore", {{Edit::Kind::Delete, 0}, {Edit::Kind::Insert, 0, 'n'}},
     {{'n', -1}, {'b', 1}, {'c', 2}}},
};

INSTANTIATE_TEST_SUITE_P(Edits, XiResSiblingEditTest, ::testing::ValuesIn(kSiblingCases),
                         [](const ::testing::TestParamInfo<SiblingCase>& info) { return std::string(info.param.name); });

} // namespace xireseditbuffertest
