#include "script/actions/XiResActionErrorsLog.h"

#include "core/XiErrorLog.h"
#include "script/tests/ActionTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace xiresactionerrorslogtest {

using namespace actiontest;

namespace {

constexpr int32_t kErrorsLog = XiResActionErrorsLogImp::kId;

class ErrorsLogTest : public ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    ASSERT_TRUE(directory.isValid());
    saved = XiErrorImp::GetGlobalSink();
    RegisterErrorsLogAction(kErrorsLog);
  }
  void TearDown() override {
    XiErrorImp::SetGlobalSink(saved);
    ActionTest::TearDown();
  }

  XiResAction Bound(const XiExpr& path) {
    const XiResAction action = ReadBound(ScriptBuilder().Expr(kErrorsLog, path));
    EXPECT_TRUE(action && action->IsKindOf(XiResActionErrorsLogImp::StaticClassId()));
    return action;
  }
  std::string InFolder(const char* name) const { return (directory.path() + "/" + name).toStdString(); }
  static XiErrorLogImp* InstalledLog() {
    const XiError sink = XiErrorImp::GetGlobalSink();
    if (!sink || !sink->IsKindOf(XiErrorLogImp::StaticClassId()))
      return nullptr;
    return static_cast<XiErrorLogImp*>(sink.Get());
  }
  static QByteArray Contents(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir directory;
  XiError saved;
};

TEST_F(ErrorsLogTest, InstallsALogThatReceivesLaterErrors) {
  const std::string path = InFolder("app.log");
  const XiResAction action = Bound(Literal(XiValue::InitFromText(path.c_str())));
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  ASSERT_NE(InstalledLog(), nullptr);
  EXPECT_EQ(InstalledLog()->GetDirectory().ToQString(), directory.path());
  EXPECT_STREQ(InstalledLog()->GetFileName().GetText(), "app.log");

  (void)XiError(new XiErrorImp())->Report(42, "boom");
  EXPECT_TRUE(Contents(path).endsWith("   Error code 42, boom\r\n"));
}

TEST_F(ErrorsLogTest, ASecondLogReplacesTheFirst) {
  const std::string first = InFolder("first.log");
  const std::string second = InFolder("second.log");
  EXPECT_EQ(Run(Bound(Literal(XiValue::InitFromText(first.c_str())))), XiResActionStatus::Normal);
  EXPECT_EQ(Run(Bound(Literal(XiValue::InitFromText(second.c_str())))), XiResActionStatus::Normal);
  (void)XiError(new XiErrorImp())->Report(7, "late");
  EXPECT_TRUE(Contents(first).isEmpty());
  EXPECT_TRUE(Contents(second).endsWith("Error code 7, late\r\n"));
}

struct PathCase {
  const char* path;
  std::string expected;
};

TEST_F(ErrorsLogTest, MakesRelativePathsAbsoluteAndResolvesDots) {
  const std::string current = QDir::currentPath().toStdString();
  const PathCase cases[] = {
      {"app.log", current + "/app.log"},
      {"logs/./old/../app.log", current + "/logs/app.log"},
      {"/var/log/app.log", "/var/log/app.log"},
      {"\\logs\\app.log", "/logs/app.log"},
      {"D:\\logs\\app.log", "D:/logs/app.log"},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(XiResActionErrorsLogImp::AbsoluteLogPath(c.path).GetText(), c.expected) << c.path;
}

TEST_F(ErrorsLogTest, BareFileNameLogsIntoTheCurrentDirectory) {
  EXPECT_EQ(Run(Bound(Literal(XiValue::InitFromText("krcorvel-app.log")))), XiResActionStatus::Normal);
  ASSERT_NE(InstalledLog(), nullptr);
  EXPECT_EQ(InstalledLog()->GetDirectory().ToQString(), QDir::currentPath());
  EXPECT_STREQ(InstalledLog()->GetFileName().GetText(), "krcorvel-app.log");
}

TEST_F(ErrorsLogTest, ArgumentThatFailsToBindMakesTheActionDoNothing) {
  const XiResAction action = Bound(XiExprIdentifierImp::Make("nowhere"));
  ASSERT_TRUE(action);
  EXPECT_FALSE(static_cast<XiResActionErrorsLogImp&>(*action).GetFileArgument().GetExpression());
  EXPECT_FALSE(ReadErrors().empty());
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(XiErrorImp::GetGlobalSink().Get(), saved.Get());
}

TEST_F(ErrorsLogTest, NullOrMissingPathKeepsTheCurrentSink) {
  const XiValue nullText = XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString), false);
  EXPECT_EQ(Run(Bound(Literal(nullText))), XiResActionStatus::Normal);
  EXPECT_EQ(Run(Bound(XiExpr())), XiResActionStatus::Normal);
  EXPECT_EQ(XiErrorImp::GetGlobalSink().Get(), saved.Get());
}

TEST_F(ErrorsLogTest, CloneIsUnboundAndInstallsOnceBound) {
  const std::string path = InFolder("clone.log");
  const XiResAction copy = Bound(Literal(XiValue::InitFromText(path.c_str())))->Clone();
  ASSERT_TRUE(copy->IsKindOf(XiResActionErrorsLogImp::StaticClassId()));
  copy->Bind(*root_);
  EXPECT_EQ(Run(copy), XiResActionStatus::Normal);
  ASSERT_NE(InstalledLog(), nullptr);
  EXPECT_STREQ(InstalledLog()->GetFileName().GetText(), "clone.log");
}

} // namespace

}  // namespace xiresactionerrorslogtest
