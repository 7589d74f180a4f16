#include "client/browser/editor/XiBrResourceEditor.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiValue.h"
#include "framework/XiResControlFactory.h"
#include "host/services/XinHelp.h"

#include <algorithm>
#include <string>

XI_DEFINE_IDENTITY(XiBrResourceEditorEditBufferClientImp)
XI_DEFINE_IDENTITY(XiBrResourceEditorFileClientImp)
XI_DEFINE_IDENTITY(XiBrResourceEditorImp)
XI_DEFINE_IDENTITY(XiBrResourceEditorHookImp)

namespace {

struct CurrentResource {
  XiResFile file;
  XiString name;
  XiResProject project;
};

CurrentResource& Current() {
  static CurrentResource current;
  return current;
}

//! The path without the directory and the separator after it when it starts with
//! the directory, case ignored; else the path itself.
XiString RelativeTo(const XiString& path, const XiString& directory) {
  const int32_t length = directory.GetLength();
  if (length == 0 || path.GetLength() < length)
    return path;
  if (path.Mid(0, length - 1).Compare(directory, 1) != 0)
    return path;
  // The separator after the directory goes too, unless the directory ends in one.
  const char next = *path.CharAt(length);
  const int32_t start = next == '/' || next == '\\' ? length + 1 : length;
  return path.Mid(start, path.GetLength() - 1);
}

XiBrResourceEditorImp::HelpFunction& HelpShow() {
  static XiBrResourceEditorImp::HelpFunction show;
  return show;
}

//! The descriptor of the current list whose text holds the position; null past the text.
const XiEditDescriptor* DescriptorAt(const XiEditBufferImp& buffer, int32_t position) {
  const XiDescriptorListInfo* list = buffer.GetCurrentList();
  if (!list)
    return nullptr;
  int32_t at = 0;
  for (const XiEditDescriptor* walk = list->GetFirst(); walk; walk = walk->GetNext()) {
    if (position < at + walk->GetLength())
      return walk;
    at += walk->GetLength();
  }
  return nullptr;
}

//! The property a descriptor's text belongs to, else the node it lies in.
XiResNode NodeOf(const XiEditDescriptor* descriptor) {
  // A list not yet parsed holds plain descriptors, which lie in no node.
  const auto* text = dynamic_cast<const XiResEditDescriptor*>(descriptor);
  if (!text)
    return XiResNode();
  return text->property ? text->property : text->node;
}

bool IsAncestorOrSelf(const XiResNodeImp* ancestor, const XiResNodeImp* node) {
  for (const XiResNodeImp* walk = node; walk; walk = walk->GetParentPointer())
    if (walk == ancestor)
      return true;
  return false;
}

bool Contains(const XiString& text, const char* part) { return text.Find(part) != nullptr; }

} // namespace

void XiBrResourceEditorEditBufferClientImp::OnBufferNotify(int32_t, int32_t position, int32_t inserted,
                                                           int32_t deleted) {
  if (editor_)
    editor_->AdjustToBufferChange(position, inserted, deleted);
}

void XiBrResourceEditorFileClientImp::OnBufferChanged(const XiResEditBuffer*) {
  if (editor_)
    editor_->UpdateTitleVariable();
}

void XiBrResourceEditorImp::SetCurrentResource(const XiResFile& file, const XiString& name,
                                               const XiResProject& project) {
  Current() = CurrentResource{file, name, project};
}

const XiResFile& XiBrResourceEditorImp::GetCurrentResourceFile() { return Current().file; }

XiBrResourceEditorImp::XiBrResourceEditorImp() = default;

XiBrResourceEditorImp::~XiBrResourceEditorImp() {
  if (bufferClient_) {
    bufferClient_->Detach();
    if (Core().buffer)
      Core().buffer->RemoveClient(XiEditBufferClient(bufferClient_.Get()));
  }
  if (resourceFile_ && fileClient_) {
    fileClient_->Detach();
    resourceFile_->RemoveFileClient(XiResFileClient(fileClient_.Get()));
  }
}

void XiBrResourceEditorImp::AttachToCurrentResource() {
  resourceFile_ = Current().file;
  requestedResourceName_ = Current().name;
  if (!resourceFile_)
    return;
  const bool found = resourceFile_->SelectResource(requestedResourceName_);
  fileClient_ = XiHandle<XiBrResourceEditorFileClientImp>(new XiBrResourceEditorFileClientImp(this));
  resourceFile_->AddFileClient(XiResFileClient(fileClient_.Get()));
  AttachBuffer();
  // A resource the file no longer holds is shown, but not edited.
  if (!found)
    SetReadOnly(true);
  Core().fileName = resourceFile_->GetFullPath();
  relativeFileName_ = resourceFile_->GetFullPath();
  Core().contentDirty = true;
  if (const XiResProject& project = Current().project) {
    relativeFileName_ = RelativeTo(relativeFileName_, project->GetProjectDirectory());
    XiResBaseProperty definition;
    if (project->FindResourceDefinition(requestedResourceName_, definition))
      resourceName_ = requestedResourceName_;
  }
}

