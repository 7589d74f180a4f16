// The run-time image in a window: a bound Binary value shown at the opening
// refresh and reloaded on its change without being written back, pictures
// the user loads or clears written into the value, a value that is not
// Binary reported once, accept actions deciding by the offered byte size,
// and the missing pixel sizes of an image in a layout container.
#include "client/browser/controls/XiBrBox.h"
#include "client/browser/controls/XiBrImage.h"
#include "client/browser/controls/tests/BoundControlsSupport.h"
#include "host/bitmap/XinDib.h"
#include "script/XiResCallAction.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cstring>
#include <string>

namespace XiBrImageTest {

//! Window (4000) with Image (3940) and a VBox (1885) holding one.
const XiResCompositeProperty& Definition() {
  // Both definitions are function-local statics, built on the first call and then handed to each
  // test by reference. The statements stand apart from the root because both Image definitions
  // include the same set in their accept actions.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    boundtest::AddStatements(statements, {{"Do", XiResActionDoImp::kId}, {"Return", XiResActionReturnImp::kId}});
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    const XiResCompositeProperty box = composite(window, "VBox", XiBrBoxImp::kClearTypeId);
    // The image is defined twice, once directly in the window and once in the box, so a test's
    // text may nest it either way with the same children.
    for (const XiResCompositeProperty& holder : {window, box}) {
      const XiResCompositeProperty image = composite(holder, "Image", XiBrImageImp::kTypeId);
      value(image, "Id", 1050, XiResKind::Short);
      value(image, "PixelWidth", 1731, XiResKind::Short);
      value(image, "Value", 3495, XiResKind::Expression);
      value(image, "Stretch", 3029, XiResKind::Bool);
      const XiResCompositeProperty accept = composite(image, "Accept", 3110);
      value(accept, "Size", 3023, XiResKind::Expression);
      // Bogus is defined here only so that the text can carry it. Its id is one the image does not
      // accept below Accept, which is what the 618 test needs.
      value(accept, "Bogus", 1999, XiResKind::Short);
      (void)composite(accept, "Actions", 3294)->AddInclude(statements, 0);
    }
    return top;
  }();
  return root;
}

//! A whole 2x2 24-bit device-independent bitmap whose pixels are all `shade`.
XiBlob Picture(uint8_t shade) {
  // The header takes 40 bytes. A row of two pixels takes 2 * 3 = 6 bytes and is padded to a
  // multiple of four, so two rows take 2 * 8 = 16.
  XiBlob blob(new XiBlobImp);
  blob->Resize(40 + 16);
  uint8_t* bytes = blob->GetData();
  // Zeroing first matters: the header fields not set below, such as the compression, must read 0
  // for plain uncompressed rows.
  std::memset(bytes, 0, 56);
  // Writes the number low byte first, as the header needs, whatever the byte order of the machine:
  // 40 becomes 28 00 00 00 in hexadecimal.
  const auto put32 = [&](int32_t at, uint32_t number) {
    for (int32_t i = 0; i < 4; ++i)
      bytes[at + i] = static_cast<uint8_t>(number >> (8 * i));
  };
  put32(0, 40);
  put32(4, 2);
  put32(8, 2);
  // The plane count and the bit count are 16-bit fields. Only their low bytes are set, as the high
  // bytes are already 0.
  bytes[12] = 1;
  bytes[14] = 24;
  put32(20, 16);
  // The rows start at bytes 40 and 48. Six bytes of each get the shade, and the two padding bytes
  // stay 0.
  for (int32_t row = 0; row < 2; ++row)
    std::memset(bytes + 40 + row * 8, shade, 6);
  return blob;
}

class XiBrImageTest : public boundtest::BoundControlsTest {
protected:
  void SetUp() override {
    BoundControlsTest::SetUp();
    RegisterActionMaker(XiResActionReturnImp::kId, &XiResActionReturnImp::Make);
    // Photo starts null but typed as Binary, so a binding to it is accepted although there is no
    // picture yet.
    AddVariable("Photo", XiValue::InitNullOfType(XiValueType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary)), true));
  }
  void RegisterKinds() override {
    BoundControlsTest::RegisterKinds();
    XiBrImageImp::Register(XiBrImageImp::kTypeId);
    XiBrBoxImp::RegisterClear();
  }
  void Open(const std::string& text) { (void)OpenWindow(text, "Paris", Definition()); }
  // Each window text here must give its image the id 5, or this lookup has nothing to find.
  XiBrImageImp& Image() const { return ControlOf<XiBrImageImp>(5); }
  void SetPhoto(const XiBlob& blob) const { Variable("Photo")->SetBlob(blob); }
  // Adds up the matches from the read errors and the action errors. A message counts once however
  // often it holds the number, and the number is matched as a plain substring.
  int32_t Reported(const char* number) const {
    int32_t count = 0;
    for (const actiontest::Report& report : ReadErrors())
      count += report.message.find(number) != std::string::npos ? 1 : 0;
    for (const actiontest::Report& report : ActionErrors())
      count += report.message.find(number) != std::string::npos ? 1 : 0;
    return count;
  }
};

