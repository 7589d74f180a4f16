// The server actions against the test application server over both link
// forms: a file package brought into a folder (only what is missing or older,
// never a name that leaves the folder), the update requests as the server
// receives them, a refusal and a reply that never comes reported with code
// 109, the updates blocked until the hello's reply allows them, the report
// without a link, and the version text the hello carries too.
#include "client/browser/actions/system/XiBrActionServer.h"

#include "client/app/tests/AppTestSupport.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "script/tests/ActionTestSupport.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>
#include <utime.h>

namespace XiBrActionServerTest {

namespace {

using actiontest::Report;
using apptest::RecordingApplication;

constexpr const char* kNoServerText = "No link to the application server.";

//! The link form a test runs over.
enum class Link { Qt, SocketThread };

std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
  return info.param == Link::Qt ? "Qt" : "SocketThread";
}

//! Message 3164, the one catalogue text the actions use.
class Texts : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override { return id == 3164 ? XiString(kNoServerText) : XiString(); }
};

//! A frame header announcing 100 bytes, ten of them, then the link closes: a reply cut off.
QByteArray CutOffReply() {
  QByteArray bytes(20, '\0');
  bytes[0] = 100;
  return bytes + QByteArray(10, 'a');
}

//! The texts of an update request's elements as "id=text", in order.
std::vector<std::string> Elements(const krappserver::Record& request) {
  std::vector<std::string> elements;
  for (const krappserver::Record& child : request.children)
    elements.push_back(std::to_string(child.id) + "=" + child.text.toStdString());
  return elements;
}

class ServerActionFixture : public apptest::AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<Texts>());
    XiResExprParserImp::InstallAsNameResolver();
    ClearActionMakers();
    RegisterBrowserActions();
    SetActionErrorSink(sink_);
    ASSERT_TRUE(projects.isValid());
    QFile project(projects.filePath("app.krb"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    options.projectFolder = projects.path();
    options.hello.answered = true;
    options.hello.serverSwitch = 0; // the server allows the update requests
  }
  void TearDown() override {
    application_.reset();
    SetActionErrorSink(XiError());
    SetActionGroupFactory(nullptr);
    ClearActionMakers();
    SetNameResolverMaker(nullptr);
    AppFixture::TearDown();
  }

  void Serve() { ASSERT_TRUE(server.Start(options)) << server.GetError().toStdString(); }
  //! Serves the options and starts an application linked to the server over the link form.
  RecordingApplication& Linked(Link form) {
    Serve();
    application_ = std::make_unique<RecordingApplication>();
    Link(*application_, form);
    return *application_;
  }

  //! Starts the application linked to the test server over the link form.
  void Link(RecordingApplication& application, Link form) {
    std::vector<std::string> arguments{"--host", "127.0.0.1", "--port", std::to_string(server.GetPort()),
                                       "--name", "app"};
    if (form == Link::SocketThread)
      arguments.push_back("-w");
    StartWith(application, arguments);
    ASSERT_TRUE(apptest::Errors(application).empty()) << apptest::Errors(application).front();
    ASSERT_TRUE(application.IsConnected());
  }

  //! A file of the server's package folder.
  void AddPackageFile(const char* package, const char* name, const QByteArray& bytes) {
    ASSERT_TRUE(QDir(projects.path()).mkpath(package));
    QFile file(QDir(projects.filePath(package)).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }

  //! The action of the id with expression arguments, read in the application's context and bound there.
  XiResAction Read(XiBrApplication& application, int32_t id,
                   std::initializer_list<std::pair<int32_t, XiExpr>> arguments = {}) {
    XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
    EXPECT_TRUE(writer.Begin(id, XiResKind::Composite));
    for (const auto& [argumentId, expression] : arguments) {
      EXPECT_TRUE(writer.Begin(argumentId, XiResKind::Expression));
      EXPECT_TRUE(writer.SetExpression(expression));
    }
    (void)writer.End(id);
    reader_ = XiResource(new XiResourceImp(writer.GetRoot(), readErrors_));
    EXPECT_TRUE(reader_->Next());
    const XiResAction action = FindActionMaker(*reader_, XiResVariableContext(application.GetContext().Get()));
    EXPECT_TRUE(action) << id;
    if (action)
      action->Bind(*application.GetContext());
    return action;
  }
  //! Reads, binds and runs the action; it always lets the script go on.
  void Run(XiBrApplication& application, int32_t id, std::initializer_list<std::pair<int32_t, XiExpr>> arguments = {}) {
    const XiResAction action = Read(application, id, arguments);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Execute(*application.GetContext(), XiValue()), XiResActionStatus::Normal);
  }
  void Transfer(XiBrApplication& application, const char* package, const char* destination) {
    Run(application, XiBrActionServerFileTransferImp::kId,
        {{XiBrActionServerFileTransferImp::kPackageId, Text(package)},
         {XiBrActionServerFileTransferImp::kDestinationId, Text(destination)}});
  }

  std::string Local(const char* name) const {
    QFile file(work.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
  }
  const std::vector<Report>& Reports() const { return sinkImp_->reports; }
  //! The one report: code 109 with a text that holds the piece.
  void ExpectOneServerError(const char* piece) const {
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].code, 109);
    EXPECT_NE(Reports()[0].message.find(piece), std::string::npos) << Reports()[0].message;
  }

  QTemporaryDir projects;
  KRAppServerOptions options;
  KRAppServerThread server;
  std::unique_ptr<RecordingApplication> application_; //!< goes before the server
  actiontest::RecordingSinkImp* sinkImp_ = new actiontest::RecordingSinkImp();
  XiError sink_{sinkImp_};
  XiError readErrors_{new XiErrorImp()};
  XiResource reader_;
};

