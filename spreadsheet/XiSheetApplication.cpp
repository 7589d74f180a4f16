/*
 * Offers a small spreadsheet program as automation objects, from the application down to the font
 * of a cell. A client looks up a member's id by name and calls Invoke, which checks the call, puts
 * the arguments in order and hands over to the object's Run. The objects share their data by
 * shared pointers: one State for each application, and Books that stay alive while a workbook,
 * sheet, range or font still refers to them. Cells are read through Find and written through Edit,
 * and whole workbooks go through ReadWorkbook and WriteWorkbook.
 */
#include "spreadsheet/XiSheetApplication.h"

#include "platform/XinAutomationRegistry.h"
#include "spreadsheet/XiSheetFiles.h"

#include <QString>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace xisheet {
namespace {

//! Excel's template number of a workbook of one worksheet.
constexpr int32_t kOneWorksheet = -4167;
// Upper limit for SheetsInNewWorkbook: a put of 256 fails and leaves the earlier number in place.
constexpr int32_t kMostSheets = 255;

// Shared by an application and the Workbooks objects it gives out, so each sees the other's
// changes. The active book is the one last added or opened, and quit is not taken back once set.
struct State {
  bool visible = false;
  int32_t sheetsInNewWorkbook = 1;
  bool quit = false;
  std::vector<std::shared_ptr<Book>> books;
  std::shared_ptr<Book> active;
};

// Null gives an empty text, and reading stops at the first null character.
std::string Utf8(const char16_t* text) { return text ? QString::fromUtf16(text).toStdString() : std::string(); }

// The new string belongs to whoever receives it, who must free it.
XinBstr NewBstr(const std::string& text) {
  return SysAllocString(QString::fromStdString(text).toStdU16String().c_str());
}

//! The integer of a numeric cell; false for any other.
bool IntegerOf(const XinVariant& cell, int32_t& number) {
  double value = 0;
  // The integer kinds return at once. The two floating kinds go on to the range check below, and
  // other kinds, text included, are refused with number left as it was.
  switch (cell.vt) {
  case kVtI2: number = cell.iVal; return true;
  case kVtI4:
  case kVtInt: number = cell.lVal; return true;
  case kVtUi1: number = cell.bVal; return true;
  case kVtI1: number = cell.cVal; return true;
  case kVtUi2: number = cell.uiVal; return true;
  case kVtR4: value = cell.fltVal; break;
  case kVtR8: value = cell.dblVal; break;
  default: return false;
  }
  // Has to come before the conversion, which has no defined result for NaN, infinity or a number
  // too large for the target.
  if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0)
    return false;
  // Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives -3.
  number = static_cast<int32_t>(std::lround(value));
  return true;
}

//! One call's arguments in argument order (the block holds them rightmost first); a put's value last.
class Arguments {
public:
  // With two arguments, rgvarg[1] is stored first and rgvarg[0] second. The cells are borrowed
  // from the caller's block, so this object must not outlast the call.
  explicit Arguments(const XinDispParams& params) {
    for (uint32_t index = params.cArgs; index > 0; --index)
      cells_.push_back(&params.rgvarg[index - 1]);
  }
  size_t Count() const { return cells_.size(); }
  const XinVariant& At(size_t index) const { return *cells_[index]; }
  // A missing argument gives false just like one of the wrong kind, which lets Workbooks treat its
  // optional argument in one test.
  bool Integer(size_t index, int32_t& number) const { return index < cells_.size() && IntegerOf(*cells_[index], number); }
  // Takes strings alone; a number is not turned into text.
  bool Text(size_t index, std::string& text) const {
    if (index >= cells_.size() || cells_[index]->vt != kVtBstr)
      return false;
    text = Utf8(cells_[index]->bstrVal);
    return true;
  }
  //! The value of a property put.
  const XinVariant* PutValue() const { return cells_.empty() ? nullptr : cells_.back(); }

private:
  std::vector<const XinVariant*> cells_;
};

