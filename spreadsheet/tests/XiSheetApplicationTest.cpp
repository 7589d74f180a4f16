/*
 * Tests of the spreadsheet application as a script would use it: members are called by name, and
 * workbooks go out to files and come back in. The fixture opens a file through Open and reaches
 * its cells by way of ActiveWorkbook and ActiveSheet, so an Open that succeeds has to leave its
 * workbook active. Some tests go below the automation layer to the Book that ReadWorkbook and
 * WriteWorkbook exchange, where cells count from 0 instead of 1. Input files are written by Python
 * scripts, as raw bytes or by the application itself. The parameterized suites run one test body
 * over a table of cases: sheet names, bad files and zip size claims.
 */
#include "spreadsheet/XiSheetApplication.h"
#include "spreadsheet/XiSheetFiles.h"
#include "spreadsheet/tests/SheetTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <ostream>
#include <string>
#include <vector>

using namespace sheettest;

namespace XiSheetApplicationTest {

constexpr uint16_t kGet = kXinPropertyGet;
constexpr uint16_t kPut = kXinPropertyPut;
constexpr uint16_t kMethod = kXinMethod;

// Gives each test a folder and an application of its own, so no test sees another's files or open
// workbooks. The helpers that return an object hand over one reference, which the caller puts in a
// Ref.
class XiSheetApplication : public ::testing::Test {
protected:
  // A failed assertion here makes gtest skip the test body, so tests may use the folder without
  // checking it again.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    app_.Reset(xisheet::NewApplication());
  }
  std::string Path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)).toStdString(); }
  // A failed assertion leaves only this function, and the test that called it goes on. The QFile
  // closes at the end of the scope, which flushes the bytes before anything opens the file.
  void Write(const char* name, const QByteArray& bytes) const {
    QFile file(QString::fromStdString(Path(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  //! The active sheet of the workbook the file opens into; null when Open fails (its description kept).
  XinDispatch* OpenSheet(const std::string& path) {
    Ref books(Object(app_.Get(), kGet, "Workbooks"));
    // Call frees the path's text. What Open returns is cleared unused, because the sheet is
    // reached through the application's active workbook instead.
    Outcome opened = Call(books.Get(), kMethod, "Open", {Text(path)});
    VariantClear(&opened.result);
    // Overwritten on every call, so it tells of the latest Open only; tests stream it into their
    // assertions.
    openError_ = opened.description;
    if (!opened.Ok())
      return nullptr;
    Ref book(Object(app_.Get(), kGet, "ActiveWorkbook"));
    return Object(book.Get(), kGet, "ActiveSheet");
  }
  //! The value of the cell at a row and a column of the sheet's cells (the caller clears it).
  XinVariant Value(XinDispatch* sheet, int16_t row, int16_t column) {
    // Row and column count from 1 and travel as 16-bit numbers, so this reaches rows up to 32767.
    // The Refs let go of the cells and the cell before the value is returned.
    Ref cells(Object(sheet, kGet, "Cells"));
    Ref cell(Object(cells.Get(), kGet, "Item", {Short(row), Short(column)}));
    Outcome value = Call(cell.Get(), kGet, "Value");
    EXPECT_TRUE(value.Ok()) << value.description;
    return value.result;
  }
  std::string TextAt(XinDispatch* sheet, int16_t row, int16_t column) {
    XinVariant value = Value(sheet, row, column);
    // The text is read only when the value's type says there is one. Any other type gives a marker
    // that matches no expected text, so the comparison fails with a readable message.
    const std::string text = value.vt == kVtBstr ? Utf8(value.bstrVal) : std::string("<not a text>");
    VariantClear(&value);
    return text;
  }
  // Takes "Rows" or "Columns". The type is checked as well as the number, since lVal means
  // something only in a kVtI4 result.
  int32_t UsedCount(XinDispatch* sheet, const char* by) {
    Ref used(Object(sheet, kGet, "UsedRange"));
    Ref counted(Object(used.Get(), kGet, by));
    Outcome count = Call(counted.Get(), kGet, "Count");
    EXPECT_EQ(count.result.vt, kVtI4);
    return count.result.lVal;
  }
  // Call frees a text passed as the value, so the caller must neither clear nor reuse it
  // afterwards.
  void Put(XinDispatch* cells, int16_t row, int16_t column, XinVariant value) {
    Ref cell(Object(cells, kGet, "Item", {Short(row), Short(column)}));
    const Outcome put = Call(cell.Get(), kPut, "Value", {value});
    EXPECT_TRUE(put.Ok()) << put.description;
  }

  // Members are destroyed in reverse order: the application is released first, and the folder with
  // its files is removed after it.
  QTemporaryDir folder_;
  Ref app_;
  std::string openError_;
};

TEST_F(XiSheetApplication, ANewWorkbookSavesAsXlsxWhateverTheExtensionAndOpensAgain) {
  ASSERT_TRUE(Call(app_.Get(), kPut, "Visible", {Bool(false)}).Ok());
  // Set before Add, as the file is later expected to hold exactly one sheet.
  ASSERT_TRUE(Call(app_.Get(), kPut, "SheetsInNewWorkbook", {Long(1)}).Ok());
  Ref books(Object(app_.Get(), kGet, "Workbooks"));
  Ref added(Object(books.Get(), kMethod, "Add", {Short(-4167)}));
  Ref book(Object(app_.Get(), kGet, "ActiveWorkbook"));
  Ref sheet(Object(book.Get(), kGet, "ActiveSheet"));
  Ref cells(Object(sheet.Get(), kGet, "Cells"));
  {
    Ref cell(Object(cells.Get(), kGet, "Item", {Short(1), Short(1)}));
    Ref font(Object(cell.Get(), kGet, "Font"));
    ASSERT_TRUE(Call(font.Get(), kPut, "Bold", {Bool(true)}).Ok());
    ASSERT_TRUE(Call(cell.Get(), kPut, "Value", {Text("Näme")}).Ok());
    // Read after the value was put, so putting a value has to leave the font as it was. True is -1
    // in a variant, not 1.
    EXPECT_EQ(Call(font.Get(), kGet, "Bold").result.boolVal, -1);
  }
  Put(cells.Get(), 2, 1, Text("Ann"));
  Put(cells.Get(), 2, 2, Text("2.5"));
  XinVariant date;
  date.vt = kVtDate;
  // The whole part counts days from 30 December 1899 and the fraction is the time of day: 0.5625 *
  // 24 = 13.5 hours.
  date.date = 45351.5625; // 29 February 2024, 13:30
  Put(cells.Get(), 3, 2, date);
  const std::string path = Path("export.xls");
  const Outcome saved = Call(book.Get(), kMethod, "SaveAs", {Text(path), Long(-4143)});
  ASSERT_TRUE(saved.Ok()) << saved.description;
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.read(2), QByteArray("PK")); // a zip: xlsx, not the binary form

  // liborcus reads back what libxlsxwriter wrote.
  xisheet::Book read;
  std::string error;
  ASSERT_TRUE(xisheet::ReadWorkbook(path, read, error)) << error;
  ASSERT_EQ(read.sheets.size(), 1u);
  // Find counts from 0 where Item counts from 1: the cell put at (1, 1) is (0, 0) here, and the
  // one at (2, 2) is (1, 1).
  const xisheet::Cell* name = read.sheets[0].Find(0, 0);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->kind, xisheet::CellKind::Text);
  EXPECT_EQ(name->text, "Näme");
  const xisheet::Cell* number = read.sheets[0].Find(1, 1);
  ASSERT_TRUE(number);
  EXPECT_EQ(number->text, "2.5"); // a text put stays a text

  Ref again(OpenSheet(path));
  ASSERT_TRUE(again) << openError_;
  // The filled cells are A1, A2, B2 and B3. No single row or column holds them all, yet the range
  // around them is 3 rows by 2 columns.
  EXPECT_EQ(UsedCount(again.Get(), "Rows"), 3);
  EXPECT_EQ(UsedCount(again.Get(), "Columns"), 2);
  EXPECT_EQ(TextAt(again.Get(), 2, 1), "Ann");
  XinVariant when = Value(again.Get(), 3, 2);
  // An xlsx file keeps a date as a plain number with a date format, so this type shows that the
  // format survived both the save and the read.
  EXPECT_EQ(when.vt, kVtDate);
  // The tolerance of 1e-6 days is about 0.09 seconds, enough for rounding but not for a wrong
  // second.
  EXPECT_NEAR(when.date, 45351.5625, 1e-6);
  // A3 lies inside the used range but was never put. Reading it has to succeed with an empty
  // value, since Value itself expects the call to be Ok.
  XinVariant empty = Value(again.Get(), 3, 1);
  EXPECT_EQ(empty.vt, kVtEmpty);
}

// xlwt counts rows and columns from 0, so its write(1, 0, ...) is read back here as row 2, column
// 1.
TEST_F(XiSheetApplication, ABinaryWorkbookMadeByXlwtReadsNumbersTextsAndDates) {
  const std::string path = Path("made.xls");
  std::string output;
  ASSERT_TRUE(RunPython(R"(
import sys, datetime, xlwt
book = xlwt.Workbook()
sheet = book.add_sheet('Orders')
sheet.write(0, 0, 'Café')
sheet.write(0, 1, 42)
sheet.write(0, 2, 2.25)
sheet.write(1, 0, datetime.date(2024, 2, 29), xlwt.easyxf(num_format_str='YYYY-MM-DD'))
sheet.write(1, 1, datetime.datetime(2024, 2, 29, 13, 30), xlwt.easyxf(num_format_str='YYYY-MM-DD HH:MM:SS'))
book.save(sys.argv[1])
)",
                        path, &output))
      << output;
  Ref sheet(OpenSheet(path));
  ASSERT_TRUE(sheet) << openError_;
  EXPECT_EQ(UsedCount(sheet.Get(), "Rows"), 2);
  EXPECT_EQ(UsedCount(sheet.Get(), "Columns"), 3);
  EXPECT_EQ(TextAt(sheet.Get(), 1, 1), "Café");
  XinVariant integer = Value(sheet.Get(), 1, 2);
  // A whole number also comes back as a double; there is no separate integer type for cells.
  EXPECT_EQ(integer.vt, kVtR8);
  EXPECT_EQ(integer.dblVal, 42.0);
  XinVariant fraction = Value(sheet.Get(), 1, 3);
  EXPECT_EQ(fraction.dblVal, 2.25);
  XinVariant day = Value(sheet.Get(), 2, 1);
  EXPECT_EQ(day.vt, kVtDate);
  // A date without a time is a whole number of days, and still has to come back as a date and not
  // as 45351.
  EXPECT_NEAR(day.date, 45351.0, 1e-6);
  XinVariant moment = Value(sheet.Get(), 2, 2);
  EXPECT_EQ(moment.vt, kVtDate);
  EXPECT_NEAR(moment.date, 45351.5625, 1e-6);
}

