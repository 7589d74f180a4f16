/*
 * Builds, copies and takes down the browser context and answers its name lookups. Static walkers
 * climb from whichever scope they get to a browser context and pass the question to its member
 * lookup, giving an empty handle when the climb finds none. Row lookups go through the entries in
 * order, and the first match wins. The destructor depends on its order of steps, because script
 * objects, variables, databases and definitions refer to one another.
 */
#include "client/browser/XiBrContext.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "database/model/XiDbColumn.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiBrContextImp)

namespace {

//! The part of a text before its last "."; empty without one.
XiString TextBeforeDot(const XiString& text) {
  const char* dot = std::strrchr(text.GetText(), '.');
  return dot ? text.Mid(0, static_cast<int32_t>(dot - text.GetText()) - 1) : XiString();
}

//! The part of a text after its last "."; the whole text without one.
XiString TextAfterDot(const XiString& text) {
  const char* dot = std::strrchr(text.GetText(), '.');
  return dot ? XiString(dot + 1) : text;
}

// The handle is made on the first call, so it can be used even while statics of other source files
// initialise. The setter assigns into this same object, so a reference fetched earlier sees the
// new database.
XiDbDatabase& GlobalScope() {
  static XiDbDatabase scope;
  return scope;
}

bool SameNameIgnoringCase(const XiString& first, const XiString& second) { return first.Compare(second, 1) == 0; }

} // namespace

const XiDbDatabase& GetGlobalScopeHandle() { return GlobalScope(); }

void SetGlobalDatabaseScope(const XiDbDatabase& database) { GlobalScope() = database; }

// Moves the reader past an element by visiting its children until Next fails, each child first
// consuming its own descendants. The recursion goes as deep as the elements nest.
void xibrscope::SkipElement(XiResNodeReader& reader) {
  if (!reader.IsComposite())
    return;
  while (reader.Next())
    SkipElement(reader);
}

XiBrContextImp::XiBrContextImp(const XiBrContextImp& other) : XiDbContextImp(other), owner_(other.owner_) {
  for (const auto& row : other.rows_) {
    rows_.push_back(std::make_unique<XiBrContextRow>(row->rowGroup, row->view, row->calculated != 0, XiDbClient(),
                                                     XiResAction()));
    // Not a constructor argument, so it is carried over separately; without it, binding the copy's
    // rows would no longer pass over a view that its owner binds elsewhere.
    rows_.back()->ownerBinds = row->ownerBinds;
  }
}

XiBrContextImp::~XiBrContextImp() {
  // This context's items still sit in another context's copy definitions and must be withdrawn
  // while this object is whole.
  if (foreignCopyContext_)
    RemoveForeignCopies(*foreignCopyContext_);
  rows_.clear();
  views_.clear();
  // Must precede the loop below, which removes the variables the script objects belong to. The
  // snapshot is a member and lasts until the body has ended.
  TellObjectsOfTheEnd();
  // Other objects may still reference what these lists hold.
  while (GetVariableCount() > 0)
    RemoveVariable(GetVariableAt(GetVariableCount() - 1)->GetName());
  // The databases of the tree read the outermost context's settings: those
  // that outlive their context must not keep that link.
  for (const auto& [database, settings] : trimLinks_)
    database->UnlinkContext(settings);
  // Only the outermost context does this: when an inner one ends, the settings the tree's
  // databases read still exist.
  if (!EnclosingBrowserContext())
    UnlinkTreeSettings(*this);
  // contextDefinition_ is a plain pointer to an element of this list, so it is reset along with
  // it.
  definitions_.clear();
  contextDefinition_ = nullptr;
}

// Works from the last snapshot, so an object in a variable declared since then gets no event.
void XiBrContextImp::TellObjectsOfTheEnd() {
  for (int32_t index = 0; index < snapshot_.Count(); ++index) {
    const XiResVariable& variable = *snapshot_.SlotAt(index);
    const XiValue value = variable ? variable->GetValue() : XiValue();
    if (!value || value->GetTypeCode() != XiTypeCode::Object)
      continue;
    const XiValueObject object = value->GetObjectValue();
    if (object && object->IsKindOf(XiResValueObjectImp::StaticClassId()))
      (void)static_cast<XiResValueObjectImp&>(*object).HandleEvent(kEventContextEnds); // nothing follows the answer
  }
}

