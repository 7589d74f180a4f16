// The run-time resource editor: control kind 3943 of a window resource, the
// live text editor showing the source text of one resource of the project.
// It owns no text of its own: it shows the edit buffer of a resource file,
// which every other view of the file shares, and keeps its caret and
// selection on the same text when the buffer changes from elsewhere.
//
// It publishes its window's caption in the interface's variable "res_name":
// the file name relative to the project directory, " - " and the resource
// name, and " *" while the text is modified. Saving and reverting go through
// the file, which checks the disk and reparses.
//
// The file, the resource and the project come from SetCurrentResource, which
// the application calls before it opens the editor's window; without a file
// the kind makes no control and reports why.
#pragma once

#include "client/browser/controls/XiBrHook.h"
#include "editor/XiTextEditorControl.h"
#include "editor/resfiles/XiResEditBuffer.h"
#include "editor/resfiles/XiResFile.h"
#include "resources/project/XiResProject.h"

#include <cstdint>
#include <functional>

class XiBrResourceEditorImp;

//! Tells the editor of edits that reach the shared buffer.
class XiBrResourceEditorEditBufferClientImp : public XiEditBufferClientImp {
  XI_ROOT_IDENTITY(XiBrResourceEditorEditBufferClientImp)
public:
  explicit XiBrResourceEditorEditBufferClientImp(XiBrResourceEditorImp* editor) : editor_(editor) {}
  //! The kind is not needed: every change moves the caret and selection alike.
  void OnBufferNotify(int32_t kind, int32_t position, int32_t inserted, int32_t deleted) override;
  void Detach() override { editor_ = nullptr; }
  void OnBufferDestroyed() override {}

private:
  XiBrResourceEditorImp* editor_;
};

//! Tells the editor when the file's buffer changes its modified state.
class XiBrResourceEditorFileClientImp : public XiResFileClientImp {
  XI_ROOT_IDENTITY(XiBrResourceEditorFileClientImp)
public:
  explicit XiBrResourceEditorFileClientImp(XiBrResourceEditorImp* editor) : editor_(editor) {}
  void OnBufferChanged(const XiResEditBuffer* buffer) override;
  void OnFileIncluded(const XiResFile&) override {}
  void OnFileRefreshed(const XiResFile&) override {}
  void Detach() override { editor_ = nullptr; }

private:
  XiBrResourceEditorImp* editor_;
};

class XiBrResourceEditorImp : public XiTextEditorControlImp {
  XI_CHAINED_IDENTITY(XiBrResourceEditorImp, XiTextEditorControlImp)
public:
  static constexpr int32_t kTypeId = 3943;
  static constexpr int32_t kPopupMenuId = 3627;

  //! The file and resource the next editor shows and the project that names them;
  //! an empty file makes the kind refuse to make an editor.
  static void SetCurrentResource(const XiResFile& file, const XiString& name, const XiResProject& project);
  static const XiResFile& GetCurrentResourceFile();

  //! Attached to nothing: an empty editor of its own.
  XiBrResourceEditorImp();
  ~XiBrResourceEditorImp() override;

  //! An editor read from the element the reader stands on; empty, with a message,
  //! when no resource file is current (the element is stepped over).
  static XiHandle<XiBrResourceEditorImp, XiControl> Make(XiResNodeReader& reader, const XiHandle<XiImp>& typedOwner);
  static XiControl& MakeControl(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& owner,
                                const XiHandle<XiImp>& typedOwner);
  static void Register(int32_t typeId);

  //! 3627 names the context menu; the rest is the resource text editor's.
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& typedOwner);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! Saves through the file; true at once when nothing is modified.
  bool SaveFile() override;
  //! Rereads the file, dropping the edits, and attaches to its buffer again.
  void RevertFile() override;
  //! The caption and the status text again.
  virtual void UpdateFromResource();
  //! Writes the caption into the interface's "res_name" when it has one.
  void UpdateTitleVariable();
  //! Without a pop-up menu of its own the interface's menu; with one, that menu below the caret line.
  bool ShowPopupMenu() override;
  //! A context click shows the editor's pop-up menu when it names one, else goes on to the interface.
  void OnContextClick(XiPointEvent& event) override;
  //! The help keyword of the node under the caret or the selection; "Resource Editor" off any node.
  XiString GetHelpKeyword();
  //! Opens the help file at the keyword; true (handled).
  bool OnHelp() override;
  //! Replaces how help is shown (XinHelpShow by default; an empty function restores it);
  //! answers the former one.
  using HelpFunction = std::function<int32_t(XinWindow*, const char*)>;
  static HelpFunction SetHelpShow(HelpFunction show);

  //! The words that fit at the caret: property names the element still takes (names; the
  //! required ones in marked), or the keywords or "True" and "False" of the value under the
  //! caret (names). False when nothing fits there or the editor is read-only.
  bool CollectChoices(XiStringArray& names, XiStringArray& marked);
  //! Replaces what was typed since the choices were collected by the chosen word, with the
  //! punctuation the text form needs, as one undo step; the caret lands where the value goes.
  void InsertChoice(const XiString& chosen);

  //! Keeps the caret and selection on the same text after the buffer changed at the position.
  void AdjustToBufferChange(int32_t position, int32_t inserted, int32_t deleted);

  const XiResFile& GetResourceFile() const { return resourceFile_; }
  const XiString& GetResourceName() const { return resourceName_; }
  const XiString& GetRelativeFileName() const { return relativeFileName_; }
  const XiString& GetPopupMenuName() const { return popupMenuName_; }
  //! The caption the editor publishes.
  XiString GetTitle() const;

  //! Attaches to the current resource file and shows its resource; nothing without a file.
  //! Called under a handle: the clients and the buffer take handles to the editor.
  void AttachToCurrentResource();

private:
  //! The node whose help a request opens; empty off any node.
  XiResNode NodeUnderCaret();
  void AttachBuffer();
  //! Lets go of the shared buffer for an empty one of its own.
  void DetachBuffer();
  void ReadDefinitionOf(XiResNodeReader& reader, const XiHandle<XiImp>& typedOwner);

  XiResFile resourceFile_;
  XiString resourceName_;
  XiString relativeFileName_;
  XiString requestedResourceName_;
  XiString popupMenuName_;
  //! Where the caret stood when the choices were collected, and the property names offered.
  int32_t choiceAnchor_ = 0;
  XiResPropertyList offeredDefinitions_{10};
  XiHandle<XiBrResourceEditorEditBufferClientImp> bufferClient_;
  XiHandle<XiBrResourceEditorFileClientImp> fileClient_;
};

//! Turns the window's refresh into the editor's caption update.
class XiBrResourceEditorHookImp : public XiBrHookImp {
  XI_CHAINED_IDENTITY(XiBrResourceEditorHookImp, XiBrHookImp)
public:
  explicit XiBrResourceEditorHookImp(XiBrResourceEditorImp* editor) : XiBrHookImp(editor) {}
  void Refresh(const XiVariableList& changes) override;
};