//! An object whose members are a fixed list of names; ids count from 1 in list order.
class Member : public XinDispatch {
public:
  // The Id enums of the subclasses depend on the order of Names(): in Range, "Columns" is second
  // in the list and kColumns is 2. A new name must go to the same place in both.
  XinResult GetIDsOfNames(const char16_t* name, uint32_t, int32_t* id) override {
    const QString wanted = QString::fromUtf16(name ? name : u"");
    const std::vector<const char*>& names = Names();
    for (size_t index = 0; index < names.size(); ++index) {
      if (wanted.compare(QLatin1String(names[index]), Qt::CaseInsensitive) == 0) {
        *id = static_cast<int32_t>(index) + 1;
        return kXinOk;
      }
    }
    return kXinUnknownName;
  }
  XinResult Invoke(int32_t id, uint32_t, uint16_t flags, XinDispParams* params, XinVariant* result,
                   XinExcepInfo* exception, uint32_t*) override {
    // Run can rely on this: the id it gets lies within the list, so a switch may let its default
    // stand for the last member.
    if (id < 1 || id > static_cast<int32_t>(Names().size()) || !params)
      return kXinMemberNotFound;
    const bool put = (flags & kXinPropertyPut) != 0;
    // A put must name exactly one argument, its value. This is what makes PutValue() non-null in
    // the Run methods.
    if (put && (params->cArgs == 0 || params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != kXinPropertyPutId))
      return kXinParameterNotFound;
    // Makes the result empty first, so a member that gives nothing back, or fails, leaves a valid
    // empty value.
    if (result)
      VariantInit(result);
    std::string error;
    const XinResult status = Run(id, flags, Arguments(*params), result, error);
    // The other failure codes carry no text. The description becomes the receiver's to free.
    if (status == kXinException && exception)
      exception->bstrDescription = NewBstr(error);
    return status;
  }

protected:
  // Not public, so an object cannot live on the stack or be deleted directly; it goes when its
  // last reference is released.
  ~Member() override = default;
  virtual const std::vector<const char*>& Names() const = 0;
  //! Runs member id (1-based); a failure with kXinException and its description in the error.
  virtual XinResult Run(int32_t id, uint16_t flags, const Arguments& arguments, XinVariant* result,
                        std::string& error) = 0;

  static XinResult Fail(std::string& error, const char* text) {
    error = text;
    return kXinException;
  }
  //! The object as the result; released at once when no result is asked for.
  static XinResult Give(XinVariant* result, XinDispatch* object) {
    if (!result) {
      object->Release();
      return kXinOk;
    }
    // No reference is added: the one that came with the new object passes to the receiver.
    result->vt = kVtDispatch;
    result->pdispVal = object;
    return kXinOk;
  }
  static XinResult GiveLong(XinVariant* result, int32_t number) {
    if (result) {
      result->vt = kVtI4;
      result->lVal = number;
    }
    return kXinOk;
  }
  static XinResult GiveBool(XinVariant* result, bool flag) {
    if (result) {
      result->vt = kVtBool;
      // Automation's true is -1, with all bits set, and callers may compare with exactly that.
      result->boolVal = flag ? -1 : 0;
    }
    return kXinOk;
  }
};

//! Whether the truth value of a put; a Boolean or a number.
bool FlagOf(const XinVariant* cell, bool& flag) {
  // The flag is written only on success. The Visible put depends on it, as it passes the stored
  // setting itself and a wrong kind must leave that unchanged.
  int32_t number = 0;
  if (cell && cell->vt == kVtBool) {
    flag = cell->boolVal != 0;
    return true;
  }
  if (cell && IntegerOf(*cell, number)) {
    flag = number != 0;
    return true;
  }
  return false;
}

// ---- ranges and fonts

struct Area {
  // The sheet is kept as an index into the book and looked up at each use, so the area stays
  // usable if the vector moves its sheets. The shared pointer keeps the book alive after Quit.
  std::shared_ptr<Book> book;
  size_t sheet = 0;
  int32_t firstRow = 0, firstColumn = 0; //!< counted from 0
  int32_t rows = 1, columns = 1;
  bool IsOneCell() const { return rows == 1 && columns == 1; }
  Sheet& Own() const { return book->sheets[sheet]; }
};

