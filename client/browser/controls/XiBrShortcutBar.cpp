/*
 * Builds a shortcut bar with its sections and entries from a resource node, keeps their texts and
 * colours in step with a script context, and turns a pick into actions. Reading nests: the bar
 * constructs a section, whose constructor constructs its entries, and each child points back to
 * its owner, through which an entry later finds the context. The hook then drives the bar: Bind
 * applies colours, Open binds entries and rebuilds the native bar, Refresh passes changes down.
 * Framework-made sections and entries may sit among the run-time ones, so these walks test the
 * class and pass over the others.
 */
#include "client/browser/controls/XiBrShortcutBar.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"
#include "host/menus/XinShortcutBar.h"

XI_DEFINE_IDENTITY(XiBrShortcutBarEntryImp)
XI_DEFINE_IDENTITY(XiBrShortcutBarSectionImp)
XI_DEFINE_IDENTITY(XiBrShortcutBarImp)
XI_DEFINE_IDENTITY(XiBrShortcutBarHookImp)
static_assert(sizeof(XiBrShortcutBarHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

namespace {
namespace shortcut_bar {

constexpr int32_t kNameId = 1004;
constexpr int32_t kTextId = 1065;
constexpr int32_t kMsgMissingText = 626;
constexpr int32_t kMsgBitmapSizes = 3241;

//! Every child of the reader's composite through `read`; a refused one is reported (618) and skipped.
template <class Read>
void ReadChildren(XiResNodeReader& reader, Read read) {
  // Without a composite no child is read, yet the calling constructors carry on, so such an entry
  // or section still gets its text check.
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!read())
      (void)reader.ReportUnexpectedProperty();
  }
}

//! 626 with the property and owner words when the text is empty; the object stays.
void CheckText(XiResNodeReader& reader, const XiString& text, const char* kind) {
  if (!text.IsEmpty())
    return;
  XiString message;
  (void)reader.ReportError(GetString(message, kMsgMissingText, "Text", kind));
}

//! The run-time entry, or null for an entry that the framework made.
XiBrShortcutBarEntryImp* RunTimeEntry(const XiHandle<XiShortcutBarEntryImp>& entry) {
  // The class test is what makes the downcast valid, and the null test has to come before it.
  return entry && entry->IsKindOf(XiBrShortcutBarEntryImp::StaticClassId())
             ? static_cast<XiBrShortcutBarEntryImp*>(entry.Get())
             : nullptr;
}

} // namespace shortcut_bar
} // namespace

using namespace shortcut_bar;

// ---- entry

XiBrShortcutBarEntryImp::XiBrShortcutBarEntryImp(XiShortcutBarSectionImp* section, XiResNodeReader& reader,
                                                 const XiResVariableContext& scope) {
  owner = section;
  ReadChildren(reader, [&] { return ReadProperty(reader, scope); });
  // A text that comes from an expression is not known until Bind, so only an entry without one can
  // be judged here.
  if (!textArgument_.GetExpression())
    CheckText(reader, text, "Entry");
}

bool XiBrShortcutBarEntryImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // A false from the base travels back to ReadChildren, which reports the property and goes on
  // with the next child.
  switch (reader.GetPropertyId()) {
  case kTextId: textArgument_.ReadFrom(reader); return true;
  case xi_br_props::kActions: XiResActionGroup::Create(actions_, reader, scope); return true;
  default: return XiResShortcutBarEntryImp::ReadProperty(reader);
  }
}

XiBrContextImp* XiBrShortcutBarEntryImp::Context() const {
  // The context is looked up through section and bar at each use and not stored. A missing link
  // gives null, on which Bind and Run do nothing.
  if (!owner || !owner->owner)
    return nullptr;
  return XiBrContextOf(*owner->owner);
}

void XiBrShortcutBarEntryImp::Bind() {
  XiBrContextImp* context = Context();
  if (!context)
    return;
  actions_.BindIfSet(*context);
  // The text is bound before it is shown, in the same context. The lambda sets only the member:
  // unlike RefreshText it does not call UpdateEntryText, because Open rebuilds the native bar once
  // all entries are bound.
  XiBrBindArgument(textArgument_, *context);
  XiBrShowArgument(textArgument_, *context, true, [&](const XiString& shown) { text = shown; });
}

