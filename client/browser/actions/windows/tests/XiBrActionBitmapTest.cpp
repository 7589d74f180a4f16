// The bitmap, focus, error-text and address actions: bitmaps written from a
// Binary variable (shrunk to fit the maxima, ".bmp" files with their
// resolution, other names through the image encoder) and read back into one,
// a truncated or lying header and zero or negative maxima, the Binary type
// check at binding, FocusNext on a window of two fields, the last error's
// text, and the numbers AddressOf hands out.
#include "client/browser/actions/windows/XiBrActionBitmap.h"

#include "client/browser/actions/tests/ControlActionSupport.h"
#include "core/XiBlob.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace xibractionbitmaptest {

namespace {

// Describes the statements that the tests write as text: the names are the words used there, the
// ids are what the actions read. The tree is built on the first call and then shared by all tests,
// so no test may change it.
const XiResCompositeProperty& BitmapStatements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty statements(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty save = browsertest::AddCompositeProperty(statements, "BitmapSave", 3946);
    for (const auto& [name, id] : {std::pair{"File", 3058}, std::pair{"Binary", 3452}, std::pair{"MaxWidth", 3984},
                                   std::pair{"MaxHeight", 3985}, std::pair{"Dpi", 3989}})
      browsertest::AddValueProperty(save, name, id, XiResKind::Expression);
    const XiResCompositeProperty load = browsertest::AddCompositeProperty(statements, "BitmapLoad", 3950);
    for (const auto& [name, id] : {std::pair{"File", 3058}, std::pair{"Binary", 3452}})
      browsertest::AddValueProperty(load, name, id, XiResKind::Expression);
    (void)browsertest::AddCompositeProperty(statements, "FocusNext", 3890);
    (void)browsertest::AddCompositeProperty(statements, "ErrorTextGet", 3892);
    // This one takes its expression directly, which is why the tests write AddressOf( first )
    // without braces.
    browsertest::AddValueProperty(statements, "AddressOf", 3039, XiResKind::Expression);
    return statements;
  }();
  return root;
}

//! A packed DIB (header, no colour table, pixel rows) of a 24-bit image of the size, red on the left half.
QByteArray Dib(int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(Qt::blue);
  // The halves differ in colour so that a mirrored or wrongly scaled picture shows. With a width
  // of 400, columns 0 to 199 are red and the rest stay blue.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x)
      image.setPixelColor(x, y, Qt::red);
  QByteArray file;
  QBuffer buffer(&file);
  (void)buffer.open(QIODevice::WriteOnly);
  (void)image.save(&buffer, "BMP");
  // The cut moves every offset down by 14: the height, at byte 22 of a file, is at byte 8 of this
  // result.
  return file.mid(14); // without the file header
}

// Without bytes the value is of type Binary but gets no blob, so it passes the type check at
// binding and still holds no picture.
XiValue BinaryValue(const QByteArray& bytes) {
  const XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary));
  if (!bytes.isEmpty())
    value->SetBlob(XiBlob(new XiBlobImp(int32_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()))));
  return value;
}

// Runs the statements on application variables and keeps its files in a temporary folder, which Qt
// removes together with the fixture.
class XiBrActionBitmapTest : public controlactiontest::ControlActionTest {
protected:
  void SetUp() override {
    ControlActionTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
  }
  void AddVariable(const char* name, const XiValue& value) { AddApplicationVariable(name, value); }
  XiValue Variable(const char* name) const { return ApplicationVariable(name); }
  // Takes the context to run in, since FocusNext must be run inside a window. Run below uses the
  // application's context, which is outside any window.
  XiResActionStatus RunHere(XiExprContextImp& context, const std::string& text, const XiValue& result = XiValue()) {
    return RunStatementIn(BitmapStatements(), context, text, result);
  }
  XiResActionStatus Run(const std::string& text, const XiValue& result = XiValue()) {
    return RunHere(*application_->GetContext(), text, result);
  }
  std::string Path(const char* name) const { return folder_.filePath(QLatin1String(name)).toStdString(); }

  QTemporaryDir folder_;
};

// One size to shrink, the maxima it must fit, and the size expected.
struct FitCase {
  const char* name;
  int32_t width, height, maxWidth, maxHeight, fitWidth, fitHeight;
};

