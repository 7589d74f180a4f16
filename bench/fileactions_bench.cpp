// The file actions against the system's own ways of doing the same, in a
// temporary folder:
//
//   lines     ReadFromFile over a 100 MB file of 100-byte lines, one action run
//             a line (with the file opened and closed by the actions), against
//             getline(3) over the same file;
//   folder    FilesIterate over a folder of 10,000 files, each entry's name,
//             kind and size handed to script variables and an empty body run,
//             against readdir(3) and fstatat(2) reading the same facts;
//   copy      FileCopy of a 1 GB file onto a disk file, against cp(1) started
//             with its argument vector; with the tests' FTP server running
//             (scripts/ftp-server), also FileCopy onto an ftp:// name against
//             curl -T.
//
// Figures mean something only in a build without sanitizers.
#include "client/browser/XiBrApplication.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "framework/files/XiFsDiskFile.h"
#include "framework/files/XiFsFtpFile.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptVariable.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int64_t kLineBytes = 100;
constexpr int64_t kLines = 1024 * 1024; // 100 MB of lines
constexpr int32_t kEntries = 10000;
constexpr int64_t kCopyBytes = int64_t(1) << 30;

void Value(const XiResCompositeProperty& owner, const char* name, int32_t id, XiResKind kind) {
  const XiResProperty definition(new XiResPropertyImp(name, id, kind));
  definition->SetMultiple(true);
  (void)owner->AddChild(definition, true);
}

XiResCompositeProperty Composite(const XiResCompositeProperty& owner, const char* name, int32_t id) {
  const XiResCompositeProperty definition(new XiResCompositePropertyImp(name, id));
  definition->SetMultiple(true);
  (void)owner->AddChild(definition, true);
  return definition;
}

//! The statements the benchmarks run, in the text form.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    Value(top, "Do", XiResActionDoImp::kId, XiResKind::Expression);
    const XiResCompositeProperty open = Composite(top, "OpenPrintFile", 3298);
    Value(open, "File", 3058, XiResKind::Expression);
    const XiResKeywordProperty mode(new XiResKeywordPropertyImp("Mode", 3496));
    (void)mode->AddKeyword(XiResKeyword(new XiResKeywordImp("Read", 3602)));
    mode->SetMultiple(true);
    (void)open->AddChild(mode, true);
    Value(top, "ClosePrintFile", 3299, XiResKind::Expression);
    const XiResCompositeProperty read = Composite(top, "ReadFromFile", 3605);
    Value(read, "File", 3297, XiResKind::Expression);
    Value(read, "Into", 3495, XiResKind::Expression);
    const XiResCompositeProperty iterate = Composite(top, "FilesIterate", 4007);
    for (const auto& [name, id] : {std::pair{"Folder", 3090}, {"Name", 3058}, {"Kind", 3652}, {"Size", 3315}})
      Value(iterate, name, id, XiResKind::Expression);
    Value(iterate, "Progress", 3329, XiResKind::Bool);
    (void)Composite(iterate, "Body", 3294)->AddInclude(top, 0);
    const XiResCompositeProperty copy = Composite(top, "FileCopy", 3960);
    for (const auto& [name, id] : {std::pair{"File", 3058}, {"To", 3848}, {"Keep", 3959}})
      Value(copy, name, id, XiResKind::Expression);
    return top;
  }();
  return root;
}

