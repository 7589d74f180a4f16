// The e-mail action against a real SMTP server on 127.0.0.1
// (scripts/smtp-test-server, started by each test with certificates made at
// once): a message with copies, blind copies and attachments arrives whole
// (read back with Python's email package), STARTTLS is used when the server
// offers it, the login works over PLAIN and LOGIN and never reaches the log,
// TLS from the first byte in secure mode, and the failures a script sees
// (a refused login, an unreachable server, an untrusted or misnamed
// certificate, a sender without brackets, the secure mode's folder checks, a
// missing attachment) as a false result, the error text and the code.
#include "client/browser/actions/files/XiBrActionEmail.h"

#include "client/browser/actions/files/XiBrEmailKit.h"
#include "client/browser/actions/tests/FileActionSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace xibractionemailtest {

namespace {

//! The statement of the e-mail action (its ids as the action registers them).
const XiResCompositeProperty& EmailStatements() {
  // Built on the first call and then shared by all tests in the process, so nothing may change it
  // afterwards.
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty statements(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty send = browsertest::AddCompositeProperty(statements, "EmailSend", 3448);
    // The name is what the statements below write; the id is what ties it to an argument of the
    // action, so a wrong id would detach the two.
    for (const auto& [name, id] :
         {std::pair{"Server", 3212}, std::pair{"User", 3310}, std::pair{"Password", 3258}, std::pair{"Sender", 3150},
          std::pair{"Subject", 3213}, std::pair{"Body", 3216}, std::pair{"To", 3281}, std::pair{"Cc", 3338},
          std::pair{"Bcc", 3339}, std::pair{"Attachments", 3320}, std::pair{"Html", 3686},
          std::pair{"Images", 3902}, std::pair{"Alternative", 3903}, std::pair{"ErrorText", 3204},
          std::pair{"ErrorCode", 3990}, std::pair{"Port", 3858}, std::pair{"Secure", 3862},
          std::pair{"Folder", 3863}})
      fileactiontest::AddExpression(send, name, id);
    // Declared here so that the statement can be parsed with it, though the action does not know
    // it; the last test relies on the read error this gives.
    browsertest::AddValueProperty(send, "Stray", 1540, XiResKind::Short);
    return statements;
  }();
  return root;
}

//! Reads a message file and prints what a mail program would see of it.
constexpr const char* kReadMessage = R"(import email, email.policy, hashlib, sys
m = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
for name in ("subject", "from", "to", "cc", "bcc"):
    print(name, m[name])
for part in m.walk():
    if part.is_multipart():
        print("multipart", part.get_content_type())
        continue
    data = part.get_payload(decode=True)
    print("part", part.get_content_type(), part.get_content_disposition(), part.get_filename(),
          part["Content-ID"], hashlib.sha256(data).hexdigest())
    if part.get_content_maintype() == "text" and not part.get_filename():
        print("text", data.decode(part.get_content_charset()).replace("\r\n", "|").replace("\n", "|"))
)";

// The result is lower-case hex, the same form as Python's hexdigest(), so the two can be compared
// as text.
std::string Sha256(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// A file that cannot be opened gives a visible marker, so a failed comparison does not look like
// an empty file.
std::string ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
}

//! A port on 127.0.0.1 that nothing listens on.
int FreePort() {
  // Port 0 lets the system pick a free port. Once the probe is closed, a connection to that number
  // is refused. Port 1 is the fallback when listening itself fails.
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0))
    return 1;
  const int port = probe.serverPort();
  probe.close();
  return port;
}

