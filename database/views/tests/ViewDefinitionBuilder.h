// A view definition built element by element with the node writer, read back
// as a resource: what the tests of view definitions share.
#pragma once

#include "database/model/tests/DbTestSupport.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <gtest/gtest.h>

namespace dbviewtest {

//! A definition built element by element with the node writer.
class DefinitionBuilder {
public:
  DefinitionBuilder() : writer_(definitions_.Def(1, XiResKind::Composite)) {}

  DefinitionBuilder& Open(int32_t id) {
    writer_.Begin(id, XiResKind::Composite);
    return *this;
  }
  DefinitionBuilder& Close(int32_t id) {
    writer_.End(id);
    return *this;
  }
  DefinitionBuilder& Named(int32_t id, const char* text) {
    writer_.Begin(id, XiResKind::Name);
    writer_.AddValue(XiValue::InitFromText(text));
    return *this;
  }
  DefinitionBuilder& Keyword(int32_t id, int32_t keyword) {
    writer_.Begin(id, XiResKind::Keyword);
    writer_.AddValue(XiValue::InitFromLong(keyword));
    return *this;
  }
  DefinitionBuilder& Flag(int32_t id, bool flag) {
    writer_.Begin(id, XiResKind::Bool);
    writer_.AddValue(XiValue::InitFromBool(flag ? 1 : 0));
    return *this;
  }
  DefinitionBuilder& Number(int32_t id, int32_t number) {
    writer_.Begin(id, XiResKind::Long);
    writer_.AddValue(XiValue::InitFromLong(number));
    return *this;
  }
  DefinitionBuilder& Expression(int32_t id, const XiExpr& expression) {
    writer_.Begin(id, XiResKind::Expression);
    writer_.SetExpression(expression);
    return *this;
  }

  const XiResNode& Root() const { return writer_.GetRoot(); }
  //! A reader standing on the first element.
  XiResource Reader(const XiError& sink) const {
    XiResource reader(new XiResourceImp(Root(), sink));
    EXPECT_TRUE(reader->Next());
    return reader;
  }

private:
  dbtest::Definitions definitions_;
  XiResNodeWriter writer_;
};

} // namespace dbviewtest
