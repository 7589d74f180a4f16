/*
 * Builds a self-drawn tree from its resource definition and carries it through binding, opening
 * and refreshing. Make creates the tree and Read fills it property by property, hanging action and
 * database nodes below an invisible root node made beforehand. At run time the window's phases
 * arrive through a hook object that forwards them to Bind, Open and Refresh. Two flags order these
 * phases: expressions are bound once, as soon as an evaluation context exists, and Refresh does
 * nothing until Open has run.
 */
#include "client/browser/trees/v2/XiBrTreeV2.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrHook.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/trees/v2/XiBrTreeActionNodeV2.h"
#include "client/browser/trees/v2/XiBrTreeDatabaseNodeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"
#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResWindow.h"
#include "host/native/XinSystem.h"
#include "xi/XiBitmap.h"
#include "xi/XiObject.h"

XI_DEFINE_IDENTITY(XiBrTreeV2Imp)

using namespace xi_tree_v2_props;

namespace {

constexpr int32_t kInterfaceOption = 1594;
constexpr int32_t kWindowBackground = 1;
constexpr int32_t kButtonFace = 2;
//! The transparent colour of the scroll-button images: RGB 192, 192, 192.
constexpr uint32_t kSilver = 0xC0C0C0u;

//! The tree's hook: the window's phases reach the tree through it; the state phases are empty.
class XiBrTreeV2HookImp : public XiBrKindHookImp<XiBrTreeV2Imp> {
public:
  using XiBrKindHookImp::XiBrKindHookImp;
  void Bind(XiBrContextImp&) override { Owner().Bind(); }
  void Open() override { Owner().Open(); }
  void Refresh(const XiVariableList& changes) override { Owner().Refresh(changes); }
  // The tree keeps no window state and writes no description; it has no child hooks to pass them to.
  void SaveState(XiResElementWriter&) override {}
  void RestoreState(XiResNodeReader&, int32_t) override {}
  void WriteDescription(XiResElementWriter&) override {}
};

//! A scroll-button image loaded by name (the file lookup ignores case), centred, opaque, silver transparent.
XiBitmap ScrollButtonBitmap(const char* name, XiColor back) {
  XI_BITMAP* record = xi_bitmap_create(name, nullptr, 0, 0);
  const XiBitmap bitmap(new XiBitmapImp(record));
  xi_bitmap_destroy(record);
  bitmap->SetCenterH(true);
  bitmap->SetCenterV(true);
  bitmap->SetBackgroundColor(back);
  bitmap->SetMode(XI_BITMAP_NORMAL);
  bitmap->SetTransparentColor(XiColor(kSilver));
  return bitmap;
}

} // namespace

XiBrTreeV2Imp::XiBrTreeV2Imp() : XiSelfDrawnImp(0, XiRect()) { InitDefaults(); }

// Unknown properties are reported and reading goes on with the next one. The check of the child
// kinds has to follow the loop, because it compares all children of a node; its answer is dropped,
// so a mismatch does not stop the tree from being built.
void XiBrTreeV2Imp::Read(XiResNodeReader& reader, const XiHandle<XiImp>& parent) {
  CheckInterfaceOption(reader, parent);
  if (reader.ExpectComposite())
    while (reader.Next())
      if (!ReadProperty(reader, parent))
        (void)reader.ReportUnexpectedProperty();
  (void)rootNode_->CheckChildKinds();
}

// Handles are dropped here, in the body, while every member of the tree still exists; nodes hold
// only a plain pointer back to it. The handles to single rows go first, then the row lists, and
// the root node last.
XiBrTreeV2Imp::~XiBrTreeV2Imp() {
  anchorRow_.Clear();
  activePane_.Clear();
  secondPane_.Clear();
  mainPane_.Clear();
  focusRow_.Clear();
  capturedElement_.Clear();
  invalidRows_.clear();
  eventRows_.clear();
  rows_.clear();
  rootNode_.Clear();
}

void XiBrTreeV2Imp::InitDefaults() {
  // What a sizing form gives the tree: 200 x 200 by nature, at least 100 x 40, no maximum.
  preferredWidth = 200;
  preferredHeight = 200;
  minWidth = 100;
  minHeight = 40;
  maxWidth = 0;
  maxHeight = 0;
  backColor_ = XiColor(static_cast<uint32_t>(XinColorSystemGet(kWindowBackground)));
  // Must come before the root node is created, since a node takes over the tree's font in its
  // constructor.
  XiFont::GetDefault(&font_);
  rootNode_ = XiBrTreeScriptNodeV2(new XiBrTreeScriptNodeV2Imp(this, nullptr));
  const XiColor scrollBack = ScrollButtonBackColor();
  upBitmap_ = ScrollButtonBitmap("TREEUP.BMP", scrollBack);
  downBitmap_ = ScrollButtonBitmap("TREEDOWN.BMP", scrollBack);
}

