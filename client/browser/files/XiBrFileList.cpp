/*
 * Fills a memory table with the file names of the process's current directory and shows it through
 * the list base's view. Reading a definition stores two pattern expressions and finds or makes the
 * table; binding then decides which patterns stay in force. ReadDirectory does the main work: it
 * evaluates the patterns, empties the table, asks the native listing for names, filters them once
 * more and inserts the rows. OpenList calls it directly, while later triggers go through
 * RefillList, which compares directory and pattern texts with those of the last reading and skips
 * the reading when nothing differs.
 */
#include "client/browser/files/XiBrFileList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "core/XiDateTime.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "framework/XiResControlFactory.h"
#include "host/services/XinFiles.h"

#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <vector>

XI_DEFINE_IDENTITY(XiBrFileListImp)

namespace {

//! Changes of file names and last-write times.
constexpr int32_t kFileWatchFilter = 1 | 16;
//! The display width of the name column.
constexpr int32_t kNameWidth = 256;
//! The pattern that names every file.
constexpr const char* kEveryName = "*.*";

XiValueType Domain(XiTypeCode code) {
  const XiHandle<XiDbDomainImp> domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiValueType(domain.Get());
}

//! The text before and after its first "."; without one the whole text and "".
std::pair<std::string, std::string> SplitAtFirstDot(const std::string& text) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos)
    return {text, std::string()};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

//! Pattern A's filter: the text after its first "."; the whole text without one.
std::string ExtensionFilter(const std::string& text) {
  const size_t dot = text.find('.');
  return dot == std::string::npos ? text : text.substr(dot + 1);
}

//! The last write of the file in the current directory, local time to the second; empty when unknown.
XiDateTime LastWrite(const std::string& name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0)
    return XiDateTime();
  const std::time_t seconds = status.st_mtim.tv_sec;
  XiDateTime time(new XiDateTimeImp());
  return time->InitFromTime(&seconds) ? time : XiDateTime();
}

} // namespace

namespace xibrfiles {

// Both texts are walked in step, so without a "*" a match needs equal lengths. "txt" matches
// "t?t"; "txt" against "tx" fails at the final length check; "t" against "t*" fails there too,
// because the loop ends before it reaches the "*".
bool MatchesPattern(const std::string& text, const std::string& pattern) {
  size_t index = 0;
  for (; index < text.size() && index < pattern.size(); ++index) {
    const char wanted = pattern[index];
    if (wanted == '*')
      return true; // the rest of the text, whatever follows in the pattern
    if (wanted == '?')
      continue;
    // The casts matter for bytes above 127: toupper is undefined for the negative values a signed
    // char would give.
    if (std::toupper(static_cast<unsigned char>(wanted)) != std::toupper(static_cast<unsigned char>(text[index])))
      return false;
  }
  return text.size() == pattern.size();
}

// An empty filter restricts nothing. "a.tar.gz" has the base "a" and the extension "tar.gz", so
// the extension filter "gz" rejects it and "tar*" accepts it. A name without a dot has an empty
// extension, which "*" does not match.
bool PassesNameFilter(const std::string& name, const std::string& extA, const std::string& baseB,
                      const std::string& extB) {
  const auto [base, ext] = SplitAtFirstDot(name);
  if (!baseB.empty() && !MatchesPattern(base, baseB))
    return false;
  if (!extB.empty() && !MatchesPattern(ext, extB))
    return false;
  return extA.empty() || MatchesPattern(ext, extA);
}

} // namespace xibrfiles

XiBrFileListImp::XiBrFileListImp(const XiHandle<XiImp>& itf) : XiBrFileSystemListImp(itf, "file_list") {}

void XiBrFileListImp::Register() { RegisterResClassFactory(kKindId, &Make); }

XiControl& XiBrFileListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                 const XiHandle<XiImp>& itf) {
  auto* made = new XiBrFileListImp(itf);
  if (MakeList(
          result, reader, made, itf, [made](XiResNodeReader& child) { return made->ReadOwnProperty(child); },
          [made, &reader] {
            // A definition without children still gets its table.
            if (!made->table_)
              made->BuildTable(reader.GetOrigin());
          }))
    made->KeepOneLinePerRow();
  return result;
}

