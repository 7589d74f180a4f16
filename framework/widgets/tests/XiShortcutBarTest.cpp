// The shortcut bar: its sizes, the native bar made while it is visible, native
// sections and entries kept in step with the model, and bitmap sizes.
#include "framework/widgets/XiShortcutBar.h"

#include "framework/control/XiIdList.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiBitmap.h"
#include "xi/XiFont.h"

#include <QImage>
#include <QTemporaryDir>
#include <QToolBox>

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds shortcut bars from model sections and entries and checks how sizes, native widgets,
// bitmap rules and ids follow from them. Tests of pure model behaviour create a bar on its own.
// Tests of the native side go through MakeBar, which puts the bar into an interface and a window,
// creates the window and only then shows the bar. The bitmaps come from image files written to a
// temporary folder before the test body runs, and the window is closed before the fixture's
// handles are released.
class XiShortcutBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // Three different edge lengths, so a test can swap in a bitmap that matches neither the large
    // size nor the small one.
    for (const auto& [name, size] : {std::pair{"large.png", 32}, {"small.png", 16}, {"other.png", 24}}) {
      QImage image(size, size, QImage::Format_RGB32);
      image.fill(qRgb(0x20, 0x60, 0xA0));
      ASSERT_TRUE(image.save(folder_.filePath(QString::fromLatin1(name))));
    }
  }
  void TearDown() override {
    // Tests that never call MakeBar leave the handle empty, so it is tested before the window's
    // state is asked for.
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }
  XiBitmap Bitmap(const char* name) {
    // Kept in a named variable because constData() points into it and must stay valid during the
    // call below.
    const QByteArray folder = folder_.path().toLocal8Bit();
    XI_BITMAP* record = xi_bitmap_create(name, folder.constData(), 0, 1);
    XiBitmap bitmap(new XiBitmapImp(record));
    xi_bitmap_destroy(record);
    return bitmap;
  }
  // Clearing a flag leaves that bitmap unset, which is how tests get entries with one bitmap or
  // none.
  XiHandle<XiShortcutBarEntryImp> Entry(int32_t id, const char* text, bool large = true, bool small = true) {
    XiHandle<XiShortcutBarEntryImp> entry(new XiShortcutBarEntryImp);
    entry->id = id;
    entry->text = XiString(text);
    if (large)
      entry->largeBitmap = Bitmap("large.png");
    if (small)
      entry->smallBitmap = Bitmap("small.png");
    return entry;
  }
  XiHandle<XiShortcutBarSectionImp> Section(int32_t id, const char* title) {
    XiHandle<XiShortcutBarSectionImp> section(new XiShortcutBarSectionImp);
    section->id = id;
    section->title = XiString(title);
    return section;
  }
  //! A created window holding a bar of three sections, the first with two entries.
  XiHandle<XiShortcutBarImp> MakeBar() {
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100, 300, 400));
    window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
    XiHandle<XiShortcutBarImp> bar(new XiShortcutBarImp);
    bar->SetPixelRect(XiRect(0, 0, 250, 120));
    // Gives ids 80, 81 and 82 with the titles "Section 1" to "Section 3", which later tests look
    // up.
    for (int32_t index = 0; index < 3; ++index)
      bar->AddSection(Section(80 + index, ("Section " + std::to_string(index + 1)).c_str()));
    bar->SectionAt(0)->AddEntry(Entry(90, "One"));
    bar->SectionAt(0)->AddEntry(Entry(91, "Two"));
    itf_->AddChild(XiControl(bar.Get()));
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
    bar->SetVisible(true);
    return bar;
  }
  // The index counts native sections, not model sections: with the second one hidden, index 1
  // gives "Section 3". The native bar must exist, as the pointer is not tested here.
  static QString Title(const XiShortcutBarImp& bar, int index) {
    return bar.GetNativeBar()->bar->itemText(index);
  }

  // Declared first and so destroyed last, after the window and interface handles below it.
  XiFrameworkTestHost host_;
  QTemporaryDir folder_;
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
};

// Measures the font at run time, so the expected heights are not tied to the font metrics of one
// machine.
int32_t LineHeight() {
  XiFont font;
  XiFont::Get(&font, 0, 8, 0, 0, 0);
  int32_t leading = 0, ascent = 0, descent = 0;
  xi_font_metrics(font, &leading, &ascent, &descent);
  return leading + ascent + descent;
}

