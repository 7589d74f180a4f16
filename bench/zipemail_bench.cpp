// The zip kit and the e-mail kit (what the zip actions and EmailSend run)
// against the system's own programs, in a temporary folder:
//
//   zip       the zip kit packing 1,000 files of 100 KB (100 MB, text that
//             deflates to about half) at level 5, against zip -5 -q;
//   unzip     the zip kit unpacking that archive into an empty folder,
//             against unzip -q;
//   e-mail    the e-mail kit sending one message with a 10 MB attachment
//             (base64) to the tests' SMTP server (scripts/smtp-test-server, its
//             port without STARTTLS), against curl -F to the same port.
//
// Figures mean something only in a build without sanitizers.
#include "client/browser/actions/files/XiBrEmailKit.h"
#include "client/browser/actions/files/XiBrZipKit.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int32_t kFiles = 1000;
constexpr int32_t kFileBytes = 100 * 1024;
constexpr int32_t kAttachmentBytes = 10 * 1024 * 1024;

//! Text of words from a small vocabulary, which deflates to about half.
std::string Text(std::mt19937& random, int32_t bytes) {
  static const char* const kWords[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel",
                                       "india", "juliet", "kilo", "lima", "mike", "november", "oscar", "papa"};
  std::string text;
  text.reserve(size_t(bytes) + 16);
  while (text.size() < size_t(bytes)) {
    text += kWords[random() % 16];
    text += std::to_string(random() % 1000);
    text += random() % 12 == 0 ? '\n' : ' ';
  }
  text.resize(size_t(bytes));
  return text;
}

bool WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

bool Spawn(const std::vector<std::string>& words) {
  std::vector<char*> arguments;
  for (const std::string& word : words)
    arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int started = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0)
    return false;
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

//! The folder of the benchmarks: the files to pack, an archive of them, the attachment and the
//! SMTP server. Made once.
struct Setting {
  QTemporaryDir dir;
  QTemporaryDir serverDir;
  QProcess server;
  int smtpPort = 0;
  bool ready = false;

  Setting() {
    std::mt19937 random(7);
    ready = dir.isValid() && QDir(dir.path()).mkpath("files");
    for (int32_t index = 0; ready && index < kFiles; ++index)
      ready = WriteFile(dir.filePath(QStringLiteral("files/file%1.txt").arg(index)), Text(random, kFileBytes));
    ready = ready && WriteFile(dir.filePath("attachment.bin"), Text(random, kAttachmentBytes));
    ready = ready && XiBrZipKitZip(ZipCommand(Path("ready.zip"))) == 0;
    ready = ready && QDir::setCurrent(dir.path()) && StartServer();
  }
  ~Setting() {
    server.kill();
    (void)server.waitForFinished(5000);
  }

  std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

  XiBrZipCommand ZipCommand(const std::string& archive) const {
    XiBrZipCommand command;
    command.zipFile = archive;
    command.itemList = "\"" + Path("files") + "/*.*\"";
    command.noDirectoryNames = 1;
    return command;
  }

  bool StartServer() {
    QFile password(serverDir.filePath("password"));
    if (!password.open(QIODevice::WriteOnly) || password.write("bench") != 5)
      return false;
    password.close();
    server.start("/usr/bin/python3", {QString(KR_SMTP_TEST_SERVER), serverDir.path(), password.fileName()});
    for (int tries = 0; tries < 300 && !QFile::exists(serverDir.filePath("ports")); ++tries)
      QThread::msleep(50);
    QFile ports(serverDir.filePath("ports"));
    if (!ports.open(QIODevice::ReadOnly))
      return false;
    for (const QByteArray& line : ports.readAll().split('\n'))
      if (line.startsWith("plain "))
        smtpPort = line.mid(6).toInt();
    return smtpPort > 0;
  }
  //! The messages the server wrote, removed between runs.
  void ForgetMessages() {
    (void)QDir(serverDir.filePath("messages")).removeRecursively();
    (void)QDir(serverDir.path()).mkpath("messages");
  }
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

//! Runs the work once an iteration, after an untimed preparation; a failed run marks the benchmark.
template <typename Prepare, typename Work>
void Measure(benchmark::State& state, int64_t bytes, const char* failure, Prepare prepare, Work work) {
  bool ok = TheSetting().ready;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    ok = work() && ok;
  }
  if (!ok)
    state.SkipWithError(failure);
  state.SetBytesProcessed(state.iterations() * bytes);
}