TEST_F(XiSheetApplication, AnOpenDocumentAndACsvFileRead) {
  const std::string ods = Path("made.ods");
  std::string output;
  // The date cell shows the text "x" while its value attribute holds the moment, so a reader that
  // took the shown text would fail the check below. The mimetype entry comes first and
  // uncompressed, as the OpenDocument packaging rules want it.
  ASSERT_TRUE(RunPython(R"(
import sys, zipfile
content = ('<?xml version="1.0" encoding="UTF-8"?>'
  '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
  'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
  'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
  '<office:body><office:spreadsheet><table:table table:name="Data"><table:table-row>'
  '<table:table-cell office:value-type="string"><text:p>Ann</text:p></table:table-cell>'
  '<table:table-cell office:value-type="float" office:value="3.5"><text:p>3.5</text:p></table:table-cell>'
  '<table:table-cell office:value-type="date" office:date-value="2024-02-29T13:30:00"><text:p>x</text:p></table:table-cell>'
  '</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>')
manifest = ('<?xml version="1.0" encoding="UTF-8"?>'
  '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">'
  '<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
  '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>')
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.spreadsheet')
    z.writestr('META-INF/manifest.xml', manifest)
    z.writestr('content.xml', content)
)",
                        ods, &output))
      << output;
  {
    Ref sheet(OpenSheet(ods));
    ASSERT_TRUE(sheet) << openError_;
    EXPECT_EQ(TextAt(sheet.Get(), 1, 1), "Ann");
    XinVariant number = Value(sheet.Get(), 1, 2);
    EXPECT_EQ(number.dblVal, 3.5);
    XinVariant date = Value(sheet.Get(), 1, 3);
    EXPECT_EQ(date.vt, kVtDate);
    EXPECT_NEAR(date.date, 45351.5625, 1e-6);
  }
  // The comma inside the quotes belongs to the text, so the third line has two cells and not
  // three. The line break at the end adds no fourth row. This is a second Open in the same
  // application, and the csv has to become the active workbook in place of the ods.
  Write("list.csv", "Name,Amount\nAnn,12.5\n\"Bo, Jr\",7\n");
  Ref sheet(OpenSheet(Path("list.csv")));
  ASSERT_TRUE(sheet) << openError_;
  EXPECT_EQ(UsedCount(sheet.Get(), "Rows"), 3);
  EXPECT_EQ(TextAt(sheet.Get(), 3, 1), "Bo, Jr");
  XinVariant amount = Value(sheet.Get(), 2, 2);
  // Csv carries no types, so 12.5 became a number by its look alone, unlike the "2.5" put as a
  // text in the first test.
  EXPECT_EQ(amount.vt, kVtR8);
  EXPECT_EQ(amount.dblVal, 12.5);
}