// False tells the caller that the property is not one of this kind's own. The patterns are stored
// as expressions here and get their text in ReadDirectory.
bool XiBrFileListImp::ReadOwnProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kPatternAId: patternA_.ReadFrom(reader); return true;
  case kPatternBId: patternB_.ReadFrom(reader); return true;
  case kWithDatesId: withDates_ = reader.GetBool(); return true;
  default: return false;
  }
}

// A table of the same name but of another kind is not taken over, so ReadDirectory does not empty
// it. Without a context or database the new table is added nowhere, and ReadDirectory then works
// without a transaction.
XiDbTable XiBrFileListImp::FindOrMakeTable() {
  XiBrContextImp* context = GetContext();
  const XiDbDatabase database = context ? context->GetFirstDatabase() : XiDbDatabase();
  if (database) {
    const XiDbTable found = database->FindTable(tableName_);
    if (found && found->IsKindOf(XiDbMemoryTableImp::StaticClassId()))
      return found;
  }
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(tableName_, database.Get(), false));
  const XiDbField key(new XiDbFieldImp(XiString("key_field"), Domain(XiTypeCode::LongInt)));
  const XiValueType names = Domain(XiTypeCode::VarString);
  static_cast<XiDbDomainImp&>(*names).SetWidth(kNameWidth);
  const XiDbField name(new XiDbFieldImp(XiString("file_name"), names));
  name->SetHeading(XiString("File Name"));
  const XiDbField date(new XiDbFieldImp(XiString("date_time"), Domain(XiTypeCode::DateTime)));
  date->SetHeading(XiString("Date/Time"));
  const XiDbField selected(new XiDbFieldImp(XiString("selected"), Domain(XiTypeCode::Boolean)));
  selected->SetHeading(XiString("Selected"));
  // This order fixes the positions that the Column enum names. ReadDirectory writes by those
  // positions, so a field put in between has to move the enum values as well.
  for (const XiDbField& field : {key, name, date, selected})
    (void)table->AddField(field, false);
  const XiDbKey primary(new XiDbKeyImp("Primary", false));
  primary->SetSequential(true);
  primary->AddField(XiDbIndexField(new XiDbIndexFieldImp(key, false)));
  (void)table->AddKey(primary);
  const XiDbTable made(table.Get());
  if (context && database)
    context->AddTable(made);
  return made;
}

void XiBrFileListImp::BuildTable(const XiResErrorReference& origin) {
  table_ = FindOrMakeTable();
  SetView(XiDbView(new XiDbViewImp(*table_)), origin);
}

void XiBrFileListImp::Bind(XiBrContextImp& context) {
  XiBrFileSystemListImp::Bind(context);
  for (XiResActionArgument* pattern : {&patternA_, &patternB_}) {
    pattern->SetErrorSink(XiError());
    // Clearing the expression is what drops a pattern: PatternText then yields empty text for it.
    if (pattern->GetSourceExpression() && !pattern->Bind(context))
      pattern->SetExpression(XiExpr());
  }
}

// A missing expression, a missing context and a null value all come out as empty text, so the
// callers compare results without null checks.
XiString XiBrFileListImp::PatternText(XiResActionArgument& pattern) {
  XiBrContextImp* context = GetContext();
  if (!pattern.GetExpression() || !context)
    return XiString();
  const XiValue value = pattern.Evaluate(*context, false);
  return value && !value->IsNull() ? value->ToString() : XiString();
}

