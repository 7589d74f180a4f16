// Test doubles of the object-model tests: message texts that show their
// arguments, a table whose storage operations always succeed, a fake driver
// that records its calls and keeps its "files" under a temporary directory,
// and builders of definition trees.
#pragma once

#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/XiResClassDef.h"
#include "script/XiResObject.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dbtest {

//! Installs the message texts, the expression node makers and the script
//! classes; the texts go again with it.
class InstalledTexts {
public:
  explicit InstalledTexts(std::map<int32_t, const char*> texts) {
    class Table : public XiStringTableBase {
    public:
      explicit Table(std::map<int32_t, const char*> texts) : texts_(std::move(texts)) {}
      XiString Lookup(int32_t id) override {
        const auto found = texts_.find(id);
        return found == texts_.end() ? XiString() : XiString(found->second);
      }

    private:
      std::map<int32_t, const char*> texts_;
    };
    ClearStringTables();
    XiStringTableList::Catalogue().Add(std::make_unique<Table>(std::move(texts)));
    InstallExprNodeMakers();
    XiResScriptClassDefImp::Install();
  }
  ~InstalledTexts() { ClearStringTables(); }
  InstalledTexts(const InstalledTexts&) = delete;
  InstalledTexts& operator=(const InstalledTexts&) = delete;
};

//! Message texts "<id> <arguments>" for the numbers these tests meet.
class MessageTexts : public InstalledTexts {
public:
  MessageTexts()
      : InstalledTexts({
            {600, "600 %s"}, {602, "602 %s %s"}, {618, "618 %s %s"}, {619, "619 %s"}, {625, "625 %s"},
            {2017, "2017"}, {2023, "2023"}, {2024, "2024 %s"}, {2174, "2174 %s %s"}, {2082, "2082"},
            {2083, "2083 %s %s"}, {2039, "2039"}, {2040, "2040 %s"}, {2041, "2041 %s"}, {2042, "2042 %s"},
            {2043, "2043 %s"}, {2044, "2044 %s"}, {2093, "2093"}, {2126, "2126 %s %s %s"}, {2143, "2143 %s"},
            {2128, "2128 %s %s"}, {2182, "2182"}, {2117, "2117"}, {2215, "2215 %s %s"}, {2216, "2216 %s %s"},
            {2091, "2091"}, {2084, "2084 %s %s"}, {2085, "2085 %s %s %s %s"}, {2058, "2058 %s"},
            {2090, "2090 %s %s %s"}, {2052, "2052 %s"}, {2056, "2056 %s"},
            {2057, "2057 %s"}, {2059, "2059"}, {2123, "2123 %s"}, {2144, "2144"}, {2028, "2028 %s %s"},
            {2113, "2113 %s"}, {2114, "2114 %s"}, {2188, "2188"}, {2173, "2173 %s"}, {3019, "Row"}, {3020, "Column"},
            {3022, "Number"}, {3024, "Name"}, {3025, "Heading"}, {2115, "2115 %s"}, {2160, "2160 %s"}, {2161, "2161"}, {2172, "2172 %s"},
            {2033, "2033"}, {2045, "2045"}, {2050, "2050"}, {2053, "2053"}, {644, "644 %s"},
            {654, "654 %s %s"}, {2150, "2150"}, {2151, "2151"}, {2152, "2152"}, {2153, "2153"}}) {}
};

inline XiErrorGroup NewGroup() { return XiErrorGroup(new XiErrorGroupImp(0)); }

//! The group's entries as "code: message" lines.
inline std::vector<std::string> Entries(const XiErrorGroup& group) {
  std::vector<std::string> lines;
  for (int32_t index = 0; index < group->EntryCount(); ++index) {
    const XiError entry = group->EntryAt(index);
    lines.push_back(std::to_string(entry->GetCode()) + ": " + entry->GetMessage().GetText());
  }
  return lines;
}

inline std::string ErrorLine(const XiError& error) {
  return std::to_string(error->GetCode()) + ": " + error->GetMessage().GetText();
}

//! A range that finds nothing.
class EmptyRange : public XiDbRangeImp {
  XI_ROOT_IDENTITY(EmptyRange)
public:
  int32_t Count(bool) override { return 0; }
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp&) override { return false; }
  bool Next(XiDbRowImp&) override { return false; }
};

