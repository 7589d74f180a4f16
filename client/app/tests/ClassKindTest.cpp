// The kind tests of the classes whose answer a caller can tell apart: the
// database kinds answer for their own class alone, not for the database base
// class; a query field is a resource field but not a browser field; the view
// tree's buttons are node buttons but not text buttons; and the classes whose
// kind chain skips their direct base answer false for that base.
#include "client/browser/controls/XiBrQueryField.h"
#include "client/browser/windows/XiBrEditingImportItems.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/wizard/XiRwViewTree.h"
#include "client/netdb/XiBrNetworkDatabase.h"
#include "database/dbase/XiDbDBaseDatabase.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/model/XiDbUnresolved.h"
#include "database/odbc/XiDbODBCDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct KindCase {
  std::string name;
  std::function<XiHandle<XiImp>()> make;
  XiClassId (*tested)();
  bool answer;
};

std::ostream& operator<<(std::ostream& out, const KindCase& kind) { return out << kind.name; }

template <class T> std::function<XiHandle<XiImp>()> Maker() {
  return [] { return XiHandle<XiImp>(new T()); };
}

template <class T> std::function<XiHandle<XiImp>()> ButtonMaker() {
  return [] { return XiHandle<XiImp>(new T(XiFont())); };
}

std::function<XiHandle<XiImp>()> ImportExpressionMaker() {
  return [] { return XiHandle<XiImp>(new XiBrEditingImportExpressionImp(nullptr)); };
}

class ClassKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ClassKindTest, AnswersAsItsIdentityChainSays) {
  const XiHandle<XiImp> object = GetParam().make();
  EXPECT_TRUE(object->IsKindOf(object->ClassId()));
  EXPECT_EQ(object->IsKindOf(GetParam().tested()), GetParam().answer);
}

const KindCase kKinds[] = {
    {"DBaseIsNoBaseDatabase", Maker<XiDbDBaseDatabaseImp>(), &XiDbDatabaseImp::StaticClassId, false},
    {"OdbcIsNoBaseDatabase", Maker<XiDbODBCDatabaseImp>(), &XiDbDatabaseImp::StaticClassId, false},
    {"FileDatabaseIsNoBaseDatabase", Maker<XiDbCDM2DatabaseImp>(), &XiDbDatabaseImp::StaticClassId, false},
    {"OldFileDatabaseIsNoBaseDatabase", Maker<XiDbCDMDatabaseImp>(), &XiDbDatabaseImp::StaticClassId, false},
    {"UnresolvedIsNoBaseDatabase", Maker<XiDbUnresolvedDatabaseImp>(), &XiDbDatabaseImp::StaticClassId, false},
    {"NetworkIsNoBaseDatabase", Maker<XiBrNetworkDatabaseImp>(), &XiDbDatabaseImp::StaticClassId, false},
    {"QueryFieldIsAResourceField", Maker<XiBrQueryFieldImp>(), &XiResFieldImp::StaticClassId, true},
    {"QueryFieldIsNoBrowserField", Maker<XiBrQueryFieldImp>(), &XiBrFieldImp::StaticClassId, false},
    {"AddButtonIsANodeButton", ButtonMaker<XiRwViewNodeTextAddButtonElementImp>(),
     &XiNodeButtonElementImp::StaticClassId, true},
    {"AddButtonIsNoTextButton", ButtonMaker<XiRwViewNodeTextAddButtonElementImp>(),
     &XiNodeTextButtonElementImp::StaticClassId, false},
    {"RemoveButtonIsNoTextButton", ButtonMaker<XiRwViewNodeTextRemoveButtonElementImp>(),
     &XiNodeTextButtonElementImp::StaticClassId, false},
    {"BrowserColumnIsAColumn", Maker<XiBrColumnImp>(), &XiColumnImp::StaticClassId, true},
    {"BrowserColumnIsNoResourceColumn", Maker<XiBrColumnImp>(), &XiResColumnImp::StaticClassId, false},
    {"EditingExpressionIsAnImportItem", ImportExpressionMaker(), &XiDbImportItemImp::StaticClassId, true},
    {"EditingExpressionIsNoImportExpression", ImportExpressionMaker(), &XiDbImportExpressionImp::StaticClassId,
     false},
};

INSTANTIATE_TEST_SUITE_P(Classes, ClassKindTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

} // namespace