// Derives the button background from the system's button face: red and green 60 lower, blue 40
// higher, each kept within 0 to 255. A face of 192, 192, 192 gives 132, 132, 232, and a blue of
// 230 stops at 255 instead of spilling into green.
XiColor XiBrTreeV2Imp::ScrollButtonBackColor() {
  // System colours hold red in bits 16-23 and blue in the low byte.
  const XiColor face(static_cast<uint32_t>(XinColorSystemGet(kButtonFace)));
  const auto red = static_cast<uint32_t>(std::max(0, face.Red() - 60));
  const auto green = static_cast<uint32_t>(std::max(0, face.Green() - 60));
  const auto blue = static_cast<uint32_t>(std::min(255, face.Blue() + 40));
  // The top byte of the system colour is carried over unchanged.
  return XiColor(red << 16 | green << 8 | blue | (face.Value() & 0xFF000000u));
}

// Make is not told the type id, so every id registered here builds the same class of tree.
void XiBrTreeV2Imp::Register(int32_t typeId) { RegisterResClassFactory(typeId, &Make); }

XiControl& XiBrTreeV2Imp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                               const XiHandle<XiImp>& parent) {
  // Held first: the handles taken to the tree while it is read must not free it.
  const XiBrTreeV2 tree(new XiBrTreeV2Imp());
  tree->Read(reader, parent);
  // The result takes its own handle before the local one goes out of scope, so the tree survives
  // the return.
  result = XiControl(tree.Get());
  return result;
}

void XiBrTreeV2Imp::CheckInterfaceOption(XiResNodeReader& reader, const XiHandle<XiImp>& parent) {
  const XiResInterfaceImp* itf = ResInterfaceOf(parent);
  // A parent without an interface counts as one whose option is not set: nothing is reported.
  if (!itf || !itf->GetOption(kInterfaceOption))
    return;
  XiString text;
  (void)reader.ReportError(GetString(text, kMsgInterfaceOption));
}

// Zero is a valid margin. For -5 the message is reported and the margin keeps the value it had
// before.
void XiBrTreeV2Imp::ReadMargin(XiResNodeReader& reader, int32_t& margin) {
  const int32_t value = reader.GetShort();
  if (value >= 0) {
    margin = value;
    return;
  }
  XiString text;
  (void)reader.ReportError(GetString(text, kMsgBadMargin));
}

bool XiBrTreeV2Imp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& parent) {
  const XiResVariableContext scope = XiBrInterfaceImp::ReadingScopeFor(parent);
  switch (reader.GetPropertyId()) {
  case kBackColor: backColor_ = XiColor(static_cast<uint32_t>(reader.GetLong())); return true;
  case kFont: {
    // Read into a local handle, so that a failed read or an empty font leaves the tree's current
    // font in place.
    XiFont font = font_;
    if (ReadResFont(reader, font) && font)
      font_ = font;
    return true;
  }
  case kBorderColor: borderColor_ = XiColor(static_cast<uint32_t>(reader.GetLong())); return true;
  case kTopMargin: ReadMargin(reader, topMargin_); return true;
  case kLeftMargin: ReadMargin(reader, leftMargin_); return true;
  case kBottomMargin: ReadMargin(reader, bottomMargin_); return true;
  case kRightMargin: ReadMargin(reader, rightMargin_); return true;
  case kStretchHeight: stretchHeight_ = reader.GetBool(); return true;
  case kStretchWidth: stretchWidth_ = reader.GetBool(); return true;
  case xi_tree_props::kSecondaryText: argument1754_.ReadFrom(reader); return true;
  case kTextClickToggles: textClickToggles_ = reader.GetBool(); return true;
  case xi_tree_props::kColor1: lineColor_.ReadFrom(reader); return true;
  case xi_tree_props::kColor2: focusBoxColor_.ReadFrom(reader); return true;
  case xi_tree_props::kColor3: disabledBoxColor_.ReadFrom(reader); return true;
  case xi_tree_props::kActionNode:
    // Nodes join the root in the order in which the definition lists them.
    rootNode_->AddChild(
        XiBrTreeScriptNodeV2(new XiBrTreeActionNodeV2Imp(reader, scope, this, rootNode_.Get())));
    return true;
  case xi_tree_props::kDatabaseNode:
    rootNode_->AddChild(
        XiBrTreeScriptNodeV2(new XiBrTreeDatabaseNodeV2Imp(reader, scope, this, rootNode_.Get())));
    return true;
  case xi_tree_props::kMultiSelect: multiSelect_ = reader.GetBool(); return true;
  case xi_tree_props::kPopupMenu: popupMenuName_ = reader.GetName(); return true;
  case xi_tree_props::kNodeToolTips: nodeToolTips_ = reader.GetBool(); return true;
  case kDropInfo: dropInfo_ = XiHandle<XiBrDropInfoImp>(new XiBrDropInfoImp(reader, scope)); return true;
  case kSplitAllowed: splitAllowed_ = reader.GetBool(); return true;
  // Whatever is not specific to this tree goes to the reader of general control properties. The
  // temporary handle made here is one reason why Make must already hold the tree.
  default: return ReadResControlProperties(reader, XiControl(this));
  }
}