//! The application with the variables the statements name, and the actions read in its context.
struct Setting {
  Setting() {
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    ClearActionMakers();
    RegisterActionMaker(XiResActionDoImp::kId, &XiResActionDoImp::Make);
    RegisterBrowserActions();
    XiFsDiskFileImp::RegisterScheme();
    XiFsFtpFileImp::RegisterScheme();
    for (const auto& [name, value] : {std::pair{"Handle", XiValue::InitFromLong(0)}, {"Line", XiValue::InitFromText("")},
                                      {"Name", XiValue::InitFromText("")}, {"Kind", XiValue::InitFromLong(0)},
                                      {"Size", XiValue::InitFromLong(0)}})
      (void)application.GetContext()->AddVariable(XiResVariable(new XiResScriptVariableImp(XiString(name), value)),
                                                  true);
  }
  XiResAction Read(const std::string& text) {
    const XiError sink(new XiErrorImp());
    const XiResVariableContext scope(application.GetContext().Get());
    const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), sink));
    const XiResStream stream(new XiResParseImp(chars, sink, false));
    const XiResource parsed(new XiResourceImp(stream, Statements(), scope, sink, nullptr, true, true));
    reader = XiResource(new XiResourceImp(parsed->GetRoot(), sink));
    if (!reader->Next())
      return XiResAction();
    const XiResAction action = FindActionMaker(*reader, scope);
    if (action)
      action->Bind(*application.GetContext());
    return action;
  }
  //! Runs the action with a result of the value's type; the result.
  XiValue Run(const XiResAction& action, const XiValue& result) {
    (void)action->Execute(*application.GetContext(), result);
    return result;
  }
  std::string PathOf(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

  QTemporaryDir dir;
  XiBrApplication application;
  XiResource reader;
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

//! The file of 100-byte lines, written once.
const std::string& LinesFile() {
  static const std::string path = [] {
    const std::string file = TheSetting().PathOf("lines.txt");
    std::ofstream out(file, std::ios::binary);
    const std::string line = std::string(kLineBytes - 1, 'x') + "\n";
    for (int64_t index = 0; index < kLines; ++index)
      out << line;
    return file;
  }();
  return path;
}

void BM_ReadFromFileLines(benchmark::State& state) {
  Setting& setting = TheSetting();
  const XiResAction open = setting.Read("OpenPrintFile { File( \"" + LinesFile() + "\" ) Mode( Read ) }");
  const XiResAction read = setting.Read("ReadFromFile { File( Handle ) Into( Line ) }");
  const XiResAction close = setting.Read("ClosePrintFile( Handle )");
  int64_t lines = 0;
  for (auto _ : state) {
    const XiValue handle = setting.Run(open, XiValue::InitFromLong(0));
    (void)setting.application.GetContext()->FindVariable(XiString("Handle"))->SetValue(handle);
    const XiValue more = XiValue::InitFromBool(0);
    lines = 0;
    for (setting.Run(read, more); more.AsBool(); setting.Run(read, more))
      ++lines;
    (void)setting.Run(close, XiValue::InitFromBool(0));
  }
  if (lines != kLines)
    state.SkipWithError("not every line was read");
  state.SetBytesProcessed(state.iterations() * kLines * kLineBytes);
}
BENCHMARK(BM_ReadFromFileLines)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GetlineLines(benchmark::State& state) {
  int64_t lines = 0;
  for (auto _ : state) {
    std::FILE* file = std::fopen(LinesFile().c_str(), "r");
    char* line = nullptr;
    size_t capacity = 0;
    lines = 0;
    while (getline(&line, &capacity, file) > 0)
      ++lines;
    std::free(line);
    std::fclose(file);
  }
  if (lines != kLines)
    state.SkipWithError("not every line was read");
  state.SetBytesProcessed(state.iterations() * kLines * kLineBytes);
}
BENCHMARK(BM_GetlineLines)->Unit(benchmark::kMillisecond)->Iterations(1);

//! The folder of 10,000 small files, written once.
const std::string& Folder() {
  static const std::string path = [] {
    const std::string folder = TheSetting().PathOf("entries");
    (void)mkdir(folder.c_str(), 0700);
    for (int32_t index = 0; index < kEntries; ++index)
      std::ofstream(folder + "/entry" + std::to_string(index) + ".txt") << index;
    return folder;
  }();
  return path;
}

void BM_FilesIterate(benchmark::State& state) {
  Setting& setting = TheSetting();
  const XiResAction iterate =
      setting.Read("FilesIterate { Folder( \"" + Folder() + "\" ) Name( Name ) Kind( Kind ) Size( Size ) "
                   "Progress( False ) Body { Do( 0 ) } }");
  const XiValue done = XiValue::InitFromBool(0);
  for (auto _ : state)
    (void)setting.Run(iterate, done);
  if (!done.AsBool())
    state.SkipWithError("the iteration failed");
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_FilesIterate)->Unit(benchmark::kMillisecond);

void BM_ReaddirFstatat(benchmark::State& state) {
  int32_t count = 0;
  for (auto _ : state) {
    DIR* listing = opendir(Folder().c_str());
    const int folder = dirfd(listing);
    count = 0;
    int64_t bytes = 0;
    while (const dirent* entry = readdir(listing)) {
      struct stat status {};
      if (fstatat(folder, entry->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode))
        continue;
      bytes += status.st_size;
      ++count;
    }
    closedir(listing);
    benchmark::DoNotOptimize(bytes);
  }
  if (count != kEntries)
    state.SkipWithError("not every entry was seen");
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ReaddirFstatat)->Unit(benchmark::kMillisecond);

//! The 1 GB source of the copies, written once.
const std::string& CopySource() {
  static const std::string path = [] {
    const std::string file = TheSetting().PathOf("big.bin");
    std::ofstream out(file, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (size_t index = 0; index < block.size(); ++index)
      block[index] = static_cast<char>(index * 131 + (index >> 9));
    for (int64_t written = 0; written < kCopyBytes; written += int64_t(block.size()))
      out.write(block.data(), std::streamsize(block.size()));
    return file;
  }();
  return path;
}

//! Runs the program with its arguments (no shell); true when it ends with status 0.
bool Spawn(const std::vector<std::string>& words) {
  std::vector<char*> arguments;
  for (const std::string& word : words)
    arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0)
    return false;
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_FileCopyAction(benchmark::State& state) {
  Setting& setting = TheSetting();
  const std::string target = setting.PathOf("copy.bin");
  const XiResAction copy =
      setting.Read("FileCopy { File( \"" + CopySource() + "\" ) To( \"" + target + "\" ) Keep( False ) }");
  const XiValue done = XiValue::InitFromBool(0);
  for (auto _ : state)
    (void)setting.Run(copy, done);
  if (!done.AsBool())
    state.SkipWithError("the copy failed");
  (void)std::remove(target.c_str());
  state.SetBytesProcessed(state.iterations() * kCopyBytes);
}
BENCHMARK(BM_FileCopyAction)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Cp(benchmark::State& state) {
  const std::string target = TheSetting().PathOf("cp.bin");
  bool ok = true;
  for (auto _ : state)
    ok = Spawn({"cp", CopySource(), target}) && ok;
  if (!ok)
    state.SkipWithError("cp failed");
  (void)std::remove(target.c_str());
  state.SetBytesProcessed(state.iterations() * kCopyBytes);
}
BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->Iterations(2);

//! The tests' FTP server as "ftp://user:password@127.0.0.1:port", empty when none runs.
std::string FtpBase() {
  const char* port = std::getenv("KR_FTP_PORT");
  const char* user = std::getenv("KR_FTP_USER");
  const char* passwordFile = std::getenv("KR_FTP_PASSWORD_FILE");
  if (!port || !user || !passwordFile)
    return std::string();
  std::ifstream in(passwordFile);
  std::string password;
  std::getline(in, password);
  return password.empty() ? std::string() : "ftp://" + std::string(user) + ":" + password + "@127.0.0.1:" + port;
}

void RemoveRemote(const char* name) {
  if (const char* root = std::getenv("KR_FTP_ROOT"))
    (void)std::remove((std::string(root) + "/" + name).c_str());
}

void BM_FileCopyToFtp(benchmark::State& state) {
  const std::string base = FtpBase();
  if (base.empty()) {
    state.SkipWithError("no FTP server (eval \"$(scripts/ftp-server)\")");
    return;
  }
  Setting& setting = TheSetting();
  const XiResAction copy =
      setting.Read("FileCopy { File( \"" + CopySource() + "\" ) To( \"" + base + "/bench-action.bin\" ) Keep( False ) }");
  const XiValue done = XiValue::InitFromBool(0);
  for (auto _ : state)
    (void)setting.Run(copy, done);
  if (!done.AsBool())
    state.SkipWithError("the copy failed");
  RemoveRemote("bench-action.bin");
  state.SetBytesProcessed(state.iterations() * kCopyBytes);
}
BENCHMARK(BM_FileCopyToFtp)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CurlToFtp(benchmark::State& state) {
  const std::string base = FtpBase();
  if (base.empty()) {
    state.SkipWithError("no FTP server (eval \"$(scripts/ftp-server)\")");
    return;
  }
  // The credentials go to curl in a file of the user's own, never on its command line.
  const std::string config = TheSetting().PathOf("curl.conf");
  {
    const int descriptor = open(config.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string text = "url = \"" + base + "/bench-curl.bin\"\n";
    const bool written = descriptor >= 0 && write(descriptor, text.data(), text.size()) == ssize_t(text.size());
    if (descriptor >= 0)
      (void)close(descriptor);
    if (!written) {
      state.SkipWithError("no curl configuration");
      return;
    }
  }
  bool ok = true;
  for (auto _ : state)
    ok = Spawn({"curl", "-s", "-K", config, "-T", CopySource()}) && ok;
  (void)std::remove(config.c_str());
  if (!ok)
    state.SkipWithError("curl failed");
  RemoveRemote("bench-curl.bin");
  state.SetBytesProcessed(state.iterations() * kCopyBytes);
}
BENCHMARK(BM_CurlToFtp)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