XiHandle<XiExprContextImp> XiBrContextImp::Clone() const {
  return XiHandle<XiExprContextImp>(new XiBrContextImp(*this));
}

// Climbs by parent scope; a context that is no variable scope ends the search.
XiBrContext XiBrContextImp::FromContext(XiExprContextImp* context) {
  if (!context)
    return XiBrContext();
  if (context->IsKindOf(StaticClassId()))
    return XiBrContext(static_cast<XiBrContextImp*>(context));
  if (!context->IsKindOf(XiResVariableContextImp::StaticClassId()))
    return XiBrContext();
  return FromContext(static_cast<XiResVariableContextImp*>(context)->GetParent());
}

// Follows the calling scopes, not the parents as FromContext does, and passes over browser
// contexts without an owner.
XiBrInterface XiBrContextImp::FindForContext(XiExprContextImp* context) {
  while (context && context->IsKindOf(XiResVariableContextImp::StaticClassId())) {
    auto* scope = static_cast<XiResVariableContextImp*>(context);
    if (scope->IsKindOf(StaticClassId()) && static_cast<XiBrContextImp*>(scope)->owner_)
      return XiBrInterface(static_cast<XiBrContextImp*>(scope)->owner_);
    context = scope->GetCallingScope();
  }
  return XiBrInterface();
}

XiDbDatabase XiBrContextImp::FindDatabase(XiExprContextImp* context, const XiString& name) {
  const XiBrContext browser = FromContext(context);
  return browser ? browser->FindDatabase(name) : XiDbDatabase();
}

XiDbDomain XiBrContextImp::FindDomain(XiExprContextImp* context, const XiString& name, XiDbDatabaseImp* database) {
  const XiBrContext browser = FromContext(context);
  return browser ? browser->FindDomain(name, database) : XiDbDomain();
}

XiDbTable XiBrContextImp::ResolveDottedName(XiExprContextImp* context, const XiString& name,
                                            XiDbDatabaseImp* database) {
  const XiBrContext browser = FromContext(context);
  return browser ? browser->FindTable(name, database) : XiDbTable();
}

XiDbDatabase XiBrContextImp::GetFirstDatabase(XiExprContextImp* context) {
  const XiBrContext browser = FromContext(context);
  return browser ? browser->GetFirstDatabase() : XiDbDatabase();
}

XiDbDatabase XiBrContextImp::GetContextDatabase(XiExprContextImp* context) {
  const XiBrContext browser = FromContext(context);
  return browser ? browser->GetContextDatabase() : XiDbDatabase();
}

XiDbRowGroup XiBrContextImp::FindRowGroupByName(const XiString& name) const {
  // An empty name means "the only row": with none or several the answer is empty rather than a
  // guess.
  if (name.IsEmpty())
    return rows_.size() == 1 ? rows_.front()->rowGroup : XiDbRowGroup();
  for (const auto& row : rows_) {
    if (row->rowGroup && row->rowGroup->AccessRowCount() > 0 && SameNameIgnoringCase(row->MainName(), name))
      return row->rowGroup;
  }
  return XiDbRowGroup();
}

// Unlike FindRowGroupByName, which compares just the main name, this looks at every access row of
// a group, so joined rows are found by their own names.
XiDbAccessRow XiBrContextImp::FindFieldByName(const XiString& name) const {
  if (name.IsEmpty())
    return rows_.size() == 1 ? rows_.front()->MainAccessRow() : XiDbAccessRow();
  for (const auto& row : rows_) {
    if (!row->rowGroup)
      continue;
    for (int32_t index = 0; index < row->rowGroup->AccessRowCount(); ++index) {
      const XiDbAccessRow& accessRow = row->rowGroup->AccessRowAt(index);
      if (accessRow && SameNameIgnoringCase(accessRow->GetName(), name))
        return accessRow;
    }
  }
  return XiDbAccessRow();
}

