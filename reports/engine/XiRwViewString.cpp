/*
 * Turns the view script of a query-open line into a bound database view. BuildScriptView parses
 * the line's trimmed text against a schema built anew for the call, creates the view from the
 * first element and binds it. The text stream, parser and reader report into one error group,
 * which is checked after each stage. A failure puts a message on the line and returns an empty
 * view.
 */
#include "reports/engine/XiRwViewString.h"

#include "core/XiStringTableList.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "resources/nodes/XiResource.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"

namespace xirwviewstring {

namespace {

XiResBaseProperty Plain(const char* name, int32_t id, XiResKind kind) {
  return XiResBaseProperty(new XiResPropertyImp(XiString(name), id, kind));
}

XiResCompositeProperty Composite(const char* name, int32_t id) {
  return XiResCompositeProperty(new XiResCompositePropertyImp(XiString(name), id));
}

// Sets the flags on the definition it is given and returns the same object, so a definition added
// to several parents carries the same flags under each.
XiResBaseProperty Marked(const XiResBaseProperty& definition, bool label, bool repeatable, bool required) {
  definition->SetLabel(label);
  definition->SetMultiple(repeatable);
  definition->SetRequired(required);
  return definition;
}

void Add(const XiResCompositeProperty& parent, const XiResBaseProperty& child) { (void)parent->AddChild(child, false); }

} // namespace

XiResCompositeProperty BuildViewStringSchema() {
  const XiResCompositeProperty root = Composite("AList", 2226);
  const XiResCompositeProperty view = Composite("View", 2145);
  // "Table" serves the view and both row kinds; "Name" and "ForeignKey" both
  // row kinds, the view having a "Name" of its own.
  const XiResBaseProperty table = Plain("Table", 2033, XiResKind::Name);
  const XiResBaseProperty rowName = Marked(Plain("Name", 2011, XiResKind::Name), true, false, false);
  const XiResBaseProperty foreignKey = Plain("ForeignKey", 2042, XiResKind::Name);
  Add(view, Marked(Plain("Name", 2011, XiResKind::Name), true, false, false));
  Add(view, table);
  const XiResCompositeProperty related = Composite("RelatedRow", 2130);
  related->SetMultiple(true);
  Add(related, rowName);
  Add(related, foreignKey);
  Add(related, table);
  Add(related, Plain("Expression", 2102, XiResKind::Expression));
  // The base handle is made from the composite's pointer, so both handles refer to one object.
  Add(view, XiResBaseProperty(related.Get()));
  const XiResCompositeProperty search = Composite("SearchRow", 2200);
  search->SetMultiple(true);
  Add(search, rowName);
  Add(search, foreignKey);
  Add(search, table);
  const XiResCompositeProperty match = Composite("Match", 2203);
  match->SetMultiple(true);
  // A search row may hold several matches, and each must name both fields.
  Add(match, Marked(Plain("SearchRowField", 2201, XiResKind::Name), false, false, true));
  Add(match, Marked(Plain("ParentRowField", 2202, XiResKind::Name), false, false, true));
  Add(search, XiResBaseProperty(match.Get()));
  Add(view, XiResBaseProperty(search.Get()));
  const XiResCompositeProperty sort = Composite("SortBy", 2077);
  Add(sort, Marked(Plain("Field", 2026, XiResKind::Name), false, true, false));
  Add(sort, Marked(Plain("DescendingField", 2031, XiResKind::Name), false, true, false));
  Add(view, XiResBaseProperty(sort.Get()));
  Add(view, Plain("Filter", 2076, XiResKind::Expression));
  Add(root, XiResBaseProperty(view.Get()));
  return root;
}

XiDbView BuildScriptView(XiRwReportQueryOpenImp& line, const XiResVariableContext& context,
                         const XiErrorGroup& errors) {
  const XiResCompositeProperty schema = BuildViewStringSchema();
  const XiString text = TrimSpaces(line.Text(XiRwReportQueryOpenImp::kViewString));
  // An empty script is no error: the line's error text stays as it was, unlike on the failure
  // paths below.
  if (text.IsEmpty())
    return XiDbView();
  const XiError sink(errors.Get());
  const XiResCharStream chars(new XiResStringStreamImp(text, sink));
  const XiResStream parse(new XiResParseImp(chars, sink, false));
  const XiResource reader(new XiResourceImp(parse, XiResBaseProperty(schema.Get()), context, sink, nullptr, true, true));
  // The group must come in without errors, since one left from earlier work would be taken for a
  // fault of this script.
  if (errors->HasError()) {
    line.SetErrorText(errors->GetMessage());
    return XiDbView();
  }
  // Only the first element is read; 2145 is the id the schema gives "View".
  if (!reader->Next() || reader->GetPropertyId() != 2145) {
    XiString message;
    line.SetErrorText(GetString(message, kNotAViewMessage));
    return XiDbView();
  }
  const XiRwReportImp* report = line.GetReport();
  // Without a report the view is created from an empty database handle.
  const XiDbDatabase database = report ? report->GetDefaultDatabase() : XiDbDatabase();
  const XiDbView view = XiDbViewImp::CreateFromProperties(*reader, context.Get(), database.Get());
  if (errors->HasError()) {
    line.SetErrorText(errors->GetMessage());
    return XiDbView();
  }
  // An empty result with no reported error still has to leave a message on the line.
  if (!view) {
    XiString message;
    line.SetErrorText(GetString(message, kNotAViewMessage));
    return XiDbView();
  }
  // A filter that does not bind fails the query: without it every record would print.
  const bool bound = view->Bind(context);
  // A reported error goes first because it says more than the general text below, which serves a
  // bind that fails without reporting one.
  if (errors->HasError()) {
    line.SetErrorText(errors->GetMessage());
    return XiDbView();
  }
  if (!bound) {
    XiString message;
    line.SetErrorText(message.Format("The view %s does not bind.", view->GetName().GetText()));
    return XiDbView();
  }
  return view;
}

} // namespace xirwviewstring
