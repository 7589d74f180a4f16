// Reads its input as the two files of a dBase table: the first two bytes give
// the length of the data file (".dbf"), the rest is the index file (".dbx").
// The data file is opened for a table of a number key and a text field with a
// second index; every record is read through both indexes, the indexes are
// searched with the keys found, one record is rewritten, one appended, and
// the files are closed (which writes the index file again).
#include "database/dbase/XiDbDBaseFile.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "script/XiResClassDef.h"
#include "script/expr/XiExprStartup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class FuzzRange : public XiDbRangeImp {
  XI_ROOT_IDENTITY(FuzzRange)
public:
  int32_t Count(bool) override { return 0; }
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp&) override { return false; }
  bool Next(XiDbRowImp&) override { return false; }
};

class FuzzTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(FuzzTable, XiDbTableImp)
public:
  FuzzTable() : XiDbTableImp("T", nullptr) {}
  XiDbRange MakeRange(XiDbRangeArgumentsImp&) override { return XiDbRange(new FuzzRange()); }
};

XI_DEFINE_IDENTITY(FuzzRange)
XI_DEFINE_IDENTITY(FuzzTable)

XiDbField MakeField(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

XiHandle<FuzzTable> MakeTable() {
  XiHandle<FuzzTable> table(new FuzzTable());
  (void)table->AddField(MakeField("ID", XiTypeCode::LongInt), true);
  (void)table->AddField(MakeField("Name", XiTypeCode::VarString), true);
  XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("ID"), false)));
  (void)table->AddKey(key);
  XiDbIndex index(new XiDbIndexImp("ByName", false));
  index->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Name"), true)));
  (void)table->AddIndex(index);
  return table;
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return;
  if (size > 0) (void)std::fwrite(data, 1, size, file);
  std::fclose(file);
}

void Exercise(const std::string& base, XiDbTableImp& table) {
  XiDbDBaseFile file;
  if (!file.Open(XiString(base.c_str()), table)) return;
  XiDbRow row = XiDbRowImp::MakeForTable(table);
  const int32_t count = static_cast<int32_t>(std::min<uint32_t>(file.GetRecordCount(), 64));
  for (const char* index : {"Primary", "ByName"}) {
    for (int32_t rank = 0; rank < count; ++rank) {
      if (file.ReadRowAtRank(index, rank, *row) == XiDbDBaseFile::kNone) break;
      for (int32_t mode = kDBaseBelow; mode <= kDBaseAbove; ++mode)
        (void)file.Search(index, {row->ColumnAt(rank % 2)->GetValue()}, mode);
    }
  }
  if (count > 0 && file.ReadRowAtRank("Primary", 0, *row) != XiDbDBaseFile::kNone) {
    XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*row);
    changed->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText("changed"));
    (void)file.UpdateRecord(*row, *changed);
  }
  row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(-77));
  row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText("added"));
  (void)file.InsertRecord(*row);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    InstallExprNodeMakers();
    XiResScriptClassDefImp::Install();
    return true;
  }();
  (void)installed;
  if (size < 2) return 0;
  const size_t split = std::min<size_t>(static_cast<size_t>(data[0] | (data[1] << 8)), size - 2);
  char pattern[] = "/tmp/dbase_fuzz_XXXXXX";
  if (!mkdtemp(pattern)) return 0;
  const std::string dir = pattern;
  WriteFile(dir + "/t.dbf", data + 2, split);
  WriteFile(dir + "/t.dbx", data + 2 + split, size - 2 - split);
  {
    XiHandle<FuzzTable> table = MakeTable();
    Exercise(dir + "/t", *table);
  }
  for (const char* name : {"/t.dbf", "/t.dbx"}) (void)unlink((dir + name).c_str());
  (void)rmdir(dir.c_str());
  return 0;
}