//! An ods whose one table has no name and holds "Ann" in A1.
constexpr char kUnnamedTableOds[] = R"(
import sys, zipfile
content = ('<?xml version="1.0" encoding="UTF-8"?>'
  '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
  'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
  'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
  '<office:body><office:spreadsheet><table:table><table:table-row>'
  '<table:table-cell office:value-type="string"><text:p>Ann</text:p></table:table-cell>'
  '</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>')
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.spreadsheet')
    z.writestr('content.xml', content)
)";

// Takes the unnamed sheet through the whole round by automation; the table of sheet namings below
// pins down which names are given.
TEST_F(XiSheetApplication, AnOpenDocumentTableWithoutANameSavesAndOpensAgain) {
  const std::string ods = Path("unnamed.ods");
  std::string output;
  ASSERT_TRUE(RunPython(kUnnamedTableOds, ods, &output)) << output;
  // Declared outside the block, so the workbook can be saved after the sheet's reference has gone.
  Ref book;
  {
    Ref sheet(OpenSheet(ods));
    ASSERT_TRUE(sheet) << openError_;
    book.Reset(Object(app_.Get(), kGet, "ActiveWorkbook"));
  }
  const std::string path = Path("unnamed.xls");
  const Outcome saved = Call(book.Get(), kMethod, "SaveAs", {Text(path), Long(-4143)});
  ASSERT_TRUE(saved.Ok()) << saved.description;
  Ref again(OpenSheet(path));
  ASSERT_TRUE(again) << openError_;
  EXPECT_EQ(TextAt(again.Get(), 1, 1), "Ann");
}