// Only a request for the browser hook class gets the forwarding hook; other classes are left to
// the base.
XiHandle<XiHookImp> XiBrTreeV2Imp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrTreeV2HookImp(this));
  return XiSelfDrawnImp::MakeHook(hookClass);
}

XiExprContextImp* XiBrTreeV2Imp::GetEvaluationContext() { return XiBrContextOf(*this); }

// All four results have the same type, so a caller that mixes up the order top, left, bottom,
// right still compiles.
void XiBrTreeV2Imp::GetMargins(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const {
  top = topMargin_;
  left = leftMargin_;
  bottom = bottomMargin_;
  right = rightMargin_;
}

// Gives the default colour when there is no context, the expression does not check or it yields no
// value, so callers need no test of their own.
XiColor XiBrTreeV2Imp::ColorOf(XiResActionArgument& argument) {
  XiExprContextImp* context = GetEvaluationContext();
  if (!context || !argument.IsValid())
    return XiColor(XiColor::kDefault);
  const XiValue value = argument.Evaluate(*context, false);
  return value ? XiColor(static_cast<uint32_t>(value.AsLong())) : XiColor(XiColor::kDefault);
}

// ---- the phases

void XiBrTreeV2Imp::Bind() {
  XiExprContextImp* context = GetEvaluationContext();
  // Without a context the flag stays unset, so a later call can still do the binding.
  if (bound_ || !context)
    return;
  bound_ = true;
  rootNode_->Bind();
  if (dropInfo_)
    dropInfo_->Bind(*context);
  for (XiResActionArgument* argument : {&argument1754_, &lineColor_, &focusBoxColor_, &disabledBoxColor_})
    XiBrBindArgument(*argument, *context);
}

void XiBrTreeV2Imp::Open() {
  // Covers the case where the hook's bind phase has not run or found no context; otherwise it
  // returns at once.
  Bind();
  if (opened_)
    return;
  opened_ = true;
  rootNode_->SetLevel(-1);
  SetVisible(IsShown() && HasAttribute(XI_ATR_VISIBLE));
}

void XiBrTreeV2Imp::Refresh(const XiVariableList& changes) {
  XiExprContextImp* context = GetEvaluationContext();
  // Leaving before SetUpdating(true) keeps the two SetUpdating calls paired.
  if (!opened_ || !context)
    return;
  SetUpdating(true);
  std::vector<XiBrTreeDisplayNode> previous;
  // Taken before anything changes, as RunSelectActionsOfNewRows needs the old selection to tell
  // which rows are new.
  CollectSelectedRows(previous);
  rootNode_->NotifyChange(changes);
  bool repaint = false;
  // Works on a copy of the list: its handles keep the rows alive and the loop valid even if rows_
  // changes meanwhile.
  const std::vector<XiBrTreeDisplayNode> rows = rows_;
  for (const XiBrTreeDisplayNode& row : rows)
    if (row->GetKeepCount() > 0)
      repaint = row->Refresh(changes) || repaint;
  for (const XiResActionArgument* colour : {&lineColor_, &focusBoxColor_, &disabledBoxColor_})
    repaint = repaint || (colour->GetExpression() && colour->DependsOn(changes, *context, nullptr) != 0);
  if (repaint)
    InvalidateAll();
  RunSelectActionsOfNewRows(previous);
  SetUpdating(false);
}