TEST_F(XiBrImageTest, TheBoundPictureShowsAtTheOpeningAndFollowsItsValueWithoutWritingBack) {
  // The value is set before the window opens, so the opening refresh alone has to bring the
  // picture in.
  SetPhoto(Picture(0x40));
  Open("Window { Image { Id( 5 ) Value( Photo ) } }");
  ASSERT_NE(Image().GetBitmap(), nullptr);
  const XiBlob shown = Image().GetPicture();
  ASSERT_TRUE(shown);
  SetPhoto(Picture(0x80));
  // The blob's handle is kept so that its identity can be compared below. A copy with equal bytes
  // written back would be a different object and fail the test.
  const XiBlob stored = Variable("Photo")->GetBlob();
  WindowHook()->Refresh(Changed("Photo"));
  ASSERT_NE(Image().GetBitmap(), nullptr);
  // Compares the first row's pixels, 0x80 against 0x40. The 40 header bytes are skipped because
  // they are the same in both pictures.
  EXPECT_NE(std::memcmp(Image().GetPicture()->GetData() + 40, shown->GetData() + 40, 6), 0);
  EXPECT_EQ(Variable("Photo")->GetBlob().Get(), stored.Get()); // a reload is not written back
  Variable("Photo")->SetNull(true);
  WindowHook()->Refresh(Changed("Photo"));
  EXPECT_EQ(Image().GetBitmap(), nullptr);
}

TEST_F(XiBrImageTest, AValueThatNeverHeldAPictureShowsNone) {
  Open("Window { Image { Id( 5 ) Value( Photo ) } }");
  EXPECT_EQ(Image().GetBitmap(), nullptr);
}

TEST_F(XiBrImageTest, ABlobClaimingMorePixelsThanItHoldsShowsNothing) {
  XiBlob cut = Picture(0x40);
  // Of the 56 bytes 50 remain: the header is whole and still promises 16 bytes of rows, but only
  // 10 follow it.
  cut->Resize(50);
  SetPhoto(cut);
  Open("Window { Image { Id( 5 ) Value( Photo ) } }");
  EXPECT_EQ(Image().GetBitmap(), nullptr);
}

TEST_F(XiBrImageTest, AUsersPictureIsStoredAndClearingSetsTheValueNull) {
  Open("Window { Image { Id( 5 ) Value( Photo ) } }");
  Image().SetPicture(Picture(0x20));
  Image().PictureChanged(); // what loading and pasting do after the picture came
  const XiValue photo = Variable("Photo");
  ASSERT_FALSE(photo->IsNull());
  ASSERT_TRUE(photo->GetBlob());
  EXPECT_EQ(photo->GetBlob()->GetSize(), Image().GetPicture()->GetSize());
  // The clear command needs no PictureChanged call from the test; running it is enough to set the
  // value null.
  Image().RunCommand(XiImageImp::kClearCommand);
  EXPECT_TRUE(Variable("Photo")->IsNull());
}

TEST_F(XiBrImageTest, AValueThatIsNotBinaryIsReportedOnceAndUnbound) {
  Open("Window { Image { Id( 5 ) Value( Caption ) } }");
  EXPECT_EQ(Reported("3263"), 1);
  // Opening the hook again and refreshing are two more occasions to meet the wrong type. The count
  // must stay at 1 through both.
  XiBrHookImp::Of(Image())->Open();
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_EQ(Reported("3263"), 1);
  // The binding was dropped with the report, so a picture from the user must leave the text in
  // Caption alone.
  Image().SetPicture(Picture(0x20));
  Image().PictureChanged();
  EXPECT_STREQ(Variable("Caption").AsString().GetText(), "One");
}

// An offered picture: its byte size and the accept actions decide.
struct OfferCase {
  const char* name;
  const char* accept;
  int64_t size;
  bool taken;
  int64_t choice; // the size argument's variable afterwards
};

// With a Size argument and actions the size goes into Choice before the actions run: 999 < 1000
// returns true and takes the picture, 5000 does not. Without actions Choice keeps its 0, and
// actions that run to their end without a Return refuse.
const OfferCase kOfferCases[] = {
    {"WithoutActionsEveryPictureIsTaken", "Accept { Size( Choice ) }", 5000, true, 0},
    {"ASmallPictureIsTaken", "Accept { Size( Choice ) Actions { Return( Choice < 1000 ) } }", 999, true, 999},
    {"ALargePictureIsRefused", "Accept { Size( Choice ) Actions { Return( Choice < 1000 ) } }", 5000, false, 5000},
    {"AnUnreadableFileSizeIsMinusOne", "Accept { Size( Choice ) Actions { Return( Choice < 1000 ) } }", -1, true, -1},
    {"ActionsThatSetNoResultRefuse", "Accept { Actions { Do( Other = 1 ) } }", 10, false, 0},
};