void XiBrResourceEditorImp::AttachBuffer() {
  const XiResEditBuffer& buffer = resourceFile_->GetEditBuffer();
  if (!buffer)
    return;
  bufferClient_ = XiHandle<XiBrResourceEditorEditBufferClientImp>(new XiBrResourceEditorEditBufferClientImp(this));
  buffer->AddClient(XiEditBufferClient(bufferClient_.Get()));
  Core().SetBuffer(XiEditBuffer(buffer.Get()));
}

void XiBrResourceEditorImp::DetachBuffer() {
  if (bufferClient_) {
    bufferClient_->Detach();
    if (Core().buffer)
      Core().buffer->RemoveClient(XiEditBufferClient(bufferClient_.Get()));
  }
  bufferClient_ = XiHandle<XiBrResourceEditorEditBufferClientImp>();
  // An empty buffer of its own, so that the editor never edits a buffer it no longer shows.
  Core().Clear();
}

XiHandle<XiBrResourceEditorImp, XiControl> XiBrResourceEditorImp::Make(XiResNodeReader& reader,
                                                                       const XiHandle<XiImp>& typedOwner) {
  if (!Current().file) {
    (void)reader.ReportError(XiString("The resource editor has no resource file to show."));
    return XiHandle<XiBrResourceEditorImp, XiControl>();
  }
  // Built under the handle the maker hands back: the clients and the buffer take handles to it.
  const XiHandle<XiBrResourceEditorImp, XiControl> editor(new XiBrResourceEditorImp());
  editor->AttachToCurrentResource();
  editor->ReadDefinitionOf(reader, typedOwner);
  return editor;
}

void XiBrResourceEditorImp::ReadDefinitionOf(XiResNodeReader& reader, const XiHandle<XiImp>& typedOwner) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadProperty(reader, typedOwner))
      (void)reader.ReportUnexpectedProperty();
  }
}

XiControl& XiBrResourceEditorImp::MakeControl(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                              const XiHandle<XiImp>& typedOwner) {
  result = XiControl(Make(reader, typedOwner).Get());
  return result;
}

void XiBrResourceEditorImp::Register(int32_t typeId) { RegisterResClassFactory(typeId, &MakeControl); }

bool XiBrResourceEditorImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& typedOwner) {
  if (reader.GetPropertyId() == kPopupMenuId) {
    popupMenuName_ = reader.GetName();
    return true;
  }
  return XiResTextEditorImp::ReadProperty(reader, typedOwner);
}

XiHandle<XiHookImp> XiBrResourceEditorImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrResourceEditorHookImp(this));
  return XiTextEditorControlImp::MakeHook(hookClass);
}

bool XiBrResourceEditorImp::SaveFile() {
  if (!resourceFile_ || !resourceFile_->GetEditBuffer() || !resourceFile_->GetEditBuffer()->IsModified())
    return true;
  XiBrApplication* application = XiBrApplication::Instance();
  const XiBrErrorScope scope(application);
  const XiError sink = application ? application->GetCurrentErrorSink() : XiError();
  if (resourceFile_->Save(sink, false))
    return true;
  if (application)
    (void)application->FlushCollectedErrors();
  return false;
}

void XiBrResourceEditorImp::RevertFile() {
  if (!resourceFile_)
    return;
  DetachBuffer();
  resourceFile_->Reload();
  AttachBuffer();
  UpdateTitleVariable();
}

void XiBrResourceEditorImp::UpdateFromResource() {
  UpdateTitleVariable();
  Core().ShowStatus();
}

XiString XiBrResourceEditorImp::GetTitle() const {
  XiString title = relativeFileName_;
  if (!resourceName_.IsEmpty()) {
    title.AppendText(" - ");
    title.Append(resourceName_);
  }
  if (resourceFile_ && resourceFile_->GetEditBuffer() && resourceFile_->GetEditBuffer()->IsModified())
    title.AppendText(" *");
  return title;
}

void XiBrResourceEditorImp::UpdateTitleVariable() {
  XiBrInterfaceImp* itf = XiBrInterfaceOf(*this);
  if (!itf)
    return;
  const XiResVariable variable = itf->GetContext().FindVariable(XiString("res_name"));
  if (variable)
    (void)variable->SetValue(XiValue::InitFromString(GetTitle()));
}