void XiBrShortcutBarEntryImp::Run() {
  XiBrContextImp* context = Context();
  if (!actions_ || !context)
    return;
  // The group's status and result are not this entry's concern.
  (void)actions_->Execute(*context, XiValue::InitFromBool(1));
}

void XiBrShortcutBarEntryImp::RefreshText(const XiVariableList& changes, XiBrContextImp& context) {
  if (!XiBrDependsOn(textArgument_, changes, context))
    return;
  const XiValue value = textArgument_.Evaluate(context, false);
  // An evaluation that yields no value leaves the text as it was.
  if (!value)
    return;
  // UpdateEntryText is handed the entry and not the string, so the member must hold the new text
  // first.
  text = value.AsString();
  if (owner)
    owner->UpdateEntryText(*this);
}

// ---- section

XiBrShortcutBarSectionImp::XiBrShortcutBarSectionImp(XiBrShortcutBarImp* bar, XiResNodeReader& reader,
                                                     const XiResVariableContext& scope) {
  // Set before the children are read: ReadEntry reaches the bar's size check through it, and with
  // a null owner it would turn every entry away.
  owner = bar;
  ReadChildren(reader, [&] { return ReadProperty(reader, scope); });
  CheckText(reader, title, "Section");
}

bool XiBrShortcutBarSectionImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case XiBrShortcutBarImp::kColourId: colourArgument_.ReadFrom(reader); return true;
  case XiBrShortcutBarImp::kEntryId: ReadEntry(reader, scope); return true;
  default: return XiResShortcutBarSectionImp::ReadProperty(reader);
  }
}

void XiBrShortcutBarSectionImp::ReadEntry(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // The entry is read in full before the check, since its bitmaps are filled in during
  // construction. A refused one never reaches AddEntry and is let go with this handle.
  const XiHandle<XiShortcutBarEntryImp> entry(new XiBrShortcutBarEntryImp(this, reader, scope));
  if (owner && owner->CheckBitmapSizes(entry->largeBitmap, entry->smallBitmap)) {
    AddEntry(entry);
    return;
  }
  XiString message;
  (void)reader.ReportError(GetString(message, kMsgBitmapSizes));
}

void XiBrShortcutBarSectionImp::ApplyColour(XiBrContextImp& context) {
  // No value means no call, so the section keeps the colour it had.
  if (const XiValue value = colourArgument_.Evaluate(context, false))
    SetColour(value.AsLong());
}

void XiBrShortcutBarSectionImp::Bind(XiBrContextImp& context) {
  if (!colourArgument_.GetExpression())
    return;
  XiBrBindArgument(colourArgument_, context);
  // Tested again after the binding, so that the evaluation below runs only while there is still an
  // expression.
  if (!colourArgument_.GetExpression())
    return;
  ApplyColour(context);
  // Dropping a constant expression has to wait until ApplyColour has used it. From then on a
  // further Bind returns at its first test and the colour already set stays.
  const XiExpr& source = colourArgument_.GetSourceExpression();
  if (source && source->IsConstant())
    colourArgument_.SetExpression(XiExpr()); // never evaluated again
}

void XiBrShortcutBarSectionImp::Refresh(const XiVariableList& changes, XiBrContextImp& context) {
  if (XiBrDependsOn(colourArgument_, changes, context))
    ApplyColour(context);
  for (const auto& entry : entries)
    if (XiBrShortcutBarEntryImp* runTime = RunTimeEntry(entry))
      runTime->RefreshText(changes, context);
}

void XiBrShortcutBarSectionImp::BindEntries() {
  for (const auto& entry : entries)
    if (XiBrShortcutBarEntryImp* runTime = RunTimeEntry(entry))
      runTime->Bind();
}

// ---- bar

void XiBrShortcutBarImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrShortcutBarImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                    const XiHandle<XiImp>& itf) {
  // One scope, taken from the interface, serves the whole tree: the bar hands it to its sections
  // and they hand it to their entries.
  const XiResVariableContext scope = XiBrInterfaceImp::ReadingScopeFor(itf);
  // The text is checked after this call and not inside the lambda, because the property that
  // carries it may come anywhere among the children.
  MakeResRead(result, reader, new XiBrShortcutBarImp(),
              [&](XiBrShortcutBarImp& bar) { return bar.ReadProperty(reader, scope); });
  if (auto* bar = static_cast<XiBrShortcutBarImp*>(result.Get()))
    CheckText(reader, bar->text_, "ShortcutBar");
  return result;
}