class XiBrActionServerTest : public ServerActionFixture, public ::testing::WithParamInterface<Link> {};

TEST_P(XiBrActionServerTest, TheTransferBringsThePackageIntoTheFolderAndOnlyNewerFilesAgain) {
  AddPackageFile("forms", "a.txt", "alpha");
  AddPackageFile("forms", "b.txt", "beta");
  RecordingApplication& application = Linked(GetParam());
  // A folder without a closing separator, made with the folders above it.
  Transfer(application, "forms", "local\\forms");
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  EXPECT_EQ(Local("local/forms/a.txt"), "alpha");
  EXPECT_EQ(Local("local/forms/b.txt"), "beta");
  EXPECT_EQ(server.CountRequests(4545), 2);
  // Every file is as new as the server's: one list request, nothing fetched.
  Transfer(application, "forms", "local/forms/");
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  EXPECT_EQ(server.CountRequests(4545), 3);
}

TEST_P(XiBrActionServerTest, WithoutADestinationTheFilesGoToTheWorkingFolder) {
  AddPackageFile("forms", "a.txt", "alpha");
  RecordingApplication& application = Linked(GetParam());
  Run(application, XiBrActionServerFileTransferImp::kId, {{XiBrActionServerFileTransferImp::kPackageId, Text("forms")}});
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  EXPECT_EQ(Local("a.txt"), "alpha");
}

TEST_P(XiBrActionServerTest, AFolderOutsideTheWorkingFolderTakesThePackage) {
  AddPackageFile("forms", "a.txt", "alpha");
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  RecordingApplication& application = Linked(GetParam());
  const QByteArray folder = QDir(elsewhere.path()).filePath("deeper/forms").toUtf8();
  Transfer(application, "forms", folder.constData());
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  QFile copied(QDir(elsewhere.path()).filePath("deeper/forms/a.txt"));
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), "alpha");
}

