/*
 * Reads and writes reports as text and builds the schema that both directions work from. Reading
 * looks at the first bytes of the stream to tell a binary report from a text one; a text runs
 * through a parser and a schema-checked node reader, whose properties go one by one to
 * ReadReportSetting and from there, when they are no report setting, to the line group. Writing
 * fills a node tree under the same schema and puts it into the file only once the tree is
 * complete. The schema is built on first use and kept in a shared slot, and neither direction
 * handles text when it cannot be built.
 */
#include "reports/engine/XiRwReportTextForm.h"

#include "core/XiErrorGroup.h"
#include "core/XiResVariableContext.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReportWriterStatics.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportBinaryForm.h"
#include "reports/engine/XiRwTextElements.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResWaitCursor.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResOutputText.h"
#include "resources/text/XiResParse.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace xirwtextform {

namespace {

//! The marks a definition carries in its parent.
enum Mark : int32_t { kNone = 0, kRequired = 1, kRepeatable = 2, kLabel = 4, kHidden = 8 };

// Sets all four marks outright, so a definition passed with kNone ends with every one of them off.
// The returned handle may be dropped when the caller already holds one, as is done for the column
// definition.
XiResBaseProperty Marked(XiResBasePropertyImp* definition, int32_t marks) {
  definition->SetRequired((marks & kRequired) != 0);
  definition->SetMultiple((marks & kRepeatable) != 0);
  definition->SetLabel((marks & kLabel) != 0);
  definition->SetHidden((marks & kHidden) != 0);
  return XiResBaseProperty(definition);
}

// The helpers take the id before the name number, while the definition constructors take the name
// number first; swapping them compiles without complaint.
XiResBaseProperty Simple(int32_t id, int32_t name, XiResKind kind, int32_t marks = kNone) {
  return Marked(new XiResPropertyImp(name, id, kind), marks);
}

XiResCompositeProperty Composite(int32_t id, int32_t name) {
  return XiResCompositeProperty(new XiResCompositePropertyImp(name, id));
}

//! A keyword definition with its (keyword id, name number) pairs.
XiResBaseProperty Keywords(int32_t id, int32_t name, std::initializer_list<std::pair<int32_t, int32_t>> keywords) {
  // Pairs are (keyword id, name number), turned round for the constructor: {5048, 896} becomes
  // XiResKeywordImp(896, 5048).
  const XiResKeywordProperty definition(new XiResKeywordPropertyImp(name, id));
  for (const auto& [keyword, text] : keywords)
    (void)definition->AddKeyword(XiResKeyword(new XiResKeywordImp(text, keyword)));
  return XiResBaseProperty(definition.Get());
}

bool Add(const XiResCompositeProperty& parent, const XiResBaseProperty& child, bool share = false) {
  return parent->AddChild(child, share);
}

// Builds a new definition on every call. The variant with the family code belongs to the detail
// elements, the one without it to a column, and both carry the id 5026.
XiResCompositeProperty ReportFont(int32_t id, bool withFamilyCode) {
  const XiResCompositeProperty font = Composite(id, 867);
  Add(font, Simple(5062, 908, XiResKind::String));
  if (withFamilyCode)
    Add(font, Keywords(5028, 891, {{5029, 868}, {5030, 869}, {5031, 870}, {5032, 871}, {5033, 872}, {5056, 903}}));
  Add(font, Simple(5034, 873, XiResKind::Bool));
  Add(font, Simple(5035, 874, XiResKind::Bool));
  Add(font, Simple(5036, 875, XiResKind::Bool));
  Add(font, Simple(5037, 876, XiResKind::Short));
  return font;
}

void AddQueryOpen(const XiResCompositeProperty& query) {
  Add(query, Simple(5014, 857, XiResKind::String, kRequired));
  Add(query, Simple(5015, 858, XiResKind::String));
  Add(query, Simple(5016, 859, XiResKind::String, kLabel));
  Add(query, Simple(5017, 860, XiResKind::String));
  Add(query, Simple(5018, 861, XiResKind::String, kHidden));
  Add(query, Simple(5019, 862, XiResKind::Bool));
  // Unmarked strings only; those with a mark are added singly above. Positions follow the order of
  // the Add calls, so moving an entry moves its element.
  const std::pair<int32_t, int32_t> texts[] = {{5020, 863}, {5021, 864}, {5022, 865}, {5023, 866},
                                               {5046, 894}, {5053, 900}, {5054, 901}, {5058, 904}};
  for (const auto& [id, name] : texts)
    Add(query, Simple(id, name, XiResKind::String));
  Add(query, Keywords(5047, 895, {{5048, 896}, {5049, 897}, {5050, 898}, {5052, 900}}));
}

//! The report element's children: the settings, then every line element
//! sharing one position so that lines stay in report order.
void AddReportChildren(const XiResCompositeProperty& report) {
  // The version is the one setting a report must have; ReadReportSetting checks it against the
  // newest version it can read.
  Add(report, Simple(5002, 851, XiResKind::String, kRequired));
  const std::pair<int32_t, int32_t> strings[] = {{5003, 852}, {5004, 853}};
  for (const auto& [id, name] : strings)
    Add(report, Simple(id, name, XiResKind::String));
  Add(report, Simple(5005, 854, XiResKind::Short));
  Add(report, Simple(5062, 908, XiResKind::String));
  Add(report, Simple(5037, 876, XiResKind::Short));
  Add(report, Simple(5063, 909, XiResKind::String));
  Add(report, Simple(5006, 855, XiResKind::Bool));
  Add(report, Simple(5051, 899, XiResKind::Short));
  // The left margin 5070 comes before the right margin 5069, so the ids are not in ascending
  // order; WriteTextForm keeps the same order.
  const std::pair<int32_t, int32_t> margins[] = {{5067, 913}, {5068, 914}, {5070, 916}, {5069, 915}};
  for (const auto& [id, name] : margins)
    Add(report, Simple(id, name, XiResKind::Double));
  Add(report, Simple(5071, 917, XiResKind::Short));
  Add(report, Simple(5072, 918, XiResKind::Bool));

  // A shared position does not advance the counter after the child.
  Add(report, Simple(5008, 886, XiResKind::TextOnly, kRepeatable), true);
  Add(report, Simple(5009, 887, XiResKind::TextOnly, kRepeatable), true);
  Add(report, Simple(5010, 888, XiResKind::TextOnly, kRepeatable), true);
  Add(report, Simple(5011, 892, XiResKind::String, kRepeatable), true);
  const XiResCompositeProperty section = Composite(5045, 893);
  // Composite sets no marks, so the repeatable one is set by hand to let a report hold several
  // sections.
  section->SetMultiple(true);
  Add(section, Simple(5020, 863, XiResKind::String));
  Add(section, Simple(5017, 860, XiResKind::String));
  Add(section, Simple(5055, 902, XiResKind::Bool));
  Add(report, XiResBaseProperty(section.Get()), true);
  const XiResCompositeProperty query = Composite(5012, 856);
  query->SetMultiple(true);
  AddQueryOpen(query);
  Add(report, XiResBaseProperty(query.Get()), true);

  // The font, the column, the text colour and the background are one
  // definition each under the three detail elements.
  const XiResCompositeProperty font = ReportFont(5026, true);
  const XiResBaseProperty color = Simple(5059, 907, XiResKind::String);
  const XiResCompositeProperty column = Composite(5027, 877);
  Marked(column.Get(), kRequired | kRepeatable);
  Add(column, Simple(5038, 521, XiResKind::String, kRequired | kLabel));
  Add(column, Simple(5039, 879, XiResKind::Short, kRequired));
  Add(column, color);
  Add(column, Keywords(5040, 880, {{5042, 882}, {5041, 881}, {5043, 883}, {5044, 884}}));
  // A second font definition under the id 5026: the shared one above has the family code 5028,
  // which a column's font does not take.
  Add(column, XiResBaseProperty(ReportFont(5026, false).Get()));
  const XiResCompositeProperty background = Composite(5064, 910);
  Add(background, Simple(5065, 911, XiResKind::String));
  Add(background, Simple(5066, 912, XiResKind::Short));
  const std::pair<int32_t, int32_t> details[] = {{5013, 885}, {5024, 889}, {5025, 890}};
  for (const auto& [id, name] : details) {
    const XiResCompositeProperty detail = Composite(id, name);
    detail->SetMultiple(true);
    Add(detail, XiResBaseProperty(font.Get()));
    Add(detail, XiResBaseProperty(column.Get()));
    Add(detail, color);
    // Only 5013 takes 5060 and 5061. As 5060 is added with a shared position, the background that
    // follows it gets the same position.
    if (id == 5013)
      Add(detail, Simple(5060, 905, XiResKind::String), true);
    Add(detail, XiResBaseProperty(background.Get()));
    if (id == 5013)
      Add(detail, Simple(5061, 906, XiResKind::Bool));
    Add(report, XiResBaseProperty(detail.Get()), true);
  }
}

//! The texts of the group's errors, each in the application's error box.
void ShowErrors(const XiErrorGroupImp& errors) {
  for (int32_t index = 0; index < errors.EntryCount(); ++index)
    XiRwReportImp::ReportErrorMessage(errors.EntryAt(index)->GetMessage());
}

//! The group that holds errors, the parser's first; null when neither does.
const XiErrorGroupImp* FirstWithErrors(const XiErrorGroupImp& parser, const XiErrorGroupImp& reader) {
  // The reader's errors come back only when the parser has none, so the user sees the errors of
  // one group, not of both.
  if (parser.EntryCount() > 0)
    return &parser;
  return reader.EntryCount() > 0 ? &reader : nullptr;
}

// The messages of this form go to the report writer's error box: the error
// note and dialog of the run time belong to the browser layer, which builds
// on this engine, so the error codes 103 and 106 are not shown with them.
XiString MessageText(int32_t id, const char* defaultText, const char* argument = nullptr) {
  XiString text;
  if (argument)
    return GetStringDefault(text, id, defaultText, argument);
  return GetStringDefault(text, id, defaultText);
}

bool ReadReportElement(XiRwReportImp& report, XiResNodeReader& reader) {
  // A text without any element counts as read: the report is left as it is and its text-form flag
  // is not set.
  if (!reader.Next())
    return true;
  if (reader.GetPropertyId() != 5001) {
    (void)reader.ReportUnexpectedProperty();
    return false;
  }
  report.SetTextForm(true);
  if (!reader.ExpectComposite())
    return false;
  // The loop stops at the first setting that returns false. Errors the reader merely records do
  // not stop it; ReadReportFile finds them in the error group afterwards.
  while (reader.Next()) {
    if (!ReadReportSetting(report, reader))
      return false;
  }
  return true;
}

} // namespace

