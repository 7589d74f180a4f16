// Uses of preprocessor symbols that stand for several elements (value lists):
// their text is tied to every element, the depth operations count the blocks
// they open and close, and node changes made elsewhere write the list out
// before they touch its elements. Each resource list keeps its own symbol
// table, which the parse of a single value reads too.
#include "editor/resfiles/tests/ResFileTestSupport.h"

#include "platform/XinHost.h"

namespace xiresvaluelisttest {

using resfiletest::OpenedResource;
using resfiletest::ResFileTest;

using XiResValueListTest = ResFileTest;

// Opens small resource texts in which a symbol stands for a list of elements and checks that the
// edit buffer's descriptors, the node tree and the text agree. UseOf finds the descriptor of a use
// by its place in the text; the tests read the nodes tied to it, then change nodes through the
// tree and compare the resulting text, often taking the change back with Undo. In this shared text
// HEAD stands for two sibling elements and BTN for a whole block, with Height between them as an
// element written out plainly.
constexpr const char* kListText = "#define HEAD Title( \"x\" ) Width( 3 )\n"
                                  "#define BTN Button { Caption( \"b\" ) }\n"
                                  "HEAD\n"
                                  "Height( 5 )\n"
                                  "BTN\n";

//! The descriptor at the start of the first occurrence of the word on a line of its own.
XiResEditDescriptor* UseOf(const OpenedResource& opened, const std::string& word) {
  const std::string text = opened.buffer->GetText(0, opened.buffer->GetLength());
  // The line feeds on both sides keep the search from stopping at the name in its #define line. A
  // word on the very first line, or on a last line without a line feed, is not found.
  const size_t at = text.find("\n" + word + "\n");
  // One is added to step over the matched line feed, so the position is that of the word's first
  // character.
  return at == std::string::npos ? nullptr : opened.buffer->DescriptorAt(static_cast<int32_t>(at) + 1);
}

TEST_F(XiResValueListTest, AUseIsTiedToEveryElementItStandsFor) {
  const OpenedResource opened = Open(Write("main.res", kListText));
  EXPECT_EQ(Shape(opened.root), "Title(\"x\") Width(3) Height(5) Button{Caption(\"b\")}");
  const XiResNode title = Child(opened.root, "Title");
  const XiResNode width = Child(opened.root, "Width");
  const XiResNode buttonNode = Child(opened.root, "Button");
  const XiResNode caption = Child(buttonNode, "Caption");

  const XiResEditDescriptor* head = UseOf(opened, "HEAD");
  ASSERT_NE(head, nullptr);
  // The length is that of the four letters HEAD in the text, not of the elements they stand for.
  EXPECT_EQ(head->GetLength(), 4);
  EXPECT_EQ(head->tokenType, kResTokenText);
  EXPECT_EQ(head->property.Get(), title.Get());
  // The first element is held in property and only the later ones in listProperties, so two
  // elements give a size of 1.
  ASSERT_EQ(head->listProperties.size(), 1u);
  EXPECT_EQ(head->listProperties[0].Get(), width.Get());
  EXPECT_TRUE(head->RefersTo(title));
  EXPECT_TRUE(head->RefersTo(width));
  EXPECT_FALSE(head->RefersTo(buttonNode));
  // Title and Width open no block, so what follows the use still belongs to the root.
  EXPECT_EQ(head->OpenNodeAtEnd().Get(), opened.root.Get());

  const XiResEditDescriptor* btn = UseOf(opened, "BTN");
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->property.Get(), buttonNode.Get());
  // Button is in property; the two entries are Caption and an empty one for the closing brace.
  ASSERT_EQ(btn->listProperties.size(), 2u);
  EXPECT_EQ(btn->listProperties[0].Get(), caption.Get());
  EXPECT_FALSE(btn->listProperties[1]); // the list closes the block
  EXPECT_TRUE(btn->IsInside(buttonNode));
  EXPECT_EQ(btn->OpenNodeAtEnd().Get(), opened.root.Get());
  EXPECT_EQ(btn->DepthAfter(buttonNode), 0);
  EXPECT_EQ(btn->DepthAfter(caption), 0);
  EXPECT_EQ(btn->DepthAfter(title), 1); // not in the list
  int32_t depth = 1;
  EXPECT_TRUE(btn->ClosesWithin(buttonNode, depth));
  depth = 0;
  // The brace that BTN opens and the one it closes cancel out, so a depth of 0 comes back as 0.
  btn->UpdateDepth(depth);
  EXPECT_EQ(depth, 0);

