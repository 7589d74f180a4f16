/*
 * Edits the text of one resource inside a browser window, with saving, a list of fitting words and
 * help for the node at the caret. The current resource, shared by the whole process, must be set
 * first: Make builds an editor on its file and refuses without one. Small client objects bring the
 * notices of the buffer, the file and the list's window back to the editor and are detached before
 * it goes. For a choice, ChoicesAtCaret records the caret as the anchor and the definitions on
 * offer, and InsertChoice later replaces what was typed since the anchor.
 */
#include "client/browser/editor/XiBrResourceEditor.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrEndHooks.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiValue.h"
#include "editor/resfiles/XiResFileList.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "framework/XiResControlFactory.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinFocus.h"
#include "host/services/XinHelp.h"
#include "xi/XiEvent.h"

#include <QFileInfo>

#include <algorithm>
#include <string>

XI_DEFINE_IDENTITY(XiBrResourceEditorEditBufferClientImp)
XI_DEFINE_IDENTITY(XiBrResourceEditorFileClientImp)
XI_DEFINE_IDENTITY(XiBrResourceEditorNotifyCloseClientImp)
XI_DEFINE_IDENTITY(XiBrResourceEditorImp)
XI_DEFINE_IDENTITY(XiBrResourceEditorHookImp)

namespace {

struct CurrentResource {
  XiResFile file;
  XiString name;
  XiResProject project;
  //! What a file opened here stands on: its file list and the resource's info.
  XiResFileList list;
  XiResResourceInfo info;
};

void ReleaseCurrentResource() { XiBrResourceEditorImp::SetCurrentResource(XiResFile(), XiString(), XiResProject()); }

CurrentResource& Current() {
  // The resource holds its file and the project: it goes first when the browser's globals are released.
  static CurrentResource current = [] {
    // Runs once, at the first use. The hook comes back through Current() when it assigns the empty
    // handles, and by then the static is built, so that call just returns it.
    XiBrAddEndHook(XiBrEndStage::kFirstGlobal, &ReleaseCurrentResource);
    return CurrentResource();
  }();
  return current;
}

//! The path without the directory and the separator after it when it starts with
//! the directory, case ignored; else the path itself.
XiString RelativeTo(const XiString& path, const XiString& directory) {
  const int32_t length = directory.GetLength();
  if (length == 0 || path.GetLength() < length)
    return path;
  // Mid takes the index of the last character, not a count, so 0 to length - 1 is as long as the
  // directory. With the directory C:\proj (7 characters) and the path C:\proj\notes.res, character
  // 7 is the separator, start becomes 8 and notes.res is left.
  if (path.Mid(0, length - 1).Compare(directory, 1) != 0)
    return path;
  // The separator after the directory goes too, unless the directory ends in one.
  const char next = *path.CharAt(length);
  const int32_t start = next == '/' || next == '\\' ? length + 1 : length;
  return path.Mid(start, path.GetLength() - 1);
}

//! The schema's definition of the project's resource of the name; empty when the project has none.
XiResBaseProperty DefinitionOfResource(XiResProjectImp& project, const XiString& name) {
  // An empty result is how the callers learn that the project has no such resource:
  // OpenCurrentResource then refuses, and AttachToCurrentResource leaves the name out of the
  // title.
  XiResBaseProperty definition;
  if (!project.FindResourceDefinition(name, definition) || !definition) {
    // A project that serves its resources from elsewhere (the client's cache) lists none of its
    // own: the resource read says what it is.
    const XiResource resource = project.GetResource(name, 0, XiString(), true);
    if (!resource || !resource->GetRoot())
      return XiResBaseProperty();
    definition = resource->GetRoot()->GetDefinition();
  }
  // A binary project knows a resource's type by its id alone (its entries hold an unnamed definition or the
  // directory's placeholder of that id): the schema holds the definition that names the properties.
  const XiResCompositeProperty& schema = project.GetSchema();
  // The comparison is by identity. A definition that the schema itself finds under its name is
  // returned as it is, while another object of the same name goes on to the search by id. If the
  // id is unknown too, the definition found first is still returned.
  if (!definition || !schema || schema->FindChild(definition->GetName(), nullptr).Get() == definition.Get())
    return definition;
  if (const XiResBaseProperty named = schema->FindChildById(definition->GetId(), nullptr))
    return named;
  return definition;
}

// An empty function is the normal state: OnHelp then uses XinHelpShow. SetHelpShow puts another
// one in its place.
XiBrResourceEditorImp::HelpFunction& HelpShow() {
  static XiBrResourceEditorImp::HelpFunction show;
  return show;
}

//! The descriptor of the current list whose text holds the position, found through the list's
//! search record; null past the text.
const XiEditDescriptor* DescriptorAt(XiEditBufferImp& buffer, int32_t position) {
  if (position < 0 || position >= buffer.GetLength())
    return nullptr;
  const XiEditDescriptor* search = buffer.Locate(position);
  const XiEditDescriptor* walk = search ? search->GetForward(0)->GetNext() : nullptr;
  // A descriptor of length 0 holds no character, so it cannot be the one that holds the position.
  while (walk && walk->GetLength() == 0)
    walk = walk->GetNext();
  return walk;
}

//! The property a descriptor's text belongs to, else the node it lies in.
XiResNode NodeOf(const XiEditDescriptor* descriptor) {
  // A list not yet parsed holds plain descriptors, which lie in no node.
  const auto* text = dynamic_cast<const XiResEditDescriptor*>(descriptor);
  // A null descriptor ends here as well, since dynamic_cast passes null on, so the result of
  // DescriptorAt can be given without a check.
  if (!text)
    return XiResNode();
  return text->property ? text->property : text->node;
}

// A null node has no ancestors, so the answer is false. NodeUnderCaret relies on this when the end
// of the selection lies in no node.
bool IsAncestorOrSelf(const XiResNodeImp* ancestor, const XiResNodeImp* node) {
  for (const XiResNodeImp* walk = node; walk; walk = walk->GetParentPointer())
    if (walk == ancestor)
      return true;
  return false;
}

bool Contains(const XiString& text, const char* part) { return text.Find(part) != nullptr; }

//! Control with S: the keyboard gives the control code 19, a menu's Save the letter.
bool IsSaveKey(const XiCharEvent& event) {
  return event.control && !event.shift && !event.alt && (event.code == 19 || event.code == 'S' || event.code == 's');
}

//! What a key does while the choice list is open.
enum class KeyRoute { Close, ListOnly, CloseThenEditor, EditorOnly, Both };

// Letters and digits go to both sides, so the list can follow the word while it also appears in
// the text. If F and i are typed while the list is open and Field is then chosen, InsertChoice
// deletes these two characters before it puts the whole name in.
KeyRoute RouteOf(int32_t code) {
  // Left and Right, like every key the list does not take, close it on their way to the text.
  constexpr int32_t kEsc = 27, kUp = 301, kDown = 302, kPageUp = 305, kPageDown = 306, kInsert = 312;
  switch (code) {
  case kEsc: return KeyRoute::Close;
  case 10:
  case 13:
  case kUp:
  case kDown:
  case kPageUp:
  case kPageDown: return KeyRoute::ListOnly;
  case kInsert: return KeyRoute::EditorOnly;
  case XiBrResourceEditorImp::kChoiceKey: return KeyRoute::Both;
  default: break;
  }
  const bool letterOrDigit = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
  return letterOrDigit ? KeyRoute::Both : KeyRoute::CloseThenEditor;
}

//! Holds the resource buffer's updating flag for the length of a key: the key's own edits
//! are the editor's, not node changes to reflect.
class UpdatingKey {
public:
  explicit UpdatingKey(XiResEditBufferImp* buffer) : buffer_(buffer) {
    if (buffer_)
      buffer_->SetUpdating(true);
  }
  ~UpdatingKey() {
    if (buffer_)
      buffer_->SetUpdating(false);
  }
  UpdatingKey(const UpdatingKey&) = delete;
  UpdatingKey& operator=(const UpdatingKey&) = delete;

private:
  XiResEditBufferImp* buffer_;
};

} // namespace