TEST_P(XiBrActionServerTest, ANameClimbingOutOfAFolderElsewhereIsRefused) {
  AddPackageFile("forms", "a.txt", "alpha");
  options.extraPackageFile = "../evil.txt";
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  RecordingApplication& application = Linked(GetParam());
  Transfer(application, "forms", QDir(elsewhere.path()).filePath("forms").toUtf8().constData());
  ExpectOneServerError("outside the package");
  EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath("evil.txt")));
  // The package's other files are written.
  EXPECT_TRUE(QFileInfo::exists(QDir(elsewhere.path()).filePath("forms/a.txt")));
}

TEST_P(XiBrActionServerTest, AFileOfThePackageThatIsALinkIsNotFollowed) {
  AddPackageFile("forms", "a.txt", "alpha");
  RecordingApplication& application = Linked(GetParam());
  // A link in the folder where the package's file goes, pointing out of it.
  QFile outside(work.filePath("outside.txt"));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  ASSERT_EQ(outside.write("kept"), 4);
  outside.close();
  ASSERT_TRUE(QDir(work.path()).mkdir("local"));
  ASSERT_EQ(::symlink(work.filePath("outside.txt").toLocal8Bit().constData(),
                      work.filePath("local/a.txt").toLocal8Bit().constData()),
            0);
  const struct utimbuf old {}; // the file it points to is older than the server's: it is asked for
  ASSERT_EQ(::utime(work.filePath("outside.txt").toLocal8Bit().constData(), &old), 0);
  Transfer(application, "forms", "local");
  ExpectOneServerError("cannot be created");
  EXPECT_EQ(Local("outside.txt"), "kept");
}

TEST_P(XiBrActionServerTest, AnUnknownPackageReportsTheServersText) {
  RecordingApplication& application = Linked(GetParam());
  Transfer(application, "nosuch", "local");
  EXPECT_EQ(Reports(), (std::vector<Report>{{109, "Unknown package 'nosuch'"}}));
}

TEST_P(XiBrActionServerTest, WithoutAPackageNameNothingIsAsked) {
  RecordingApplication& application = Linked(GetParam());
  Run(application, XiBrActionServerFileTransferImp::kId,
      {{XiBrActionServerFileTransferImp::kDestinationId, Text("local")}});
  // A name that does not bind leaves the package name absent too.
  Run(application, XiBrActionServerFileTransferImp::kId,
      {{XiBrActionServerFileTransferImp::kPackageId, actiontest::Id("Nowhere")}});
  EXPECT_EQ(server.CountRequests(4545), 0);
  EXPECT_FALSE(QFileInfo::exists(work.filePath("local")));
}

TEST_P(XiBrActionServerTest, ACutOffPackageListIsReportedAndTheLocalFilesStay) {
  AddPackageFile("forms", "a.txt", "server's");
  RecordingApplication& application = Linked(GetParam());
  ASSERT_TRUE(QDir(work.path()).mkdir("local"));
  QFile kept(work.filePath("local/a.txt"));
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  ASSERT_EQ(kept.write("mine"), 4);
  kept.close();
  KRAppServerOptions cut = options;
  cut.rawReplies.push_back(CutOffReply());
  cut.closeAfterRaw = true;
  server.SetOptions(cut);
  Transfer(application, "forms", "local");
  ExpectOneServerError("could not be fetched");
  EXPECT_EQ(Local("local/a.txt"), "mine");
}

TEST_P(XiBrActionServerTest, AFileThatCannotBeCreatedEndsTheTransferWithItsPath) {
  AddPackageFile("forms", "a.txt", "alpha");
  AddPackageFile("forms", "b.txt", "beta");
  RecordingApplication& application = Linked(GetParam());
  // A folder of an old date where the package's first file goes: it is asked for and cannot be written.
  ASSERT_TRUE(QDir(work.path()).mkpath("local/a.txt"));
  const struct utimbuf old {};
  ASSERT_EQ(::utime(work.filePath("local/a.txt").toLocal8Bit().constData(), &old), 0);
  Transfer(application, "forms", "local");
  ExpectOneServerError("local/a.txt' cannot be created");
  EXPECT_TRUE(QFileInfo(work.filePath("local/a.txt")).isDir());
}