XiResCompositeProperty GetReportSchema() {
  // The slot is untyped, so the cast below relies on nothing but a composite definition being
  // stored there.
  XiHandleBase& slot = ReportSchemaSlot();
  if (slot)
    return XiResCompositeProperty(static_cast<XiResCompositePropertyImp*>(slot.GetImp()));
  const XiResCompositeProperty root(new XiResCompositePropertyImp());
  // The slot is filled before the tree is complete, so the failure path below has to clear it.
  // Otherwise the next call would return a root without a report element; cleared, the next call
  // tries again and shows the message again.
  slot = XiHandleBase(root.Get());
  const XiResCompositeProperty report = Composite(5001, 850);
  // A catalogue without the number names it "String #850": the project
  // lacks its "ReportStrings".
  if (std::strncmp(report->GetName().GetText(), "String", 6) == 0) {
    XiRwReportImp::ReportErrorMessage(
        MessageText(kNoReportStringsMessage, "StringResource ReportStrings not included in project."));
    slot.Clear();
    return XiResCompositeProperty();
  }
  // The report element joins the root while still empty; its children reach the tree because both
  // handles refer to one definition.
  Add(root, XiResBaseProperty(report.Get()));
  AddReportChildren(report);
  return root;
}

bool WriteTextForm(const XiRwReportImp& report, const XiString& fileName) {
  using namespace xirwtext;
  const XiResCompositeProperty schema = GetReportSchema();
  if (!schema)
    return false;
  XiResNodeWriter writer(XiResBaseProperty(schema.Get()));
  // The version is the fixed text "200", whatever version the report itself holds. The chain stops
  // at the first element that fails. Directory and database name are left out when empty, while
  // the other settings are written even then. Font family and header text go out as Latin-1, which
  // ReadReportSetting turns back with fromLatin1.
  bool written = writer.BeginById(5001) && WriteTextElement(writer, 5002, XiString("200")) &&
                 WriteTextIfSet(writer, 5003, report.GetDatabaseDirectory()) &&
                 WriteTextIfSet(writer, 5004, report.GetDatabaseName()) &&
                 WriteTextElement(writer, 5062, XiString(report.GetDefaultFontFamily().toLatin1().constData())) &&
                 WriteNumberElement(writer, 5037, report.GetDefaultFontSize()) &&
                 WriteTextElement(writer, 5063, XiString(report.GetDefaultExpandHeader().toLatin1().constData())) &&
                 WriteNumberElement(writer, 5005, report.GetLineWidth()) &&
                 WriteFlagElement(writer, 5006, report.GetDesignerOption()) &&
                 WriteNumberElement(writer, 5051, report.GetExportCpi());
  const std::pair<int32_t, double> margins[] = {{5067, report.GetTopMargin()},
                                                {5068, report.GetBottomMargin()},
                                                {5070, report.GetLeftMargin()},
                                                {5069, report.GetRightMargin()}};
  for (const auto& [id, inches] : margins)
    written = written && writer.BeginById(id) && writer.AddValue(XiValue::InitFromDouble(inches));
  // The lines follow the settings, as in the schema, and are skipped when a setting has failed.
  written = written && WriteNumberElement(writer, 5071, report.GetOrientation()) &&
            WriteFlagElement(writer, 5072, report.GetAllowPreviewEdit()) && report.LineGroup().WriteText(writer);
  // No output has been opened yet, so a tree that could not be filled leaves an existing file
  // untouched.
  if (!written)
    return false;
  (void)writer.End(5001);
  const XiError sink(new XiErrorGroupImp(0));
  // The plain pointer is kept for IsOpen and Finish, which are called on the text class itself;
  // the handle below owns the object and must outlive those calls.
  auto* text = new XiResOutputTextImp(fileName, sink, XiResOutputTextImp::kCreate);
  const XiResOutput output(text);
  // Finish runs after a failed write too: it then keeps the old file.
  written = text->IsOpen() && writer.GetRoot()->Write(output, false, false);
  // Finish stands first because && would skip it after a failed write. Success takes all three: a
  // finished file, a complete write and no error in the sink.
  return text->Finish() && written && !sink->HasError();
}