XiDbView XiBrContextImp::FindRowByName(const XiString& name) const {
  if (name.IsEmpty() && rows_.size() == 1)
    return rows_.front()->view;
  // Row entries come first, so a row's view hides a plain view of the same name. An empty name
  // also gets here unless there is exactly one row.
  for (const auto* entries : {&rows_, &views_}) {
    for (const auto& row : *entries) {
      if (row->view && SameNameIgnoringCase(row->view->GetName(), name))
        return row->view;
    }
  }
  return XiDbView();
}

XiDbView XiBrContextImp::FindViewOfRow(const XiString& name) const {
  for (const auto& row : rows_)
    if (row->view && row->rowGroup && row->rowGroup->AccessRowCount() > 0 && SameNameIgnoringCase(row->MainName(), name))
      return row->view;
  return XiDbView();
}

// For "total", without a dot, the row name is empty, so the column is sought in the main access
// row of the sole row entry; with two entries the result is empty.
XiDbColumn XiBrContextImp::ResolveFieldPath(const XiString& path) const {
  const XiDbAccessRow accessRow = FindFieldByName(TextBeforeDot(path));
  if (!accessRow || !accessRow->GetRow())
    return XiDbColumn();
  return XiDbColumn(accessRow->GetRow()->FindColumn(TextAfterDot(path)));
}

bool XiBrContextImp::HasModifiedRows() const {
  for (const auto& row : rows_) {
    // Calculated rows are recomputed from their view, so their changes do not count as unsaved.
    if (!row->calculated && row->rowGroup && row->rowGroup->HasChanges())
      return true;
  }
  return false;
}

int32_t XiBrContextImp::FindVariableIndex(const XiString& name, bool alias) const {
  if (!alias)
    return XiResVariableContextImp::FindVariableIndex(name);
  for (const auto& row : rows_) {
    if (!row->rowGroup)
      continue;
    for (int32_t index = 0; index < row->rowGroup->AccessRowCount(); ++index) {
      const XiDbAccessRow& accessRow = row->rowGroup->AccessRowAt(index);
      // The first matching label decides, even over a variable that bears the name itself. With
      // access row "c" labelled "customers", looking up "customers" returns the index of variable
      // "c".
      if (accessRow && !accessRow->GetLabel().IsEmpty() && SameNameIgnoringCase(accessRow->GetLabel(), name))
        return XiResVariableContextImp::FindVariableIndex(accessRow->GetName());
    }
  }
  return XiResVariableContextImp::FindVariableIndex(name);
}

// Views refresh first, so that starting the variables finds current rows.
void XiBrContextImp::InitialiseVariables() {
  for (const auto& row : rows_) {
    if (row->view)
      row->view->Refresh();
  }
  XiDbContextImp::InitialiseVariables();
}

bool XiBrContextImp::AskOutermost() const {
  // The nearest owner's answer is final; scopes further out are not asked.
  if (owner_)
    return owner_->CheckPendingInput();
  return GetParent() ? GetParent()->AskOutermost() : true;
}

void XiBrContextImp::Attach() {
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->AddOpenContext(XiBrContext(this));
}

void XiBrContextImp::Detach() {
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->RemoveOpenContext(this);
}

void XiBrContextImp::CollectNames(XiContextContentsList& list) const {
  for (const auto& row : rows_) {
    if (row->rowGroup)
      row->rowGroup->GetContext().CollectNames(list);
  }
  XiDbContextImp::CollectNames(list);
}

XiBrInterface XiBrContextImp::GetOwner() const { return XiBrInterface(owner_); }

XiResVariableContext XiBrContextImp::GetOuterLink() const { return XiResVariableContext(GetCallingScope()); }

// Starts at the parent because FromContext tests the given context first and would return this
// one. The plain pointer holds no reference.
XiBrContextImp* XiBrContextImp::EnclosingBrowserContext() const {
  const XiBrContext enclosing = FromContext(GetParent());
  return enclosing.Get();
}

XiBrContextImp& XiBrContextImp::OutermostBrowserContext() {
  XiBrContextImp* context = this;
  while (XiBrContextImp* enclosing = context->EnclosingBrowserContext())
    context = enclosing;
  return *context;
}

// The walk changes nothing, so the const form can reuse it through the cast.
const XiBrContextImp& XiBrContextImp::OutermostBrowserContext() const {
  return const_cast<XiBrContextImp*>(this)->OutermostBrowserContext();
}