//! A table whose storage opens and closes; it counts its closes.
class FakeTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(FakeTable, XiDbTableImp)
public:
  using XiDbTableImp::XiDbTableImp;
  XiDbRange MakeRange(XiDbRangeArgumentsImp&) override { return XiDbRange(new EmptyRange()); }
  bool OpenStorage() override { return true; }
  bool CloseStorage() override {
    ++closes;
    if (failClose)
      ReportError(210, "close failed");
    return !failClose;
  }

  int32_t closes = 0;
  bool failClose = false;
};

//! A LongInt or VarString field.
inline XiDbField Field(const char* name, XiTypeCode code = XiTypeCode::LongInt) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! A primary key over the named fields of the table.
inline XiDbKey PrimaryKey(XiDbTableImp& table, std::vector<const char*> fields, const char* name = "Primary") {
  XiDbKey key(new XiDbKeyImp(name, false));
  for (const char* field : fields)
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table.FindField(field), false)));
  return key;
}

//! A foreign key of the child's fields onto the parent's primary key, added to the child.
inline XiDbForeignKey Link(XiDbTableImp& child, std::vector<const char*> fields, XiDbTableImp& parent,
                           const char* name = "Parent") {
  XiDbForeignKey key(new XiDbForeignKeyImp(name, nullptr));
  key->SetOwningTable(&child);
  for (const char* field : fields)
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child.FindField(field), false)));
  key->SetReferencedTable(&parent);
  EXPECT_TRUE(child.AddForeignKey(key));
  return key;
}

//! A table of the fields, with a primary key on the first.
inline XiHandle<FakeTable> MakeTable(const char* name, std::vector<const char*> fields,
                                     XiDbDatabaseImp* database = nullptr) {
  XiHandle<FakeTable> table(new FakeTable(name, database));
  for (const char* field : fields)
    EXPECT_TRUE(table->AddField(Field(field), true));
  if (!fields.empty()) {
    EXPECT_TRUE(table->AddKey(PrimaryKey(*table, {fields.front()})));
  }
  return table;
}

//! The name, type and size of a field the file-based drivers' tests make.
struct FieldShape {
  const char* name;
  XiTypeCode code;
  int32_t length = 0;
  int32_t scale = 0; //!< decimals a number's text shows
};

inline XiDbField TypedField(const FieldShape& field) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(field.code);
  if (field.length > 0)
    domain->SetLength(field.length);
  if (field.scale > 0)
    domain->SetScale(field.scale);
  return XiDbField(new XiDbFieldImp(field.name, XiValueType(domain.Get())));
}

//! A row of the table with the values in its first columns.
inline XiDbRow Row(XiDbTableImp& table, std::vector<XiValue> values) {
  XiDbRow row = XiDbRowImp::MakeForTable(table);
  for (size_t index = 0; index < values.size(); ++index)
    row->ColumnAt(static_cast<int32_t>(index))->GetVariable()->SetValue(values[index]);
  return row;
}

inline XiValue Long(int32_t number) { return XiValue::InitFromLong(number); }
inline XiValue Text(const char* text) { return XiValue::InitFromText(text); }

//! The file's bytes, or "<none>" when it cannot be read.
inline std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return "<none>";
  return file.readAll().toStdString();
}

inline bool WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

//! A driver whose "files" are one file per location under a temporary
//! directory; it records every driver call.
class FakeDriver : public XiDbDatabaseImp {
  XI_CHAINED_IDENTITY(FakeDriver, XiDbDatabaseImp)
public:
  explicit FakeDriver(const QString& directory) : directory_(directory) { SetName("Orders"); }

  bool OpenDriver(const XiString& location, const XiString& user, const XiString& password,
                  const XiString& fourth, bool create) override {
    Record("open " + std::string(location.GetText()) + (create ? " create" : ""));
    if (create)
      return Write(location, "new");
    return QFile::exists(Path(location));
  }
  bool CloseDriver() override {
    Record("close");
    return XiDbDatabaseImp::CloseDriver();
  }
  XiString MakeTableFileName(const XiString& prefix, int32_t number) override {
    return XiString((std::string(prefix.GetText()) + "~" + std::to_string(number)).c_str());
  }
  bool CopyFiles(const XiString& from, const XiString& to) override {
    Record("copy " + std::string(from.GetText()) + " " + to.GetText());
    QFile::remove(Path(to));
    return QFile::copy(Path(from), Path(to));
  }
  bool RemoveFiles(const XiString& location) override {
    Record("remove " + std::string(location.GetText()));
    return QFile::remove(Path(location));
  }
  bool RenameFiles(const XiString& from, const XiString& to) override {
    Record("rename " + std::string(from.GetText()) + " " + to.GetText());
    if (failRenameFrom == from.GetText())
      return false; // as a rename across file systems fails
    return QFile::rename(Path(from), Path(to));
  }

