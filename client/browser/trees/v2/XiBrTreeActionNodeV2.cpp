/*
 * Builds a tree node that shows as one row, followed by its children's rows, for each instance of
 * its parent, and that can carry a button with its own text, font and actions. The constructor
 * reads the properties, and Bind later ties the button's text and actions to the expression
 * context. CountRows, GetRowAt and LocateRow go through the rows in the same order, own row first,
 * and point the shared view index at this node before going on. A hidden node yields no rows, not
 * even its children's, and these methods must agree on that.
 */
#include "client/browser/trees/v2/XiBrTreeActionNodeV2.h"

#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"
#include "framework/XiResControlFactory.h"

XI_DEFINE_IDENTITY(XiBrTreeActionNodeV2Imp)

using namespace xi_tree_props;

XiBrTreeActionNodeV2Imp::XiBrTreeActionNodeV2Imp(XiResNodeReader& reader, const XiResVariableContext& context,
                                                 XiBrTreeV2Imp* tree, XiBrTreeScriptNodeV2Imp* parent)
    : XiBrTreeScriptNodeV2Imp(tree, parent), buttonFont_(parent ? parent->GetFont() : XiTreeV2PlainFont()) {
  SetErrorOrigin(reader.MakeError());
  if (!reader.IsComposite())
    return;
  while (reader.Next())
    if (!ReadActionProperty(reader, context))
      (void)reader.ReportUnexpectedProperty();
}

bool XiBrTreeActionNodeV2Imp::ReadActionProperty(XiResNodeReader& reader, const XiResVariableContext& context) {
  if (reader.GetPropertyId() != kButton)
    return ReadProperty(reader, context);
  // Set before the block is read, so an empty block still counts as a button.
  hasButton_ = 1;
  ReadButtonBlock(reader, context);
  return true;
}

void XiBrTreeActionNodeV2Imp::ReadButtonBlock(XiResNodeReader& reader, const XiResVariableContext& context) {
  if (!reader.IsComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kText: buttonText_.ReadFrom(reader); break;
    case kFont: {
      XiFont font = XiTreeV2PlainFont();
      // If the read fails or gives no font, the button keeps the font taken from the parent.
      if (ReadResFont(reader, font) && font)
        buttonFont_ = font;
      break;
    }
    case kButtonActions: {
      XiResActionGroup group;
      XiResActionGroup::Create(group, reader, context);
      SetButtonActions(group);
      break;
    }
    default: (void)reader.ReportUnexpectedProperty();
    }
  }
}

int32_t XiBrTreeActionNodeV2Imp::CountRows(XiBrTreeViewIndexImp& index) {
  if (hidden_)
    return 0;
  index.SetNode(this);
  return 1 + CountChildRows(index);
}

XiString XiBrTreeActionNodeV2Imp::GetButtonText() {
  const XiValue value = ValueOf(buttonText_);
  return value ? value.AsString() : XiString();
}

void XiBrTreeActionNodeV2Imp::Recount() {
  // Set before the base class recounts, because action nodes below take their count from their
  // parent.
  SetInstanceCount(hidden_ || !GetParent() ? 0 : GetParent()->GetInstanceCount());
  XiBrTreeScriptNodeV2Imp::Recount();
}

XiBrTreeViewIndex XiBrTreeActionNodeV2Imp::MakeIndex(const XiBrTreeViewIndex& parent, int32_t) {
  // No index of its own is made: the parent's is pointed at this node and handed on.
  if (parent)
    parent->SetNode(this);
  return parent;
}

XiBrTreeDisplayNode XiBrTreeActionNodeV2Imp::GetRowAt(int32_t& remaining, XiBrTreeViewIndexImp& index) {
  if (hidden_)
    return XiBrTreeDisplayNode();
  index.SetNode(this);
  // The counter runs down by one per row: 1 means this row, while 3 goes on to the children as 2.
  if (--remaining != 0)
    return XiBrTreeScriptNodeV2Imp::GetRowAt(remaining, index);
  XiBrTreeV2Imp* tree = GetTree();
  XiBrTreeDisplayNode row = tree ? tree->FindCachedRow(index) : XiBrTreeDisplayNode();
  if (row) {
    remaining = -1;
  } else {
    // The record source and the parent are moved to the index's position before the new row is
    // built from that index.
    XiBrTreeScriptNodeV2Imp* parent = GetParent();
    if (parent && parent->GetRecordSourceNode())
      parent->GetRecordSourceNode()->MoveToRow(index.GetPosition());
    if (parent)
      parent->PositionOnIndex(index);
    row = XiBrTreeDisplayNode(new XiBrTreeDisplayNodeImp(index));
  }
  // Done for cached rows too, so their expand box follows the present children.
  if (XiNodeExpandBoxElementV2Imp* box = row->GetExpandBox())
    box->SetHasChildren(HasChildrenAt(index.GetPosition()));
  return row;
}

bool XiBrTreeActionNodeV2Imp::LocateRow(XiBrTreeDisplayNodeImp& row, XiBrTreeViewIndexImp& index,
                                        int32_t& rowNumber) {
  // A hidden node has no place among the rows: its own row answers -1, the rows below it are not walked.
  if (hidden_) {
    if (row.GetNode() != this)
      return false;
    row.SetRowNumber(-1);
    return true;
  }
  index.SetNode(this);
  if (row.GetNode() == this) {
    XiBrTreeScriptNodeV2Imp* parent = GetParent();
    // Under a record source many rows share this node, so the index must match as well. If 4 comes
    // in, the own row is number 4 and the children start at 5.
    const bool fromRecords = parent && parent->GetRecordSourceNode();
    if (!fromRecords || row.GetViewIndex().Matches(&index, true)) {
      row.SetRowNumber(rowNumber);
      return true;
    }
  }
  ++rowNumber;
  return XiBrTreeScriptNodeV2Imp::LocateRow(row, index, rowNumber);
}

bool XiBrTreeActionNodeV2Imp::HasNextRow(XiBrTreeViewIndexImp&) {
  const XiBrTreeScriptNodeV2Imp* parent = GetParent();
  return parent && parent->HasNextVisibleSibling(this);
}

void XiBrTreeActionNodeV2Imp::BuildLineMask(XiBrTreeViewIndexImp& index, bool self, uint32_t& mask) {
  if (!self && HasNextRow(index))
    mask |= 0x80000000u;
  XiBrTreeScriptNodeV2Imp::BuildLineMask(index, false, mask);
}

void XiBrTreeActionNodeV2Imp::RefreshRow(XiBrTreeDisplayNodeImp& row) {
  if (hidden_)
    row.Keep(-1);
  else
    XiBrTreeScriptNodeV2Imp::RefreshRow(row);
}

void XiBrTreeActionNodeV2Imp::SetHidden(bool hidden) {
  // Setting the same state again does not mark the tree dirty.
  if ((hidden_ != 0) == hidden)
    return;
  hidden_ = hidden ? 1 : 0;
  if (XiBrTreeV2Imp* tree = GetTree())
    tree->MarkDirty();
}

void XiBrTreeActionNodeV2Imp::Bind() {
  if (XiExprContextImp* context = GetContext()) {
    GetButtonActions().BindIfSet(*context);
    XiBrBindArgument(buttonText_, *context);
  }
  XiBrTreeScriptNodeV2Imp::Bind();
}
