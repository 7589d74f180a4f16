#include "client/browser/actions/database/XiBrActionChangeSignals.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"
#include "framework/app/XiWindow.h"

#include <string>

XI_DEFINE_IDENTITY(XiBrActionSignalDbChangeImp)
XI_DEFINE_IDENTITY(XiBrActionSignalTableChangeImp)
XI_DEFINE_IDENTITY(XiBrActionEnableIntegrityChecksImp)
XI_DEFINE_IDENTITY(XiBrActionInitialValueAssignImp)
XI_DEFINE_IDENTITY(XiBrActionRelatedRowsReadImp)

namespace {

//! The first answer of the lookup along the browser contexts of the chain, the innermost first.
template <class Answer, class Lookup>
Answer AlongBrowserContexts(XiExprContextImp& context, Lookup lookup) {
  for (XiBrContext browser = XiBrContextImp::FromContext(&context); browser;) {
    if (Answer answer = lookup(*browser))
      return answer;
    XiExprContextImp* enclosing = browser->GetParent();
    browser = enclosing ? XiBrContextImp::FromContext(enclosing) : XiBrContext();
  }
  return Answer();
}

} // namespace

// ---- SignalDbChange

XiResAction XiBrActionSignalDbChangeImp::Make(XiResNodeReader&, const XiResVariableContext&) {
  return XiResAction(new XiBrActionSignalDbChangeImp());
}

XiResActionStatus XiBrActionSignalDbChangeImp::Execute(XiExprContextImp&, const XiValue&) {
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->SignalDatabaseChange();
  XiWindowImp::RefreshAllWindows();
  return XiResActionStatus::Normal;
}

// ---- SignalTableChange

XiBrActionSignalTableChangeImp::XiBrActionSignalTableChangeImp(XiResNodeReader& reader, XiExprContextImp* scope) {
  const XiString name = reader.GetName();
  const std::string text = name.GetText();
  const size_t dot = text.find('.');
  XiDbDatabase database;
  std::string tableName = text;
  if (dot != std::string::npos) {
    database = XiBrContextImp::FindDatabase(scope, XiString(text.substr(0, dot).c_str()));
    tableName = text.substr(dot + 1);
  }
  if (!database)
    database = XiBrContextImp::GetContextDatabase(scope);
  table_ = XiBrContextImp::ResolveDottedName(scope, XiString(tableName.c_str()), database.Get());
  if (!table_)
    (void)reader.ReportError(xidb::Message(kMsgNoTable, name.GetText()));
}

XiResAction XiBrActionSignalTableChangeImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionSignalTableChangeImp(reader, scope.Get()));
}

XiResActionStatus XiBrActionSignalTableChangeImp::Execute(XiExprContextImp&, const XiValue&) {
  brdbaction::BeginWait();
  if (table_)
    table_->NotifyRefresh();
  return XiResActionStatus::Normal;
}

// ---- EnableIntegrityChecks

XiBrActionEnableIntegrityChecksImp::XiBrActionEnableIntegrityChecksImp(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kEnableId: enable_ = reader.GetBool() ? 1 : 0; break;
    case kCheckId: checks_.push_back(reader.GetName()); break;
    case kDatabaseId: databases_.push_back(reader.GetName()); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiResAction XiBrActionEnableIntegrityChecksImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionEnableIntegrityChecksImp(reader));
}

void XiBrActionEnableIntegrityChecksImp::Switch(XiDbDatabaseImp& database) const {
  for (int32_t index = 0; index < database.GetTableCount(); ++index) {
    const XiDbTable table = database.TableAt(index);
    for (const XiString& name : checks_) {
      if (const XiDbIntegrityCheck check = table->FindIntegrityCheck(name))
        check->SetEnabled(enable_ != 0);
    }
  }
}

