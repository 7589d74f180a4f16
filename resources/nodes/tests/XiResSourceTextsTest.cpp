/*
 * Checks a store that copies short texts into shared blocks and hands out plain pointers. Length
 * and release work from the pointer alone, so a kept text does not need its store any more, but
 * each one has to be released by whoever holds it.
 */
#include "resources/nodes/XiResSourceTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(XiResSourceTexts, AKeptTextReadsBackWithItsLength) {
  XiResSourceTexts store;
  // An empty text still gets a real pointer, because null means that the text was refused.
  const char* empty = store.Keep("", 0);
  const char* cut = store.Keep("Caption( 1 )", 7); // the first characters only
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(XiResSourceTexts::LengthOf(empty), 0);
  EXPECT_STREQ(empty, "");
  EXPECT_EQ(XiResSourceTexts::LengthOf(cut), 7);
  // The source has no terminator after seven characters, so the store must have added its own.
  EXPECT_STREQ(cut, "Caption");
  EXPECT_TRUE(XiResSourceTexts::ToString(cut).EqualsText("Caption"));
  XiResSourceTexts::Release(empty);
  XiResSourceTexts::Release(cut);
}

TEST(XiResSourceTexts, ATextPastTheLongestIsLeftToTheCaller) {
  XiResSourceTexts store;
  const std::string longest(XiResSourceTexts::kLongestText, 'a');
  const std::string longer = longest + "a";
  // The limit itself is still accepted; one character more gives null, as does a negative length.
  EXPECT_EQ(store.Keep(longer.data(), static_cast<int32_t>(longer.size())), nullptr);
  EXPECT_EQ(store.Keep("x", -1), nullptr);
  const char* kept = store.Keep(longest.data(), static_cast<int32_t>(longest.size()));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(XiResSourceTexts::LengthOf(kept), XiResSourceTexts::kLongestText);
  XiResSourceTexts::Release(kept);
}

// Texts over many blocks outlive the store and each other in any order; the
// sanitizer's leak check sees a block that is never freed.
TEST(XiResSourceTexts, TextsOverManyBlocksOutliveTheStore) {
  std::vector<const char*> kept;
  std::vector<std::string> texts;
  {
    XiResSourceTexts store;
    for (int32_t index = 0; index < 2000; ++index) {
      // Lengths run from 1 to 703 characters, and the number at the end makes each text different,
      // so mixed-up texts are noticed.
      texts.push_back(std::string(static_cast<size_t>(index % 700), 'x') + std::to_string(index));
      kept.push_back(store.Keep(texts.back().data(), static_cast<int32_t>(texts.back().size())));
      ASSERT_NE(kept.back(), nullptr);
    }
  }
  // The store is gone by now. Every second text is released first, and its neighbours must still
  // read back unchanged before they are released too.
  for (size_t index = 0; index < kept.size(); index += 2)
    XiResSourceTexts::Release(kept[index]);
  for (size_t index = 1; index < kept.size(); index += 2) {
    EXPECT_EQ(std::string(kept[index]), texts[index]);
    XiResSourceTexts::Release(kept[index]);
  }
}

} // namespace