class XiBrActionEmailTest : public fileactiontest::FileActionTest {
protected:
  // The order matters: the base prepares the application that AddVariable works on, and
  // StartServer creates the password that is copied into Pass.
  void SetUp() override {
    FileActionTest::SetUp();
    StartServer();
    // Copies, Blind, Files, ImageFiles and AltText stay empty until a test sets them; the usual
    // statement does not name them.
    for (const char* name : {"Server", "Pass", "From", "Subject", "Body", "To", "Copies", "Blind", "Files",
                             "ImageFiles", "AltText"})
      AddVariable(name, XiValue::InitFromText(""));
    // These two starting values are markers: after a successful send they must still be there,
    // after a failure both must have been replaced.
    AddVariable("ErrText", XiValue::InitFromText("untouched"));
    AddVariable("ErrCode", XiValue::InitFromLong(7));
    // Given as a host name, since that is what a TLS certificate is checked against.
    Set("Server", XiValue::InitFromText("localhost"));
    Set("Pass", XiValue::InitFromText(password_.c_str()));
    Set("From", XiValue::InitFromText("Test Sender <sender@example.org>"));
    Set("Subject", XiValue::InitFromText("Plain subject"));
    Set("Body", XiValue::InitFromText("Hello"));
    Set("To", XiValue::InitFromText("to@example.org"));
  }
  void TearDown() override {
    // kill() does not wait for the process to end, so the wait follows before the server's folder
    // is removed.
    server_.kill();
    (void)server_.waitForFinished(5000);
    // The environment belongs to the whole process; left set, the test certificate would also
    // apply to later tests.
    qunsetenv("SSL_CERT_FILE");
    FileActionTest::TearDown();
  }

  //! Starts the test server in a folder of its own; a server that does not start fails the test.
  void StartServer() {
    ASSERT_TRUE(serverDir_.isValid());
    // A new random password for each test means that finding it in the log cannot be a
    // coincidence.
    password_ = "pw-" + std::to_string(QRandomGenerator::global()->generate64());
    QFile passwordFile(serverDir_.filePath("password"));
    ASSERT_TRUE(passwordFile.open(QIODevice::WriteOnly));
    passwordFile.write(QByteArray::fromStdString(password_));
    // Closing writes the buffered password to disk before the server is started and reads it.
    passwordFile.close();
    // The server's own output appears among the test's output, which helps when it does not start.
    server_.setProcessChannelMode(QProcess::ForwardedChannels);
    server_.start("/usr/bin/python3", {QString(KR_SMTP_TEST_SERVER), serverDir_.path(), passwordFile.fileName()});
    ASSERT_TRUE(server_.waitForStarted(10000)) << "the SMTP test server did not start";
    // The ports file is the sign that the server is listening. The wait is at most 600 times 50
    // ms, about 30 seconds, and ends early if the server is seen to have stopped.
    for (int tries = 0; tries < 600 && !QFile::exists(serverDir_.filePath("ports")); ++tries) {
      ASSERT_NE(server_.state(), QProcess::NotRunning) << "the SMTP test server stopped";
      QThread::msleep(50);
    }
    QFile ports(serverDir_.filePath("ports"));
    ASSERT_TRUE(ports.open(QIODevice::ReadOnly)) << "the SMTP test server did not listen";
    // A line holds a kind and a number, such as "plain 2525". Lines without exactly two words,
    // like the empty one after the last line break, are skipped.
    for (const QByteArray& line : ports.readAll().split('\n'))
      if (const QList<QByteArray> words = line.split(' '); words.size() == 2)
        ports_[words[0].toStdString()] = words[1].toInt();
    // The four kinds are starttls, plain, tls and wrongname; "closed" in the failure table is not
    // among them.
    ASSERT_EQ(ports_.size(), 4U);
    Trust(true);
  }
  //! Whether the server's certificates are trusted (else only the system's are).
  void Trust(bool trusted) {
    // Trust is switched through the process environment, so it has to be set before the action
    // connects.
    if (trusted)
      qputenv("SSL_CERT_FILE", serverDir_.filePath("trusted.pem").toLocal8Bit());
    else
      qunsetenv("SSL_CERT_FILE");
  }