// Needs no host or script, as FitInto is a static function on plain numbers.
class XiBrActionBitmapFitTest : public ::testing::TestWithParam<FitCase> {};

// In WidthThenHeight both maxima bind: the width alone would give 200 × 150, which is still too
// high, and 400 × 100 / 300 = 133.3 gives 133 × 100. In AThinBitmapKeepsAPixel the scaled height
// would be 0.01, but a side never drops below one pixel.
const FitCase kFitCases[] = {
    {"WidthOnly", 400, 300, 200, 300, 200, 150},
    {"WidthThenHeight", 400, 300, 200, 100, 133, 100},
    {"HeightOnly", 300, 400, 300, 200, 150, 200},
    {"HalvesRoundUp", 3, 3, 2, 3, 2, 2},
    {"ZeroMaximaGiveOnePixel", 400, 300, 0, 0, 1, 1},
    {"NegativeMaximaGiveOnePixel", 400, 300, -5, -7, 1, 1},
    {"AThinBitmapKeepsAPixel", 1000, 1, 10, 10, 10, 1},
};

TEST_P(XiBrActionBitmapFitTest, Fits) {
  // FitInto changes both numbers in place, so it works on copies of the parameters.
  int32_t width = GetParam().width, height = GetParam().height;
  XiBrActionBitmapSaveImp::FitInto(width, height, GetParam().maxWidth, GetParam().maxHeight);
  EXPECT_EQ(width, GetParam().fitWidth);
  EXPECT_EQ(height, GetParam().fitHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, XiBrActionBitmapFitTest, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionBitmapTest, ABitmapIsShrunkToFitAndWrittenAsABitmapFileWithItsResolution) {
  AddVariable("picture", BinaryValue(Dib(400, 300)));
  // The extension is in capitals on purpose: the file must come out in the bitmap format all the
  // same.
  EXPECT_EQ(Run("BitmapSave { File( \"" + Path("small.BMP") + "\" ) Binary( picture ) MaxWidth( 200 ) "
                "MaxHeight( 100 ) Dpi( 100 ) }"),
            XiResActionStatus::Normal);
  QFile file(QString::fromStdString(Path("small.BMP")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // A file header of 14 bytes and an info header of 40 make 54, so the fixed offsets read below
  // are inside the data.
  ASSERT_GE(bytes.size(), 54);
  EXPECT_EQ(bytes.left(2), QByteArray("BM"));
  int32_t width = 0, height = 0, xppm = 0;
  // Width, height and horizontal pixels per metre are at bytes 18, 22 and 38 of the file. Copying
  // them avoids reading integers at unaligned addresses.
  std::memcpy(&width, bytes.constData() + 18, 4);
  std::memcpy(&height, bytes.constData() + 22, 4);
  std::memcpy(&xppm, bytes.constData() + 38, 4);
  EXPECT_EQ(width, 133);
  EXPECT_EQ(height, 100);
  EXPECT_EQ(xppm, 3936); // 100 dpi × 39.3696, truncated
  const QImage image(QString::fromStdString(Path("small.BMP")));
  // After shrinking, the colours meet near column 66 of 133. Columns 10 and 120 are far enough
  // from there that blending at the edge cannot disturb them.
  EXPECT_EQ(image.pixelColor(10, 50), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(120, 50), QColor(Qt::blue));
}

TEST_F(XiBrActionBitmapTest, AnotherNameGoesThroughTheEncoderOfItsExtension) {
  AddVariable("picture", BinaryValue(Dib(40, 30)));
  (void)Run("BitmapSave { File( \"" + Path("same.png") + "\" ) Binary( picture ) }");
  QFile file(QString::fromStdString(Path("same.png")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.read(4), QByteArray("\x89PNG"));
  // Without maxima the size must stay what it was.
  EXPECT_EQ(QImage(QString::fromStdString(Path("same.png"))).size(), QSize(40, 30));
}

TEST_F(XiBrActionBitmapTest, ALoadedBitmapSavedAgainKeepsItsPixels) {
  QImage source(16, 8, QImage::Format_RGB32);
  source.fill(Qt::green);
  source.setPixelColor(3, 2, Qt::red);
  ASSERT_TRUE(source.save(QString::fromStdString(Path("source.bmp"))));
  // The variable has to exist with the type Binary before the load, because the type is checked
  // when the statement is bound.
  AddVariable("picture", BinaryValue(QByteArray()));
  (void)Run("BitmapLoad { File( \"" + Path("source.bmp") + "\" ) Binary( picture ) }");
  const XiValue loaded = Variable("picture");
  ASSERT_FALSE(loaded->IsNull());
  ASSERT_TRUE(loaded->GetBlob());
  // The least a 24-bit picture of this size can take: 40 header bytes and 16 × 8 × 3 = 384 for the
  // pixels, 424 in all. A row has 48 bytes, a multiple of four, so no padding is added.
  EXPECT_GE(loaded->GetBlob()->GetSize(), 40 + 16 * 8 * 3);
  (void)Run("BitmapSave { File( \"" + Path("again.bmp") + "\" ) Binary( picture ) }");
  const QImage again(QString::fromStdString(Path("again.bmp")));
  ASSERT_EQ(again.size(), source.size());
  // A single red pixel off the centre shows its place exactly: with the rows upside down it would
  // be in row 5 instead of 2.
  EXPECT_EQ(again.pixelColor(3, 2), QColor(Qt::red));
  EXPECT_EQ(again.pixelColor(4, 2), QColor(Qt::green));
}

TEST_F(XiBrActionBitmapTest, AFileThatCannotBeFoundLeavesTheVariableNull) {
  // The variable starts with a picture, so finding it null shows that the failed load cleared it.
  AddVariable("picture", BinaryValue(Dib(4, 4)));
  (void)Run("BitmapLoad { File( \"" + Path("missing.bmp") + "\" ) Binary( picture ) }");
  EXPECT_TRUE(Variable("picture")->IsNull());
}

struct BadBlobCase {
  const char* name;
  int keep; //!< bytes of a 20 × 10 DIB kept; -1 keeps all and makes the header claim more
};

class XiBrActionBitmapBadBlobTest : public XiBrActionBitmapTest, public ::testing::WithParamInterface<BadBlobCase> {};

// The whole DIB has 640 bytes: 40 for the header and ten rows of 60. Cut to 300, it keeps 260
// bytes of rows, which is four full rows and part of a fifth. With 0 bytes the variable gets no
// blob at all.
const BadBlobCase kBadBlobs[] = {
    {"Empty", 0}, {"HeaderCut", 20}, {"OnlyTheHeader", 40}, {"RowsCut", 300}, {"HeaderClaimsMore", -1},
};

TEST_P(XiBrActionBitmapBadBlobTest, WritesNothing) {
  QByteArray dib = Dib(20, 10);
  if (GetParam().keep >= 0) {
    dib.truncate(GetParam().keep);
  } else {
    // The header then asks for 4000 × 60 = 240000 bytes of rows, while the blob has 600.
    const int32_t height = 4000; // rows the blob does not hold
    std::memcpy(dib.data() + 8, &height, 4);
    // Zero is allowed here for uncompressed pictures, so the false height is the only thing wrong
    // with the header.
    std::memset(dib.data() + 20, 0, 4); // the image size taken from the rows
  }
  AddVariable("picture", BinaryValue(dib));
  EXPECT_EQ(Run("BitmapSave { File( \"" + Path("bad.bmp") + "\" ) Binary( picture ) MaxWidth( 0 ) }"),
            XiResActionStatus::Normal);
  // A bad blob is passed over in silence: the status is Normal, no file appears and no action
  // error is collected.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("bad.bmp"))));
  EXPECT_TRUE(ActionErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Blobs, XiBrActionBitmapBadBlobTest, ::testing::ValuesIn(kBadBlobs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionBitmapTest, ANullBinaryWritesNothing) {
  // Differs from the empty blob case in that the value itself is null, though still of type
  // Binary.
  AddVariable("picture", XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary), true));
  (void)Run("BitmapSave { File( \"" + Path("null.bmp") + "\" ) Binary( picture ) }");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("null.bmp"))));
}

TEST_F(XiBrActionBitmapTest, AVariableOfAnotherTypeIsRefusedAtBinding) {
  AddVariable("text", XiValue::InitFromText("not a picture"));
  (void)Run("BitmapSave { File( \"" + Path("text.bmp") + "\" ) Binary( text ) }");
  // The refusal comes from binding, so it is found among the read errors, not the action errors.
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_NE(ReadErrors()[0].message.find("3264"), std::string::npos) << ReadErrors()[0].message;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("text.bmp"))));
  (void)Run("BitmapLoad { File( \"x.bmp\" ) Binary( text ) }");
  // The errors add up over both statements, so the load has brought exactly one more.
  EXPECT_EQ(ReadErrors().size(), 2u);
  EXPECT_STREQ(Variable("text").AsString().GetText(), "not a picture");
}