class Font : public Member {
public:
  explicit Font(Area area) : area_(std::move(area)) {}

protected:
  const std::vector<const char*>& Names() const override {
    static const std::vector<const char*> names = {"Bold"};
    return names;
  }
  XinResult Run(int32_t, uint16_t flags, const Arguments& arguments, XinVariant* result, std::string& error) override {
    if (!area_.IsOneCell())
      return Fail(error, "Only the font of one cell can be used.");
    if ((flags & kXinPropertyPut) == 0) {
      // A cell that was never written may not be found; it then reads as not bold.
      const Cell* cell = area_.Own().Find(area_.firstRow, area_.firstColumn);
      return GiveBool(result, cell && cell->bold);
    }
    bool bold = false;
    // Checked before Edit, so a value of the wrong kind leaves the sheet as it was.
    if (!FlagOf(arguments.PutValue(), bold))
      return kXinTypeMismatch;
    if (Cell* cell = area_.Own().Edit(area_.firstRow, area_.firstColumn))
      cell->bold = bold;
    return kXinOk;
  }

private:
  Area area_;
};

class Range : public Member {
public:
  // Matters to Count alone. For an area of 3 rows and 4 columns, Rows counts 3, Columns counts 4
  // and Cells counts 12, while the area itself is the same.
  enum class Counting { Cells, Rows, Columns };
  Range(Area area, Counting counting) : area_(std::move(area)), counting_(counting) {}

protected:
  enum Id { kRows = 1, kColumns, kCount, kItem, kValue, kFont };
  const std::vector<const char*>& Names() const override {
    static const std::vector<const char*> names = {"Rows", "Columns", "Count", "Item", "Value", "Font"};
    return names;
  }
  XinResult Run(int32_t id, uint16_t flags, const Arguments& arguments, XinVariant* result, std::string& error) override {
    switch (id) {
    case kRows: return Give(result, new Range(area_, Counting::Rows));
    case kColumns: return Give(result, new Range(area_, Counting::Columns));
    case kCount: return Count(result, error);
    case kItem: return Item(arguments, result, error);
    case kValue: return (flags & kXinPropertyPut) ? PutValue(arguments, error) : GetValue(result, error);
    // Only kFont arrives here, since Invoke has refused ids beyond the list.
    default: return Give(result, new Font(area_));
    }
  }

private:
  XinResult Count(XinVariant* result, std::string& error) const {
    // Multiplied in 64 bits so that the check below sees the true number even for the whole sheet.
    const int64_t count = counting_ == Counting::Rows      ? area_.rows
                          : counting_ == Counting::Columns ? area_.columns
                                                           : int64_t(area_.rows) * area_.columns;
    if (count > INT32_MAX)
      return Fail(error, "The range holds too many cells to count.");
    return GiveLong(result, static_cast<int32_t>(count));
  }
  XinResult Item(const Arguments& arguments, XinVariant* result, std::string& error) const {
    int32_t row = 0, column = 0;
    if (arguments.Count() != 2)
      return kXinBadParameterCount;
    if (!arguments.Integer(0, row) || !arguments.Integer(1, column))
      return kXinTypeMismatch;
    // Indexes count from 1 and start at the range's own corner: with firstRow 4, row 2 gives 4 + 2
    // - 1 = 5, counted from 0. The sum is taken in 64 bits so that a huge index cannot overflow.
    // The limits are those of the sheet, so a cell beyond the range can be reached too.
    const int64_t sheetRow = int64_t(area_.firstRow) + row - 1;
    const int64_t sheetColumn = int64_t(area_.firstColumn) + column - 1;
    if (sheetRow < 0 || sheetRow >= kMaxRows || sheetColumn < 0 || sheetColumn >= kMaxColumns)
      return Fail(error, "The cell lies outside the sheet.");
    Area cell{area_.book, area_.sheet, static_cast<int32_t>(sheetRow), static_cast<int32_t>(sheetColumn), 1, 1};
    return Give(result, new Range(std::move(cell), Counting::Cells));
  }
  XinResult GetValue(XinVariant* result, std::string& error) const {
    if (!area_.IsOneCell())
      return Fail(error, "Only the value of one cell can be read.");
    const Cell* cell = area_.Own().Find(area_.firstRow, area_.firstColumn);
    // An absent cell is no error: the result stays empty, as Invoke prepared it.
    if (!result || !cell)
      return kXinOk;
    switch (cell->kind) {
    case CellKind::Empty: break;
    case CellKind::Number: result->vt = kVtR8; result->dblVal = cell->number; break;
    case CellKind::Text: result->vt = kVtBstr; result->bstrVal = NewBstr(cell->text); break;
    case CellKind::Boolean: return GiveBool(result, cell->number != 0);
    case CellKind::DateTime: result->vt = kVtDate; result->date = cell->number; break;
    }
    return kXinOk;
  }
  XinResult PutValue(const Arguments& arguments, std::string& error) const {
    if (!area_.IsOneCell())
      return Fail(error, "Only the value of one cell can be written.");
    const XinVariant& value = *arguments.PutValue();
    // The new content is put together apart from the sheet, so a value of an unsupported kind
    // returns before any cell is touched.
    Cell made;
    int32_t integer = 0;
    switch (value.vt) {
    case kVtEmpty: break;
    case kVtBstr:
      made.text = Utf8(value.bstrVal);
      // Writing an empty text empties the cell instead of storing a text of length 0.
      made.kind = made.text.empty() ? CellKind::Empty : CellKind::Text;
      break;
    case kVtR8: made.kind = CellKind::Number; made.number = value.dblVal; break;
    case kVtR4: made.kind = CellKind::Number; made.number = value.fltVal; break;
    case kVtBool: made.kind = CellKind::Boolean; made.number = value.boolVal != 0 ? 1 : 0; break;
    case kVtDate: made.kind = CellKind::DateTime; made.number = value.date; break;
    default:
      // Floating values have been taken above with their fraction; coming through here, 2.5 would
      // be stored as 3.
      if (!IntegerOf(value, integer))
        return kXinTypeMismatch;
      made.kind = CellKind::Number;
      made.number = integer;
      break;
    }
    Cell* cell = area_.Own().Edit(area_.firstRow, area_.firstColumn);
    // The assignment below replaces the whole cell, so its bold setting has to be carried over or
    // writing a value would reset it.
    made.bold = cell->bold;
    *cell = std::move(made);
    return kXinOk;
  }