  // Every element's text is the use; the element after it has its own.
  EXPECT_TRUE(opened.buffer->FindExtent(width)->shared);
  EXPECT_EQ(opened.buffer->GetText(opened.buffer->FindExtent(caption)->start, opened.buffer->FindExtent(caption)->end),
            "BTN");
  EXPECT_FALSE(opened.buffer->FindExtent(Child(opened.root, "Height"))->shared);
  // HEAD and BTN are the two uses; the #define lines and the plain Height do not count.
  EXPECT_EQ(opened.buffer->GetListUses().size(), 2u);
}

TEST_F(XiResValueListTest, ABlockOpenedOrClosedByAUseCountsItsDepth) {
  const OpenedResource opened = Open(Write("main.res", "#define OPEN Button {\n"
                                                      "#define CLOSE }\n"
                                                      "Width( 1 )\n"
                                                      "OPEN\n  Caption( \"c\" )\n}\n"
                                                      "Button {\n  Caption( \"d\" )\nCLOSE\n"));
  EXPECT_EQ(Shape(opened.root), "Width(1) Button{Caption(\"c\")} Button{Caption(\"d\")}");
  // Both blocks are called Button, so they are picked by position; child 0 is Width.
  const XiResNode first = opened.root->ChildAt(1);
  const XiResNode second = opened.root->ChildAt(2);
  const XiResEditDescriptor* open = UseOf(opened, "OPEN");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->property.Get(), first.Get());
  // An opening brace adds no entry of its own, unlike a closing one, so a list that only opens
  // Button has nothing beyond property.
  EXPECT_TRUE(open->listProperties.empty());
  EXPECT_EQ(open->OpenNodeAtEnd().Get(), first.Get());
  EXPECT_EQ(open->DepthAfter(first), 1);
  int32_t depth = 1;
  // The block is closed by the brace written later in the text, not by the use.
  EXPECT_FALSE(open->ClosesWithin(first, depth));
  depth = 0;
  // One brace is opened and none closed, so the depth goes from 0 to 1, where BTN left it at 0.
  open->UpdateDepth(depth);
  EXPECT_EQ(depth, 1);
  // The extent runs from the use that opens the block to the brace written out in the text, so it
  // can begin in a list and end outside it.
  EXPECT_EQ(opened.buffer->GetText(opened.buffer->FindExtent(first)->start, opened.buffer->FindExtent(first)->end),
            "OPEN\n  Caption( \"c\" )\n}");

  const XiResEditDescriptor* close = UseOf(opened, "CLOSE");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->property); // a list that only closes a block
  EXPECT_EQ(close->tokenType, kResTokenText);
  // The use closes the second Button, so the node open after it is the root again.
  EXPECT_EQ(close->OpenNodeAtEnd().Get(), opened.root.Get());
  depth = 1;
  EXPECT_TRUE(close->ClosesWithin(second, depth));
  EXPECT_EQ(opened.buffer->GetText(opened.buffer->FindExtent(second)->start, opened.buffer->FindExtent(second)->end),
            "Button {\n  Caption( \"d\" )\nCLOSE");
  // A block counts as shared as soon as one end of it comes from a use, here the close. Caption
  // inside it has its own text and does not.
  EXPECT_TRUE(opened.buffer->FindExtent(second)->shared);
  EXPECT_FALSE(opened.buffer->FindExtent(Child(second, "Caption"))->shared);
}

