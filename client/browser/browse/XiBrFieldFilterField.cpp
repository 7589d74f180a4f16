/*
 * Shows a view's filter as text in a field and keeps it current. Open binds the view by the name
 * read from the node, shows the filter and attaches a client, whose refresh callback calls
 * ShowViewFilter again. Field and client point at each other, and the destructor takes the client
 * off the view.
 */
#include "client/browser/browse/XiBrFieldFilterField.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"

XI_DEFINE_IDENTITY(XiBrFieldFilterClientImp)
XI_DEFINE_IDENTITY(XiBrFieldFilterImp)

void XiBrFieldFilterClientImp::TableRefreshed(XiDbTableImp&, XiDbRowImp*) {
  if (field_)
    field_->ShowViewFilter();
}

// The view may hold the client longer than the field lives, and the client's pointer to the field
// is a plain one, so a client left behind would call into a destroyed field.
XiBrFieldFilterImp::~XiBrFieldFilterImp() {
  if (view_ && client_)
    view_->RemoveClient(client_.Get());
}

void XiBrFieldFilterImp::Register(int32_t typeId) {
  RegisterResFieldFactory(typeId, &Make);
  RegisterResClassFactory(typeId, &Make);
}

XiControl& XiBrFieldFilterImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                    const XiHandle<XiImp>& itf) {
  return MakeInto(result, reader, new XiBrFieldFilterImp(), itf);
}

bool XiBrFieldFilterImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case XiBrActionFieldFilterImp::kViewId:
    viewName_.ReadFromNode(reader);
    viewNameSet_ = 1;
    return true;
  case XiBrActionFieldFilterImp::kViewDefinitionId:
    if (viewNameSet_) {
      XiString text;
      (void)reader.ReportError(GetString(text, XiBrActionFieldFilterImp::kMsgSecondView));
    } else {
      viewName_.ReadFromNode(reader);
    }
    return true;
  default: return XiBrFieldImp::ReadProperty(reader);
  }
}

void XiBrFieldFilterImp::Open() {
  XiBrFieldImp::Open();
  if (!view_)
    if (XiBrContextImp* context = XiBrContextOf(*this); context && viewName_.Bind(*context, true))
      view_ = viewName_.GetView();
  // One client per field: the destructor removes only the one it holds, a second would outlive the field.
  if (!view_ || client_)
    return;
  // The client reacts only to later refreshes, so the first showing has to be done here.
  ShowViewFilter();
  client_ = XiHandle<XiBrFieldFilterClientImp>(new XiBrFieldFilterClientImp(this));
  view_->AddClient(XiDbClient(client_.Get()));
}

void XiBrFieldFilterImp::ShowViewFilter() {
  const XiExpr filter = view_ ? view_->GetFilterRef() : XiExpr();
  SetText(filter ? filter->GetTextInStyle(XiExprStyle::Script) : XiString());
}