void XiBrResourceEditorEditBufferClientImp::OnBufferNotify(int32_t, int32_t position, int32_t inserted,
                                                           int32_t deleted) {
  // The buffer belongs to the file and can outlive the editor. A notice that comes after the
  // client was detached must find no editor and do nothing.
  if (editor_)
    editor_->AdjustToBufferChange(position, inserted, deleted);
}

void XiBrResourceEditorFileClientImp::OnBufferChanged(const XiResEditBuffer*) {
  if (editor_)
    editor_->UpdateTitleVariable();
}

void XiBrResourceEditorNotifyCloseClientImp::OnWindowClosed() {
  if (editor_)
    editor_->OnChoiceListClosed();
}

void XiBrResourceEditorImp::SetCurrentResource(const XiResFile& file, const XiString& name,
                                               const XiResProject& project) {
  // The whole record is replaced, so the file list and the info of a resource opened earlier are
  // let go together with its file.
  Current() = CurrentResource{file, name, project, XiResFileList(), XiResResourceInfo()};
}

const XiResFile& XiBrResourceEditorImp::GetCurrentResourceFile() { return Current().file; }

bool XiBrResourceEditorImp::OpenCurrentResource(const XiString& path, const XiString& name,
                                                const XiResProject& project, XiString& why) {
  // Without a project the definition stays empty, and the refusal below covers that case together
  // with the unknown name.
  const XiResBaseProperty definition = project ? DefinitionOfResource(*project, name) : XiResBaseProperty();
  if (!definition) {
    why = XiString("The project has no resource named ");
    why.Append(name);
    why.AppendText(" to edit.");
    return false;
  }
  const QFileInfo source(path.ToQString());
  if (!source.isFile() || !source.isReadable()) {
    why = XiString("The resource's file ");
    why.Append(path);
    why.AppendText(" cannot be read.");
    return false;
  }
  // The absolute path keeps the file tied to the same place if the working folder changes later.
  const XiString full(source.absoluteFilePath().toLocal8Bit().constData());
  const XiResFileList list(new XiResFileListImp(XiString()));
  const XiResResourceInfo info(new XiResResourceInfoImp(name, definition, full, *list));
  const XiResNode root = XiResNodeImp::Create(definition, 0, true);
  info->SetRoot(root);
  const XiResFile file = info->GetFile();
  file->OpenResource(root, list.Get(), name, XiResVariableContext(), false);
  info->Reparse();
  // Reached only after every check has passed, so a refusal leaves the former current resource in
  // place. The list and the info are stored as well, because local handles alone would release
  // them on return.
  Current() = CurrentResource{file, name, project, list, info};
  return true;
}