void XiBrFileListImp::ReadDirectory() {
  if (!table_)
    return;
  // The directory and the two texts are remembered because RefillList compares against them to
  // decide on the next reading.
  shownDirectory_ = CurrentDirectoryText();
  // Cleared ahead of the listing, so that a request raised while the directory is being read is
  // not overwritten here.
  refreshForced_.store(false);
  if (patternA_.GetExpression())
    patternAText_ = PatternText(patternA_);
  if (patternB_.GetExpression())
    patternBText_ = PatternText(patternB_);
  const std::string textA = patternAText_.GetText();
  const std::string textB = patternBText_.GetText();
  // "*.*" names every file, with or without an extension, as the native listing takes it: filtering its
  // names by "*" and "*" again would drop the names without a dot that the listing gave.
  const std::string extA = textA == kEveryName ? std::string() : ExtensionFilter(textA);
  // Pattern B "re*.txt" gives the base filter "re*" and the extension filter "txt". For pattern A,
  // "*.txt" and plain "txt" both come down to "txt".
  const auto [baseB, extB] = textB == kEveryName ? std::pair<std::string, std::string>() : SplitAtFirstDot(textB);
  EmptyTable();
  // The names are copied into strings of their own, since the native list is freed before the rows
  // are written.
  std::vector<std::string> names;
  // The request borrows the characters of textB, which must therefore stay unchanged until the
  // listing is done.
  const XinFileListSpec request{textB.c_str(), 0, 0, 0};
  if (const XinFileList* list = XinFileListGet(&request))
    for (int32_t index = 0; index < list->count; ++index)
      names.emplace_back(list->names[index]);
  XinFileListFree();
  XiDbDatabaseImp* database = table_->GetDatabase();
  // One transaction covers the inserts. If it cannot begin, the error is reported and the rows
  // still go in; begun then keeps the commit from running without its begin.
  const bool begun = database && database->BeginTransaction(false);
  if (database && !begun)
    if (XiBrApplication* application = XiBrApplication::Instance())
      (void)application->ReportErrorObject(database->GetErrorRef());
  for (const std::string& name : names) {
    if (!xibrfiles::PassesNameFilter(name, extA, baseB, extB))
      continue;
    const XiDbRow row = XiDbRowImp::MakeForTable(*table_);
    row->ColumnAt(kNameColumn)->GetValue()->CopyFrom(*XiValue::InitFromString(XiString(name.c_str())));
    // Dates cost one stat per listed file. The name is relative, so the current directory must
    // still be the one that was listed; a failed stat leaves the date column as the new row has
    // it.
    if (withDates_)
      if (const XiDateTime time = LastWrite(name))
        row->ColumnAt(kDateColumn)->GetValue()->CopyFrom(*XiValue::InitFromDateTime(time));
    (void)table_->InsertRow(*row, false);
  }
  if (begun)
    (void)database->CommitTransaction(true);
  // Refreshed after the commit, so the view reads the finished set of rows.
  if (GetView())
    GetView()->Refresh();
  WatchShownDirectory(kFileWatchFilter);
}

// The directory is read first, so the base opens over a table that is already filled.
void XiBrFileListImp::OpenList() {
  ReadDirectory();
  XiBrFileSystemListImp::OpenList();
}

void XiBrFileListImp::RefillList() {
  // Evaluating patterns or refreshing the view may lead back here through CheckChange or a refresh
  // override; busy_ turns such a nested call into nothing. It is cleared at the end of the method,
  // so a return added in between must clear it too.
  if (busy_)
    return;
  busy_ = true;
  const XiString current = CurrentDirectoryText();
  const XiString textA = PatternText(patternA_);
  const XiString textB = PatternText(patternB_);
  if (refreshForced_.load() || current.Compare(shownDirectory_, 0) != 0 || textA.Compare(patternAText_, 0) != 0 ||
      textB.Compare(patternBText_, 0) != 0) {
    // The chosen file is forgotten once the list showed another listing (not at its first reading).
    const bool listed = !shownDirectory_.IsEmpty();
    // The reading overwrites shownDirectory_, which is why listed is taken before it.
    ReadDirectory();
    std::vector<XiResActionArgument>& arguments = GetPreselectionKeys();
    if (listed && !arguments.empty() && GetContext())
      (void)arguments.front().EvaluateInto(*GetContext(), XiValue::InitNullOfType(
                                                              XiValueType(XiValueTypeImp::InitOfCode(XiTypeCode::String)), true));
  }
  XiBrFileSystemListImp::RefillList();
  busy_ = false;
}

// This test is looser than the one in RefillList: a pattern counts as changed as soon as its
// expression depends on a changed variable. If it still gives, say, "*.txt" as before, RefillList
// skips the reading and just lets the base refill.
void XiBrFileListImp::CheckChange(const XiVariableList& changes) {
  XiBrContextImp* context = GetContext();
  const bool patternChanged = context && (patternA_.DependsOn(changes, *context, nullptr) != 0 ||
                                          patternB_.DependsOn(changes, *context, nullptr) != 0);
  if (refreshForced_.load() || CurrentDirectoryText().Compare(shownDirectory_, 0) != 0 || patternChanged)
    RefillList();
}