XiResActionStatus XiBrActionEnableIntegrityChecksImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!context.IsKindOf(XiBrContextImp::StaticClassId()))
    return XiResActionStatus::Normal;
  if (!databases_.empty()) {
    for (const XiString& name : databases_) {
      if (const XiDbDatabase database = XiBrContextImp::FindDatabase(&context, name))
        Switch(*database);
    }
    return XiResActionStatus::Normal;
  }
  for (XiBrContext browser = XiBrContextImp::FromContext(&context); browser;) {
    for (int32_t index = browser->GetDatabaseCount() - 1; index >= 0; --index) {
      if (const XiDbDatabase database = browser->GetDatabaseAt(index))
        Switch(*database);
    }
    XiExprContextImp* enclosing = browser->GetParent();
    browser = enclosing ? XiBrContextImp::FromContext(enclosing) : XiBrContext();
  }
  return XiResActionStatus::Normal;
}

// ---- InitialValueAssign

XiBrActionInitialValueAssignImp::XiBrActionInitialValueAssignImp(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kFieldId:
      fieldName_ = reader.GetName();
      errorReference_ = reader.MakeError();
      break;
    case kValueId: value_.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionInitialValueAssignImp::XiBrActionInitialValueAssignImp(const XiBrActionInitialValueAssignImp& other)
    : XiResActionImp(other), fieldName_(other.fieldName_), errorReference_(other.errorReference_) {
  value_.InitCopy(other.value_);
}

XiResAction XiBrActionInitialValueAssignImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionInitialValueAssignImp(reader));
}

void XiBrActionInitialValueAssignImp::Report(int32_t message, const XiString& first, const XiString& second) const {
  if (errorReference_)
    (void)errorReference_->Report(101, xidb::Message(message, first.GetText(), second.GetText()));
}

void XiBrActionInitialValueAssignImp::Bind(XiExprContextImp& context) {
  const XiDbColumn field = AlongBrowserContexts<XiDbColumn>(
      context, [&](XiBrContextImp& browser) { return browser.ResolveFieldPath(fieldName_); });
  if (!value_.Bind(context))
    value_.SetExpression(XiExpr());
  if (!field)
    Report(kMsgNoField, fieldName_);
}

XiResActionStatus XiBrActionInitialValueAssignImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!value_.GetExpression())
    return XiResActionStatus::Normal;
  const std::string text = fieldName_.GetText();
  const size_t dot = text.find('.');
  const XiString rowName(dot == std::string::npos ? "" : text.substr(0, dot).c_str());
  const XiString columnName(dot == std::string::npos ? "" : text.substr(dot + 1).c_str());
  const XiDbAccessRow accessRow = AlongBrowserContexts<XiDbAccessRow>(
      context, [&](XiBrContextImp& browser) { return browser.FindFieldByName(rowName); });
  if (!brdbaction::AcceptFocusInput(context))
    return XiResActionStatus::Normal;
  if (dot == std::string::npos) {
    Report(kMsgNoField, fieldName_);
    return XiResActionStatus::Normal;
  }
  if (!accessRow || !accessRow->GetRow()) {
    Report(kMsgNoRow, rowName);
    return XiResActionStatus::Normal;
  }
  XiDbColumnImp* column = accessRow->GetRow()->FindColumn(columnName);
  if (!column) {
    Report(kMsgNoColumn, columnName, rowName);
    return XiResActionStatus::Normal;
  }
  const XiValue value = value_.Evaluate(context, false);
  if (!value)
    return XiResActionStatus::Normal;
  (void)column->GetValue().CopyFrom(value);
  if (const XiDbRow& saved = accessRow->GetSavedRow()) {
    if (XiDbColumnImp* savedColumn = saved->FindColumn(columnName))
      (void)savedColumn->GetValue().CopyFrom(value);
  }
  return XiResActionStatus::Normal;
}

// ---- RelatedRowsRead

XiResAction XiBrActionRelatedRowsReadImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionRelatedRowsReadImp(reader));
}

XiResActionStatus XiBrActionRelatedRowsReadImp::Execute(XiExprContextImp&, const XiValue&) {
  if (const XiDbAccessRow first = row_.GetFirstRow())
    first->PropagateChange();
  return XiResActionStatus::Normal;
}