//! The names of a workbook's sheets as a read gives them, and the names its saved file reads back with.
struct SheetNaming {
  // Becomes part of the gtest name, so it has to be unique and made of letters and digits.
  const char* name;
  // Both lists are in sheet order: the sheet at an index of read must come back at the same index
  // of saved.
  std::vector<std::string> read;
  std::vector<std::string> saved;
};
// gtest finds this by the type's namespace and prints the case's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const SheetNaming& naming, std::ostream* out) { *out << naming.name; }

// A usable name is kept; any other becomes "Sheet" and a number that starts at the sheet's own
// position and rises past names already in the workbook, later sheets included. With "" and
// "Sheet1" the first sheet would be Sheet1, which the second holds, so it becomes Sheet2. An
// unusable second sheet after "Sheet2" becomes Sheet3. A name of 32 characters is one over Excel's
// limit of 31, and "DATA" clashes with "Data" because sheet names ignore case.
const SheetNaming kSheetNamings[] = {
    {"KeptAsTheyStand", {"Data", "Sheet7", "a&b<c>"}, {"Data", "Sheet7", "a&b<c>"}},
    {"Empty", {""}, {"Sheet1"}},
    {"TwoEmpty", {"", ""}, {"Sheet1", "Sheet2"}},
    {"EmptyBeforeTheNameItWouldGet", {"", "Sheet1"}, {"Sheet2", "Sheet1"}},
    {"RefusedAfterTheNameItWouldGet", {"Sheet2", "'quoted'"}, {"Sheet2", "Sheet3"}},
    {"TooLong", {std::string(32, 'x')}, {"Sheet1"}},
    {"AlikeButForCase", {"Data", "DATA"}, {"Data", "Sheet2"}},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class XiSheetNames : public XiSheetApplication, public ::testing::WithParamInterface<SheetNaming> {};

TEST_P(XiSheetNames, ASavedWorkbookReadsBackWithEverySheetUnderANameOfItsOwn) {
  xisheet::Book book;
  for (size_t index = 0; index < GetParam().read.size(); ++index) {
    book.sheets.emplace_back(GetParam().read[index]);
    // Each sheet is marked with its position, 1 for the first and 2 for the second, so a name that
    // ended up on another sheet's cells is noticed. The pointer is used before the next
    // emplace_back, which may move the sheets.
    xisheet::Cell* cell = book.sheets.back().Edit(0, 0);
    cell->kind = xisheet::CellKind::Number;
    cell->number = static_cast<double>(index + 1);
  }
  const std::string path = Path("saved.xls");
  std::string error;
  ASSERT_TRUE(xisheet::WriteWorkbook(book, path, error)) << error;
  xisheet::Book again;
  ASSERT_TRUE(xisheet::ReadWorkbook(path, again, error)) << error;
  std::vector<std::string> names;
  for (size_t index = 0; index < again.sheets.size(); ++index) {
    names.push_back(again.sheets[index].Name());
    const xisheet::Cell* cell = again.sheets[index].Find(0, 0);
    ASSERT_TRUE(cell) << names.back();
    EXPECT_EQ(cell->number, static_cast<double>(index + 1)) << names.back();
  }
  // Comparing the whole list also catches a sheet lost or added.
  EXPECT_EQ(names, GetParam().saved);
}

// The last argument names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(Sheets, XiSheetNames, ::testing::ValuesIn(kSheetNamings),
                         [](const ::testing::TestParamInfo<SheetNaming>& info) { return std::string(info.param.name); });