TEST_F(XiShortcutBarTest, ABarWithoutSectionsAsksForItsFixedHeightAndNoWidth) {
  const XiHandle<XiShortcutBarImp> bar(new XiShortcutBarImp);
  bar->CalcSize(XiHandle<XiWindowImp>());
  const int32_t line = LineHeight();
  // A line height of zero would let the sums below pass even if the bar left the text lines out.
  ASSERT_GT(line, 0);
  EXPECT_EQ(bar->minHeight, 113 + 2 * line);
  EXPECT_EQ(bar->preferredHeight, 113 + 2 * line);
  EXPECT_EQ(bar->minWidth, 0);
  EXPECT_EQ(bar->preferredWidth, 0);
  EXPECT_EQ(bar->maxWidth, 0);
  EXPECT_EQ(bar->maxHeight, 0);
}

TEST_F(XiShortcutBarTest, SectionsAndEntriesAddHeadersAndRows) {
  const XiHandle<XiShortcutBarImp> bar(new XiShortcutBarImp);
  bar->AddSection(Section(1, "A"));
  bar->AddSection(Section(2, "A much longer title"));
  // These entries have no bitmaps, yet they count as rows in the preferred height.
  for (int32_t id = 10; id < 14; ++id)
    bar->SectionAt(0)->AddEntry(Entry(id, "e", false, false));
  bar->CalcSize(XiHandle<XiWindowImp>());
  const int32_t line = LineHeight();
  // With a line height of 13, two headers take 2 * 19 = 38 pixels.
  const int32_t headers = 2 * (line + 6);
  EXPECT_EQ(bar->minHeight, headers + 113 + 2 * line);
  // Continuing with 13: the minimum is 38 + 113 + 26 = 177 and the four rows give 62 * 4 + 38 + 15
  // = 301, so the rows win. With one row the sum would be 115 and the minimum would hold.
  EXPECT_EQ(bar->preferredHeight, std::max(bar->minHeight, (line + 49) * 4 + headers + 15));
  // The widest title and 16 pixels.
  EXPECT_GT(bar->minWidth, 16 + 60);
  EXPECT_EQ(bar->preferredWidth, bar->minWidth);
}

TEST_F(XiShortcutBarTest, HidingTheSecondSectionRemovesNativeSectionOneAndShowingPutsItBack) {
  const XiHandle<XiShortcutBarImp> bar = MakeBar();
  ASSERT_NE(bar->GetNativeBar(), nullptr);
  EXPECT_EQ(bar->GetNativeBar()->group_count, 3);
  // Hiding takes the section out of the native bar only. It keeps its model index, so SectionAt(1)
  // still reaches it below.
  bar->SectionAt(1)->SetShown(false);
  ASSERT_EQ(bar->GetNativeBar()->group_count, 2);
  EXPECT_EQ(Title(*bar, 1), QStringLiteral("Section 3"));
  EXPECT_EQ(bar->SectionAt(1)->nativeSection, nullptr);
  bar->SectionAt(1)->SetShown(true);
  ASSERT_EQ(bar->GetNativeBar()->group_count, 3);
  // The section returns to its place between its neighbours instead of being appended at the end.
  EXPECT_EQ(Title(*bar, 1), QStringLiteral("Section 2"));
  EXPECT_NE(bar->SectionAt(1)->nativeSection, nullptr);
}

TEST_F(XiShortcutBarTest, OnlyEntriesWithBitmapsReachTheNativeSection) {
  const XiHandle<XiShortcutBarImp> bar = MakeBar();
  XiShortcutBarSectionImp& section = *bar->SectionAt(0);
  ASSERT_NE(section.nativeSection, nullptr);
  EXPECT_EQ(section.nativeSection->list->count(), 2);
  const auto largeOnly = Entry(92, "Large only", true, false);
  EXPECT_EQ(largeOnly->SmallNative(), largeOnly->LargeNative()) << "the large bitmap serves for both";
  section.AddEntry(largeOnly);
  // Hiding and showing again runs the entry through removal and insertion; a count of 3 afterwards
  // means it is there exactly once.
  largeOnly->SetShown(false);
  largeOnly->SetShown(true);
  EXPECT_EQ(section.nativeSection->list->count(), 3);
  const auto none = Entry(93, "None", false, false);
  section.AddEntry(none);
  none->SetShown(false);
  none->SetShown(true);
  EXPECT_EQ(section.nativeSection->list->count(), 3) << "an entry without bitmaps is never added";
  // The count goes from 3 to 2 by hiding entry 90, then to 1 by removing entry 92, which leaves
  // only entry 91 in the native list.
  bar->SectionAt(0)->entries[0]->SetShown(false);
  EXPECT_EQ(section.nativeSection->list->count(), 2);
  section.RemoveEntry(largeOnly);
  EXPECT_EQ(section.nativeSection->list->count(), 1);
  EXPECT_FALSE(section.FindEntry(92));
  // Entry 91 is still at model index 1, because the hidden entry 90 keeps its place in the vector.
  EXPECT_EQ(bar->FindEntry(91).Get(), section.entries[1].Get());
  EXPECT_EQ(bar->FindSection(82).Get(), bar->SectionAt(2).Get());
}

