// The run-time shortcut bar: the resource bar (type 3865) whose sections
// (3112) may take their colour from an expression (1525) and whose entries
// (3864) may take their text from an expression (1065) and run actions when
// picked (3294). Constant texts and colours are evaluated once, at the
// opening, and then forgotten; the others are evaluated again when a change
// they depend on is refreshed. An entry's bitmaps must both be there and
// match the sizes of the bar's first accepted entry (3241 otherwise, the
// entry dropped); a bar, section or entry without a text is reported (626)
// and kept. Picking an entry reaches the window as a notice with the entry's
// id, which the bar turns into that entry's actions.
#pragma once

#include "client/browser/XiBrHook.h"
#include "framework/resdef/XiResWidgets.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class QWidget;
class XiBrContextImp;
class XiBrShortcutBarImp;

class XiBrShortcutBarEntryImp : public XiResShortcutBarEntryImp {
  XI_CHAINED_IDENTITY(XiBrShortcutBarEntryImp, XiResShortcutBarEntryImp)
public:
  //! Reads the entry's children (618 for a refused one), then reports a missing text (626).
  XiBrShortcutBarEntryImp(XiShortcutBarSectionImp* section, XiResNodeReader& reader,
                          const XiResVariableContext& scope);
  ~XiBrShortcutBarEntryImp() override = default;

  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Binds the actions and the text in the bar's context; a constant text is evaluated once and forgotten.
  void Bind();
  //! Runs the actions in the bar's context; without actions nothing happens.
  void Run();
  void Activate() override { Run(); }
  //! A text that depends on the changes is evaluated again and shown.
  void RefreshText(const XiVariableList& changes, XiBrContextImp& context);

  const XiResActionGroup& Actions() const { return actions_; }
  const XiResActionArgument& TextArgument() const { return textArgument_; }

private:
  XiBrContextImp* Context() const;

  XiResActionGroup actions_;
  XiResActionArgument textArgument_;
};

class XiBrShortcutBarSectionImp : public XiResShortcutBarSectionImp {
  XI_CHAINED_IDENTITY(XiBrShortcutBarSectionImp, XiResShortcutBarSectionImp)
public:
  //! Reads the section's children (618 for a refused one), then reports a missing title (626).
  XiBrShortcutBarSectionImp(XiBrShortcutBarImp* bar, XiResNodeReader& reader, const XiResVariableContext& scope);
  ~XiBrShortcutBarSectionImp() override = default;

  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The colour is evaluated and given to the section; a constant one is then forgotten.
  void Bind(XiBrContextImp& context);
  //! A colour that depends on the changes is applied again, then every entry refreshes its text.
  void Refresh(const XiVariableList& changes, XiBrContextImp& context);
  //! Binds every entry in order.
  void BindEntries();

  const XiResActionArgument& ColourArgument() const { return colourArgument_; }

private:
  void ReadEntry(XiResNodeReader& reader, const XiResVariableContext& scope);
  void ApplyColour(XiBrContextImp& context);

  XiResActionArgument colourArgument_;
};

class XiBrShortcutBarImp : public XiResShortcutBarImp {
  XI_CHAINED_IDENTITY(XiBrShortcutBarImp, XiResShortcutBarImp)
public:
  static constexpr int32_t kTypeId = 3865;
  static constexpr int32_t kSectionId = 3112;
  static constexpr int32_t kEntryId = 3864;
  static constexpr int32_t kColourId = 1525;

  XiBrShortcutBarImp() = default;
  ~XiBrShortcutBarImp() override = default;

  //! Enters the maker under the type id in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! A copy of the bar's resource text.
  XiString GetText() override { return text_; }
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! The section's entries are bound before the base places it.
  void InsertSection(const XiHandle<XiShortcutBarSectionImp>& section, int32_t index) override;
  //! A picked entry's notice: the entry of the id runs.
  bool OnNotify(int32_t word) override;

  //! The first entry of the id (sections and entries in order) runs; false when none has it.
  bool HandleCommandId(int32_t id);
  //! The bar takes the focus; true when the list is the native list of one of its sections.
  bool HandleNotification(const QWidget* list);
  //! A right click in a section's list: the host names the list only by the option it was made with,
  //! which the sections share, so the list is the section the bar shows open, when the click lies in the
  //! bar; that list's notice (HandleNotification) is the answer.
  bool OnShortcut(XiShortcutEvent& event) override;

  // ---- the hook's operations
  void Bind(XiBrContextImp& context);
  //! Every section's entries bound, then the native bar made again with their texts.
  void Open();
  void Refresh(const XiVariableList& changes);

private:
  //! The run-time section, or null for a section that the framework made.
  static XiBrShortcutBarSectionImp* RunTimeSection(const XiHandle<XiShortcutBarSectionImp>& section);

  XiString text_;
};

class XiBrShortcutBarHookImp : public XiBrKindHookImp<XiBrShortcutBarImp> {
  XI_CHAINED_IDENTITY(XiBrShortcutBarHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void Bind(XiBrContextImp& context) override { Owner().Bind(context); }
  void Open() override { Owner().Open(); }
  void Refresh(const XiVariableList& changes) override { Owner().Refresh(changes); }
};