//! A bad workbook file and the reason Open gives.
struct BadFile {
  const char* name;
  // Null, together with bytes, for the case in which no file is written at all.
  const char* file;
  // A function, so the bytes are built when the case runs and not while the table is set up.
  QByteArray (*bytes)();
  const char* reason;
};

QByteArray Garbage() { return QByteArray("this is no workbook at all\n"); }
// The length is given because the header holds zero bytes, which would otherwise end the string: 8
// bytes of header and 6 of "broken" make 14. The literal is split because the "b" would be read as
// another digit of the hex escape before it.
QByteArray BrokenZip() { return QByteArray("PK\x03\x04\x14\x00\x00\x00" "broken", 14); }
QByteArray CompoundHeader() {
  // Only the signature is real. The 1024 zeros after it give a reader a full header's length of
  // data with no workbook described in it.
  QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  bytes.append(1024, '\0');
  return bytes;
}
//! A compound file naming an encrypted package, as a workbook saved with a password is.
QByteArray EncryptedPackage() {
  QByteArray bytes = CompoundHeader();
  const char16_t name[] = u"EncryptedPackage";
  // Takes off the two bytes of the terminating zero: 17 units of 2 bytes are 34, and 32 are
  // appended. The name simply follows the zeros and stands in no directory entry, so it has to be
  // recognized by its bytes.
  bytes.append(reinterpret_cast<const char*>(name), static_cast<qsizetype>(sizeof(name) - 2));
  return bytes;
}