TEST_P(XiBrActionServerTest, ServerUpdateSendsBothTextsInTheirOrder) {
  RecordingApplication& application = Linked(GetParam());
  Run(application, XiBrActionServerUpdateImp::kId,
      {{XiBrActionServerUpdateImp::kSecondTextId, Text("orders")},
       {XiBrActionServerUpdateImp::kFirstTextId, Text("depot")}});
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  const std::vector<krappserver::Record> requests = server.GetUpdateRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].id, 4553);
  EXPECT_EQ(Elements(requests[0]), (std::vector<std::string>{"4547=depot", "4575=orders"}));
}

TEST_P(XiBrActionServerTest, UsersUpdateSendsItsRequestWithoutElements) {
  RecordingApplication& application = Linked(GetParam());
  Run(application, XiBrActionUsersUpdateImp::kId);
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  const std::vector<krappserver::Record> requests = server.GetUpdateRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].id, 4595);
  EXPECT_TRUE(requests[0].children.empty());
}

TEST_P(XiBrActionServerTest, ARefusedUpdateIsReportedWithTheServersText) {
  options.updateRefusal = "Updates are not allowed now.";
  RecordingApplication& application = Linked(GetParam());
  Run(application, XiBrActionServerUpdateImp::kId, {{XiBrActionServerUpdateImp::kFirstTextId, Text("depot")}});
  Run(application, XiBrActionUsersUpdateImp::kId);
  EXPECT_EQ(Reports(), (std::vector<Report>{{109, "Updates are not allowed now."}, {109, "Updates are not allowed now."}}));
  EXPECT_EQ(server.GetUpdateRequests().size(), 2u);
}

TEST_P(XiBrActionServerTest, AnUpdateWhoseReplyIsCutOffIsReported) {
  RecordingApplication& application = Linked(GetParam());
  KRAppServerOptions cut = options;
  cut.rawReplies.push_back(CutOffReply());
  cut.closeAfterRaw = true;
  server.SetOptions(cut);
  Run(application, XiBrActionUsersUpdateImp::kId);
  EXPECT_EQ(Reports(), (std::vector<Report>{{109, "The application server did not answer the request."}}));
}

TEST_P(XiBrActionServerTest, UpdatesAreBlockedUntilTheHelloAllowsThem) {
  options.hello.serverSwitch = -1; // the reply leaves the switch as it is
  RecordingApplication& application = Linked(GetParam());
  Run(application, XiBrActionServerUpdateImp::kId, {{XiBrActionServerUpdateImp::kFirstTextId, Text("depot")}});
  Run(application, XiBrActionUsersUpdateImp::kId);
  EXPECT_TRUE(Reports().empty()) << Reports().front();
  EXPECT_TRUE(server.GetUpdateRequests().empty());
  EXPECT_EQ(server.CountRequests(4553) + server.CountRequests(4595), 0);
}

TEST_P(XiBrActionServerTest, TheVersionIsTheTextTheHelloCarries) {
  RecordingApplication& application = Linked(GetParam());
  const XiResAction action = Read(application, XiBrActionVersionImp::kId);
  ASSERT_TRUE(action);
  ASSERT_TRUE(action->GetResultType());
  EXPECT_EQ(action->GetResultType()->GetTypeCode(), XiTypeCode::VarString);
  const XiValue result = XiValue::InitFromText("");
  EXPECT_EQ(action->Execute(*application.GetContext(), result), XiResActionStatus::Normal);
  ASSERT_EQ(server.GetHellos().size(), 1u);
  EXPECT_EQ(result.AsString().GetText(), server.GetHellos()[0].version.toStdString());
  EXPECT_STREQ(result.AsString().GetText(), "Version 2012-1 build 828a");
  // Without a result variable there is nothing to do.
  EXPECT_EQ(action->Execute(*application.GetContext(), XiValue()), XiResActionStatus::Normal);
}

