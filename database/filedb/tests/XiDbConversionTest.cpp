// The table names a conversion maps between the stored and the current
// definition, found from its steps: renamed, dropped, added, recreated and
// converted tables.
#include "database/filedb/XiDbConversion.h"

#include "database/memory/XiDbMemoryTable.h"

#include <gtest/gtest.h>

#include <string>

namespace xidbconversiontest {

namespace {

XiDbTable Table(const char* name) { return XiDbTable(new XiDbMemoryTableImp(XiString(name), nullptr)); }

XiDbCvtTableImp Step(int32_t kind, const XiDbTable& oldTable, const XiDbTable& newTable) {
  XiDbCvtTableImp step;
  step.kind = kind;
  step.oldTable = oldTable;
  step.newTable = newTable;
  return step;
}

//! A renamed to B, C recreated (dropped and added anew), D added, E converted.
class XiDbConversionNamesTest : public ::testing::Test {
protected:
  XiDbConversionNamesTest() {
    conversion.AddStep(Step(XiDbCvtTableImp::kRename, Table("A"), Table("B")));
    conversion.AddStep(Step(XiDbCvtTableImp::kDrop, Table("C"), XiDbTable()));
    conversion.AddStep(Step(XiDbCvtTableImp::kAdded, XiDbTable(), Table("C")));
    conversion.AddStep(Step(XiDbCvtTableImp::kAdded, XiDbTable(), Table("D")));
    conversion.AddStep(Step(XiDbCvtTableImp::kRebuild, Table("E"), Table("E")));
  }

  XiDbConversionImp conversion;
};

struct NameCase {
  const char* name;
  const char* current; //!< the current name of the old table
  const char* stored;  //!< the old name of the current table
};

const NameCase kNames[] = {
    {"A", "B", "A"}, {"a", "B", "a"}, {"B", "B", "A"}, {"b", "b", "A"}, {"C", "", ""},
    {"D", "D", ""},  {"E", "E", "E"}, {"Z", "Z", "Z"},
};

class XiDbConversionNameTest : public XiDbConversionNamesTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(XiDbConversionNameTest, TheStepsMapTheNamesIgnoringCase) {
  EXPECT_EQ(std::string(conversion.MapOldTableName(XiString(GetParam().name)).GetText()), GetParam().current);
  EXPECT_EQ(std::string(conversion.MapNewTableName(XiString(GetParam().name)).GetText()), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Names, XiDbConversionNameTest, ::testing::ValuesIn(kNames));

} // namespace

} // namespace xidbconversiontest