// EmptyCompoundFile and Encrypted differ only in the appended name, so the pair shows that this
// name alone turns "damaged" into "protected by a password".
const BadFile kBadFiles[] = {
    {"Missing", nullptr, nullptr, "could not be found."},
    {"NoWorkbook", "notes.xlsx", &Garbage, "is damaged or is not a workbook."},
    {"BrokenZip", "broken.xlsx", &BrokenZip, "is damaged or is not a workbook."},
    {"EmptyCompoundFile", "empty.xls", &CompoundHeader, "is damaged or is not a workbook."},
    {"Encrypted", "secret.xlsx", &EncryptedPackage, "is protected by a password."},
};

class XiSheetBadFiles : public XiSheetApplication, public ::testing::WithParamInterface<BadFile> {};

TEST_P(XiSheetBadFiles, OpenFailsWithItsReasonAndNoWorkbookBecomesActive) {
  const BadFile& bad = GetParam();
  // The missing file still needs a path, since the expected reason quotes it.
  const char* name = bad.file ? bad.file : "missing.xlsx";
  if (bad.bytes)
    Write(name, bad.bytes());
  Ref sheet(OpenSheet(Path(name)));
  EXPECT_FALSE(sheet);
  EXPECT_EQ(openError_, "'" + Path(name) + "' " + bad.reason);
  // The application is fresh, so any active workbook here would be one left behind by the failed
  // Open.
  EXPECT_FALSE(Call(app_.Get(), kGet, "ActiveWorkbook").Ok());
}

INSTANTIATE_TEST_SUITE_P(Files, XiSheetBadFiles, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

//! A small xlsx whose only sheet claims the largest dimension and holds 7 in A1.
constexpr char kSmallXlsx[] = R"(
import sys, zipfile
ns = 'http://schemas.openxmlformats.org/'
parts = [
  ('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="' + ns + 'package/2006/content-types">'
   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
   '<Default Extension="xml" ContentType="application/xml"/>'
   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>'),
  ('_rels/.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="' + ns + 'package/2006/relationships">'
   '<Relationship Id="rId1" Type="' + ns + 'officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>'),
  ('xl/workbook.xml', '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="' + ns + 'spreadsheetml/2006/main" '
   'xmlns:r="' + ns + 'officeDocument/2006/relationships"><sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>'),
  ('xl/_rels/workbook.xml.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="' + ns + 'package/2006/relationships">'
   '<Relationship Id="rId1" Type="' + ns + 'officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>'),
  ('xl/worksheets/sheet1.xml', '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="' + ns + 'spreadsheetml/2006/main">'
   '<dimension ref="A1:XFD1048576"/><sheetData><row r="1"><c r="A1"><v>7</v></c></row></sheetData></worksheet>'),
]
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name, text in parts:
        z.writestr(name, text)
)";

//! The zip entry of the small workbook that claims to inflate to far more than the file holds.
struct ZipClaim {
  // The test's name, then the entry's path, which must match the name in the zip exactly.
  const char* name;
  const char* entry;
};

// The content types are needed to tell the format, the sheet's part only to fill the book; a false
// claim in either has to get the whole file refused.
const ZipClaim kZipClaims[] = {
    {"TypesInflateToGigabytes", "[Content_Types].xml"}, // read to find the format
    {"SheetInflatesToGigabytes", "xl/worksheets/sheet1.xml"},
};

//! Sets the uncompressed size (32 bits, little-endian, at 24) of the entry's central directory
//! record; false without the entry.
bool ClaimSize(QByteArray& zip, const char* entry, uint32_t size) {
  const QByteArray name(entry);
  // Walks the central directory records by their signature. Only these are changed, so the local
  // headers and the compressed data still tell the true size.
  for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
    // The name's length is two little-endian bytes at 28, and the name follows the 46 fixed bytes.
    // For "[Content_Types].xml" the bytes are 19 and 0, which give 19.
    const int length = uint8_t(zip[at + 28]) | uint8_t(zip[at + 29]) << 8;
    if (zip.mid(at + 46, length) != name)
      continue;
    // Writes the lowest byte first: 0x30000000 becomes 00 00 00 30.
    for (int index = 0; index < 4; ++index)
      zip[at + 24 + index] = char((size >> (8 * index)) & 0xFF);
    return true;
  }
  return false;
}

