// Text files and console windows for scripts, through numbers. A script opens
// a file or a console and receives its number; the actions that write, read,
// show and close take the number and look it up among the open ones first, so
// a stale or invented number is reported (3069 for files, 3070 for consoles,
// with the element's origin, code 106), never followed. Numbers come from a
// counter: never 0, distinct among the open files (consoles).
//
//   OpenPrintFile  (3298)  3058 file name, 3496 mode keywords (3602 read,
//                          3603 write, 3604 append; several combine),
//                          3762 binary (bool); LongInt result, null when not opened
//   ClosePrintFile (3299)  the element's value: the number; Boolean result
//   PrintToFile    (3300)  3297 the number, 3022 the text (a Binary value as its bytes)
//   ReadFromFile   (3605)  3297 the number, 3495 the variable: a Binary one takes
//                          the rest of the file, any other one line; Boolean result
//   OpenConsole    (3401)  1513-1516 top, left, bottom, right (pixels), 1588-1591 the
//                          same as percentages of the main window's client area,
//                          3061 title, 3066 closable, 3067 vertical and 3068
//                          horizontal scroll bar (bools), 1557 font; LongInt result
//   CloseConsole   (3399)  the element's value: the number (hides the console)
//   ConsoleShow    (3507)  the same (shows it again)
//   PrintToConsole (3400)  3398 the number, 3022 the text, 1557 the line's font
#pragma once

#include "framework/files/XiFsFile.h"
#include "host/contract/XinContract.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "xi/XiFont.h"

#include <cstdint>
#include <map>

//! The files that scripts opened, by number. Each is also among the framework's open files.
class PrintFileRegistry {
public:
  static int32_t Add(const XiFsFile& file);
  //! Empty for a number that names no open file.
  static XiFsFile Find(int32_t id);
  static void Remove(int32_t id);
  //! Closes every file still registered (at the end of the application).
  static void CloseAll();
  static int32_t Count();

private:
  static std::map<int32_t, XiFsFile>& Files();
};

//! The consoles that scripts opened, by number.
class ConsoleRegistry {
public:
  static int32_t Add(XinWindow* console);
  //! Null for a number that names no open console.
  static XinWindow* Find(int32_t id);
  static void Remove(int32_t id);
  //! Closes every registered console for good and forgets them (at the end of the application).
  static void CloseAll();
  static int32_t Count();

private:
  static std::map<int32_t, XinWindow*>& Consoles();
};

class XiBrActionOpenPrintFileImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionOpenPrintFileImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3298;
  static constexpr int32_t kFileNameId = 3058;
  static constexpr int32_t kModeId = 3496;
  static constexpr int32_t kReadKeyword = 3602;
  static constexpr int32_t kWriteKeyword = 3603;
  static constexpr int32_t kAppendKeyword = 3604;
  static constexpr int32_t kBinaryId = 3762;

  XiBrActionOpenPrintFileImp();
  XiBrActionOpenPrintFileImp(const XiBrActionOpenPrintFileImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionOpenPrintFileImp(*this)); }

  int32_t GetMode() const { return mode_; }

private:
  XiResActionArgument fileName_;
  int32_t mode_ = 0;
};

//! The close of a file, and the base of the actions on an open file: the number and the origin.
class XiBrActionClosePrintFileImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionClosePrintFileImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3299;
  static constexpr int32_t kHandleId = 3297;
  static constexpr int32_t kMsgNotANumber = 3035;
  static constexpr int32_t kMsgNoFile = 3069;

  XiBrActionClosePrintFileImp();
  XiBrActionClosePrintFileImp(const XiBrActionClosePrintFileImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The number bound; one of another type than LongInt is reported (3035) and kept.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionClosePrintFileImp(*this)); }

protected:
  //! The open file of the number; empty (3069 reported) for a null number or one no open file has.
  XiFsFile FindFile(XiExprContextImp& context, int32_t& id);

  XiResActionArgument fileHandle_;
  XiResErrorReference handleOrigin_;
};