TEST_F(XiResValueListTest, ANewValueOfAListElementWritesTheListOut) {
  const OpenedResource opened = Open(Write("main.res", kListText));
  const XiResNode title = Child(opened.root, "Title");
  const XiResNode width = Child(opened.root, "Width");
  ASSERT_TRUE(width->SetValue(XiValue::InitFromLong(7)));
  // The change lies behind the #define lines, so the offset found in the original text is valid in
  // the changed one too. The search skips the #define line because HEAD is followed by a blank
  // there. The definition keeps Width( 3 ); only the written-out list gets the 7.
  EXPECT_EQ(Text(*opened.buffer).substr(std::string(kListText).find("HEAD\n")),
            " Title( \"x\" ) Width( 7 )\nHeight( 5 )\nBTN\n");
  // Pointers are compared here: writing the list out must keep the same node objects, since
  // callers may still hold them.
  EXPECT_EQ(Child(opened.root, "Title").Get(), title.Get());
  EXPECT_EQ(Child(opened.root, "Width").Get(), width.Get());
  EXPECT_FALSE(opened.buffer->FindExtent(width)->shared);
  // HEAD is no longer a use once written out, which leaves BTN alone.
  EXPECT_EQ(opened.buffer->GetListUses().size(), 1u);
  // One undo takes the use back, and the value with it.
  ASSERT_TRUE(opened.buffer->Undo());
  EXPECT_EQ(Text(*opened.buffer), kListText);
  EXPECT_EQ(std::string(width->GetValueText().GetText()), "3");
  EXPECT_EQ(Child(opened.root, "Width").Get(), width.Get());
}

TEST_F(XiResValueListTest, ANodeRemovedFromAListLeavesTheOthersWritten) {
  const OpenedResource opened = Open(Write("main.res", kListText));
  const XiResNode title = Child(opened.root, "Title");
  // Width has no text of its own to delete, so HEAD is replaced by the text of the element that
  // remains.
  ASSERT_TRUE(opened.root->RemoveChild(Child(opened.root, "Width")));
  const size_t head = std::string(kListText).find("HEAD\n");
  EXPECT_EQ(Text(*opened.buffer).substr(head), " Title( \"x\" )\nHeight( 5 )\nBTN\n");
  EXPECT_EQ(Shape(opened.root), "Title(\"x\") Height(5) Button{Caption(\"b\")}");
  EXPECT_EQ(Child(opened.root, "Title").Get(), title.Get());
  // A composite with its children and its close goes whole.
  ASSERT_TRUE(opened.root->RemoveChild(Child(opened.root, "Button")));
  // The line feed after BTN is not part of the use and stays, hence the two at the end.
  EXPECT_EQ(Text(*opened.buffer).substr(head), " Title( \"x\" )\nHeight( 5 )\n\n");
  EXPECT_EQ(Shape(opened.root), "Title(\"x\") Height(5)");
  // Each removal is a single undo step, writing the list out included, so two calls restore both
  // uses and all the nodes.
  ASSERT_TRUE(opened.buffer->Undo());
  ASSERT_TRUE(opened.buffer->Undo());
  EXPECT_EQ(Text(*opened.buffer), kListText);
  EXPECT_EQ(Shape(opened.root), "Title(\"x\") Width(3) Height(5) Button{Caption(\"b\")}");
}

TEST_F(XiResValueListTest, ABlockOpenedInAListLosesItsTextUpToItsClose) {
  const OpenedResource opened = Open(Write("main.res", "#define OPEN Title( \"t\" ) Button {\n"
                                                      "OPEN\n  Caption( \"c\" )\n}\nWidth( 1 )\n"));
  // Button starts inside the use and ends at the brace two lines below. The use is written out as
  // Title alone, and Caption and the closing brace go with the block.
  ASSERT_TRUE(opened.root->RemoveChild(Child(opened.root, "Button")));
  EXPECT_EQ(Text(*opened.buffer), "#define OPEN Title( \"t\" ) Button {\n Title( \"t\" )\nWidth( 1 )\n");
  EXPECT_EQ(Shape(opened.root), "Title(\"t\") Width(1)");
}