//! The largest resident size the process has had, in kilobytes.
long PeakKilobytes() {
  // Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so a difference
  // of two readings shows only growth beyond the earlier peak.
  rusage usage{};
  (void)getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class XiSheetZipClaims : public XiSheetApplication, public ::testing::WithParamInterface<ZipClaim> {};

// Opens the workbook as made, then a copy in which only one claimed size differs, so the refusal
// can come from nothing but that claim.
TEST_P(XiSheetZipClaims, AnEntryClaimingMoreThanTheFileHoldsIsDamagedAndAsksForNoMemory) {
  const std::string made = Path("small.xlsx");
  std::string output;
  ASSERT_TRUE(RunPython(kSmallXlsx, made, &output)) << output;
  {
    Ref sheet(OpenSheet(made));
    ASSERT_TRUE(sheet) << openError_; // as made it reads, the dimension's claim alone refuses nothing
    XinVariant seven = Value(sheet.Get(), 1, 1);
    EXPECT_EQ(seven.dblVal, 7);
  }
  QFile file(QString::fromStdString(made));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  file.close();
  // Together with the claim this makes the case plain: deflate shrinks data by about 1000 to 1 at
  // best, so 4096 bytes could give some 4 MB, not 768.
  ASSERT_LT(bytes.size(), 4096);
  ASSERT_TRUE(ClaimSize(bytes, GetParam().entry, 0x30000000u)); // 768 MB
  Write("claims.xlsx", bytes);
  // Taken after the good workbook was opened, so the memory of that read is already in the peak
  // and does not count.
  const long before = PeakKilobytes();
  Ref sheet(OpenSheet(Path("claims.xlsx")));
  EXPECT_FALSE(sheet);
  EXPECT_EQ(openError_, "'" + Path("claims.xlsx") + "' is damaged or is not a workbook.");
  // The limit is 256 MB, a third of the claim: room for ordinary reading, but not for a buffer of
  // the claimed size that gets filled.
  EXPECT_LT(PeakKilobytes() - before, 256 * 1024) << "the read made room for what the file claims";
}

INSTANTIATE_TEST_SUITE_P(Claims, XiSheetZipClaims, ::testing::ValuesIn(kZipClaims),
                         [](const ::testing::TestParamInfo<ZipClaim>& info) { return std::string(info.param.name); });

//! An ods of about a kilobyte whose one cell of 1 is repeated two thousand million times along its row.
constexpr char kRepeatingOds[] = R"(
import sys, zipfile
content = ('<?xml version="1.0" encoding="UTF-8"?>'
  '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
  'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
  'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
  '<office:body><office:spreadsheet><table:table table:name="Data"><table:table-row>'
  '<table:table-cell table:number-columns-repeated="2000000000" office:value-type="float" office:value="1"><text:p>1</text:p></table:table-cell>'
  '</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>')
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.spreadsheet')
    z.writestr('content.xml', content)
)";