  //! The statement read in the application's context.
  XiResAction ReadEmailStatement(const std::string& text) {
    // Next must move the reader onto the statement before FindActionMaker can look up its action.
    // The reader stays in the fixture, so that a test can still ask for read errors.
    reader_ = ParseText(EmailStatements(), text.c_str());
    EXPECT_TRUE(reader_->Next()) << text;
    return FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
  }
  //! The action bound and run with a Boolean result, answered.
  bool RunBound(const XiResAction& action) {
    // A statement that gave no action is recorded as a failure here, so the false returned for it
    // cannot pass for a refused send.
    EXPECT_TRUE(action);
    if (!action)
      return false;
    action->Bind(*application_->GetContext());
    // The result starts as false and is changed through the shared value, although the variable is
    // const. Execute must return Normal even when the mail is not sent: scripts see that failure
    // in the result, not in the status.
    const XiValue result = XiValue::InitFromBool(0);
    EXPECT_EQ(action->Execute(*application_->GetContext(), result), XiResActionStatus::Normal);
    return result.AsBool();
  }

  //! The statement on the port of the kind, with the arguments after the usual ones.
  std::string Statement(int port, const std::string& arguments) const {
    // Outside the brackets stands the property, inside them the variable: Sender( From ) reads the
    // variable From. The port goes in as a plain number, and the extra arguments come last.
    return "EmailSend { Server( Server ) Sender( From ) Subject( Subject ) Body( Body ) To( To ) Port( " +
           std::to_string(port) + " ) ErrorText( ErrText ) ErrorCode( ErrCode ) " + arguments + " }";
  }
  bool Send(const std::string& kind, const std::string& arguments) {
    // at() throws for a kind the server did not announce, so a misspelt kind cannot turn into port
    // 0.
    return RunBound(ReadEmailStatement(Statement(ports_.at(kind), arguments)));
  }

  //! The messages the server received, in order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> names;
    // Counts from 1 and stops at the first missing number. The names are kept without an ending,
    // because Parsed adds .eml and Envelope adds .json to the same name.
    for (int number = 1; QFile::exists(serverDir_.filePath("messages/" + QString::number(number) + ".eml")); ++number)
      names.push_back(serverDir_.filePath("messages/" + QString::number(number)).toStdString());
    return names;
  }
  //! The envelope of the message as the server saw it (JSON text).
  static std::string Envelope(const std::string& message) { return ReadFile(QString::fromStdString(message + ".json")); }
  //! What Python's email package reads from the message, one line per header and part.
  std::string Parsed(const std::string& message) const {
    // The message is read by a program independent of the action, so an encoding mistake cannot
    // cancel itself out.
    QProcess python;
    python.start("/usr/bin/python3", {"-c", kReadMessage, QString::fromStdString(message + ".eml")});
    EXPECT_TRUE(python.waitForFinished(20000));
    // Error output is appended, so a Python failure shows up in the text that the failed check
    // prints.
    return python.readAllStandardOutput().toStdString() + python.readAllStandardError().toStdString();
  }
  std::string Log() const { return Contents(XiBrActionEmailSendImp::kLogFile); }
  //! The log holds the conversation but neither the login exchange nor the secret.
  void ExpectNoSecretsIn(const std::string& log) const {
    // Lines starting with ">" were sent by the client and those with "<" came from the server; 334
    // is the SMTP reply that asks for the next step of a login.
    EXPECT_EQ(log.find("> AUTH"), std::string::npos) << log;
    EXPECT_EQ(log.find("< 334"), std::string::npos) << log;
    EXPECT_EQ(log.find(password_), std::string::npos) << log;
    // PLAIN sends an empty identity, the user and the password, with a zero byte before the user
    // and before the password. The length 8 (1 + 6 + 1) is needed because the text would otherwise
    // end at its first zero byte.
    const std::string plain = std::string("\0mailer\0", 8) + password_;
    EXPECT_EQ(log.find(QByteArray::fromStdString(plain).toBase64().toStdString()), std::string::npos) << log;
    // LOGIN encodes the password alone. Base64 works on groups of 3 bytes, and the 8 bytes in
    // front of it in PLAIN shift those groups, so the one encoded form does not contain the other
    // and both are searched for.
    EXPECT_EQ(log.find(QByteArray::fromStdString(password_).toBase64().toStdString()), std::string::npos) << log;
  }

  // Holds the password, the ports, the trusted certificate and the received messages. It is
  // declared before server_, so it is destroyed after it.
  QTemporaryDir serverDir_;
  QProcess server_;
  std::string password_;
  std::map<std::string, int> ports_;
};