class XiBrImageOfferTest : public XiBrImageTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(XiBrImageOfferTest, TheAcceptActionsDecide) {
  Open(std::string("Window { Image { Id( 5 ) Value( Photo ) ") + GetParam().accept + " } }");
  // The progress notice is sent by hand with the case's size, so no file of that size is needed.
  EXPECT_EQ(Image().OnLoadProgress(XiImageLoadProgress{&Image(), GetParam().size}), GetParam().taken);
  EXPECT_EQ(Variable("Choice").AsLong(), GetParam().choice);
}

// The case names become parts of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, XiBrImageOfferTest, ::testing::ValuesIn(kOfferCases),
                         [](const ::testing::TestParamInfo<OfferCase>& info) { return info.param.name; });

// A picture pasted from the clipboard is offered with the byte size of its pixel rows, not the
// size its header records (which may be 0), so a size limit holds for it too.
struct PasteCase {
  const char* name;
  int32_t limit;
  bool taken;
};

const PasteCase kPasteCases[] = {
    {"APictureUnderTheLimitIsTaken", 100000, true},
    {"APictureOverTheLimitIsRefused", 100, false},
};

class XiBrImagePasteTest : public XiBrImageTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(XiBrImagePasteTest, TheRealByteSizeIsOffered) {
  Open("Window { Image { Id( 5 ) Value( Photo ) Accept { Size( Choice ) Actions { Return( Choice < " +
       std::to_string(GetParam().limit) + " ) } } } }");
  // At 24 or 32 bits a pixel, 20 by 10 pixels take 600 or 800 bytes, which lies between the two
  // limits of the cases.
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  QGuiApplication::clipboard()->setImage(picture);
  // The expected size is that of the whole bitmap without its 40-byte header.
  const int64_t offered = DibFromImage(picture).size() - 40;
  Image().RunCommand(XiImageImp::kPasteCommand);
  EXPECT_EQ(Variable("Choice").AsLong(), offered);
  // Makes sure that the picture really exceeds the lower limit; otherwise the refusing case would
  // prove nothing.
  EXPECT_GT(offered, 100);
  EXPECT_EQ(!Variable("Photo")->IsNull(), GetParam().taken);
  // The clipboard is shared by the whole process, so the picture is removed before another test
  // can find it.
  QGuiApplication::clipboard()->clear();
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrImagePasteTest, ::testing::ValuesIn(kPasteCases),
                         [](const ::testing::TestParamInfo<PasteCase>& info) { return info.param.name; });

TEST_F(XiBrImageTest, AnUnknownAcceptChildIsReportedOnce) {
  Open("Window { Image { Id( 5 ) Accept { Bogus( 1 ) } } }");
  EXPECT_EQ(Reported("618"), 1);
}

TEST_F(XiBrImageTest, AMissingSizeInALayoutContainerIsReportedAndTakenAsAHundredPixels) {
  Open("Window { VBox { Image { Id( 5 ) PixelWidth( 40 ) } } }");
  const XiExprErrorSink sink = itf_->GetContext().GetErrorSink();
  EXPECT_EQ(sink->GetCode(), 101);
  EXPECT_NE(std::string(sink->GetMessage().GetText()).find("626"), std::string::npos) << sink->GetMessage().GetText();
  // The width given in the text is kept. Only the missing height becomes 100, and its minimum and
  // maximum are pinned to the same number.
  EXPECT_EQ(Image().preferredWidth, 40);
  EXPECT_EQ(Image().preferredHeight, 100);
  EXPECT_EQ(Image().minHeight, 100);
  EXPECT_EQ(Image().maxHeight, 100);
}

TEST_F(XiBrImageTest, AnImageOutsideAContainerKeepsItsMissingSizeSilently) {
  Open("Window { Image { Id( 5 ) } }");
  EXPECT_EQ(itf_->GetContext().GetErrorSink()->GetCode(), 0);
  // A size of -1 means that none was given. Outside a layout container it stays so, and the error
  // sink keeps code 0.
  EXPECT_EQ(Image().preferredWidth, -1);
  EXPECT_EQ(Image().preferredHeight, -1);
}

TEST_F(XiBrImageTest, InputFollowsTheRequest) {
  Open("Window { Image { Id( 5 ) Value( Photo ) } }");
  Image().SetEnabled(false);
  EXPECT_FALSE(Image().IsEnabled());
  Image().SetEnabled(true);
  EXPECT_TRUE(Image().IsEnabled());
  EXPECT_TRUE(Image().IsWritable());
}

} // namespace XiBrImageTest