// The zip's sizes are honest here, so the claim has to be caught while cells are being read, by
// their number against the size of the file.
TEST_F(XiSheetApplication, CellsRepeatedFarPastWhatTheFileHoldsAreDamagedAndEndTheReadAtOnce) {
  const std::string made = Path("repeats.ods");
  std::string output;
  ASSERT_TRUE(RunPython(kRepeatingOds, made, &output)) << output;
  ASSERT_LT(QFile(QString::fromStdString(made)).size(), 4096);
  // Started once the file is made, so Python's time does not count against the limit.
  QElapsedTimer clock;
  clock.start();
  Ref sheet(OpenSheet(made));
  EXPECT_FALSE(sheet);
  EXPECT_EQ(openError_, "'" + made + "' is damaged or is not a workbook.");
  EXPECT_LT(clock.elapsed(), 10000) << "the read went through every repeat the file claims";
}

// The script changes only the two bytes of the record's type. The record keeps its length of 2, so
// the records after it and the compound file around them stay in place. The script's own
// assertions stop it if xlwt lays out the stream differently, and the test then fails with
// Python's message instead of a misleading reason.
TEST_F(XiSheetApplication, ABinaryWorkbookWithAPasswordIsRefused) {
  const std::string path = Path("locked.xls");
  std::string output;
  // xlwt writes no password: the workbook stream's first record after BOF becomes FILEPASS.
  ASSERT_TRUE(RunPython(R"(
import sys, xlwt
book = xlwt.Workbook()
book.add_sheet('Locked').write(0, 0, 'secret')
book.save(sys.argv[1])
data = bytearray(open(sys.argv[1], 'rb').read())
bof = data.find(b'\x09\x08\x10\x00\x00\x06\x05\x00')
assert bof >= 0
record = bof + 4 + 16
assert data[record:record + 4] == b'\xe1\x00\x02\x00'
data[record:record + 2] = b'\x2f\x00'
open(sys.argv[1], 'wb').write(data)
)",
                        path, &output))
      << output;
  Ref sheet(OpenSheet(path));
  EXPECT_FALSE(sheet);
  EXPECT_EQ(openError_, "'" + path + "' is protected by a password.");
}

TEST_F(XiSheetApplication, AnEmptySheetHasNoUsedRangeAndQuitEndsTheApplication) {
  Ref books(Object(app_.Get(), kGet, "Workbooks"));
  Ref book(Object(books.Get(), kMethod, "Add", {Short(-4167)}));
  Ref sheet(Object(book.Get(), kGet, "ActiveSheet"));
  // With no filled cell there is no range to give, so the call fails with a reason instead of
  // returning an empty range.
  const Outcome used = Call(sheet.Get(), kGet, "UsedRange");
  EXPECT_FALSE(used.Ok());
  EXPECT_EQ(used.description, "The sheet has no used range.");
  // The status comes from the name lookup; Call goes no further to Invoke when that fails.
  EXPECT_EQ(Call(app_.Get(), kGet, "Nothing").status, kXinUnknownName);
  EXPECT_TRUE(Call(app_.Get(), kMethod, "Quit").Ok());
  // The application object outlives Quit and answers with a failure. The books, book and sheet are
  // still held here and are released only after it, at the end of the test.
  const Outcome after = Call(app_.Get(), kGet, "Workbooks");
  EXPECT_FALSE(after.Ok());
  EXPECT_EQ(after.description, "The application has quit.");
}

// 40000 is past the 32767 of a 16-bit number, and a count cut to 16 bits would come back as
// -25536.
TEST_F(XiSheetApplication, ASheetPastSixteenBitsCountsItsRowsWhole) {
  QByteArray lines;
  for (int row = 0; row < 40000; ++row)
    lines += QByteArray::number(row) + ",x\n";
  Write("long.csv", lines);
  Ref sheet(OpenSheet(Path("long.csv")));
  ASSERT_TRUE(sheet) << openError_;
  EXPECT_EQ(UsedCount(sheet.Get(), "Rows"), 40000);
}

} // namespace XiSheetApplicationTest