TEST_F(XiBrActionEmailTest, AMessageWithCopiesAndAttachmentsArrivesWholeOverStartTls) {
  // The attachment takes all 256 byte values, so any change of character set or line ends would
  // alter its checksum.
  std::string binary;
  for (int byte = 0; byte < 256; ++byte)
    binary += static_cast<char>(byte);
  // Adds 70000 characters without a line break, far more than an SMTP line may hold, and then a
  // line with a single dot, which would end the message early if it were sent as it is.
  binary += std::string(70000, 'x') + "\r\n.\r\nend";
  // SMTP doubles a dot at the start of a line and the receiver takes it away again; the checksum
  // below shows that the file comes out unchanged.
  Write("notes.txt", "first line\n.second line starts with a dot\n");
  ASSERT_TRUE(QDir(dir_.path()).mkpath("sub"));
  Write("sub/data.bin", binary);
  Set("Subject", XiValue::InitFromText("Grüße aus Köln – a long subject that needs more than one encoded word"));
  Set("Body", XiValue::InitFromText("Zeile eins\r\n.\r\nÄnderung"));
  // Semicolons separate recipients, so the comma inside the quoted name must not split it. The
  // header joins the two with a comma instead.
  Set("To", XiValue::InitFromText("\"Doe, Jane\" <jane@example.org>; bob@example.org"));
  Set("Copies", XiValue::InitFromText("Carl <carl@example.org>"));
  Set("Blind", XiValue::InitFromText("hidden@example.org"));
  // The second path uses a backslash as its separator, yet the attachment's name must arrive as
  // data.bin alone.
  Set("Files", XiValue::InitFromText("notes.txt; sub\\data.bin"));

  ASSERT_TRUE(Send("starttls", "User( \"mailer\" ) Password( Pass ) Cc( Copies ) Bcc( Blind ) Attachments( Files )"))
      << Text("ErrText");
  EXPECT_EQ(Text("ErrText"), "untouched") << "the outputs are written only on failure";
  EXPECT_EQ(Number("ErrCode"), 7);
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1U);
  // The envelope lists To, Cc and Bcc in that order. The blind copy appears here but not in the
  // headers, where the reader prints "bcc None".
  EXPECT_EQ(Envelope(messages[0]),
            "{\"mail_from\": \"sender@example.org\", \"rcpt_to\": [\"jane@example.org\", \"bob@example.org\", "
            "\"carl@example.org\", \"hidden@example.org\"], \"kind\": \"starttls\", \"tls\": true, \"user\": "
            "\"mailer\", \"mechanism\": \"PLAIN\"}");
  const std::string parsed = Parsed(messages[0]);
  // The lines are looked for one at a time, so their order is not checked. In the text line each
  // line break of the body is shown as "|".
  for (const std::string& line :
       {std::string("subject Grüße aus Köln – a long subject that needs more than one encoded word\n"),
        std::string("from Test Sender <sender@example.org>\n"),
        std::string("to \"Doe, Jane\" <jane@example.org>, bob@example.org\n"), std::string("cc Carl <carl@example.org>\n"),
        std::string("bcc None\n"), std::string("multipart multipart/mixed\n"),
        std::string("text Zeile eins|.|Änderung\n"),
        "part text/plain attachment notes.txt None " + Sha256("first line\n.second line starts with a dot\n") + "\n",
        "part application/octet-stream attachment data.bin None " + Sha256(binary) + "\n"})
    EXPECT_NE(parsed.find(line), std::string::npos) << line << "in\n" << parsed;

  const std::string log = Log();
  EXPECT_NE(log.find("> STARTTLS"), std::string::npos) << log;
  EXPECT_NE(log.find("> MAIL FROM:<sender@example.org>"), std::string::npos) << log;
  // 235 is the reply to a successful login. It may stay in the log because it carries nothing of
  // the exchange before it.
  EXPECT_NE(log.find("< 235"), std::string::npos) << "the login's outcome is kept\n" << log;
  ExpectNoSecretsIn(log);
}