constexpr int64_t kAllFileBytes = int64_t(kFiles) * kFileBytes;

void BM_ZipKit(benchmark::State& state) {
  Setting& setting = TheSetting();
  const std::string archive = setting.Path("kit.zip");
  Measure(
      state, kAllFileBytes, "the zip kit failed", [&] { (void)std::remove(archive.c_str()); },
      [&] { return XiBrZipKitZip(setting.ZipCommand(archive)) == 0; });
}
BENCHMARK(BM_ZipKit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ZipCommand(benchmark::State& state) {
  Setting& setting = TheSetting();
  const std::string archive = setting.Path("command.zip");
  Measure(
      state, kAllFileBytes, "zip failed", [&] { (void)std::remove(archive.c_str()); },
      [&] { return Spawn({"zip", "-5", "-q", "-j", "-r", archive, setting.Path("files")}); });
}
BENCHMARK(BM_ZipCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

//! The unpacking into an empty folder of the name; it must end holding every file.
template <typename Work>
void MeasureUnzip(benchmark::State& state, const char* folder, const char* failure, Work work) {
  const QString destination = QString::fromStdString(TheSetting().Path(folder));
  Measure(
      state, kAllFileBytes, failure,
      [&] {
        (void)QDir(destination).removeRecursively();
        (void)QDir().mkpath(destination);
      },
      [&] { return work(destination.toStdString()) && QDir(destination).entryList(QDir::Files).size() == kFiles; });
}

void BM_UnzipKit(benchmark::State& state) {
  MeasureUnzip(state, "kitout", "the unzip kit failed", [](const std::string& destination) {
    XiBrUnzipCommand command;
    command.zipFile = TheSetting().Path("ready.zip");
    command.destination = destination;
    command.overwrite = 1;
    return XiBrZipKitUnzip(command) == 0;
  });
}
BENCHMARK(BM_UnzipKit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnzipCommand(benchmark::State& state) {
  MeasureUnzip(state, "commandout", "unzip failed", [](const std::string& destination) {
    return Spawn({"unzip", "-q", "-o", TheSetting().Path("ready.zip"), "-d", destination});
  });
}
BENCHMARK(BM_UnzipCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EmailKitAttachment(benchmark::State& state) {
  Setting& setting = TheSetting();
  Measure(
      state, kAttachmentBytes, "the e-mail kit failed", [&] { setting.ForgetMessages(); },
      [&] {
        XiBrEmailKit kit;
        (void)kit.SetLogFile("EmailLog.txt");
        bool ok = kit.CheckSender("Bench <bench@example.org>") == 0;
        kit.SetPort(setting.smtpPort);
        ok = kit.Connect("127.0.0.1", "Bench <bench@example.org>") == 0 && ok;
        kit.SetResponseWait(60000);
        return kit.SendText("to@example.org", "", "", "Attachment", "See the attachment.",
                            setting.Path("attachment.bin")) == 0 &&
               ok;
      });
}
BENCHMARK(BM_EmailKitAttachment)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CurlAttachment(benchmark::State& state) {
  Setting& setting = TheSetting();
  const std::string url = "smtp://127.0.0.1:" + std::to_string(setting.smtpPort);
  Measure(
      state, kAttachmentBytes, "curl failed", [&] { setting.ForgetMessages(); },
      [&] {
        return Spawn({"curl", "-sS", url, "--mail-from", "bench@example.org", "--mail-rcpt", "to@example.org", "-H",
                      "Subject: Attachment", "-F", "=See the attachment.;type=text/plain", "-F",
                      "=@" + setting.Path("attachment.bin") + ";encoder=base64"});
      });
}
BENCHMARK(BM_CurlAttachment)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
