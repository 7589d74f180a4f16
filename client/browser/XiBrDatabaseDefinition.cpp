#include "client/browser/XiBrDatabaseDefinition.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbKinds.h"
#include "database/odbc/XiDbODBCDatabase.h"

#include <utility>

namespace {

struct KeywordNumber {
  int32_t keyword;
  int32_t number;
};

//! Kind keywords of property 3222; kinds 1 and 9 also ask for exclusive use.
constexpr KeywordNumber kKinds[] = {{3629, 0}, {3628, 1}, {3630, 2}, {3632, 3}, {3631, 4},
                                    {3856, 5}, {3043, 6}, {3849, 7}, {3149, 9}};
//! Dialect keywords of property 3490; 3887 also sets the dialect variant.
constexpr KeywordNumber kDialects[] = {{3492, 1}, {3491, 2}, {3709, 3}, {3787, 4}, {3886, 6},
                                       {3887, 6}, {3942, 7}, {3965, 8}, {3104, 9}, {3140, 10}};
constexpr int32_t kVariantDialectKeyword = 3887;

//! The number of the keyword in the table; false (reported) for another keyword.
template <size_t Size>
bool NumberOfKeyword(XiResNodeReader& reader, const KeywordNumber (&table)[Size], int32_t& keyword, int32_t& number) {
  keyword = reader.GetKeyword();
  for (const KeywordNumber& entry : table) {
    if (entry.keyword == keyword) {
      number = entry.number;
      return true;
    }
  }
  (void)reader.ReportInvalidValue();
  return false;
}

} // namespace

XiBrDatabaseDefinition::XiBrDatabaseDefinition(const XiDbDatabase& database, const XiString& name)
    : name(name), database(database) {}

XiBrDatabaseDefinition::~XiBrDatabaseDefinition() { database.Clear(); }

std::unique_ptr<XiBrDatabaseDefinition> XiBrDatabaseDefinition::ReadFrom(XiResNodeReader& reader) {
  auto definition = std::make_unique<XiBrDatabaseDefinition>();
  if (!reader.ExpectComposite())
    return definition;
  while (reader.Next()) {
    int32_t keyword = 0;
    switch (reader.GetPropertyId()) {
    case kNameId: definition->name = reader.GetName(); break;
    case kFirstTextId: definition->firstText = reader.GetString(); break;
    case kSecondTextId: definition->secondText = reader.GetString(); break;
    case kThirdTextId: definition->thirdText = reader.GetString(); break;
    case kFourthTextId: definition->fourthText = reader.GetString(); break;
    case kSecondNameId: definition->secondName = reader.GetName(); break;
    case kThirdNameId: definition->thirdName = reader.GetName(); break;
    case kDefaultId: definition->isDefault = reader.GetBool() ? 1 : 0; break;
    case kExclusiveId: definition->exclusive = reader.GetBool() ? 1 : 0; break;
    case kOpenFlagId: definition->openFlag = reader.GetBool() ? 1 : 0; break;
    case kHiddenId: definition->hidden = reader.GetBool() ? 1 : 0; break;
    case kFlag3921Id: definition->flag3921 = reader.GetBool() ? 1 : 0; break;
    case kKindId:
      if (NumberOfKeyword(reader, kKinds, keyword, definition->kind) &&
          (definition->kind == kKindFileOptimizer || definition->kind == kKindFile))
        definition->exclusive = 1;
      break;
    case kDialectId:
      if (NumberOfKeyword(reader, kDialects, keyword, definition->dialect) && keyword == kVariantDialectKeyword)
        definition->dialectVariant = 1;
      break;
    default: break; // the other properties of the element are not the definition's
    }
  }
  return definition;
}

XiResource XiBrDatabaseDefinition::FindSchema(XiBrApplication& application) const {
  const XiResProject project = application.FindProjectForName(name);
  if (!project)
    return XiResource();
  if (project->IndexOfResource(XiResProjectImp::LookupName(name)) >= 0)
    return project->GetResource(name, kSchemaType, XiString(kSchemaTypeName), true);
  // A project fetched from the server lists a resource only once it was asked
  // for: it is asked with its reports kept aside, so that a definition whose
  // project has no schema of the name makes no database, silently.
  const XiError sink = project->GetErrorSink();
  project->SetErrorSink(XiError(new XiErrorImp()));
  const XiResource schema = project->GetResource(name, kSchemaType, XiString(kSchemaTypeName), true);
  project->SetErrorSink(sink);
  return schema;
}

void XiBrDatabaseDefinition::Open(XiBrApplication& application, XiBrContextImp& context) {
  const XiResource schema = FindSchema(application);
  if (!schema)
    return;
  application.WatchResourceFiles(schema, application.FindProjectForName(name));
  const XiDbDatabase made = MakeDatabase(kind, *schema, &context, 0, thirdName);
  if (!made) {
    XiString text;
    (void)application.ReportError(206, GetString(text, XiBrContextImp::kMsgNoDatabaseMade));
    return;
  }
  database = made;
  const XiBrContext applicationContext = application.GetContext();
  XiNamedSkipListIter<XiDbDomain> domains(made->GetDomains());
  for (bool more = domains.First(); more; more = domains.Next())
    (void)applicationContext->AddType(XiValueType(domains.CurrentHandle().Get())); // a listed name keeps its type
  ApplyFlags(*made);
}

void XiBrDatabaseDefinition::ApplyFlags(XiDbDatabaseImp& made) const {
  made.SetWorkOnCopy(exclusive != 0);
  made.SetDialect(dialect);
  made.SetContextDatabase(isDefault != 0);
  made.SetFlag3921(flag3921 != 0);
  // The Pervasive variant: a data source set up for it names the engine's driver, not the client's.
  if (dialectVariant != 0 && made.IsKindOf(XiDbODBCDatabaseImp::StaticClassId()))
    static_cast<XiDbODBCDatabaseImp&>(made).SetPervasiveEngine(true);
  made.SetHidden(hidden != 0);
}

int32_t XiBrDatabaseDefinition::OpenMode() const { return kind == kKindOdbc || kind == kKindNetwork ? 0 : 2; }

bool XiBrDatabaseDefinition::Connect(XiBrApplication& application) {
  if (!database || database->GetErrorRef()->HasError())
    return false;
  database->SetOpenOnStart(openFlag != 0);
  if (firstText.IsEmpty() || kind == kKindUnresolved)
    return true;
  return application.OpenDatabase(database, firstText, secondText, thirdText, fourthText, OpenMode());
}