// Among the nodes the added one sits between two elements of the list; its text goes at the end,
// since no later element shares its origin, and the list is left as it is.
TEST_F(XiResValueListTest, ANodeAddedBetweenListElementsIsWrittenAfterTheListLeftWhole) {
  constexpr const char* text = "#define HEAD Title( \"x\" ) Height( 3 )\nHEAD\n";
  const OpenedResource opened = Open(Write("main.res", text));
  const XiResNode title = Child(opened.root, "Title");
  const XiResNode height = Child(opened.root, "Height");
  const XiResBaseProperty widthDefinition = window->FindChild(XiString("Width"), nullptr);
  const XiResNode added = XiResNodeImp::Create(widthDefinition, widthDefinition->GetPosition(), false);
  (void)added->SetValue(XiValue::InitFromLong(9));
  // The orders differ afterwards: the tree has Title, Width, Height, while the text has HEAD with
  // both its elements and then Width.
  ASSERT_TRUE(opened.root->AddChild(added, true));
  EXPECT_EQ(Text(*opened.buffer), "#define HEAD Title( \"x\" ) Height( 3 )\nHEAD\nWidth( 9 )\n");
  EXPECT_EQ(Shape(opened.root), "Title(\"x\") Width(9) Height(3)");
  EXPECT_EQ(Child(opened.root, "Width").Get(), added.Get());
  EXPECT_EQ(Child(opened.root, "Title").Get(), title.Get());
  EXPECT_EQ(Child(opened.root, "Height").Get(), height.Get());
  // The new element has text of its own, so later changes to it need not write HEAD out.
  EXPECT_FALSE(opened.buffer->FindExtent(added)->shared);
  ASSERT_TRUE(opened.buffer->Undo());
  EXPECT_EQ(Text(*opened.buffer), text);
  EXPECT_EQ(Shape(opened.root), "Title(\"x\") Height(3)");
}

TEST_F(XiResValueListTest, AChildOfABlockAListOpensFollowsTheListOrIsWrittenIntoIt) {
  const OpenedResource opened = Open(Write("main.res", "#define OPEN Button {\n"
                                                      "#define EMPTY Button { }\n"
                                                      "OPEN\n}\nEMPTY\n"));
  const XiResBaseProperty captionDefinition = button->FindChild(XiString("Caption"), nullptr);
  // Each call makes a separate node, as the two blocks need one child each. The definition is
  // captured by reference and outlives the calls.
  const auto caption = [&captionDefinition](const char* text) {
    const XiResNode child = XiResNodeImp::Create(captionDefinition, captionDefinition->GetPosition(), false);
    (void)child->SetValue(XiValue::InitFromText(text));
    return child;
  };
  // The block stays open after the list: the use stays, the child follows it.
  const XiResNode first = caption("n");
  ASSERT_TRUE(opened.root->ChildAt(0)->AddChild(first, true));
  EXPECT_EQ(Text(*opened.buffer), "#define OPEN Button {\n#define EMPTY Button { }\n"
                                  "OPEN\n  Caption( \"n\" )\n}\nEMPTY\n");
  // The list closes the block again: it is written out with the child inside.
  const XiResNode second = caption("m");
  // EMPTY opens and closes its block within one word, so the main text has no place between the
  // braces for a child until the list is written out.
  ASSERT_TRUE(opened.root->ChildAt(1)->AddChild(second, true));
  EXPECT_EQ(Text(*opened.buffer), "#define OPEN Button {\n#define EMPTY Button { }\n"
                                  "OPEN\n  Caption( \"n\" )\n}\n Button {\n  Caption( \"m\" ) }\n");
  EXPECT_EQ(Shape(opened.root), "Button{Caption(\"n\")} Button{Caption(\"m\")}");
  // The tree holds the very nodes that were added, not others read back from the new text.
  EXPECT_EQ(opened.root->ChildAt(0)->ChildAt(0).Get(), first.Get());
  EXPECT_EQ(opened.root->ChildAt(1)->ChildAt(0).Get(), second.Get());
}