bool ReadReportFile(XiRwReportImp& report, const XiString& path, std::istream& in) {
  char magic[sizeof xirwbinaryform::kMagic] = {};
  in.read(magic, sizeof magic);
  // A stream shorter than the mark fails the count test and is treated as text.
  if (in.gcount() == sizeof magic && std::memcmp(magic, xirwbinaryform::kMagic, sizeof magic) == 0) {
    in.clear();
    // The binary reader starts at offset 0 and so meets the mark again itself.
    in.seekg(0);
    return xirwbinaryform::ReadBinaryForm(report, in);
  }
  XiResRunWaitCursorHook();
  const XiResCompositeProperty schema = GetReportSchema();
  if (!schema) {
    // This message follows the one GetReportSchema has shown. Nothing has been read into the
    // report at this point, so it is not cleared.
    XiRwReportImp::ReportErrorMessage(MessageText(kCannotReadMessage, "Cannot read text report file '%s'.",
                                                  path.GetText()));
    return false;
  }
  // Typed handles are kept beside the sinks because FirstWithErrors and ShowErrors need the
  // groups' entries; each sink refers to the same group as its handle.
  const XiHandle<XiErrorGroupImp> parserErrors(new XiErrorGroupImp(0));
  const XiHandle<XiErrorGroupImp> readerErrors(new XiErrorGroupImp(0));
  const XiError parserSink(parserErrors.Get());
  const XiError readerSink(readerErrors.Get());
  const XiResVariableContext scope(new XiResVariableContextImp());
  // The text is opened anew by its path and the stream passed in is not used again, so the path
  // must name the same file. Characters feed the parser, and the parser feeds the reader, which
  // holds the nodes against the schema.
  const XiResCharStream chars(new XiResFileStreamImp(path, XiString(), parserSink, nullptr, XiString()));
  const XiResStream parse(new XiResParseImp(chars, parserSink, false));
  XiResource reader(new XiResourceImp(parse, XiResBaseProperty(schema.Get()), scope, readerSink, nullptr, true, true));
  // Setting up the chain can already record an error, for example for a file that does not open;
  // the reading is then skipped.
  bool read = FirstWithErrors(*parserErrors, *readerErrors) == nullptr;
  if (read && reader->IsComposite())
    read = reader->ExpectComposite() && ReadReportElement(report, *reader);
  // Looked at a second time, since reading may have recorded errors even where the calls returned
  // true. Any error turns the result into a failure.
  if (const XiErrorGroupImp* errors = FirstWithErrors(*parserErrors, *readerErrors)) {
    ShowErrors(*errors);
    read = false;
  }
  // Settings and lines taken before the failure are dropped, so a caller does not get half a
  // report.
  if (!read)
    report.ClearReport();
  return read;
}

