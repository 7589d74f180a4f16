// System hands its command line to the command interpreter and answers its
// status; the clipboard action puts the expression's text on the clipboard;
// the debugger statements run as no-ops without evaluating anything, and
// ErrorsDisplayAlwaysGet follows ErrorsDisplayAlways.
#include "client/browser/actions/XiBrActionDebugger.h"
#include "client/browser/actions/XiBrActionErrorDisplay.h"
#include "client/browser/actions/system/XiBrActionSystem.h"

#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/tests/ExprTestNodes.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace xibractionsystemtest {

namespace {

class XiBrActionSystemTest : public bractiontest::ElementActionTest {
protected:
  XiResAction Bound(int32_t id, const XiExpr& expression) { return ReadOwn(id, expression); }
};

struct CommandCase {
  const char* name;
  const char* command;
  bool ok;
};

const CommandCase kCommandCases[] = {
    {"EmptyAsksForAnInterpreter", "", true},
    {"StatusZero", "exit 0", true},
    {"StatusOne", "exit 1", false},
    {"UnknownCommand", "no-such-command-here 2>/dev/null", false},
    {"APipeline", "echo x | grep -q x", true},
};

class XiBrActionSystemCommandTest : public XiBrActionSystemTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(XiBrActionSystemCommandTest, TheInterpretersStatusIsTheAnswer) {
  const XiResAction action = Bound(XiBrActionSystemImp::kId, Text(GetParam().command));
  EXPECT_EQ(Answer(action, !GetParam().ok), GetParam().ok);
  const XiResAction copy = action->Clone();
  EXPECT_TRUE(static_cast<XiBrActionSystemImp&>(*copy).GetCommand().GetSourceExpression());
  EXPECT_TRUE(ActionErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, XiBrActionSystemCommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST_F(XiBrActionSystemTest, TheCommandRunsInTheClientsFolderAndTheScriptWaitsForIt) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string mark = folder.filePath(QStringLiteral("mark")).toStdString();
  EXPECT_TRUE(Answer(Bound(XiBrActionSystemImp::kId, Text(("sleep 0.1 && touch '" + mark + "'").c_str())), false));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(mark))) << "finished before the action answered";
}

TEST_F(XiBrActionSystemTest, TheClipboardGetsTheTextOfTheValue) {
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  (void)Bound(XiBrActionCopyExpressionToClipboardImp::kId, Long(1234))->Execute(*root_, XiValue());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1234"));
  (void)Bound(XiBrActionCopyExpressionToClipboardImp::kId, Text(""))->Execute(*root_, XiValue());
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "an empty text empties it";
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  (void)Bound(XiBrActionCopyExpressionToClipboardImp::kId, XiExpr())->Execute(*root_, XiValue());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept")) << "no expression, nothing put";
}

TEST_F(XiBrActionSystemTest, DebuggerStatementsGoOnAndEvaluateNothing) {
  Declare("n", 0);
  for (const int32_t id : {XiBrActionDebuggerResourceOpenImp::kId, XiBrActionDebugStackChangeImp::kId}) {
    const XiResAction action = Bound(id, actiontest::Increment("n"));
    EXPECT_TRUE(Answer(action, true));
    EXPECT_EQ(action->Clone()->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  }
  for (const int32_t id : {XiBrActionDebuggerImp::kId, XiBrActionEndOfBlockImp::kId})
    EXPECT_TRUE(Answer(Bound(id, XiExpr()), true)) << "the result is not touched";
  EXPECT_EQ(ValueOf("n"), 0);
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_TRUE(ActionErrors().empty());

  const XiResAction resume =
      ReadValue(XiBrActionDebuggerContinueImp::kId, XiResKind::Short, XiValue::InitFromShort(2), XiExpr());
  ASSERT_TRUE(resume);
  EXPECT_EQ(static_cast<XiBrActionDebuggerContinueImp&>(*resume->Clone()).GetMode(), 2);
  EXPECT_EQ(resume->Execute(*root_, XiValue()), XiResActionStatus::Normal);
}

TEST_F(XiBrActionSystemTest, ErrorsDisplayAlwaysGetFollowsErrorsDisplayAlways) {
  bractiontest::BoxApplication application;
  const XiResAction get = Bound(XiBrActionErrorsDisplayAlwaysGetImp::kId, XiExpr());
  EXPECT_FALSE(Answer(get, true));
  for (const bool always : {true, false}) {
    (void)XiBrActionErrorsDisplayAlwaysImp(always).Execute(*root_, XiValue());
    EXPECT_EQ(Answer(get, !always), always);
  }
  EXPECT_EQ(get->Execute(*root_, XiValue()), XiResActionStatus::Normal) << "no result wanted";
}

} // namespace

} // namespace xibractionsystemtest
