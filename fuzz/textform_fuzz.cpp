// libFuzzer target: the input is read as a resource in the text form, through
// a string stream, the parse state and the reading loop, against a schema that
// has a property of every value kind, nested and self-nesting composites, an
// action group with call statements and a keyword property. Nothing may crash,
// hang or leak, whatever the bytes; the messages go to an error group that is
// dropped after each input. The same bytes are also tokenized from a file,
// whose stream reads its buffer's bytes ahead of the tokenizer: it must give the
// tokens and the number of messages that the text in memory gives.
#include "core/XiErrorGroup.h"
#include "fuzz/FuzzSchema.h"
#include "resources/text/XiResFileStream.h"

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace fuzzschema;

//! Root { Window { Title Width Height Visible Ratio Align Value Name Data Flag
//! Window Actions } Width Actions { Call Width } }; Window may hold itself.
struct Setup : ActionScope {
  Setup() {
    AddEveryKind(window, 11);
    // The schema lives for the whole run, so the cycle is never torn down.
    (void)window->AddChild(window, false);
    (void)window->AddChild(actions, false);
    (void)actions->AddChild(Simple("Width", 12, XiResKind::Long), false);
    (void)root->AddChild(window, false);
    (void)root->AddChild(Simple("Width", 12, XiResKind::Long), false);
    (void)root->AddChild(actions, false);
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp("Root", -1)};
  XiResCompositeProperty window{new XiResCompositePropertyImp("Window", 10)};
};

//! Every token of the stream as kind, operator code and text, and the
//! number of messages it gave.
std::vector<std::string> Tokens(XiResCharStreamImp& stream, const XiError& sink, size_t& messages) {
  constexpr size_t kMaxTokens = 1 << 18;
  std::vector<std::string> tokens;
  while (tokens.size() < kMaxTokens && stream.GetToken()) {
    const XiResTokenImp& token = *stream.GetCurrentToken();
    tokens.push_back(std::to_string(static_cast<int>(token.GetKind())) + ":" +
                     std::to_string(static_cast<int>(token.GetOperator())) + ":" + token.GetText().GetText());
  }
  const auto* group = static_cast<const XiErrorGroupImp*>(sink.Get());
  messages = static_cast<size_t>(group->EntryCount());
  return tokens;
}

//! The file that holds each input for the file stream: made once per
//! process, removed when it ends.
class InputFileHolder {
public:
  InputFileHolder() {
    const int fd = mkstemp(path_.data());
    if (fd < 0)
      std::abort();
    close(fd);
  }
  ~InputFileHolder() { (void)std::remove(path_.c_str()); }
  InputFileHolder(const InputFileHolder&) = delete;
  InputFileHolder& operator=(const InputFileHolder&) = delete;

  const std::string& Path() const { return path_; }

private:
  std::string path_ = "/tmp/krtextform-fuzz-XXXXXX";
};

const std::string& InputFile() {
  static const InputFileHolder file;
  return file.Path();
}

//! The text a file stream reads for the bytes: a text in memory ends at a
//! zero byte, and a file reads a carriage return before a line feed as the
//! line feed alone.
std::string AsFileReads(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  std::string result;
  for (size_t index = 0; index < text.size(); ++index) {
    if (text[index] != '\r' || index + 1 >= text.size() || text[index + 1] != '\n')
      result.push_back(text[index]);
  }
  return result;
}

//! A file stream opens what an input includes, a text cannot include: such
//! an input is not compared. Any "include" the joining of lines or a case of
//! the letters may spell counts.
bool MayInclude(const std::string& text) {
  std::string joined;
  for (const char character : text)
    joined.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(character))));
  for (size_t join = joined.find("\\\n"); join != std::string::npos; join = joined.find("\\\n"))
    joined.erase(join, 2);
  return joined.find("include") != std::string::npos;
}

void CompareFileAndText(const uint8_t* data, size_t size) {
  const std::string text = AsFileReads(data, size);
  if (MayInclude(text))
    return;
  std::FILE* file = std::fopen(InputFile().c_str(), "wb");
  if (!file)
    std::abort();
  (void)std::fwrite(data, 1, strnlen(reinterpret_cast<const char*>(data), size), file);
  std::fclose(file);
  const XiError fileSink(new XiErrorGroupImp(100));
  const XiError textSink(new XiErrorGroupImp(100));
  const XiResFileStream fileStream(new XiResFileStreamImp(InputFile().c_str(), "", fileSink, nullptr, ""));
  const XiResStringStream textStream(new XiResStringStreamImp(XiString(QByteArray::fromStdString(text)), textSink));
  size_t fileMessages = 0;
  size_t textMessages = 0;
  if (Tokens(*fileStream, fileSink, fileMessages) != Tokens(*textStream, textSink, textMessages) ||
      fileMessages != textMessages)
    __builtin_trap(); // reading ahead changes nothing the tokenizer gives
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  const XiError sink(new XiErrorGroupImp(100));
  (void)TextResource(data, size, setup.root, setup.scope, sink, true);
  CompareFileAndText(data, size);
  return 0;
}