void XiBrResourceEditorImp::AdjustToBufferChange(int32_t position, int32_t inserted, int32_t deleted) {
  XiTextEditorCore& core = Core();
  int32_t caret = core.view.caretPos;
  int32_t start = core.view.selStart;
  int32_t end = core.view.selEnd;
  bool caretMoved = false;
  bool selectionChanged = false;
  if (deleted > 0) {
    if (position < caret) {
      caret = caret < position + deleted ? position : caret - deleted;
      caretMoved = true;
    }
    if (start != -1 && position < end) {
      if (start < position + deleted) {
        start = end = -1;
      } else {
        start -= deleted;
        end -= deleted;
      }
      selectionChanged = true;
    }
  }
  if (inserted > 0) {
    // An insertion at the caret leaves the caret before the inserted text.
    if (position < caret) {
      caret += inserted;
      caretMoved = true;
    }
    if (start != -1 && end > position) {
      if (start > position) {
        start += inserted;
        end += inserted;
      } else {
        start = end = -1;
      }
      selectionChanged = true;
    }
  }
  core.Relayout();
  if (selectionChanged) {
    core.ClearSelection();
    if (start != -1)
      core.SetSelection(start, end);
  }
  if (caretMoved && core.buffer) {
    core.view.MoveCaretToPosition(*core.buffer, std::clamp(caret, 0, core.buffer->GetLength()));
    core.ShowStatus();
    core.CaretOn();
  }
  core.RepaintAll();
}

bool XiBrResourceEditorImp::ShowPopupMenu() {
  XiBrInterfaceImp* itf = XiBrInterfaceOf(*this);
  if (!itf)
    return false;
  if (popupMenuName_.IsEmpty())
    return itf->ShowPopupMenu();
  XiTextEditorCore& core = Core();
  core.KeepCaretVisible();
  core.CaretOn();
  const XiPoint point(core.view.PointBelowCaret(core.leftColumn));
  (void)itf->ShowPopupMenu(popupMenuName_, point, GetId());
  return true;
}

void XiBrResourceEditorImp::OnContextClick(XiPointEvent& event) {
  if (popupMenuName_.IsEmpty()) {
    XiTextEditorControlImp::OnContextClick(event);
    return;
  }
  (void)ShowPopupMenu();
}

bool XiBrResourceEditorImp::CollectChoices(XiStringArray& names, XiStringArray& marked) {
  XiTextEditorCore& core = Core();
  if (core.readOnly || !core.buffer || !resourceFile_ || !resourceFile_->GetEditBuffer())
    return false;
  XiResEditBufferImp& buffer = *resourceFile_->GetEditBuffer();
  buffer.FlushChanges();
  choiceAnchor_ = core.view.caretPos;
  offeredDefinitions_.RemoveAll();
  const int32_t caret = core.view.caretPos;
  const bool inNode = static_cast<bool>(NodeOf(DescriptorAt(buffer, caret > 0 ? caret - 1 : 0)));
  int32_t start = 0;
  XiResNode node;
  const int32_t kind = buffer.ClassifyAt(caret, start, node);
  const bool namePosition = kind == 1 || kind == 4;
  const bool valuePosition = inNode && kind == 2;
  if ((!namePosition && !valuePosition) || !node || !node->GetDefinition())
    return false;
  const XiResBaseProperty& definition = node->GetDefinition();
  if (namePosition) {
    XiResPropertyList children(10);
    definition->CollectChildren(children);
    for (int32_t index = 0; index < children.Count(); ++index) {
      const XiResBaseProperty& child = *children.SlotAt(index);
      if (!child || child->IsHidden())
        continue;
      bool present = false;
      for (int32_t at = 0; at < node->ChildCount() && !present; ++at)
        present = node->ChildAt(at)->GetDefinition().Get() == child.Get();
      if (present && !child->IsMultiple())
        continue;
      (child->IsRequired() ? marked : names).Append(child->GetName());
      offeredDefinitions_.Append(child);
    }
    return true;
  }
  switch (definition->GetKind()) {
  case XiResKind::Keyword: definition->CollectKeywordNames(names); return true;
  case XiResKind::Bool:
    names.Append(XiString("True"));
    names.Append(XiString("False"));
    return true;
  default: return false;
  }
}

