// The command-line option parser: each Parse walks on over the argument
// vector and answers the value of the next option it recognises; arguments
// that are not options are collected on the way and read afterwards with
// NextArgument.
//
//   --name            long option; any prefix of a long name selects the
//   --name=value        first description of the table whose name starts
//   --name value        with it (two dashes alone match the first one)
//   -x                short option by its letter; a value follows as the
//   -x value            next argument
//   anything else     that starts with a dash (-xy, -) is an error: Parse
//                     answers -1 and moves past the argument
//
// A flag sets its target byte to 1; a value option stores its value into its
// target string. The table and the argument vector must outlive the parser.
#pragma once

#include "core/XiString.h"

#include <cstdint>
#include <vector>

//! One option description; the table ends with one of kind kEnd.
struct CommandLineOption {
  enum Kind : int32_t { kFlag = 0, kValue = 1, kEnd = 2 };

  const char* longName; //!< used after two dashes; empty: reached by its letter only
  int32_t letter;       //!< used after one dash
  int32_t kind;         //!< Kind
  void* target;         //!< a byte (flag) or an XiString (value); may be null
  int32_t value;        //!< what Parse answers for this option
};

class CommandLineParser {
public:
  CommandLineParser(const char* const* arguments, const CommandLineOption* options, int32_t count);

  //! The next option's value; 0 when the arguments are used up; -1 for a
  //! bad argument, which is skipped.
  int32_t Parse();
  //! The next collected plain argument into text; text is left as it was
  //! when none remains.
  void NextArgument(XiString& text);

private:
  void ParseShort(const char* argument);
  void ParseLong(const char* argument);
  //! Sets the target of a found option; value is null for a flag.
  void Take(const CommandLineOption& option, const char* value);
  void Fail();

  const char* const* arguments_;
  const CommandLineOption* options_;
  int32_t count_;
  std::vector<const char*> collected_; //!< plain arguments in order
  size_t readPosition_ = 0;            //!< next one NextArgument hands out
  int32_t index_ = 1;                  //!< next argument to look at; the program is skipped
  int32_t answer_ = 0;                 //!< value of the last recognised option, 0 or -1
};