// Handles the one property the reader stands on; false ends the reading, and ReadReportFile then
// clears the report.
bool ReadReportSetting(XiRwReportImp& report, XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case 5002: {
    // A text without leading digits gives 0, which passes the test below as an old version.
    const int32_t version = std::atoi(reader.GetString().GetText());
    if (version > xirwbinaryform::kCurrentVersion) {
      XiRwReportImp::ReportErrorMessage(CatalogueText(xirwbinaryform::kNewerVersionMessage));
      return false;
    }
    // The upper end was tested above and a negative number becomes 0, so -5 is stored as 0 and not
    // wrapped round by the cast.
    report.SetVersion(static_cast<uint16_t>(version < 0 ? 0 : version));
    return true;
  }
  // The setter takes both names at once, so each case passes the present value of the other; the
  // two elements may come in either order.
  case 5003: report.SetDatabaseNames(reader.GetString(), report.GetDatabaseName()); return true;
  case 5004: report.SetDatabaseNames(report.GetDatabaseDirectory(), reader.GetString()); return true;
  case 5005: report.SetLineWidth(static_cast<uint16_t>(reader.GetShort())); return true;
  case 5006: report.SetDesignerOption(reader.GetBool()); return true;
  case 5037: report.SetDefaultFontSize(static_cast<uint16_t>(reader.GetShort())); return true;
  case 5051: report.SetExportCpi(reader.GetShort()); return true;
  case 5062: {
    const QString family = QString::fromLatin1(reader.GetString().GetText());
    // Only the exact name "Helvetica" is replaced, and a later write puts out "Arial".
    report.SetDefaultFontFamily(family == QLatin1String("Helvetica") ? QStringLiteral("Arial") : family);
    return true;
  }
  case 5063: report.SetDefaultExpandHeader(QString::fromLatin1(reader.GetString().GetText())); return true;
  // SetMargins takes top, bottom, left, right. Each of the four cases replaces one argument and
  // hands the other three back unchanged: 5069 fills the fourth and 5070 the third.
  case 5067: report.SetMargins(reader.GetDouble(), report.GetBottomMargin(), report.GetLeftMargin(), report.GetRightMargin()); return true;
  case 5068: report.SetMargins(report.GetTopMargin(), reader.GetDouble(), report.GetLeftMargin(), report.GetRightMargin()); return true;
  case 5069: report.SetMargins(report.GetTopMargin(), report.GetBottomMargin(), report.GetLeftMargin(), reader.GetDouble()); return true;
  case 5070: report.SetMargins(report.GetTopMargin(), report.GetBottomMargin(), reader.GetDouble(), report.GetRightMargin()); return true;
  case 5071: report.SetOrientation(reader.GetShort()); return true;
  case 5072: report.SetAllowPreviewEdit(reader.GetBool()); return true;
  // Line elements arrive here in the order of the text, so the group gets them in report order;
  // its answer decides whether reading goes on.
  default: return report.LineGroup().ReadTextElement(reader);
  }
}

} // namespace xirwtextform