bool XiBrShortcutBarImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kSectionId:
    // The section reads all its entries inside its constructor and so reaches AddSection complete.
    // Until then its pointer to this bar is the only link, and the entries' size check relies on
    // it.
    AddSection(XiHandle<XiShortcutBarSectionImp>(new XiBrShortcutBarSectionImp(this, reader, scope)));
    return true;
  case kNameId:
  case kTextId:
    // Both properties end in the same member, so when a node has both, the one read last wins. The
    // base gets the text as its title as well.
    text_ = reader.GetString();
    SetTitle(text_);
    return true;
  default: return XiResShortcutBarImp::ReadProperty(reader);
  }
}

XiHandle<XiHookImp> XiBrShortcutBarImp::MakeHook(XiClassId hookClass) {
  // Only a request for the run-time hook class is answered here; the base decides about any other.
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrShortcutBarHookImp(this));
  return XiResShortcutBarImp::MakeHook(hookClass);
}

XiBrShortcutBarSectionImp* XiBrShortcutBarImp::RunTimeSection(const XiHandle<XiShortcutBarSectionImp>& section) {
  return section && section->IsKindOf(XiBrShortcutBarSectionImp::StaticClassId())
             ? static_cast<XiBrShortcutBarSectionImp*>(section.Get())
             : nullptr;
}

void XiBrShortcutBarImp::InsertSection(const XiHandle<XiShortcutBarSectionImp>& section, int32_t index) {
  // Binding first gives the entries their evaluated texts before the base works with them. A
  // framework-made section goes straight to the base.
  if (XiBrShortcutBarSectionImp* runTime = RunTimeSection(section))
    runTime->BindEntries();
  XiResShortcutBarImp::InsertSection(section, index);
}

bool XiBrShortcutBarImp::OnNotify(int32_t word) { return HandleCommandId(word); }

bool XiBrShortcutBarImp::HandleCommandId(int32_t id) {
  for (int32_t index = 0; index < SectionCount(); ++index) {
    for (const auto& entry : SectionAt(index)->entries) {
      if (entry->id != id)
        continue;
      const XiHandle<XiShortcutBarEntryImp> held = entry; // the actions may remove the bar's sections
      // Activate is virtual, so framework-made entries need no class test here. The return must
      // follow at once: the actions may have removed the section whose entries this loop is
      // walking.
      held->Activate();
      return true;
    }
  }
  return false;
}

// The focus is asked for before the search, so that happens even when the list belongs to no
// section and the answer is false.
bool XiBrShortcutBarImp::HandleNotification(const QWidget* list) {
  (void)SetFocus(0);
  for (int32_t index = 0; index < SectionCount(); ++index)
    if (SectionAt(index)->IsNativeSource(list))
      return true;
  return false;
}

bool XiBrShortcutBarImp::OnShortcut(XiShortcutEvent& event) {
  XinShortcutBar* bar = GetNativeBar();
  // With no native bar, or a click outside the rectangle, the event is declined before
  // HandleNotification can ask for the focus.
  if (!bar || !bar->bar || !GetRect().ContainsPoint(event.point))
    return false;
  return HandleNotification(bar->bar->currentWidget());
}

// Only the sections' colours are bound here; the entries wait for Open.
void XiBrShortcutBarImp::Bind(XiBrContextImp& context) {
  for (int32_t index = 0; index < SectionCount(); ++index)
    if (XiBrShortcutBarSectionImp* section = RunTimeSection(SectionAt(index)))
      section->Bind(context);
}

void XiBrShortcutBarImp::Open() {
  for (int32_t index = 0; index < SectionCount(); ++index)
    if (XiBrShortcutBarSectionImp* section = RunTimeSection(SectionAt(index)))
      section->BindEntries();
  // The rebuild comes after the loop so that it sees every bound text. When it is left out, the
  // texts stay ready in the entries.
  if (GetXiObject())
    RebuildNative();
}

void XiBrShortcutBarImp::Refresh(const XiVariableList& changes) {
  // Refresh is handed no context, unlike Bind, so the bar looks up its own; without one the
  // changes are ignored.
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context)
    return;
  for (int32_t index = 0; index < SectionCount(); ++index)
    if (XiBrShortcutBarSectionImp* section = RunTimeSection(SectionAt(index)))
      section->Refresh(changes, *context);
}