TEST_F(XiBrActionBitmapTest, FocusNextMovesToTheNextFieldAndAnswersWhetherItMoved) {
  const XiBrWindow window = OpenWindow("Orders", "Window { Field { Id( 6 ) Top( 1 ) Left( 1 ) Width( 10 ) }"
                                                 " Field { Id( 7 ) Top( 3 ) Left( 1 ) Width( 10 ) } }");
  // Focus is put on the first field, so a move must end on field 7.
  ASSERT_TRUE(ControlOf(window, 6)->SetFocus(0));
  // Starts as false, so a true answer can only come from the action. The test outside a window
  // starts with true for the same reason.
  const XiValue moved = XiValue::InitFromBool(0);
  EXPECT_EQ(RunHere(window->GetContext(), "FocusNext { }", moved), XiResActionStatus::Normal);
  EXPECT_TRUE(moved.AsBool());
  EXPECT_EQ(FocusOf(window), 7);
}

TEST_F(XiBrActionBitmapTest, FocusNextOutsideAWindowAnswersFalse) {
  const XiValue moved = XiValue::InitFromBool(1);
  EXPECT_EQ(Run("FocusNext { }", moved), XiResActionStatus::Normal);
  EXPECT_FALSE(moved.AsBool());
}

TEST_F(XiBrActionBitmapTest, ErrorTextGetAnswersTheLastErrorsText) {
  // Starts with a text of its own, so the checks show that the action wrote the value.
  const XiValue text = XiValue::InitFromText("before");
  ASSERT_TRUE(GetLastScriptError());
  (void)GetLastScriptError()->Report(106, XiString("the file is gone"));
  (void)Run("ErrorTextGet { }", text);
  EXPECT_STREQ(text.AsString().GetText(), "the file is gone");
  // With the error cleared the action must write an empty text, not leave the one from the run
  // before.
  GetLastScriptError()->Clear();
  (void)Run("ErrorTextGet { }", text);
  EXPECT_STREQ(text.AsString().GetText(), "");
}