TEST_F(XiShortcutBarTest, ASecondPairOfOtherSizesIsRefused) {
  const XiHandle<XiShortcutBarImp> bar(new XiShortcutBarImp);
  // A large bitmap without a small one is refused, and this does not stop the complete pair on the
  // next line from being accepted.
  EXPECT_FALSE(bar->CheckBitmapSizes(Bitmap("large.png"), XiBitmap()));
  EXPECT_TRUE(bar->CheckBitmapSizes(Bitmap("large.png"), Bitmap("small.png")));
  // New bitmap objects of the same 32 and 16 pixels pass again, so sizes are compared and not
  // objects.
  EXPECT_TRUE(bar->CheckBitmapSizes(Bitmap("large.png"), Bitmap("small.png")));
  EXPECT_FALSE(bar->CheckBitmapSizes(Bitmap("other.png"), Bitmap("small.png")));
  EXPECT_FALSE(bar->CheckBitmapSizes(Bitmap("large.png"), Bitmap("other.png")));
}

TEST_F(XiShortcutBarTest, ShowingTwiceKeepsTheOneNativeBarAndHidingDestroysIt) {
  const XiHandle<XiShortcutBarImp> bar = MakeBar();
  XinShortcutBar* native = bar->GetNativeBar();
  ASSERT_NE(native, nullptr);
  bar->SetVisible(true);
  EXPECT_EQ(bar->GetNativeBar(), native);
  bar->SetVisible(false);
  EXPECT_EQ(bar->GetNativeBar(), nullptr);
  EXPECT_EQ(bar->SectionAt(0)->nativeSection, nullptr);
  bar->RebuildNative(); // hidden: only the entries are refreshed
  EXPECT_EQ(bar->GetNativeBar(), nullptr);
  bar->SetVisible(true);
  ASSERT_NE(bar->GetNativeBar(), nullptr);
  // A rebuild while visible must replace the native sections; adding to them would give six.
  bar->RebuildNative();
  EXPECT_EQ(bar->GetNativeBar()->group_count, 3);
}

TEST_F(XiShortcutBarTest, IdsBelowOneAreAssignedAndTakenIdsReported) {
  const XiHandle<XiShortcutBarImp> bar(new XiShortcutBarImp);
  bar->AddSection(Section(0, "S"));
  bar->SectionAt(0)->AddEntry(Entry(0, "e", false, false));
  bar->SectionAt(0)->AddEntry(Entry(5, "f", false, false));
  XiIdListImp list(30);
  bar->AssignIds(list);
  EXPECT_GE(bar->SectionAt(0)->id, 30);
  EXPECT_GE(bar->SectionAt(0)->entries[0]->id, 30);
  EXPECT_EQ(bar->SectionAt(0)->entries[1]->id, 5);
  const XiHandle<XiTestInterfaceImp> itf(new XiTestInterfaceImp(1));
  // Id 5 is taken in the interface beforehand, so the entry that carries it clashes at
  // registration.
  itf->GetIdList().MarkUsed(5);
  EXPECT_FALSE(bar->RegisterIds(XiHandle<XiInterfaceImp>(itf.Get())));
  // Only 5 is reported, since the assigned ids start at 30 and are free in this interface.
  EXPECT_EQ(itf->duplicates, std::vector<int32_t>{5});
  EXPECT_TRUE(bar->RegisterIds(XiHandle<XiInterfaceImp>(itf.Get()))) << "ids are registered once";
}

TEST_F(XiShortcutBarTest, ACopiedEntryIsShownWithTheSourcesTextsAndBitmaps) {
  const auto source = Entry(7, "Text");
  // Set on the field directly, so the copy has a hidden source to differ from.
  source->shown = false;
  source->tipText = XiString("Tip");
  const XiHandle<XiShortcutBarEntryImp> copy(new XiShortcutBarEntryImp(*source));
  EXPECT_TRUE(copy->shown);
  EXPECT_EQ(copy->tipText.ToQString(), QStringLiteral("Tip"));
  EXPECT_EQ(copy->LargeNative(), source->LargeNative());
}

} // namespace