TEST_F(XiBrActionEmailTest, WithoutStartTlsTheLoginGoesOverLoginWithTheSendersAddressAsUser) {
  // No User is given, so the login takes the text between the brackets, here mailer, which the
  // server accepts as its user.
  Set("From", XiValue::InitFromText("The Mailer <mailer>"));
  ASSERT_TRUE(Send("plain", "Password( Pass )")) << Text("ErrText");
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_NE(Envelope(messages[0]).find("\"tls\": false, \"user\": \"mailer\", \"mechanism\": \"LOGIN\""),
            std::string::npos)
      << Envelope(messages[0]);
  EXPECT_NE(Parsed(messages[0]).find("text Hello\n"), std::string::npos);
  ExpectNoSecretsIn(Log());
}

TEST_F(XiBrActionEmailTest, WithoutAPasswordNoLoginIsMade) {
  // A user name alone starts no login: the server notes a null user, although the connection is
  // still encrypted.
  ASSERT_TRUE(Send("starttls", "User( \"mailer\" )")) << Text("ErrText");
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_NE(Envelope(messages[0]).find("\"tls\": true, \"user\": null"), std::string::npos) << Envelope(messages[0]);
}

TEST_F(XiBrActionEmailTest, TheSecureModeSpeaksTlsFromTheFirstByte) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("tunnel"));
  // An empty file is enough here, so it is the presence of stunnel.pem in the folder that counts.
  // The failure table has the case of a folder without it.
  Write("tunnel/stunnel.pem", "");
  ASSERT_TRUE(Send("tls", "User( \"mailer\" ) Password( Pass ) Secure( true ) Folder( \"tunnel\" )")) << Text("ErrText");
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_NE(Envelope(messages[0]).find("\"kind\": \"tls\", \"tls\": true, \"user\": \"mailer\""), std::string::npos)
      << Envelope(messages[0]);
  ExpectNoSecretsIn(Log());
}

TEST_F(XiBrActionEmailTest, AnHtmlMessageCarriesItsAlternativeTextAndEmbeddedImages) {
  // Only the first 8 bytes are those of a real PNG; the rest is filler whose checksum must survive
  // the transfer.
  Write("logo.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x01'));
  Write("report.pdf", "%PDF-1.4 pretend");
  // The cid address names the image's file name, so the part must carry the Content-ID <logo.png>
  // for a mail program to find it.
  Set("Body", XiValue::InitFromText("<p>Hi <img src=\"cid:logo.png\"></p>"));
  Set("AltText", XiValue::InitFromText("Hi"));
  Set("ImageFiles", XiValue::InitFromText("logo.png"));
  Set("Files", XiValue::InitFromText("report.pdf"));
  ASSERT_TRUE(Send("starttls", "Html( true ) Images( ImageFiles ) Alternative( AltText ) Attachments( Files )"))
      << Text("ErrText");
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1U);
  const std::string parsed = Parsed(messages[0]);
  // walk() goes from the outside in, so the first three lines, checked as one text, prove the
  // nesting: mixed holds related, which holds alternative.
  for (const std::string& line :
       {std::string("multipart multipart/mixed\nmultipart multipart/related\nmultipart multipart/alternative\n"),
        std::string("text Hi\n"), std::string("text <p>Hi <img src=\"cid:logo.png\"></p>\n"),
        "part image/png inline logo.png <logo.png> " +
            Sha256(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x01')) + "\n",
        "part application/pdf attachment report.pdf None " + Sha256("%PDF-1.4 pretend") + "\n"})
    EXPECT_NE(parsed.find(line), std::string::npos) << line << "in\n" << parsed;
}

TEST_F(XiBrActionEmailTest, WithTheHtmlFlagFalseTheImagesAreNotUsed) {
  // missing.png does not exist, so the send would fail if the image list were still read.
  ASSERT_TRUE(Send("starttls", "Html( false ) Images( \"missing.png\" ) Alternative( \"unused\" )")) << Text("ErrText");
  ASSERT_EQ(Messages().size(), 1U);
  // The three None are the disposition, the file name and the Content-ID of a plain body.
  EXPECT_NE(Parsed(Messages()[0]).find("part text/plain None None None"), std::string::npos);
}

TEST_F(XiBrActionEmailTest, ACloneSendsTheSameMessage) {
  const XiResAction action = ReadEmailStatement(Statement(ports_.at("starttls"), ""));
  ASSERT_TRUE(action);
  // The original is neither bound nor run, so the one message proves that the clone carries all
  // the arguments itself.
  EXPECT_TRUE(RunBound(action->Clone())) << Text("ErrText");
  EXPECT_EQ(Messages().size(), 1U);
}

// One row of the failure table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct FailureCase {
  const char* name;
  const char* kind;       //!< the server's port, or "closed" for one nothing listens on
  const char* arguments;  //!< besides the usual ones
  const char* sender;     //!< the sender text (the usual one when null)
  const char* to;         //!< the recipients (the usual one when null)
  const char* subject;    //!< the subject (the usual one when null)
  bool trusted;           //!< whether the server's certificates are trusted
  // The value ErrCode must hold after the run.
  int32_t code;
};

