/*
 * Runs the command line parser over short argument lists and checks its two results: the answers
 * of Parse, one a call until 0, and the plain arguments NextArgument gives out afterwards. The
 * fixture's table points at the fixture's own members, so a test reads parsed values straight from
 * them. ParseAll makes the parser, so it has to run before Plain. The last group uses a local
 * table whose option has no target.
 */
#include "framework/CommandLineParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

//! A table like the client's: two value options, a flag, an entry reached
//! by its letter only.
class CommandLineParserTest : public ::testing::Test {
protected:
  //! Parses the arguments (the program first is added) and gives the answers in order, up to the 0.
  std::vector<int32_t> ParseAll(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "program");
    // Kept in a member because the parser is handed a pointer to these elements, and Plain still
    // uses the parser after the parameter is gone.
    arguments_ = arguments;
    parser_ = std::make_unique<CommandLineParser>(arguments_.data(), table_, static_cast<int32_t>(arguments_.size()));
    std::vector<int32_t> answers;
    // An error answer of -1 is collected like any other; 0 alone ends the loop and is not stored.
    for (int32_t answer = parser_->Parse(); answer != 0; answer = parser_->Parse())
      answers.push_back(answer);
    return answers;
  }
  std::vector<std::string> Plain() {
    std::vector<std::string> texts;
    for (;;) {
      XiString text("<none>");
      parser_->NextArgument(text);
      if (text == "<none>")
        return texts;
      texts.push_back(text.GetText());
    }
  }

  XiString host;
  XiString port;
  uint8_t update = 0;
  XiString step;
  CommandLineOption table_[5] = {
      {"host", 'h', CommandLineOption::kValue, &host, 'h'},
      {"port", 'p', CommandLineOption::kValue, &port, 'p'},
      {"update", 'u', CommandLineOption::kFlag, &update, 'u'},
      {"", 'R', CommandLineOption::kValue, &step, 'R'},
      {nullptr, 0, CommandLineOption::kEnd, nullptr, 0},
  };
  std::vector<const char*> arguments_;
  std::unique_ptr<CommandLineParser> parser_;
};

TEST_F(CommandLineParserTest, CollectsPlainArgumentsBetweenOptions) {
  EXPECT_EQ(ParseAll({"file.txt", "-h", "server1", "--port=22222", "other"}), (std::vector<int32_t>{'h', 'p'}));
  EXPECT_STREQ(host.GetText(), "server1");
  EXPECT_STREQ(port.GetText(), "22222");
  EXPECT_EQ(Plain(), (std::vector<std::string>{"file.txt", "other"}));
}

TEST_F(CommandLineParserTest, LongNamesMatchByPrefixFirstInTableOrder) {
  EXPECT_EQ(ParseAll({"--ho=x", "--po", "8080"}), (std::vector<int32_t>{'h', 'p'}));
  EXPECT_STREQ(host.GetText(), "x");
  EXPECT_STREQ(port.GetText(), "8080");
}

TEST_F(CommandLineParserTest, TwoDashesAloneMatchTheFirstDescription) {
  // An empty name is a prefix of every name, so the table's first row wins; putting another row
  // before host changes this answer.
  EXPECT_EQ(ParseAll({"--", "value"}), (std::vector<int32_t>{'h'}));
  EXPECT_STREQ(host.GetText(), "value");
}

TEST_F(CommandLineParserTest, LetterOnlyEntryIsReachedByItsLetter) {
  EXPECT_EQ(ParseAll({"-R", "/path/x"}), (std::vector<int32_t>{'R'}));
  EXPECT_STREQ(step.GetText(), "/path/x");
}

TEST_F(CommandLineParserTest, FlagGivenTwiceAnswersTwice) {
  EXPECT_EQ(ParseAll({"-u", "--update"}), (std::vector<int32_t>{'u', 'u'}));
  EXPECT_EQ(update, 1);
}

struct BadCase {
  const char* name;
  std::vector<const char*> arguments;
};

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CommandLineParserBadTest : public CommandLineParserTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(CommandLineParserBadTest, AnswersMinusOneAndSkipsTheArgument) {
  std::vector<const char*> arguments = GetParam().arguments;
  // After "--port=" this argument must stay plain and not become the port's value, which the check
  // on port confirms.
  arguments.push_back("rest");
  const std::vector<int32_t> answers = ParseAll(arguments);
  ASSERT_FALSE(answers.empty());
  EXPECT_EQ(answers.back(), -1);
  EXPECT_EQ(Plain().back(), "rest");
  EXPECT_TRUE(port.IsEmpty());
}

// "-pu" is not split into two letters, and "--portx" fails because the typed name must be a prefix
// of the table's name, not the reverse.
const BadCase kBadCases[] = {
    {"EmptyValueAfterEquals", {"--port="}},
    {"UnknownLongName", {"--colour"}},
    {"UnknownLetter", {"-x"}},
    {"DashAndTwoLetters", {"-pu"}},
    {"DashAlone", {"-"}},
    {"LongerThanAnyName", {"--portx"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParserBadTest, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(CommandLineParserTest, ValueOptionAsLastArgumentIsAnError) {
  // Each call makes a new parser but port is shared, so the final check covers both spellings.
  EXPECT_EQ(ParseAll({"-p"}), (std::vector<int32_t>{-1}));
  EXPECT_EQ(ParseAll({"--port"}), (std::vector<int32_t>{-1}));
  EXPECT_TRUE(port.IsEmpty());
}

struct NoTargetCase {
  const char* name;
  std::vector<const char*> arguments;
};

class CommandLineParserNoTargetTest : public ::testing::TestWithParam<NoTargetCase> {};

// A value option whose table entry keeps nothing still takes its value: the
// value is not left over as a plain argument.
TEST_P(CommandLineParserNoTargetTest, ValueIsTakenAndNotCollected) {
  const CommandLineOption table[] = {
      {"level", 'l', CommandLineOption::kValue, nullptr, 'l'},
      {nullptr, 0, CommandLineOption::kEnd, nullptr, 0},
  };
  std::vector<const char*> arguments = GetParam().arguments;
  arguments.insert(arguments.begin(), "program");
  arguments.push_back("project");
  CommandLineParser parser(arguments.data(), table, static_cast<int32_t>(arguments.size()));
  EXPECT_EQ(parser.Parse(), 'l');
  EXPECT_EQ(parser.Parse(), 0);
  // For "-l 7 project" the first plain argument would be "7" if the option had not taken its
  // value.
  XiString first("<none>");
  parser.NextArgument(first);
  EXPECT_STREQ(first.GetText(), "project");
}

const NoTargetCase kNoTargetCases[] = {
    {"ShortOption", {"-l", "7"}},
    {"LongOption", {"--level", "7"}},
    {"LongOptionWithEquals", {"--level=7"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParserNoTargetTest, ::testing::ValuesIn(kNoTargetCases),
                         [](const ::testing::TestParamInfo<NoTargetCase>& info) {
                           // The name becomes part of the test's name, so it has to be unique in
                           // the table and made of letters and digits.
                           return std::string(info.param.name);
                         });

} // namespace