TEST_P(XiBrActionServerTest, ACloneSendsTheSameRequest) {
  RecordingApplication& application = Linked(GetParam());
  const XiResAction original = Read(application, XiBrActionServerUpdateImp::kId,
                                    {{XiBrActionServerUpdateImp::kSecondTextId, Text("orders")}});
  ASSERT_TRUE(original);
  const XiResAction copy = original->Clone();
  copy->Bind(*application.GetContext());
  EXPECT_EQ(copy->Execute(*application.GetContext(), XiValue()), XiResActionStatus::Normal);
  const std::vector<krappserver::Record> requests = server.GetUpdateRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(Elements(requests[0]), std::vector<std::string>{"4575=orders"});
}

INSTANTIATE_TEST_SUITE_P(Links, XiBrActionServerTest, ::testing::Values(Link::Qt, Link::SocketThread), LinkName);

//! A name of the server's package list that must never be written.
struct HostileName {
  const char* label;
  const char* name; //!< "%1" stands for the test's folder
  const char* outside; //!< the file that must not appear, relative to the working folder
};

const HostileName kHostileNames[] = {
    {"ParentStep", "../evil.txt", "evil.txt"},
    {"ParentInside", "sub/../../evil.txt", "evil.txt"},
    {"Absolute", "%1/evil.txt", "evil.txt"},
    {"BackslashParent", "..\\evil.txt", "evil.txt"},
};

class XiBrActionServerHostileNameTest : public ServerActionFixture,
                                        public ::testing::WithParamInterface<std::tuple<Link, HostileName>> {};

TEST_P(XiBrActionServerHostileNameTest, ANameLeavingTheFolderIsRefusedAndNothingIsWrittenOutsideButTheRestIsWritten) {
  const auto& [form, hostile] = GetParam();
  AddPackageFile("forms", "a.txt", "alpha");
  options.extraPackageFile = QString(hostile.name).replace("%1", work.path()).toUtf8();
  RecordingApplication& application = Linked(form);
  Transfer(application, "forms", "local");
  ExpectOneServerError("outside the package");
  EXPECT_FALSE(QFileInfo::exists(work.filePath(hostile.outside)));
  EXPECT_FALSE(QFileInfo::exists(work.filePath("local/evil.txt")));
  // The refused name is not asked for; the package's other files are.
  EXPECT_EQ(server.CountRequests(4545), 2);
  EXPECT_EQ(Local("local/a.txt"), "alpha");
}

INSTANTIATE_TEST_SUITE_P(Names, XiBrActionServerHostileNameTest,
                         ::testing::Combine(::testing::Values(Link::Qt, Link::SocketThread),
                                            ::testing::ValuesIn(kHostileNames)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Link::Qt ? "Qt" : "SocketThread") +
                                  std::get<1>(info.param).label;
                         });

//! Without a link the server actions report message 3164 and go on; the update requests only
//! once the updates are allowed.
class XiBrActionServerNoLinkTest : public ServerActionFixture {};

TEST_F(XiBrActionServerNoLinkTest, EachServerActionReportsTheMissingLink) {
  RecordingApplication application;
  Run(application, XiBrActionServerUpdateImp::kId);
  EXPECT_TRUE(Reports().empty()) << "the updates are blocked until a server allows them";
  application.SetStartupFlag(false);
  Transfer(application, "forms", "local");
  Run(application, XiBrActionServerUpdateImp::kId);
  Run(application, XiBrActionUsersUpdateImp::kId);
  EXPECT_EQ(Reports(), (std::vector<Report>(3, Report{109, kNoServerText})));
  EXPECT_FALSE(QFileInfo::exists(work.filePath("local")));
}

} // namespace

} // namespace XiBrActionServerTest
