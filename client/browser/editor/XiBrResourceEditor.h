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
//
// F8 (or the menu command 200) opens a choice list beside the caret: the
// project's window "EditorDropDown" offering the property names the element
// still takes, or the values that fit the property under the caret. While it
// is open the editor keeps the keyboard and routes keys between the list and
// the text:
//
//   Esc                              closes the list; taken, the text unchanged
//   Enter, Up, Down, Page Up/Down    to the list only
//   Left, Right                      close the list, then move the caret
//   Insert                           to the text only; the list stays
//   F8, letters and digits           to the list (it narrows) and to the text
//   any other key                    closes the list, then to the text
//
// A click in the text closes the list; the wheel scrolls the list. A choice
// replaces what was typed since the list opened.
#pragma once

#include "client/browser/XiBrHook.h"
#include "client/browser/windows/XiBrDDLWindow.h"
#include "editor/XiTextEditorControl.h"
#include "editor/resfiles/XiResEditBuffer.h"
#include "editor/resfiles/XiResFile.h"
#include "resources/project/XiResProject.h"

#include <cstdint>
#include <functional>
#include <vector>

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

//! Tells the editor that its choice list closed by itself.
class XiBrResourceEditorNotifyCloseClientImp : public XiNotifyCloseClientImp {
  XI_CHAINED_IDENTITY(XiBrResourceEditorNotifyCloseClientImp, XiNotifyCloseClientImp)
public:
  explicit XiBrResourceEditorNotifyCloseClientImp(XiBrResourceEditorImp* editor) : editor_(editor) {}
  void OnWindowClosed() override;
  void Detach() { editor_ = nullptr; }

private:
  XiBrResourceEditorImp* editor_;
};

//! A name a scope of the resource can see, with its kind (1 variable, 2 function).
struct XiBrScopeName {
  XiString name;
  int32_t number = 0;
};

class XiBrResourceEditorImp : public XiTextEditorControlImp {
  XI_CHAINED_IDENTITY(XiBrResourceEditorImp, XiTextEditorControlImp)
public:
  static constexpr int32_t kTypeId = 3943;
  static constexpr int32_t kPopupMenuId = 3627;
  //! The menu command that opens the choice list, and the key that does.
  static constexpr int32_t kChoiceCommand = 200;
  static constexpr int32_t kChoiceKey = 338;
  static constexpr const char* kDropDownWindow = "EditorDropDown";

  //! The file and resource the next editor shows and the project that names them;
  //! an empty file makes the kind refuse to make an editor.
  static void SetCurrentResource(const XiResFile& file, const XiString& name, const XiResProject& project);
  static const XiResFile& GetCurrentResourceFile();
  //! Opens the source file of the project's resource of the name, read as the type the project
  //! gives it, as the current resource; false, with why, when the file is missing or the project
  //! knows no such resource (the current resource then stays).
  static bool OpenCurrentResource(const XiString& path, const XiString& name, const XiResProject& project,
                                  XiString& why);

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
  //! The file name an include directive at the caret names when the pop-up menu last showed; else "".
  const XiString& GetCompletionText() const { return completionText_; }
  //! Whether choices fitted the caret when the pop-up menu last showed.
  bool WasDropDownShown() const { return dropDownShown_; }

  //! Routes the key between the choice list and the text (see above); F8 opens the list;
  //! Control+S saves through the file.
  bool OnChar(const XiControl& control, XiCharEvent& event) override;
  //! Command 200 opens the choice list; the others are the editor's.
  void OnMenuCommand(const XiControl& control, XiMenuEvent& event) override;
  //! A click in the text closes the choice list first.
  bool OnMouseUp(XiMouseEvent& event) override;
  bool OnMouseDown(XiMouseEvent& event) override;
  bool OnMouseDouble(XiMouseEvent& event) override;
  //! While the choice list is open the wheel scrolls the list.
  bool OnMouseWheel(XiMouseEvent& event) override;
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
  //! caret (names), or the names the scopes around a name or expression value see (scope).
  //! False when nothing fits there, the list is open, the editor is read-only or the project
  //! holds no definitions of the resource; why then says which (when given).
  bool CollectChoices(XiStringArray& names, XiStringArray& marked, std::vector<XiBrScopeName>& scope,
                      const char** why = nullptr);
  //! Shows the text in the window's status line, until the caret next moves.
  void ShowInStatusLine(const char* text);
  //! The words that fit at the caret, as CollectChoices gives them; the reason there are none, else null.
  const char* ChoicesAtCaret(XiStringArray& names, XiStringArray& marked, std::vector<XiBrScopeName>& scope);
  //! Collects the choices and shows them in the "EditorDropDown" window below the caret; the
  //! status line says why when none fit or the list is open; a beep, the errors shown and a
  //! word in the status line when the window is missing or does not open.
  void OpenChoiceList();
  //! Closes the choice list without a choice.
  void CloseChoiceList();
  //! The list's window closed by itself: forgets it.
  void OnChoiceListClosed();
  //! The open choice list's window; empty when none.
  XiBrDDLWindowImp* GetChoiceWindow() const;
  //! Replaces what was typed since the choices were collected by the chosen word, with the
  //! punctuation the text form needs, as one undo step; the caret lands where the value goes.
  void InsertChoice(const XiString& chosen);
  //! The drop-down window's callback: the context is the editor.
  static void OnChoiceSelected(intptr_t context, const XiString& chosen);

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
  //! The names the first scope from the node upwards sees.
  static void CollectScopeNames(const XiResNode& node, std::vector<XiBrScopeName>& scope);
  //! The drop-down window read from the project's resource, filled, placed below the caret; empty when missing.
  XiHandle<XiBrDDLWindowImp, XiWindow> MakeChoiceWindow(const XiStringArray& names, const XiStringArray& marked,
                                                         const std::vector<XiBrScopeName>& scope);
  //! Where the list goes: below the caret line, in the main window's client pixels.
  XinPoint ChoiceListPoint();
  //! The key as the list window's own key event.
  void SendKeyToList(const XiCharEvent& event);
  bool SendKeyToEditor(const XiControl& control, XiCharEvent& event);

  XiResFile resourceFile_;
  XiString resourceName_;
  XiString relativeFileName_;
  XiString requestedResourceName_;
  XiString popupMenuName_;
  //! The open choice list and the client that hears it close.
  XiWindow choiceWindow_;
  XiHandle<XiBrResourceEditorNotifyCloseClientImp> choiceWindowCloseClient_;
  //! Where the caret stood when the choices were collected, and the property names offered.
  int32_t choiceAnchor_ = 0;
  int32_t choiceAnchorColumn_ = 0;
  XiResPropertyList offeredDefinitions_{10};
  XiString completionText_;
  bool dropDownShown_ = false;
  XiHandle<XiBrResourceEditorEditBufferClientImp> bufferClient_;
  XiHandle<XiBrResourceEditorFileClientImp> fileClient_;
};

//! Turns the window's refresh into the editor's caption update.
class XiBrResourceEditorHookImp : public XiBrHookImp {
  XI_CHAINED_IDENTITY(XiBrResourceEditorHookImp, XiBrHookImp)
public:
  explicit XiBrResourceEditorHookImp(XiBrResourceEditorImp* editor) : XiBrHookImp(editor) {}
  void Refresh(const XiVariableList& changes) override;
  //! The window opened: the caption is published at once, not at the first change.
  void Open() override;
};