TEST_F(XiResValueListTest, AValueReadAloneUsesTheSymbolsOfItsList) {
  // W and w are two symbols, since names are matched by case; Width takes 10 from the one and
  // Height 5 from the other.
  const OpenedResource opened = Open(Write("main.res", "#define W 10\n#define w 5\nWidth( W )\nHeight( w )\n"));
  EXPECT_EQ(Shape(opened.root), "Width(10) Height(5)");
  const XiResSymbolTable& symbols = opened.buffer->GetCurrentSymbolTable();
  ASSERT_TRUE(symbols);
  EXPECT_EQ(std::string(symbols->GetName().GetText()), "Main");
  EXPECT_TRUE(symbols->Lookup(XiString("W")));
  EXPECT_TRUE(symbols->Lookup(XiString("w")));
  EXPECT_FALSE(symbols->Lookup(XiString("Ww")));
  const XiResNode width = Child(opened.root, "Width");
  // A blank typed into the value is read with the value alone.
  ASSERT_TRUE(opened.buffer->InsertChar(' ', opened.buffer->FindExtent(width)->openEnd + 1));
  // The value is read again without replacing its node, and W still gives 10, so the lookup
  // reaches the list's own table.
  EXPECT_EQ(Child(opened.root, "Width").Get(), width.Get());
  EXPECT_EQ(std::string(width->GetValueText().GetText()), "10");
  // A definition taken out of the text is gone from the next parse.
  ASSERT_TRUE(opened.buffer->Delete(0, 13, true));
  // The table is fetched again instead of going through symbols, so that the check applies to the
  // one in use after the deletion.
  EXPECT_FALSE(opened.buffer->GetCurrentSymbolTable()->Lookup(XiString("W")));
  EXPECT_TRUE(opened.buffer->GetCurrentSymbolTable()->Lookup(XiString("w")));
}

TEST_F(XiResValueListTest, EveryListHasASymbolTableNamedAfterIt) {
  const OpenedResource opened = Open(Write("main.res", "#define W 10\nWidth( W )\n"));
  // The handle is kept so that the table can be compared after other lists were selected and
  // removed.
  const XiResSymbolTable main = opened.buffer->GetSymbolTable(0);
  ASSERT_TRUE(opened.buffer->SelectDescriptorList(2, XiString("Other")));
  // Selecting index 2 gives the skipped index 1 a table as well, under an empty name.
  EXPECT_EQ(std::string(opened.buffer->GetSymbolTable(1)->GetName().GetText()), "");
  EXPECT_EQ(std::string(opened.buffer->GetSymbolTable(2)->GetName().GetText()), "Other");
  EXPECT_EQ(opened.buffer->GetCurrentSymbolTable().Get(), opened.buffer->GetSymbolTable(2).Get());
  // W is defined in the text of list 0 and must not be visible from another list.
  EXPECT_FALSE(opened.buffer->GetCurrentSymbolTable()->Lookup(XiString("W")));
  ASSERT_TRUE(opened.buffer->SelectDescriptorList(0, XiString("Main")));
  // Returning to a list under its old name finds the same table object, not a new one.
  EXPECT_EQ(opened.buffer->GetCurrentSymbolTable().Get(), main.Get());
  // A list selected under another name gets a table of that name.
  ASSERT_TRUE(opened.buffer->SelectDescriptorList(2, XiString("other")));
  EXPECT_EQ(std::string(opened.buffer->GetSymbolTable(2)->GetName().GetText()), "other");
  // List 2 is the selected one when it is removed; its index then gives no table, while that of
  // list 0 is untouched.
  opened.buffer->RemoveDescriptorList(2);
  EXPECT_FALSE(opened.buffer->GetSymbolTable(2));
  EXPECT_EQ(opened.buffer->GetSymbolTable(0).Get(), main.Get());
}

//! Counts the wait cursors the host is asked to show.
class CountingHost : public XinHostApplication {
public:
  // The answer stays false even after a request, so the count does not depend on an earlier one.
  bool IsWaitCursorShown() const override { return false; }
  void BeginWaitCursor() override { ++shown; }
  int32_t shown = 0;
};

TEST_F(XiResValueListTest, ReparsingAFileShowsTheWaitCursor) {
  const OpenedResource opened = Open(Write("main.res", "Width( 1 )\n"));
  // The file is opened before this host is installed, so only the reparse is counted.
  CountingHost host;
  XinHostApplication* former = XinHostApplicationGet();
  XinHostApplicationSet(&host);
  opened.file->ReparseAll();
  // The former host is put back before the checks, because the installed pointer refers to a local
  // object that is gone when the test returns.
  XinHostApplicationSet(former);
  EXPECT_EQ(host.shown, 1);
  EXPECT_EQ(Shape(opened.root), "Width(1)");
}

} // namespace xiresvaluelisttest