TEST_F(XiBrActionBitmapTest, AddressOfGivesAVariableANumberOfItsOwnThatStaysTheSame) {
  AddVariable("first", XiValue::InitFromLong(7));
  AddVariable("second", XiValue::InitFromText("x"));
  // The first and third numbers are both asked for the same variable, with another variable's in
  // between, so a plain counter would not pass.
  const XiValue a = XiValue::InitFromLong(0), b = XiValue::InitFromLong(0), c = XiValue::InitFromLong(0);
  (void)Run("AddressOf( first )", a);
  (void)Run("AddressOf( second )", b);
  (void)Run("AddressOf( first )", c);
  EXPECT_GT(a.AsLong(), 0);
  EXPECT_NE(a.AsLong(), b.AsLong());
  EXPECT_EQ(a.AsLong(), c.AsLong());
  // Compares the objects, not their contents: the number must lead back to the variable's own
  // value and not to a copy.
  EXPECT_EQ(XiBrActionAddressOfImp::ValueOfNumber(a.AsLong()).Get(), Variable("first").Get());
  EXPECT_FALSE(XiBrActionAddressOfImp::ValueOfNumber(-1));
}

TEST_F(XiBrActionBitmapTest, AddressOfWithoutAnArgumentAnswersMinusOne) {
  const XiValue number = XiValue::InitFromLong(5);
  // Made directly instead of from script text, so that it has no argument. Bind is called by hand
  // and must cope with that before Execute runs.
  const XiResAction action(new XiBrActionAddressOfImp());
  action->Bind(*application_->GetContext());
  (void)action->Execute(*application_->GetContext(), number);
  // The value started as 5, so the -1 was written by the action.
  EXPECT_EQ(number.AsLong(), -1);
}

} // namespace

} // namespace xibractionbitmaptest