// Curl's own result numbers are subtracted from a common base: 67 is a denied login, 7 a failed
// connection and 60 a certificate that did not verify.
constexpr int32_t kLoginDenied = bremailkit::kCurlBase - 67;
constexpr int32_t kCannotConnect = bremailkit::kCurlBase - 7;
constexpr int32_t kBadCertificate = bremailkit::kCurlBase - 60;

// The first six rows fail in the connection or the login and carry curl-based codes, as does
// TextAfterTheSendersBracket; the others end with one of the kit's own codes. The recipient text "
// ; " holds nothing but a separator, so no recipient is left. A line break in the subject or a
// recipient would begin a new header line, so it is refused.
const FailureCase kFailureCases[] = {
    {"WrongPassword", "starttls", "User( \"mailer\" ) Password( \"wrong\" )", nullptr, nullptr, nullptr, true, kLoginDenied},
    {"WrongUser", "plain", "User( \"someone\" ) Password( Pass )", nullptr, nullptr, nullptr, true, kLoginDenied},
    {"Unreachable", "closed", "", nullptr, nullptr, nullptr, true, kCannotConnect},
    {"UntrustedStartTls", "starttls", "", nullptr, nullptr, nullptr, false, kBadCertificate},
    {"UntrustedImplicitTls", "tls", "User( \"mailer\" ) Password( Pass ) Secure( true )", nullptr, nullptr, nullptr, false,
     kBadCertificate},
    {"WrongHostName", "wrongname", "User( \"mailer\" ) Password( Pass ) Secure( true )", nullptr, nullptr, nullptr, true,
     kBadCertificate},
    {"SenderWithoutBrackets", "starttls", "", "sender@example.org", nullptr, nullptr, true, bremailkit::kBadSender},
    {"SenderWithEmptyBrackets", "starttls", "", "Nobody <>", nullptr, nullptr, true, bremailkit::kBadSender},
    {"SenderEndingInAt", "starttls", "", "<sender@>", nullptr, nullptr, true, bremailkit::kBadSender},
    // Without a user name the login takes the sender's text after "<" less its last character:
    // text after the closing bracket stays in it, and that login is refused.
    {"TextAfterTheSendersBracket", "plain", "Password( Pass )", "The Mailer <mailer>x", nullptr, nullptr, true,
     kLoginDenied},
    {"SecureWithoutUser", "tls", "Password( Pass ) Secure( true )", nullptr, nullptr, nullptr, true, bremailkit::kNoLogin},
    {"SecureWithoutCertificateFile", "tls", "User( \"mailer\" ) Password( Pass ) Secure( true ) Folder( \"empty\" )",
     nullptr, nullptr, nullptr, true, bremailkit::kNoCertificate},
    {"SecureInAMissingFolder", "tls", "User( \"mailer\" ) Password( Pass ) Secure( true ) Folder( \"missing\" )",
     nullptr, nullptr, nullptr, true, bremailkit::kBadTunnelFolder},
    {"MissingAttachment", "starttls", "Attachments( \"nothing-here.txt\" )", nullptr, nullptr, nullptr, true, bremailkit::kBadAttachment},
    {"NoRecipient", "starttls", "", nullptr, " ; ", nullptr, true, bremailkit::kNoRecipient},
    {"LineBreakInTheSubject", "starttls", "", nullptr, nullptr, "a\r\nBcc: x@example.org", true,
     bremailkit::kBadHeaderText},
    {"LineBreakInARecipient", "starttls", "", nullptr, "a@example.org\nData: x", nullptr, true,
     bremailkit::kBadHeaderText},
    {"RecipientWithSpace", "starttls", "", nullptr, "a b@example.org", nullptr, true, bremailkit::kBadAddress},
};