  QString Path(const XiString& location) const { return directory_ + "/" + location.ToQString(); }
  bool Write(const XiString& location, const char* content) const {
    QFile file(Path(location));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return false;
    return file.write(content) >= 0;
  }
  std::string Read(const XiString& location) const {
    QFile file(Path(location));
    if (!file.open(QIODevice::ReadOnly))
      return "<none>";
    return file.readAll().toStdString();
  }
  void Record(const std::string& call) { calls.push_back(call); }

  std::vector<std::string> calls;
  std::string failRenameFrom;

private:
  QString directory_;
};

//! Builds definition trees: one property definition per id, made on first use.
class Definitions {
public:
  XiResBaseProperty Def(int32_t id, XiResKind kind) {
    auto found = defs_.find(id * 100 + static_cast<int32_t>(kind));
    if (found != defs_.end())
      return found->second;
    const XiString name(("P" + std::to_string(id)).c_str());
    XiResBaseProperty def = kind == XiResKind::Composite
                                ? XiResBaseProperty(new XiResCompositePropertyImp(name, id))
                                : XiResBaseProperty(new XiResPropertyImp(name, id, kind));
    defs_.emplace(id * 100 + static_cast<int32_t>(kind), def);
    return def;
  }

  XiResNode Value(int32_t id, XiResKind kind, const XiValue& value) {
    XiResNode node = XiResNodeImp::Create(Def(id, kind), 0, false);
    EXPECT_TRUE(node->SetValue(value));
    return node;
  }
  XiResNode Name(int32_t id, const char* name) { return Value(id, XiResKind::Name, XiValue::InitFromText(name)); }
  XiResNode Text(int32_t id, const char* text) { return Value(id, XiResKind::String, XiValue::InitFromText(text)); }
  XiResNode Bool(int32_t id, bool flag) { return Value(id, XiResKind::Bool, XiValue::InitFromBool(flag ? 1 : 0)); }
  XiResNode Short(int32_t id, int16_t number) { return Value(id, XiResKind::Short, XiValue::InitFromShort(number)); }
  XiResNode Long(int32_t id, int32_t number) { return Value(id, XiResKind::Long, XiValue::InitFromLong(number)); }
  XiResNode Keyword(int32_t id, int32_t keyword) {
    return Value(id, XiResKind::Keyword, XiValue::InitFromLong(keyword));
  }
  XiResNode Composite(int32_t id, std::vector<XiResNode> children) {
    XiResNode node = XiResNodeImp::Create(Def(id, XiResKind::Composite), 0, false);
    for (const XiResNode& child : children)
      EXPECT_TRUE(node->AddChild(child, true));
    return node;
  }

  //! A reader standing on the element, which is the only child of a root.
  XiResource ReaderOn(const XiResNode& element, const XiError& sink) {
    XiResNode root = XiResNodeImp::Create(Def(1, XiResKind::Composite), 0, true);
    EXPECT_TRUE(root->AddChild(element, true));
    XiResource reader(new XiResourceImp(root, sink));
    EXPECT_TRUE(reader->Next());
    return reader;
  }

private:
  std::map<int32_t, XiResBaseProperty> defs_;
};

//! Field, key, index and foreign-key elements of table definitions.
inline XiResNode FieldElement(Definitions& defs, const char* name, int32_t typeKeyword = 2002) {
  return defs.Composite(2026, {defs.Name(2011, name), defs.Keyword(2012, typeKeyword)});
}

inline XiResNode KeyElement(Definitions& defs, std::vector<const char*> fields) {
  std::vector<XiResNode> children;
  for (const char* field : fields)
    children.push_back(defs.Name(2026, field));
  return defs.Composite(2041, children);
}

//! A temporary directory for the fake driver's files.
class TempDirectory {
public:
  TempDirectory() { EXPECT_TRUE(dir_.isValid()); }
  QString Path() const { return dir_.path(); }

private:
  QTemporaryDir dir_;
};

} // namespace dbtest
