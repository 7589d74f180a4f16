// What the import and export fixtures share: their environment of message
// texts and kinds, definition builders, error sinks, a "Shop" database in a
// context and a test folder.
#pragma once

#include "database/model/XiDbContext.h"
#include "database/model/tests/DbTestSupport.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace impexptest {

//! The environment is made first and goes last, around everything else.
template <class Environment>
class DefinitionFixture : public ::testing::Test {
protected:
  DefinitionFixture() {
    database->SetName(XiString("Shop"));
    EXPECT_TRUE(dir.isValid());
  }

  XiResNode Expression(int32_t id, const XiExpr& expression) {
    XiResNode node = XiResNodeImp::Create(defs.Def(id, XiResKind::Expression), 0, false);
    EXPECT_TRUE(node->SetExpression(expression));
    return node;
  }
  static XiExpr Name(const char* name) { return XiExprIdentifierImp::Make(XiString(name)); }
  static XiExpr Literal(const XiValue& value) { return XiExprValueImp::Make(value); }
  std::string PathOf(const char* name) const { return (dir.path() + "/" + name).toStdString(); }

  Environment environment;
  dbtest::Definitions defs;
  XiErrorGroup sink = dbtest::NewGroup();
  XiErrorGroup errors = dbtest::NewGroup();
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiDbContext context{new XiDbContextImp()};
  QTemporaryDir dir;
};

} // namespace impexptest
