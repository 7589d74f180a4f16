/*
 * Works on whole rows and lists: it copies an access row into a current row, clears, reverts or
 * compares a current row, and puts a list's records on the clipboard as text. Clear, revert and
 * compare share one class, which picks its behaviour from the id given by its Make function. The
 * list text is built by running the list's view over a copied row group and asking each column for
 * its cell. A missing row or list is no failure to the script: Execute returns Normal.
 */
#include "client/browser/actions/database/XiBrActionRows.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "database/model/XiDbRow.h"
#include "host/native/XinBitmaps.h"

#include <string>

XI_DEFINE_IDENTITY(XiBrActionAssignRowImp)
XI_DEFINE_IDENTITY(XiBrActionRowImp)
XI_DEFINE_IDENTITY(XiBrActionCopyListImp)


// ---- AssignRow

XiBrActionAssignRowImp::XiBrActionAssignRowImp(XiResNodeReader& reader) {
  // IsComposite is asked first, so a node without properties is accepted and simply leaves source
  // and target unnamed.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kSourceId: source_.ReadFromNode(reader); break;
    case kTargetId: target_.ReadFromNode(reader); break;
    case kRefreshId: refresh_ = reader.GetBool() ? 1 : 0; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionAssignRowImp::XiBrActionAssignRowImp(const XiBrActionAssignRowImp& other)
    : XiResActionImp(other), source_(other.source_.Unbound()), target_(other.target_), refresh_(other.refresh_) {}

XiResAction XiBrActionAssignRowImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionAssignRowImp(reader));
}

void XiBrActionAssignRowImp::Bind(XiExprContextImp& context) {
  source_.Bind(context);
  target_.Bind(context, true);
}

XiResActionStatus XiBrActionAssignRowImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiDbAccessRow& source = source_.Find(context);
  const XiDbRowGroup target = target_.GetRowSource();
  // The source may exist without a current row and the target without a main row, so both levels
  // are tested before either is dereferenced.
  if (!source || !source->GetRow() || !target || !target->GetMainRow())
    return XiResActionStatus::Normal;
  // With refresh the assignment goes through the row argument, the same call record navigation
  // uses to show a record. Without it only the group's main row is assigned, and no
  // PropagateMainChange follows here.
  if (refresh_)
    target_.AssignAccessRow(*source);
  else
    target->AssignMainFrom(*source);
  return XiResActionStatus::Normal;
}

// ---- ClearRow, RowRevert, RowIsChanged

XiBrActionRowImp::XiBrActionRowImp(XiResNodeReader& reader, int32_t id) : id_(id) {
  // Only the comparison gives a value; clear and revert leave the result argument alone.
  if (id == kIsChangedId)
    SetResultType(BooleanResultType());
  row_.ReadFromNode(reader);
}

XiBrActionRowImp::XiBrActionRowImp(const XiBrActionRowImp& other)
    : XiResActionImp(other), row_(other.row_), id_(other.id_) {}

XiResAction XiBrActionRowImp::MakeClear(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionRowImp(reader, kClearId));
}

XiResAction XiBrActionRowImp::MakeRevert(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionRowImp(reader, kRevertId));
}

XiResAction XiBrActionRowImp::MakeIsChanged(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionRowImp(reader, kIsChangedId));
}

XiResActionStatus XiBrActionRowImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiDbAccessRow first = row_.GetFirstRow();
  if (id_ == kIsChangedId) {
    // The comparison runs before any focus input is taken, so text still being typed into a
    // control does not count as a change. A row without a saved row counts as unchanged.
    const bool changed = first && first->GetRow() && first->GetSavedRow() &&
                         first->GetRow()->CompareValues(*first->GetSavedRow()) != 0;
    StoreBooleanResult(result, changed);
    return XiResActionStatus::Normal;
  }
  (void)brdbaction::AcceptFocusInput(context); // the row changes even when the focus control refuses
  const XiDbRowGroup group = row_.GetRowSource();
  if (!group || !group->GetMainRow())
    return XiResActionStatus::Normal;
  if (id_ == kRevertId) {
    // Revert covers every access row of the group, not just the main one; those without a saved
    // row keep their values.
    for (int32_t index = 0; index < group->AccessRowCount(); ++index) {
      const XiDbAccessRowImp& accessRow = *group->AccessRowAt(index);
      if (accessRow.GetRow() && accessRow.GetSavedRow())
        accessRow.GetRow()->CopyValuesFrom(*accessRow.GetSavedRow());
    }
    return XiResActionStatus::Normal;
  }
  const XiDbRow main = group->GetMainRow();
  main->Clear();
  // The blank values go into the saved row too, so that clearing does not itself count as a
  // change.
  if (first && first->GetSavedRow())
    first->GetSavedRow()->CopyValuesFrom(*main);
  return XiResActionStatus::Normal;
}

// ---- CopyList

XiResAction XiBrActionCopyListImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionCopyListImp(reader));
}

void XiBrActionCopyListImp::Bind(XiExprContextImp& context) {
  list_.Bind(XiBrContextImp::FindForContext(&context).Get());
}

XiString XiBrActionCopyListImp::ListText() const {
  // The control may be of another kind, so its class is checked before the cast to a list.
  XiControlImp* control = list_.GetList();
  if (!control || !control->IsKindOf(XiBrListImp::StaticClassId()))
    return XiString();
  auto& list = static_cast<XiBrListImp&>(*control);
  const XiDbView& view = list.GetView();
  const XiDbRowGroup group = list.GetRowGroup();
  if (!view || !group)
    return XiString();
  // Moving a copy leaves the list's own group where it stands. The record is built on that copy,
  // so each move of the view changes what the columns read.
  XiDbRowGroup position(new XiDbRowGroupImp(*group));
  XiBrListRow record(position);
  XiCellRequest request;
  request.textWanted = 1; // a column that shows an icon still gives its text
  std::string text, line;
  // Records are numbered from 1, and the number rises together with each Next.
  record.index = 1;
  for (bool found = view->First(position); found; found = view->Next(position, position), ++record.index) {
    line.clear();
    for (int32_t index = 0; index < list.ChildCount(); ++index) {
      const XiControl child = list.GetChild(index);
      if (child && child->IsKindOf(XiBrColumnImp::StaticClassId())) {
        // The column number is the child's index, counting children that are not columns. Each
        // child also adds a tab: a column with text A, another control and a column with text C
        // give A, two tabs, C and a final tab.
        request.column = uint16_t(index);
        // The text is emptied for each cell, so that a column which sets none does not repeat its
        // neighbour's.
        request.text = XiString();
        static_cast<XiBrColumnImp&>(*child).FillCell(request, record);
        line += request.text.GetText();
      }
      line += '\t';
    }
    line += '\n';
    // With a limit of 100, a text of 90 and a line of 15 would make 105, so the loop ends there;
    // later, shorter lines are not tried.
    if (text.size() + line.size() > size_t(kMaxLength))
      break; // only whole lines, while they fit
    text += line;
  }
  return XiString(text.c_str());
}

XiResActionStatus XiBrActionCopyListImp::Execute(XiExprContextImp& context, const XiValue&) {
  // If the focused control refuses its input, the clipboard keeps what it held.
  if (!list_.GetList() || !brdbaction::AcceptFocusInput(context))
    return XiResActionStatus::Normal;
  // The text may be empty, and it is still put on the clipboard, as a single NUL byte.
  const XiString text = ListText();
  // The host's text block carries its terminating NUL: length + 1 bytes.
  XinClipboardPut(kTextFormat, text.GetLength() + 1, text.GetText());
  return XiResActionStatus::Normal;
}
