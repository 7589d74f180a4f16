// Hostile texts: each ends with its error within a second instead of hanging.
#include "resources/text/XiResFileStream.h"

#include "core/XiErrorGroup.h"

#include "resources/tests/CharStreamTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace xireshostileinputtest {

namespace {

//! Forty symbols, each using the one before twice: 2^40 tokens unbounded.
std::string DoublingDefines() {
  std::string text = "#define A0 x\n";
  for (int level = 1; level <= 40; ++level)
    text += "#define A" + std::to_string(level) + " A" + std::to_string(level - 1) + " A" +
            std::to_string(level - 1) + "\n";
  return text + "A40 after\n";
}

struct HostileCase {
  const char* name;
  std::string text;    //!< the file read; FIFO in it stands for the folder's FIFO
  const char* message; //!< what one of the reports must contain
  const char* last;    //!< the last token read: the text goes on after the error
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

const HostileCase kHostileCases[] = {
    {"doubling defines", DoublingDefines(), "too many tokens", "id:after"},
    {"include of a device", "#include \"/dev/zero\"\nafter\n", "Cannot include /dev/zero",
     "id:after"},
    {"include of a FIFO", "#include \"FIFO\"\nafter\n", "Cannot include", "id:after"},
    {"include of a folder", "#include \"FOLDER\"\nafter\n", "Cannot include", "id:after"},
};

class XiResHostileInputTest : public chartest::FolderStreamTest,
                              public ::testing::WithParamInterface<HostileCase> {};

TEST_P(XiResHostileInputTest, EndsWithItsErrorWithinASecond) {
  const HostileCase& c = GetParam();
  std::string text = c.text;
  const std::string fifo = folder + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& [word, path] : {std::pair{std::string("FIFO"), fifo},
                                   std::pair{std::string("FOLDER"), folder}}) {
    if (const size_t at = text.find(word); at != std::string::npos)
      text.replace(at, word.size(), path);
  }
  const std::string file = folder + "/hostile.krr";
  std::ofstream(file, std::ios::binary) << text;

  const auto start = std::chrono::steady_clock::now();
  XiResFileStream stream(new XiResFileStreamImp(file.c_str(), "", sink, nullptr, ""));
  // Counted, not kept: the bound lets many tokens through before it stops them.
  std::string last;
  for (int64_t count = 0; count < (int64_t{1} << 24) && stream->GetToken(); ++count)
    last = chartest::Describe(stream->GetCurrentToken());
  const auto elapsed = std::chrono::steady_clock::now() - start;

  EXPECT_LT(elapsed, std::chrono::seconds(1));
  EXPECT_EQ(last, c.last);
  std::string messages;
  for (const std::string& message : Messages())
    messages += message + "\n";
  EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
  EXPECT_EQ(messages.find("109:"), 0u) << messages; // the preprocessor's kind of report
}

INSTANTIATE_TEST_SUITE_P(Texts, XiResHostileInputTest, ::testing::ValuesIn(kHostileCases));

//! A runaway use whose every token the reader reports, into a sink that
//! takes a thousand reports: the bound is told first, and no token of the
//! runaway reaches the reader.
class XiResRunawayExpansionTest : public chartest::FolderStreamTest {};

TEST_F(XiResRunawayExpansionTest, TheBoundIsReportedBeforeAnyTokenOfTheRunaway) {
  const std::string file = Write("runaway.krr", DoublingDefines());
  const XiError full(new XiErrorGroupImp(1000));
  XiResFileStream stream(new XiResFileStreamImp(file.c_str(), "", full, nullptr, ""));
  std::string last;
  while (stream->GetToken()) {
    last = chartest::Describe(stream->GetCurrentToken());
    if (last == "id:x")
      (void)full->Report(101, XiString("unexpected x"));
  }
  EXPECT_EQ(last, "id:after");
  const auto* group = static_cast<XiErrorGroupImp*>(full.Get());
  ASSERT_EQ(group->EntryCount(), 1);
  EXPECT_NE(group->EntryAt(0)->GetMessage().Find("too many tokens"), nullptr)
      << group->EntryAt(0)->GetMessage().GetText();
}

//! Uses just within the bound expand whole, also one per line many times.
TEST_F(XiResRunawayExpansionTest, UsesWithinTheBoundExpandWhole) {
  std::string text = "#define A0 x\n";
  for (int level = 1; level <= 14; ++level)
    text += "#define A" + std::to_string(level) + " A" + std::to_string(level - 1) + " A" +
            std::to_string(level - 1) + "\n";
  text += "A14\nA14\n";
  XiResFileStream stream(new XiResFileStreamImp(Write("bounded.krr", text).c_str(), "", sink,
                                                nullptr, ""));
  int64_t count = 0;
  while (stream->GetToken())
    count += chartest::Describe(stream->GetCurrentToken()) == "id:x" ? 1 : 0;
  EXPECT_EQ(count, 2 << 14); // each use pushes 65534 tokens, just within the bound
  EXPECT_TRUE(Messages().empty());
}

} // namespace

}  // namespace xireshostileinputtest
