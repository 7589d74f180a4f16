/*
 * Walks the argument vector once, with index_ as the position shared by all steps. Parse sorts
 * each argument into plain, long, short or bad; the option steps search the table, store through
 * Take and leave their result in answer_, which ends the loop when it is not 0. Plain arguments
 * queue up separately for NextArgument.
 */
#include "framework/CommandLineParser.h"

#include "host/services/XinStringCompare.h"

#include <cstring>

CommandLineParser::CommandLineParser(const char* const* arguments, const CommandLineOption* options, int32_t count)
    : arguments_(arguments), options_(options), count_(count) {
  collected_.reserve(count > 0 ? static_cast<size_t>(count) : 0);
}

int32_t CommandLineParser::Parse() {
  if (index_ >= count_)
    return 0;
  answer_ = 0;
  // An option whose table value is 0 still sets its target, but the loop runs on to the next
  // argument.
  while (index_ < count_ && answer_ == 0) {
    const char* argument = arguments_[index_];
    if (argument[0] != '-') {
      collected_.push_back(argument);
      ++index_;
    } else if (argument[1] == '-') {
      ParseLong(argument);
    } else if (argument[1] != '\0' && argument[2] == '\0') {
      ParseShort(argument);
    } else {
      Fail();
    }
  }
  return answer_;
}

void CommandLineParser::NextArgument(XiString& text) {
  if (readPosition_ < collected_.size())
    text = XiString(collected_[readPosition_++]);
}

void CommandLineParser::ParseShort(const char* argument) {
  // Unsigned, so that a byte such as 0xE9 compares as 233 and not as a negative number.
  const auto letter = static_cast<unsigned char>(argument[1]);
  for (const CommandLineOption* option = options_; option->kind != CommandLineOption::kEnd; ++option) {
    if (option->letter != letter)
      continue;
    answer_ = option->value;
    if (option->kind == CommandLineOption::kFlag) {
      Take(*option, nullptr);
    } else if (index_ + 1 >= count_) {
      Fail();
      return;
    } else {
      // The next argument is the option's value even when nothing keeps it.
      ++index_;
      Take(*option, arguments_[index_]);
    }
    ++index_;
    return;
  }
  Fail();
}

void CommandLineParser::ParseLong(const char* argument) {
  const char* name = argument + 2;
  const char* equals = std::strchr(name, '=');
  const size_t length = equals ? static_cast<size_t>(equals - name) : std::strlen(name);
  for (const CommandLineOption* option = options_; option->kind != CommandLineOption::kEnd; ++option) {
    const char* longName = option->longName ? option->longName : "";
    // The length test comes first because just the typed part is compared: "--out=a" compares
    // three characters, and a shorter table name cannot match.
    if (std::strlen(longName) < length || XinStringCompareN(longName, name, length) != 0)
      continue;
    answer_ = option->value;
    if (option->kind == CommandLineOption::kFlag) {
      Take(*option, nullptr);
    } else if (equals) {
      if (equals[1] == '\0') {
        Fail();
        return;
      }
      Take(*option, equals + 1);
    } else if (index_ + 1 >= count_) {
      Fail();
      return;
    } else {
      ++index_;
      Take(*option, arguments_[index_]);
    }
    ++index_;
    return;
  }
  Fail();
}

void CommandLineParser::Take(const CommandLineOption& option, const char* value) {
  if (!option.target)
    return;
  if (!value) {
    *static_cast<uint8_t*>(option.target) = 1;
    return;
  }
  *static_cast<XiString*>(option.target) = XiString(value);
}

// Overwrites an answer already set by a matched option that lacks its value, and steps over that
// one argument.
void CommandLineParser::Fail() {
  answer_ = -1;
  ++index_;
}