  Area area_;
  Counting counting_;
};

// ---- sheets, workbooks and the application

class Worksheet : public Member {
public:
  Worksheet(std::shared_ptr<Book> book, size_t sheet) : book_(std::move(book)), sheet_(sheet) {}

protected:
  enum Id { kUsedRange = 1, kCells };
  const std::vector<const char*>& Names() const override {
    static const std::vector<const char*> names = {"UsedRange", "Cells"};
    return names;
  }
  XinResult Run(int32_t id, uint16_t, const Arguments&, XinVariant* result, std::string& error) override {
    const Sheet& sheet = book_->sheets[sheet_];
    // Covers the whole sheet from its first cell, so Item(1, 1) on it is row 0, column 0, whatever
    // has been filled in.
    if (id == kCells)
      return Give(result, new Range(Area{book_, sheet_, 0, 0, kMaxRows, kMaxColumns}, Range::Counting::Cells));
    if (!sheet.HasUsedRange())
      return Fail(error, "The sheet has no used range.");
    // Both ends belong to the range, hence the 1: rows 2 to 5 make 4 rows. Item on this range
    // counts from its corner and not from the sheet's.
    Area used{book_, sheet_, sheet.FirstRow(), sheet.FirstColumn(), sheet.LastRow() - sheet.FirstRow() + 1,
              sheet.LastColumn() - sheet.FirstColumn() + 1};
    return Give(result, new Range(std::move(used), Range::Counting::Cells));
  }

private:
  std::shared_ptr<Book> book_;
  size_t sheet_;
};

class Workbook : public Member {
public:
  explicit Workbook(std::shared_ptr<Book> book) : book_(std::move(book)) {}

protected:
  enum Id { kActiveSheet = 1, kSaveAs };
  const std::vector<const char*>& Names() const override {
    static const std::vector<const char*> names = {"ActiveSheet", "SaveAs"};
    return names;
  }
  XinResult Run(int32_t id, uint16_t, const Arguments& arguments, XinVariant* result, std::string& error) override {
    if (id == kActiveSheet) {
      // Also catches a book without sheets, where the active index 0 is not below the size 0.
      if (book_->active >= book_->sheets.size())
        return Fail(error, "The workbook has no sheet.");
      // The worksheet keeps the index as it is now and does not follow a later change of the
      // active sheet.
      return Give(result, new Worksheet(book_, book_->active));
    }
    std::string path;
    if (arguments.Count() < 1)
      return kXinBadParameterCount;
    if (!arguments.Text(0, path))
      return kXinTypeMismatch;
    // The writer puts its description in error, which Invoke hands to the caller.
    return WriteWorkbook(*book_, path, error) ? kXinOk : kXinException;
  }

private:
  std::shared_ptr<Book> book_;
};