void XiBrResourceEditorImp::InsertChoice(const XiString& chosen) {
  XiTextEditorCore& core = Core();
  if (!core.buffer || !resourceFile_ || !resourceFile_->GetEditBuffer())
    return;
  XiResEditBufferImp& buffer = *resourceFile_->GetEditBuffer();
  buffer.SetUpdating(true);
  buffer.BeginChangeGroup();
  if (core.view.caretPos > choiceAnchor_)
    (void)buffer.Delete(choiceAnchor_, core.view.caretPos - choiceAnchor_, true);
  std::string text = chosen.GetText();
  size_t caretOffset = text.size();
  XiResBaseProperty offered;
  for (int32_t index = 0; index < offeredDefinitions_.Count() && !offered; ++index)
    if ((*offeredDefinitions_.SlotAt(index))->GetName().Compare(chosen) == 0)
      offered = *offeredDefinitions_.SlotAt(index);
  if (offered && offered->GetKind() == XiResKind::Composite) {
    // The indentation of the line the name starts, as the block's lines repeat it.
    std::string indent;
    bool lineStart = true;
    for (int32_t at = choiceAnchor_ - 1; at >= 0; --at) {
      const char character = buffer.GetChar(at);
      if (character != ' ' && character != '\t' && character != '\n' && character != '\r') {
        lineStart = false;
        break;
      }
      indent.insert(indent.begin(), character);
      if (character == '\n')
        break;
    }
    if (lineStart && (indent.empty() || indent.front() != '\n'))
      indent.insert(indent.begin(), '\n');
    text += " {" + indent;
    if (lineStart)
      text += std::string(static_cast<size_t>(XiResFileImp::GetIndentWidth()), ' ');
    caretOffset = text.size();
    text += indent + "}";
  } else if (offered && offered->GetKind() == XiResKind::TextOnly) {
    text += "()";
    caretOffset = text.size();
  } else if (offered) {
    text += "( ";
    caretOffset = text.size();
    text += " )";
  }
  offeredDefinitions_.RemoveAll();
  (void)buffer.InsertText(XiString(text.c_str()), choiceAnchor_, true);
  buffer.EndChangeGroup();
  core.Relayout();
  core.view.MoveCaretToPosition(*core.buffer, choiceAnchor_ + static_cast<int32_t>(caretOffset));
  core.ShowStatus();
  core.CaretOn();
  core.RepaintAll();
  buffer.SetUpdating(false);
}

XiBrResourceEditorImp::HelpFunction XiBrResourceEditorImp::SetHelpShow(HelpFunction show) {
  HelpFunction former = std::move(HelpShow());
  HelpShow() = std::move(show);
  return former;
}

XiResNode XiBrResourceEditorImp::NodeUnderCaret() {
  XiTextEditorCore& core = Core();
  if (!core.buffer)
    return XiResNode();
  if (!core.HasSelection())
    return NodeOf(DescriptorAt(*core.buffer, core.view.caretPos));
  const XiResNode start = NodeOf(DescriptorAt(*core.buffer, core.view.selStart));
  const XiResNode end = NodeOf(DescriptorAt(*core.buffer, core.view.selEnd));
  // The lowest node that holds both ends.
  for (XiResNode walk = start; walk; walk = walk->GetParent())
    if (IsAncestorOrSelf(walk.Get(), end.Get()))
      return walk;
  return XiResNode();
}

XiString XiBrResourceEditorImp::GetHelpKeyword() {
  // The schema keeps no help keywords of its own: a definition is known by its name.
  const XiResNode node = NodeUnderCaret();
  if (!node || !node->GetDefinition())
    return XiString("Resource Editor");
  const XiString& name = node->GetDefinition()->GetName();
  const XiResNode parent = node->GetParent();
  if (node->GetKind() == XiResKind::Composite || !parent || !parent->GetDefinition())
    return name;
  const XiString& parentName = parent->GetDefinition()->GetName();
  const bool listArgument = name.CompareText("ListId") == 0 || name.CompareText("PerformOnParentList") == 0;
  const bool ownTopic = Contains(parentName, "Action") || Contains(parentName, "List") ||
                        parentName.CompareText("Window") == 0 || parentName.CompareText("Application") == 0;
  return !listArgument && ownTopic ? name : parentName;
}

bool XiBrResourceEditorImp::OnHelp() {
  const XiString keyword = GetHelpKeyword();
  if (keyword.IsEmpty())
    return XiTextEditorControlImp::OnHelp();
  if (HelpShow())
    (void)HelpShow()(GetNativeWindow(), keyword.GetText());
  else
    (void)XinHelpShow(GetNativeWindow(), keyword.GetText());
  return true;
}

void XiBrResourceEditorHookImp::Refresh(const XiVariableList& changes) {
  XiBrHookImp::Refresh(changes);
  static_cast<XiBrResourceEditorImp*>(GetControl())->UpdateFromResource();
}