XiBrResourceEditorImp::XiBrResourceEditorImp() = default;

XiBrResourceEditorImp::~XiBrResourceEditorImp() {
  // The list's window holds a plain pointer to this editor for its callback, so it has to be
  // closed first. Each client is then detached before it is removed, so that a notice still under
  // way does not reach an editor that is being destroyed.
  CloseChoiceList();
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
  // The result is kept until the buffer is attached, because the text is shown even when the file
  // no longer holds the resource.
  const bool found = resourceFile_->SelectResource(requestedResourceName_);
  fileClient_ = XiHandle<XiBrResourceEditorFileClientImp>(new XiBrResourceEditorFileClientImp(this));
  resourceFile_->AddFileClient(XiResFileClient(fileClient_.Get()));
  AttachBuffer();
  // A resource the file no longer holds is shown read-only: the status line says so and no choice list
  // opens (typing still edits, as in any read-only text).
  if (!found)
    SetReadOnly(true);
  Core().fileName = resourceFile_->GetFullPath();
  relativeFileName_ = resourceFile_->GetFullPath();
  Core().contentDirty = true;
  // The requested name is kept in any case, but resourceName_ is filled only when the project
  // defines the resource, and the title shows that one. Without a project the title holds the
  // file's full path alone.
  if (const XiResProject& project = Current().project) {
    relativeFileName_ = RelativeTo(relativeFileName_, project->GetProjectDirectory());
    if (DefinitionOfResource(*project, requestedResourceName_))
      resourceName_ = requestedResourceName_;
  }
}

void XiBrResourceEditorImp::AttachBuffer() {
  const XiResEditBuffer& buffer = resourceFile_->GetEditBuffer();
  if (!buffer)
    return;
  // Replaces the client without taking the old one off its buffer. Where a buffer was attached
  // before, DetachBuffer must run first, as in RevertFile.
  bufferClient_ = XiHandle<XiBrResourceEditorEditBufferClientImp>(new XiBrResourceEditorEditBufferClientImp(this));
  buffer->AddClient(XiEditBufferClient(bufferClient_.Get()));
  Core().SetBuffer(XiEditBuffer(buffer.Get()));
}

void XiBrResourceEditorImp::DetachBuffer() {
  if (bufferClient_) {
    // The client is taken off the buffer that Core still holds, so this has to happen before
    // Core().Clear() exchanges that buffer.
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
  // An editor is not built without a file. The caller gets an empty handle, and MakeControl passes
  // it on as an empty control.
  if (!Current().file) {
    (void)reader.ReportError(XiString("The resource editor has no resource file to show."));
    return XiHandle<XiBrResourceEditorImp, XiControl>();
  }
  // Built under the handle the maker hands back: the clients and the buffer take handles to it.
  const XiHandle<XiBrResourceEditorImp, XiControl> editor(new XiBrResourceEditorImp());
  // The file is attached before the properties are read, so they are applied to an editor that
  // already has its buffer and its names.
  editor->AttachToCurrentResource();
  editor->ReadDefinitionOf(reader, typedOwner);
  return editor;
}

void XiBrResourceEditorImp::ReadDefinitionOf(XiResNodeReader& reader, const XiHandle<XiImp>& typedOwner) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    // A property that neither this class nor the text editor takes is reported, and reading goes
    // on with the next one.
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
  // Only the browser's hook class gets the editor's own hook, which brings the title and the
  // status line up to date. Other classes are left to the plain text editor.
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrResourceEditorHookImp(this));
  return XiTextEditorControlImp::MakeHook(hookClass);
}

// True means that nothing is left to save, so it is also the answer without a file, without a
// buffer or with an unmodified text. False means that the save failed.
bool XiBrResourceEditorImp::SaveFile() {
  if (!resourceFile_ || !resourceFile_->GetEditBuffer() || !resourceFile_->GetEditBuffer()->IsModified())
    return true;
  XiBrApplication* application = XiBrApplication::Instance();
  const XiBrErrorScope scope(application);
  // Without an application the sink is empty and no errors are flushed below. The return value
  // still tells that the save failed.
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
  // The order matters. The editor lets go of the buffer before the file reloads, so it does not
  // follow the reload's changes with its old caret and selection, and AttachBuffer then asks the
  // file again for the buffer it holds afterwards.
  DetachBuffer();
  resourceFile_->Reload();
  AttachBuffer();
  UpdateTitleVariable();
}

void XiBrResourceEditorImp::UpdateFromResource() {
  UpdateTitleVariable();
  Core().ShowStatus();
}

// For the file notes.res in the project's directory, the resource Notes and unsaved changes this
// gives "notes.res - Notes *". The star goes away once the buffer no longer counts as modified.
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
  // The variable the interface's context sees: its own, or one of an enclosing scope (the application's).
  const XiString name("res_name");
  // The innermost scope that has the variable wins and the walk stops there, so a variable of the
  // same name further out keeps its value. If no scope has it, nothing is set.
  for (XiResVariableContextImp* scope = &itf->GetContext(); scope; scope = scope->GetParent()) {
    if (const XiResVariable variable = scope->FindVariable(name)) {
      (void)variable->SetValue(XiValue::InitFromString(GetTitle()));
      return;
    }
  }
}