class Workbooks : public Member {
public:
  explicit Workbooks(std::shared_ptr<State> state) : state_(std::move(state)) {}

protected:
  enum Id { kAdd = 1, kOpen };
  const std::vector<const char*>& Names() const override {
    static const std::vector<const char*> names = {"Add", "Open"};
    return names;
  }
  XinResult Run(int32_t id, uint16_t, const Arguments& arguments, XinVariant* result, std::string& error) override {
    // A client may still hold this object after Quit, so the shared flag is asked at each call.
    if (state_->quit)
      return Fail(error, "The application has quit.");
    auto book = std::make_shared<Book>();
    if (id == kAdd) {
      int32_t choice = 0;
      // Only the one-worksheet number overrides the setting; another value or no argument leaves
      // it in force. With a setting of 3, the sheets are Sheet1 to Sheet3.
      const int32_t sheets = arguments.Integer(0, choice) && choice == kOneWorksheet ? 1 : state_->sheetsInNewWorkbook;
      for (int32_t index = 1; index <= sheets; ++index)
        book->sheets.emplace_back("Sheet" + std::to_string(index));
    } else {
      std::string path;
      if (arguments.Count() < 1)
        return kXinBadParameterCount;
      if (!arguments.Text(0, path))
        return kXinTypeMismatch;
      if (!ReadWorkbook(path, *book, error))
        return kXinException;
    }
    // The book enters the state only when it is complete, so a file that cannot be read leaves the
    // list and the active book as they were.
    state_->books.push_back(book);
    state_->active = book;
    return Give(result, new Workbook(book));
  }

private:
  std::shared_ptr<State> state_;
};

class Application : public Member {
public:
  Application() : state_(std::make_shared<State>()) {}

protected:
  enum Id { kVisible = 1, kSheetsInNewWorkbook, kWorkbooks, kActiveWorkbook, kQuit };
  const std::vector<const char*>& Names() const override {
    static const std::vector<const char*> names = {"Visible", "SheetsInNewWorkbook", "Workbooks", "ActiveWorkbook",
                                                   "Quit"};
    return names;
  }
  XinResult Run(int32_t id, uint16_t flags, const Arguments& arguments, XinVariant* result, std::string& error) override {
    // Handled before the quit check, so quitting twice succeeds. Dropping the books here does not
    // end those that a client still reaches through a workbook or range.
    if (id == kQuit) {
      state_->quit = true;
      state_->books.clear();
      state_->active.reset();
      return kXinOk;
    }
    if (state_->quit)
      return Fail(error, "The application has quit.");
    const bool put = (flags & kXinPropertyPut) != 0;
    switch (id) {
    case kVisible:
      if (!put)
        return GiveBool(result, state_->visible);
      return FlagOf(arguments.PutValue(), state_->visible) ? kXinOk : kXinTypeMismatch;
    case kSheetsInNewWorkbook: {
      if (!put)
        return GiveLong(result, state_->sheetsInNewWorkbook);
      int32_t count = 0;
      if (!IntegerOf(*arguments.PutValue(), count))
        return kXinTypeMismatch;
      // Checked on a local number, so a refused put keeps the old setting, and Add has at least
      // one sheet to make.
      if (count < 1 || count > kMostSheets)
        return Fail(error, "A new workbook holds 1 to 255 sheets.");
      state_->sheetsInNewWorkbook = count;
      return kXinOk;
    }
    case kWorkbooks: return Give(result, new Workbooks(state_));
    default:
      if (!state_->active)
        return Fail(error, "No workbook is open.");
      return Give(result, new Workbook(state_->active));
    }
  }

private:
  std::shared_ptr<State> state_;
};

} // namespace

XinDispatch* NewApplication() { return new Application(); }

void RegisterApplication() {
  XinAutomationClass entry;
  entry.progId = kApplicationProgId;
  entry.classId = kApplicationClassId;
  // Runs for each object asked for, so applications do not share a State with one another.
  entry.creator = [] { return NewApplication(); };
  RegisterAutomationClass(entry);
}

} // namespace xisheet