// Each row runs as a test of its own, with its own server, password and message folder from SetUp.
class XiBrActionEmailFailureTest : public XiBrActionEmailTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(XiBrActionEmailFailureTest, TheResultIsFalseWithTheKitsTextAndCode) {
  const FailureCase& failure = GetParam();
  // The secure rows without a Folder argument need this file to get as far as the connection. The
  // folder "empty" is created without it, and "missing" is not created at all.
  Write("stunnel.pem", "");
  ASSERT_TRUE(QDir(dir_.path()).mkpath("empty"));
  // A null entry leaves the usual value from SetUp in place.
  for (const auto& [variable, text] : {std::pair{"From", failure.sender}, std::pair{"To", failure.to},
                                      std::pair{"Subject", failure.subject}})
    if (text)
      Set(variable, XiValue::InitFromText(text));
  // SetUp has already switched trust on, so rows with false undo that before the action connects.
  Trust(failure.trusted);
  // "closed" must be handled before the lookup, because at() would throw for it.
  const int port = std::string(failure.kind) == "closed" ? FreePort() : ports_.at(failure.kind);
  EXPECT_FALSE(RunBound(ReadEmailStatement(Statement(port, failure.arguments))));
  EXPECT_EQ(Number("ErrCode"), failure.code) << Text("ErrText");
  const std::string text = Text("ErrText");
  EXPECT_FALSE(text.empty());
  // Together with the check for empty text this shows that the marker was replaced by a real
  // message.
  EXPECT_NE(text, "untouched");
  EXPECT_LE(text.size(), bremailkit::kErrorTextLimit);
  EXPECT_TRUE(Messages().empty()) << "nothing was delivered";
  EXPECT_TRUE(ActionMessages().empty()) << "no error sink is told";
  ExpectNoSecretsIn(Log());
}

INSTANTIATE_TEST_SUITE_P(Failures, XiBrActionEmailFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(XiBrActionEmailTest, ASenderWithoutBracketsOpensNoConnection) {
  Set("From", XiValue::InitFromText("sender@example.org"));
  EXPECT_FALSE(Send("starttls", ""));
  const std::string log = Log();
  // Neither a connection note nor the server's 220 greeting is in the log, so the sender is
  // checked before anything is opened.
  EXPECT_EQ(log.find("Connected"), std::string::npos) << log;
  EXPECT_EQ(log.find("220"), std::string::npos) << log;
}

TEST_F(XiBrActionEmailTest, WhileConnectionsAreRefusedNothingLeavesTheProgram) {
  XiBrEmailKitRefuseConnections(true);
  // The answer is kept until the switch is off again, because the switch is not tied to this
  // fixture and would otherwise affect later sends.
  const bool sent = Send("starttls", "");
  XiBrEmailKitRefuseConnections(false);
  EXPECT_FALSE(sent);
  // The code is the one for an unreachable server, although this server is running and listening.
  EXPECT_EQ(Number("ErrCode"), kCannotConnect);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Send("starttls", "")) << "the switch is off again";
}

TEST_F(XiBrActionEmailTest, AnUnknownPropertyIsReportedAndTheRestIsRead) {
  const XiResAction action = ReadEmailStatement(Statement(ports_.at("starttls"), "Stray( 3 )"));
  ASSERT_TRUE(action);
  // Stray gives exactly one read error, and the reader still returns an action that can send.
  EXPECT_EQ(ReadErrors().size(), 1U);
  EXPECT_TRUE(RunBound(action)) << Text("ErrText");
}

} // namespace

} // namespace xibractionemailtest