class XiBrActionPrintToFileImp : public XiBrActionClosePrintFileImp {
  XI_CHAINED_IDENTITY(XiBrActionPrintToFileImp, XiBrActionClosePrintFileImp)
public:
  static constexpr int32_t kId = 3300;
  static constexpr int32_t kTextId = 3022;

  XiBrActionPrintToFileImp();
  XiBrActionPrintToFileImp(const XiBrActionPrintToFileImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionPrintToFileImp(*this)); }

private:
  XiResActionArgument text_;
};

class XiBrActionReadFromFileImp : public XiBrActionClosePrintFileImp {
  XI_CHAINED_IDENTITY(XiBrActionReadFromFileImp, XiBrActionClosePrintFileImp)
public:
  static constexpr int32_t kId = 3605;
  static constexpr int32_t kTargetId = 3495;

  XiBrActionReadFromFileImp() = default;
  XiBrActionReadFromFileImp(const XiBrActionReadFromFileImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionReadFromFileImp(*this)); }

private:
  XiResActionArgument target_;
};

class XiBrActionOpenConsoleImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionOpenConsoleImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3401;
  static constexpr int32_t kTopId = 1513, kLeftId = 1514, kBottomId = 1515, kRightId = 1516;
  static constexpr int32_t kTopPercentId = 1588, kLeftPercentId = 1589, kBottomPercentId = 1590,
                           kRightPercentId = 1591;
  static constexpr int32_t kTitleId = 3061;
  static constexpr int32_t kClosableId = 3066, kVerticalBarId = 3067, kHorizontalBarId = 3068;
  static constexpr int32_t kFontId = 1557;

  XiBrActionOpenConsoleImp();
  XiBrActionOpenConsoleImp(const XiBrActionOpenConsoleImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionOpenConsoleImp(*this)); }

  XinRect GetRect() const { return XinRect{top_, left_, bottom_, right_}; }

private:
  void ReadPercent(int32_t id, int32_t percent);

  int32_t top_ = 0, left_ = 0, bottom_ = 0, right_ = 0;
  XiResActionArgument title_;
  XiFont font_;
  uint8_t closable_ = 0, verticalBar_ = 0, horizontalBar_ = 0;
};

//! The close of a console, and the base of the actions on an open console.
class XiBrActionCloseConsoleImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCloseConsoleImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3399;
  static constexpr int32_t kHandleId = 3398;
  static constexpr int32_t kMsgNoConsole = 3070;

  XiBrActionCloseConsoleImp() = default;
  XiBrActionCloseConsoleImp(const XiBrActionCloseConsoleImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCloseConsoleImp(*this)); }

protected:
  //! Reads the element's own value as the number.
  void ReadOwnValue(XiResNodeReader& reader);
  //! The open console of the number; null (3070 reported) otherwise.
  XinWindow* FindConsole(XiExprContextImp& context, int32_t& id);

  XiResActionArgument consoleHandle_;
  XiResErrorReference handleOrigin_;
};

class XiBrActionConsoleShowImp : public XiBrActionCloseConsoleImp {
  XI_CHAINED_IDENTITY(XiBrActionConsoleShowImp, XiBrActionCloseConsoleImp)
public:
  static constexpr int32_t kId = 3507;

  XiBrActionConsoleShowImp() = default;
  XiBrActionConsoleShowImp(const XiBrActionConsoleShowImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionConsoleShowImp(*this)); }
};

class XiBrActionPrintToConsoleImp : public XiBrActionCloseConsoleImp {
  XI_CHAINED_IDENTITY(XiBrActionPrintToConsoleImp, XiBrActionCloseConsoleImp)
public:
  static constexpr int32_t kId = 3400;

  XiBrActionPrintToConsoleImp() = default;
  XiBrActionPrintToConsoleImp(const XiBrActionPrintToConsoleImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionPrintToConsoleImp(*this)); }

private:
  XiResActionArgument text_;
  XiFont font_;
};