// Keeps the caret and the selection on the same characters when the buffer changes. The deletion
// is worked out first and the insertion then starts from its result, both at the same position. A
// selection start of -1 means that there is none.
void XiBrResourceEditorImp::AdjustToBufferChange(int32_t position, int32_t inserted, int32_t deleted) {
  XiTextEditorCore& core = Core();
  int32_t caret = core.view.caretPos;
  int32_t start = core.view.selStart;
  int32_t end = core.view.selEnd;
  bool caretMoved = false;
  bool selectionChanged = false;
  if (deleted > 0) {
    if (position < caret) {
      // With 10 characters deleted at 5, a caret at 20 moves to 10. A caret at 12 stood inside the
      // deleted text and goes to 5.
      caret = caret < position + deleted ? position : caret - deleted;
      caretMoved = true;
    }
    if (start != -1 && position < end) {
      // A selection from 8 to 12 moves to 5 to 9 when 3 characters are deleted at 2. If the
      // deletion reaches past the selection's start, part of the selected text may be gone, so the
      // selection is dropped.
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
      // Text inserted before the selection shifts it. Text inserted at its start or inside it
      // would mix with the selected characters, so the selection is dropped.
      if (start > position) {
        start += inserted;
        end += inserted;
      } else {
        start = end = -1;
      }
      selectionChanged = true;
    }
  }
  // The lines are laid out anew before the selection and the caret are set, because both are
  // placed in the changed text.
  core.Relayout();
  if (selectionChanged) {
    core.ClearSelection();
    if (start != -1)
      core.SetSelection(start, end);
  }
  if (caretMoved && core.buffer) {
    // The clamp keeps the caret within the text as it is now, the end included.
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
  // Without a menu of its own the editor leaves the choice to the interface, and the result is
  // then the interface's.
  if (popupMenuName_.IsEmpty())
    return itf->ShowPopupMenu();
  XiTextEditorCore& core = Core();
  completionText_ = XiString();
  if (resourceFile_ && resourceFile_->GetEditBuffer())
    completionText_ = resourceFile_->GetEditBuffer()->GetIncludeNameAt(core.view.caretPos);
  XiStringArray names(10), marked(10);
  std::vector<XiBrScopeName> scope;
  // The words are collected here only to see whether there are any, and OpenChoiceList collects
  // them again. The call also moves the anchor and refills offeredDefinitions_, except while a
  // list is open, when it is refused before it touches them.
  dropDownShown_ = CollectChoices(names, marked, scope) && (names.Count() > 0 || marked.Count() > 0 || !scope.empty());
  core.EnsureCaretVisible();
  core.CaretOn();
  const XiPoint point(core.view.PointBelowCaret(core.leftColumn));
  (void)itf->ShowPopupMenu(popupMenuName_, point, GetId());
  return true;
}

void XiBrResourceEditorImp::OnContextClick(XiPointEvent& event) {
  // Without a menu name the click is the plain editor's. ShowPopupMenu would turn to the
  // interface's menu in that case.
  if (popupMenuName_.IsEmpty()) {
    XiTextEditorControlImp::OnContextClick(event);
    return;
  }
  (void)ShowPopupMenu();
}

bool XiBrResourceEditorImp::CollectChoices(XiStringArray& names, XiStringArray& marked,
                                           std::vector<XiBrScopeName>& scope, const char** why) {
  // The fault is a text for the status line, and null stands for success. Success does not promise
  // any words: the three lists can still be empty, and the callers test that themselves.
  const char* fault = ChoicesAtCaret(names, marked, scope);
  if (why)
    *why = fault;
  return !fault;
}

// Fills either names and marked or scope, never both kinds, and MakeChoiceWindow relies on that.
// The refusals before FlushChanges leave the anchor and the offered definitions alone, so asking
// again while the list is open does not disturb the choice in progress.
const char* XiBrResourceEditorImp::ChoicesAtCaret(XiStringArray& names, XiStringArray& marked,
                                                  std::vector<XiBrScopeName>& scope) {
  XiTextEditorCore& core = Core();
  if (choiceWindow_)
    return "The list of choices is open";
  if (core.readOnly)
    return "The text is read-only: no word can be put in";
  if (!core.buffer || !resourceFile_ || !resourceFile_->GetEditBuffer())
    return "No resource file is open here: no words to choose from";
  XiResEditBufferImp& buffer = *resourceFile_->GetEditBuffer();
  buffer.FlushChanges();
  // The anchor is the caret as it stands when the words are collected. Characters typed later lie
  // between the anchor and the caret, and InsertChoice removes them.
  choiceAnchor_ = core.view.caretPos;
  choiceAnchorColumn_ = core.view.caretColumn;
  offeredDefinitions_.RemoveAll();
  const int32_t caret = core.view.caretPos;
  // The text before the caret decides, as the classification reads it: at the end of the text no
  // descriptor holds the caret itself, and the words typed last still belong to their node.
  const bool inNode = static_cast<bool>(NodeOf(DescriptorAt(buffer, caret > 0 ? caret - 1 : 0)));
  int32_t start = 0;
  XiResNode node;
  const int32_t kind = buffer.ClassifyAt(caret, start, node);
  // A name position counts wherever it is found. A value position counts only when the text before
  // the caret lies in a node, since the words depend on that node's definition.
  const bool namePosition = kind == 1 || kind == 4;
  const bool valuePosition = inNode && kind == 2;
  if (!namePosition && !valuePosition)
    return "No words to choose here: the caret stands neither at a property's name nor at its value";
  if (!node || !node->GetDefinition())
    return "No words to choose: the project holds no definitions of this resource's properties";
  const XiResBaseProperty& definition = node->GetDefinition();
  if (namePosition) {
    XiResPropertyList children(10);
    definition->CollectChildren(children);
    for (int32_t index = 0; index < children.Count(); ++index) {
      const XiResBaseProperty& child = *children.SlotAt(index);
      if (!child || child->IsHidden())
        continue;
      bool present = false;
      // The node's children are compared with the definition by identity. If a Window already has
      // its Id and Id is not multiple, it is not offered again, while a multiple property such as
      // a repeated control stays on offer.
      for (int32_t at = 0; at < node->ChildCount() && !present; ++at)
        present = node->ChildAt(at)->GetDefinition().Get() == child.Get();
      if (present && !child->IsMultiple())
        continue;
      (child->IsRequired() ? marked : names).Append(child->GetName());
      // Recorded for property names only. Keywords, True and False, and scope names leave this
      // list empty, so InsertChoice puts them in without brackets.
      offeredDefinitions_.Append(child);
    }
    return nullptr;
  }
  switch (definition->GetKind()) {
  case XiResKind::Keyword: definition->CollectKeywordNames(names); return nullptr;
  case XiResKind::Bool:
    names.Append(XiString("True"));
    names.Append(XiString("False"));
    return nullptr;
  case XiResKind::Name:
  case XiResKind::Expression:
    // The application adds no name scope of its own: the scopes of the resource are all there is.
    CollectScopeNames(node, scope);
    return nullptr;
  default: return "Any text may stand here: no words to choose from";
  }
}

void XiBrResourceEditorImp::CollectScopeNames(const XiResNode& node, std::vector<XiBrScopeName>& scope) {
  for (XiResNode walk = node; walk; walk = walk->GetParent()) {
    const XiResVariableContext& context = walk->GetScope();
    if (!context)
      continue;
    XiContextContentsList list(10);
    context->CollectNames(list);
    for (int32_t index = 0; index < list.Count(); ++index) {
      const XiContextContents& entry = *list.SlotAt(index);
      scope.push_back(XiBrScopeName{entry->GetName(), entry->GetKind()});
    }
    // The nearest node with a scope ends the walk, even when that scope gives no names.
    return;
  }
}

XinPoint XiBrResourceEditorImp::ChoiceListPoint() {
  // From the text area's corner, which holds the margins and the editor's place in its window; the
  // columns scrolled off to the left are not on screen, so the list stays under the caret.
  const XiTextEditorView& view = Core().view;
  // XinPoint takes the vertical value first. With the text area at top 10 and left 4, the caret in
  // row 2, lines of 16 and characters of 8 pixels, the list starts at 10 + 3 x 16 + 8 = 66. An
  // anchor in column 12 with 5 columns scrolled off gives 4 + 7 x 8 = 60 across.
  XinPoint point{view.textRect.top + (view.caretRow + 1) * view.lineHeight + 8,
                 view.textRect.left + (choiceAnchorColumn_ - Core().leftColumn) * view.charWidth};
  // A document window's rectangle is in the main window's client pixels.
  if (XinWindow* native = GetNativeWindow())
    if (XinWindow* main = XinMainWindowGet())
      XinWindowPointsTranslate(native, main, &point, 1);
  return point;
}

XiHandle<XiBrDDLWindowImp, XiWindow> XiBrResourceEditorImp::MakeChoiceWindow(
    const XiStringArray& names, const XiStringArray& marked, const std::vector<XiBrScopeName>& scope) {
  XiBrApplication* application = XiBrApplication::Instance();
  // The application is used without a check, so the caller has to make sure that there is one, as
  // OpenChoiceList does.
  const XiResProject& project = application->GetMainProject();
  const XiResource reader =
      project ? project->GetResource(XiString(kDropDownWindow), XiBrWindowImp::kElementId,
                                     XiString(XiBrWindowImp::kTypeName), true)
              : XiResource();
  // Errors collected by the application count as well as the reader's own: a window that was read
  // with errors is not shown.
  if (!reader || reader->GetErrorSink()->HasError() || application->GetCollectedErrors()->HasError())
    return XiHandle<XiBrDDLWindowImp, XiWindow>();
  const XiHandle<XiInterfaceImp> owner = GetInterface();
  const XiWindow parent = owner ? owner->GetOwnerWindow() : XiWindow();
  const XiHandle<XiBrDDLWindowImp, XiWindow> window(
      new XiBrDDLWindowImp(parent, XiString(kDropDownWindow), XiResAction(), XiResAction(), XiString()));
  window->ReadWindow(*reader);
  XiInterfaceImp& itf = *window->GetInterface();
  // The parent has to be set before the window opens, which the caller does after this function
  // returns.
  if (XI_INTERFACE_DEF* def = itf.InterfaceDefinition())
    if (XinWindow* native = GetNativeWindow())
      def->parent_window = native;
  const XinPoint point = ChoiceListPoint();
  // The rectangle from the window's resource is shifted, not replaced, so its size and any offset
  // defined there are kept under the caret.
  XiRect rect = itf.GetRequestedRect();
  XiPoint offset;
  offset.Init(point.h, point.v);
  rect.Offset(offset);
  itf.SetRequestedRect(rect);
  // An entry's first number is the scope name's kind, its second the mark of a required property.
  if (names.Count() == 0 && marked.Count() == 0) {
    for (const XiBrScopeName& name : scope)
      window->AddEntry(name.name, name.number, 0);
  } else {
    for (int32_t index = 0; index < names.Count(); ++index)
      window->AddEntry(*names.SlotAt(index), 0, 0);
    for (int32_t index = 0; index < marked.Count(); ++index)
      window->AddEntry(*marked.SlotAt(index), 0, 1);
  }
  // A plain pointer, which does not keep the editor alive. CloseChoiceList clears the callback,
  // and the destructor calls it for that reason.
  window->SetSelectionCallback(reinterpret_cast<intptr_t>(this), &OnChoiceSelected);
  window->BrInterface().UpdateContext(true);
  return window;
}

void XiBrResourceEditorImp::OpenChoiceList() {
  if (choiceWindow_ || Core().readOnly)
    return;
  XiStringArray names(10), marked(10);
  std::vector<XiBrScopeName> scope;
  const char* why = nullptr;
  // Two cases end here: a refusal, which brings its own text, and a success without a single word,
  // for which why is null and the general text is shown.
  if (!CollectChoices(names, marked, scope, &why) || (names.Count() == 0 && marked.Count() == 0 && scope.empty())) {
    ShowInStatusLine(why ? why : "No word fits at the caret");
    return;
  }
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return;
  const XiControl keep(this); // the list's window may run scripts of the project
  const XiBrErrorScope errorScope(application);
  const XiHandle<XiBrDDLWindowImp, XiWindow> window = MakeChoiceWindow(names, marked, scope);
  if (!window || !window->OpenWindow()) {
    XinBeep();
    ShowInStatusLine("The list of choices cannot open: its window \"EditorDropDown\" is missing from the project or does not open");
    // The window may have been built without opening, so it is closed here. The close client is
    // not yet added at this point, and OnChoiceListClosed is not called for it.
    if (window)
      (void)window->Close(true);
    (void)application->FlushCollectedErrors();
    offeredDefinitions_.RemoveAll();
    return;
  }
  (void)application->FlushCollectedErrors();
  // Set only once the window is open, because choiceWindow_ is what OnChar, the mouse methods and
  // ChoicesAtCaret take as the sign of an open list.
  choiceWindow_ = XiWindow(window.Get());
  choiceWindowCloseClient_ =
      XiHandle<XiBrResourceEditorNotifyCloseClientImp>(new XiBrResourceEditorNotifyCloseClientImp(this));
  window->AddCloseClient(XiHandle<XiNotifyCloseClientImp>(choiceWindowCloseClient_.Get()));
  // The keys stay with the editor, which hands the list its own.
  if (XinWindow* native = GetNativeWindow())
    XinWindowFocusSet(native);
  if (XinWindow* main = XinMainWindowGet())
    XinWindowRaise(main);
}

void XiBrResourceEditorImp::ShowInStatusLine(const char* text) {
  XiTextEditorCore& core = Core();
  core.status = text;
  if (core.onStatus)
    core.onStatus(core.status);
}

XiBrDDLWindowImp* XiBrResourceEditorImp::GetChoiceWindow() const {
  return choiceWindow_ ? static_cast<XiBrDDLWindowImp*>(choiceWindow_.Get()) : nullptr;
}

void XiBrResourceEditorImp::CloseChoiceList() {
  if (!choiceWindow_)
    return;
  // The local handle keeps the window alive to the end, while the member is emptied at once, so a
  // call that comes back here during the close returns at the first test. The close client goes
  // before Close as well: this close is the editor's own and needs no notice.
  const XiWindow window = choiceWindow_;
  choiceWindow_ = XiWindow();
  if (choiceWindowCloseClient_) {
    choiceWindowCloseClient_->Detach();
    window->RemoveCloseClient(XiHandle<XiNotifyCloseClientImp>(choiceWindowCloseClient_.Get()));
    choiceWindowCloseClient_ = XiHandle<XiBrResourceEditorNotifyCloseClientImp>();
  }
  // Closed without a choice: nothing comes back to insert.
  static_cast<XiBrDDLWindowImp&>(*window).SetSelectionCallback(0, nullptr);
  (void)window->Close(true);
  offeredDefinitions_.RemoveAll();
}

// Runs when the list's window closes by some other way than CloseChoiceList, which detaches the
// client first. Only the editor's own record is left to clear here.
void XiBrResourceEditorImp::OnChoiceListClosed() {
  choiceWindow_ = XiWindow();
  choiceWindowCloseClient_ = XiHandle<XiBrResourceEditorNotifyCloseClientImp>();
  offeredDefinitions_.RemoveAll();
}

// The context is the editor pointer that MakeChoiceWindow handed over. The 0 set by
// CloseChoiceList does nothing.
void XiBrResourceEditorImp::OnChoiceSelected(intptr_t context, const XiString& chosen) {
  if (auto* editor = reinterpret_cast<XiBrResourceEditorImp*>(context))
    editor->InsertChoice(chosen);
}

void XiBrResourceEditorImp::SendKeyToList(const XiCharEvent& event) {
  const XiWindow window = choiceWindow_; // a choice the key makes closes the list
  XinWindow* native = window ? window->GetNativeWindow() : nullptr;
  if (!native)
    return;
  XinEvent key{};
  key.type = XinEventChar;
  key.key.key = static_cast<int16_t>(event.code);
  key.key.shift = event.shift;
  key.key.control = event.control;
  key.key.alt = event.alt;
  xi_event(native, &key);
}

bool XiBrResourceEditorImp::SendKeyToEditor(const XiControl& control, XiCharEvent& event) {
  // Goes past this class's own OnChar, which would route the key to the list again.
  return XiTextEditorControlImp::OnChar(control, event);
}

bool XiBrResourceEditorImp::OnChar(const XiControl& control, XiCharEvent& event) {
  const XiControl keep(this);
  if (IsSaveKey(event)) {
    // Saved through the file, which checks the disk and reparses, not by the plain editor's write.
    CloseChoiceList();
    // Pending changes are flushed first, because SaveFile starts by asking the buffer whether it
    // is modified.
    if (resourceFile_ && resourceFile_->GetEditBuffer())
      resourceFile_->GetEditBuffer()->FlushChanges();
    (void)SaveFile();
    return false;
  }
  const UpdatingKey updating(resourceFile_ ? resourceFile_->GetEditBuffer().Get() : nullptr);
  // The key that opens the list is not used up by it. With the list open it goes on by the route
  // Both, and if the list could not open, it goes to the editor alone.
  if (!choiceWindow_ && event.code == kChoiceKey)
    OpenChoiceList();
  if (!choiceWindow_)
    return SendKeyToEditor(control, event);
  switch (RouteOf(event.code)) {
  case KeyRoute::Close:
    // Taken: the window's own Esc handling (its cancel button) must not see it.
    CloseChoiceList();
    return false;
  case KeyRoute::ListOnly: SendKeyToList(event); return false;
  case KeyRoute::EditorOnly: return SendKeyToEditor(control, event);
  // The list gets the key first and the text after it. The result is the editor's.
  case KeyRoute::Both: SendKeyToList(event); return SendKeyToEditor(control, event);
  case KeyRoute::CloseThenEditor: break;
  }
  CloseChoiceList();
  return SendKeyToEditor(control, event);
}

void XiBrResourceEditorImp::OnMenuCommand(const XiControl& control, XiMenuEvent& event) {
  if (event.tag != kChoiceCommand) {
    XiTextEditorControlImp::OnMenuCommand(control, event);
    return;
  }
  OpenChoiceList();
  // The command counts as handled even when no list opened: OpenChoiceList has then told the
  // reason in the status line where it had one.
  event.handled = 1;
}

bool XiBrResourceEditorImp::OnMouseUp(XiMouseEvent& event) {
  // A click can move the caret away from the anchor, and the list's words fit the anchor alone.
  // The list is therefore given up before the text editor sees the mouse.
  CloseChoiceList();
  return XiTextEditorControlImp::OnMouseUp(event);
}

bool XiBrResourceEditorImp::OnMouseDown(XiMouseEvent& event) {
  CloseChoiceList();
  return XiTextEditorControlImp::OnMouseDown(event);
}

bool XiBrResourceEditorImp::OnMouseDouble(XiMouseEvent& event) {
  CloseChoiceList();
  return XiTextEditorControlImp::OnMouseDouble(event);
}

bool XiBrResourceEditorImp::OnMouseWheel(XiMouseEvent& event) {
  const XiWindow window = choiceWindow_;
  XinWindow* list = window ? window->GetNativeWindow() : nullptr;
  // With no list on screen the wheel scrolls the text. Otherwise the list gets it, though the
  // mouse is over the editor.
  if (!list)
    return XiTextEditorControlImp::OnMouseWheel(event);
  // The vertical value comes first here too. The position is turned from the editor's window to
  // the screen before it is put into the event for the list.
  XinPoint point{event.point.v, event.point.h};
  if (XinWindow* native = GetNativeWindow())
    XinWindowPointsTranslate(native, XinScreenWindowGet(), &point, 1);
  XinEvent wheel{};
  wheel.type = XinEventMouseWheel;
  wheel.wheel.shift = event.shift;
  wheel.wheel.control = event.control;
  wheel.wheel.delta = event.extra;
  wheel.wheel.y = point.v;
  wheel.wheel.x = point.h;
  xi_event(list, &wheel);
  return true;
}

void XiBrResourceEditorImp::InsertChoice(const XiString& chosen) {
  XiTextEditorCore& core = Core();
  if (!core.buffer || !resourceFile_ || !resourceFile_->GetEditBuffer())
    return;
  XiResEditBufferImp& buffer = *resourceFile_->GetEditBuffer();
  buffer.SetUpdating(true);
  // The list's window closes itself after a choice.
  choiceWindow_ = XiWindow();
  choiceWindowCloseClient_ = XiHandle<XiBrResourceEditorNotifyCloseClientImp>();
  buffer.BeginChangeGroup();
  // What was typed while the list was open is replaced by the whole word. With the anchor at 40
  // and the caret at 42, 2 characters go. A caret at or before the anchor deletes nothing.
  if (core.view.caretPos > choiceAnchor_)
    (void)buffer.Delete(choiceAnchor_, core.view.caretPos - choiceAnchor_, true);
  std::string text = chosen.GetText();
  // Where the caret will stand, counted from the anchor. Each form below sets it again at the
  // place where typing should go on.
  size_t caretOffset = text.size();
  XiResBaseProperty offered;
  // The first offered definition with the chosen name decides the form of the text. If none
  // matches, the word goes in as it is, with the caret after it.
  for (int32_t index = 0; index < offeredDefinitions_.Count() && !offered; ++index)
    if ((*offeredDefinitions_.SlotAt(index))->GetName().Compare(chosen) == 0)
      offered = *offeredDefinitions_.SlotAt(index);
  if (offered && offered->GetKind() == XiResKind::Composite) {
    // The indentation of the line the name starts, as the block's lines repeat it.
    std::string indent;
    bool lineStart = true;
    // Walks back from the anchor and collects blanks up to and including the line break. Any other
    // character means that the name does not start its line, and indent then holds just the blanks
    // between that character and the name.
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
    // On the first line of the text there is no line break to find, so one is put in front.
    // Without it the block would stay on one line.
    if (lineStart && (indent.empty() || indent.front() != '\n'))
      indent.insert(indent.begin(), '\n');
    // For Field on a line indented by 4, indent is a line break and 4 spaces. The text becomes
    // "Field {", a line with 4 spaces and one more indentation width, where the caret goes, and a
    // line with 4 spaces and "}". After "Window { " the block stays on its line, with the caret
    // between the braces.
    text += " {" + indent;
    if (lineStart)
      text += std::string(static_cast<size_t>(XiResFileImp::GetIndentWidth()), ' ');
    caretOffset = text.size();
    text += indent + "}";
  } else if (offered && offered->GetKind() == XiResKind::TextOnly) {
    text += "()";
    // Unlike the form below, the caret goes after the closing parenthesis.
    caretOffset = text.size();
  } else if (offered) {
    text += "( ";
    // Between the two spaces: for Width the text is "Width(  )" and the caret goes 7 characters
    // after the anchor.
    caretOffset = text.size();
    text += " )";
  }
  // The definitions belong to this one choice. Kept longer, they could give brackets to a word
  // from a later list.
  offeredDefinitions_.RemoveAll();
  (void)buffer.InsertText(XiString(text.c_str()), choiceAnchor_, true);
  buffer.EndChangeGroup();
  // The inserted text may have added lines, so the layout comes before the caret is placed.
  core.Relayout();
  core.view.MoveCaretToPosition(*core.buffer, choiceAnchor_ + static_cast<int32_t>(caretOffset));
  core.ShowStatus();
  core.CaretOn();
  core.RepaintAll();
  buffer.SetUpdating(false);
}

XiBrResourceEditorImp::HelpFunction XiBrResourceEditorImp::SetHelpShow(HelpFunction show) {
  // The former function is handed back so that the caller can restore it later. An empty one
  // brings XinHelpShow back.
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
  // With a selection the caret's own node is not asked for: the walk starts at the node of the
  // first end and climbs until the node also holds the other end. If there is no such node, the
  // result is empty and the help falls back to its general keyword.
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
  // A block is its own topic, and so is a node without a defined parent.
  if (node->GetKind() == XiResKind::Composite || !parent || !parent->GetDefinition())
    return name;
  const XiString& parentName = parent->GetDefinition()->GetName();
  // A simple property is explained with its parent, unless the parent is a window, the
  // application, or has Action or List in its name. ForeColor in a Text gives Text, while a Text
  // property in a Window gives Text by its own name. The two list arguments always lead to the
  // parent, even inside an action.
  const bool listArgument = name.CompareText("ListId") == 0 || name.CompareText("PerformOnParentList") == 0;
  const bool ownTopic = Contains(parentName, "Action") || Contains(parentName, "List") ||
                        parentName.CompareText("Window") == 0 || parentName.CompareText("Application") == 0;
  return !listArgument && ownTopic ? name : parentName;
}

bool XiBrResourceEditorImp::OnHelp() {
  const XiString keyword = GetHelpKeyword();
  // An empty keyword, which a definition without a name would give, leaves the help to the plain
  // text editor.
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
  // The cast relies on MakeHook, which creates this hook for a resource editor. The base hook runs
  // first, so the title and the status line are written after its own refresh.
  static_cast<XiBrResourceEditorImp*>(GetControl())->UpdateFromResource();
}

void XiBrResourceEditorHookImp::Open() {
  XiBrHookImp::Open();
  // The title is also set at opening, so the variable holds it before the first change.
  static_cast<XiBrResourceEditorImp*>(GetControl())->UpdateFromResource();
}
