// Random edits, groups, undos, redos, saves and list switches against a plain
// string and a history of strings; after every step the text, the line feeds,
// every list's links and widths, and the modified flag must agree.
#include "editor/XiEditBuffer.h"

#include "editor/tests/EditBufferTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace XiEditBufferModelTest {

// The seed drives both the random edits and the buffer's level draws, so a failing run can be
// repeated from its parameters alone.
struct Run {
  uint32_t seed;
  int32_t steps;
  int32_t storedLength;
};

const Run kRuns[] = {{1, 1500, 0}, {2, 1500, 40}, {3, 1500, 2000}, {4, 3000, 300}, {5, 800, 1}};

class EditBufferModelTest : public ::testing::TestWithParam<Run> {
protected:
  // Undo and redo put the caret where an editor would type on.
  class CaretEditor : public XiEditBufferEditor {
  public:
    explicit CaretEditor(int32_t* caret) : caret_(caret) {}
    void RecomputeLayout() override {}
    void MoveCaretTo(int32_t position) override { *caret_ = position; }
    void RepaintAll() override {}
    void SetReadOnly(bool) override {}

  private:
    // The fixture's caret, not owned. Undo and redo write it through MoveCaretTo, and Position()
    // reads it to place the next edit.
    int32_t* caret_;
  };

  // The handle keeps the buffer alive; the raw pointer beside it gives the tests the recording
  // type.
  EditBufferModelTest() : handle(buffer = new edittest::RecordingBuffer()), random(GetParam().seed), editor(&caret) {
    buffer->SeedLevels(GetParam().seed);
    buffer->SetEditor(&editor);
  }
  // Members die in reverse order, so the editor goes before the handle lets the buffer go;
  // detaching first keeps the buffer from holding a pointer to a dead editor.
  ~EditBufferModelTest() override { buffer->SetEditor(nullptr); }

  // A draw from 0 to bound - 1. The bound must be at least 1, so callers passing the text's size
  // rule out an empty text first.
  int32_t Below(int32_t bound) { return std::uniform_int_distribution<int32_t>(0, bound - 1)(random); }
  // Most edits go where the last one left the caret, as typing does, or close by.
  int32_t Position() {
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t choice = Below(5);
    if (choice == 4)
      return Below(length + 1);
    // Draws 0 and 1 take the caret itself, 2 and 3 land up to two characters to either side. The
    // clamp matters at the ends: caret 10 in a text of 10 plus an offset of 2 is held to 10.
    return std::clamp(caret + (choice < 2 ? 0 : Below(5) - 2), 0, length);
  }
  std::string Bytes(int32_t count) {
    // Windows-1252 bytes, line feeds and carriage returns among them.
    static const char kAlphabet[] = "ab\n\r \xE9\xFF\x80z";
    std::string bytes;
    for (int32_t index = 0; index < count; ++index)
      bytes += kAlphabet[Below(sizeof kAlphabet - 1)];
    return bytes;
  }

  // One edit of an action, on the buffer and the model; true when it changed something.
  bool Edit() {
    const int32_t position = Position();
    // Draws 3 and 4 both fall through to the deletion, which makes it two edits in five. An append
    // ignores the drawn position and leaves the caret alone.
    switch (Below(5)) {
    case 0: {
      const char character = Bytes(1)[0];
      EXPECT_TRUE(buffer->InsertChar(character, position));
      text.insert(static_cast<size_t>(position), 1, character);
      caret = position + 1;
      return true;
    }
    case 1: {
      const std::string bytes = Bytes(1 + Below(12));
      EXPECT_TRUE(buffer->InsertText(XiString(QByteArray::fromStdString(bytes)), position, Below(2) == 0));
      text.insert(static_cast<size_t>(position), bytes);
      caret = position + static_cast<int32_t>(bytes.size());
      return true;
    }
    case 2: {
      const std::string bytes = Bytes(1 + Below(5));
      EXPECT_TRUE(buffer->AppendText(XiString(QByteArray::fromStdString(bytes))));
      text += bytes;
      return true;
    }
    default: {
      const int32_t length = Below(20);
      EXPECT_TRUE(buffer->Delete(position, length, true));
      // The buffer removes only what is there: at position 8 of a text of 10, a length of 5 takes
      // 2. When nothing goes, false tells Action() that there may be no new history entry.
      const size_t removed = std::min(static_cast<size_t>(length), text.size() - static_cast<size_t>(position));
      text.erase(static_cast<size_t>(position), removed);
      caret = position - (Below(2) == 0 && position > 0 ? 1 : 0); // on, or back as a backspace goes
      return removed > 0;
    }
    }
  }

  // An action of one to four edits, some in a nested group.
  void Action() {
    // The outer group turns all the edits, nested groups included, into one undo step, matching
    // the single string that the history gains.
    buffer->BeginChangeGroup();
    bool changed = false;
    const int32_t edits = 1 + Below(4);
    for (int32_t index = 0; index < edits; ++index) {
      const bool nested = Below(4) == 0;
      if (nested)
        buffer->BeginChangeGroup();
      // Edit() has to stand first: with changed in front, || would skip every edit after the first
      // one that changed something.
      changed = Edit() || changed;
      if (nested)
        buffer->EndChangeGroup();
    }
    buffer->EndChangeGroup();
    if (!changed)
      return;
    // A new action drops what could be redone: with five strings and undoPosition 2, three stay
    // and the new text becomes index 3.
    history.resize(static_cast<size_t>(undoPosition) + 1);
    history.push_back(text);
    ++undoPosition;
    // The saved state was on the dropped branch and cannot come back: saved at 4, undone to 2, the
    // new action at 3 gives -1, which equals no undo position.
    if (savedPosition >= undoPosition)
      savedPosition = -1;
    modified = true;
  }

  void Step() {
    // Seven draws in twelve edit, two undo and one redoes. An undo may be refused only at position
    // 0, a redo only at the newest entry.
    switch (Below(12)) {
    case 0:
    case 1:
      if (buffer->Undo()) {
        ASSERT_GT(undoPosition, 0);
        text = history[static_cast<size_t>(--undoPosition)];
        modified = undoPosition != savedPosition;
      } else {
        ASSERT_EQ(undoPosition, 0);
      }
      break;
    case 2:
      if (buffer->Redo()) {
        ASSERT_LT(static_cast<size_t>(undoPosition) + 1, history.size());
        text = history[static_cast<size_t>(++undoPosition)];
        modified = undoPosition != savedPosition;
      } else {
        ASSERT_EQ(static_cast<size_t>(undoPosition) + 1, history.size());
      }
      break;
    case 3: {
      if (Below(4) != 0)
        break;
      std::ostringstream stream;
      ASSERT_TRUE(buffer->SaveFile(stream));
      ASSERT_EQ(stream.str(), text);
      savedPosition = undoPosition;
      savedText = text;
      modified = false;
      break;
    }
    case 4:
      // Switching lists, compacting and splitting rearrange descriptors only, so the model's text,
      // undo position and modified flag stay untouched here and must still agree afterwards.
      if (Below(6) == 0)
        ASSERT_TRUE(buffer->SelectDescriptorList(Below(3), XiString(Below(2) ? "one" : "two")));
      else if (Below(10) == 0)
        buffer->Compact();
      else if (!text.empty())
        (void)buffer->SplitAt(Below(static_cast<int32_t>(text.size()))); // cuts, the text stays
      break;
    default:
      Action();
    }
  }

  void ExpectAgreement(int32_t step) {
    ASSERT_EQ(edittest::TextOf(*buffer), text) << "step " << step;
    ASSERT_EQ(buffer->CountNewlines(), static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')));
    ASSERT_EQ(buffer->IsModified(), modified) << "step " << step;
    if (!modified) {
      ASSERT_EQ(text, savedText) << "not modified, so the document is the saved one";
    }
    ASSERT_EQ(buffer->GetUndoPosition(), undoPosition);
    // A fatal failure inside the helper returns from the helper alone; the wrapper ends this check
    // as well.
    ASSERT_NO_FATAL_FAILURE(edittest::ExpectSoundLists(*buffer)) << "step " << step;
    if (step % 25 == 0) {
      // A scan character by character, as the editor's readers make.
      std::string scanned;
      for (int32_t position = 0; position < buffer->GetLength(); ++position)
        scanned += buffer->GetChar(position);
      ASSERT_EQ(scanned, text) << "step " << step;
    }
    if (!text.empty()) {
      const int32_t position = Below(static_cast<int32_t>(text.size()));
      ASSERT_EQ(buffer->GetChar(position), text[static_cast<size_t>(position)]);
      // The end may lie behind the text; GetText must then stop at the last character, as substr
      // does.
      const int32_t to = position + Below(40);
      ASSERT_EQ(buffer->GetText(position, to), text.substr(static_cast<size_t>(position), static_cast<size_t>(to - position)));
    }
  }

  edittest::RecordingBuffer* buffer;
  XiEditBuffer handle;
  std::mt19937 random;
  std::string text;
  std::string savedText;
  // history[undoPosition] is the current text and entry 0 the loaded one; entries behind
  // undoPosition wait for a redo.
  std::vector<std::string> history;
  int32_t undoPosition = 0;
  int32_t savedPosition = 0;
  int32_t caret = 0;
  CaretEditor editor;
  bool modified = false;
};

TEST_P(EditBufferModelTest, AgreesWithAStringAfterEveryStep) {
  text = Bytes(GetParam().storedLength);
  ASSERT_TRUE(edittest::Load(*buffer, text));
  buffer->Reset();
  savedText = text;
  history = {text};
  // A second list from the start, so that every edit has more than one list to keep in step.
  ASSERT_TRUE(buffer->SelectDescriptorList(1, XiString("one")));
  for (int32_t step = 0; step < GetParam().steps; ++step) {
    ASSERT_NO_FATAL_FAILURE(Step()) << "step " << step;
    ASSERT_NO_FATAL_FAILURE(ExpectAgreement(step));
  }
  // Every list spells the same document.
  for (int32_t index = 0; index < buffer->GetListCount(); ++index) {
    XiDescriptorListInfo* list = buffer->GetList(index);
    if (!list)
      continue;
    // Selecting a list under its own name keeps it as the edits left it; another name would build
    // a fresh one and prove nothing about the old.
    ASSERT_TRUE(buffer->SelectDescriptorList(index, list->GetName()));
    EXPECT_EQ(edittest::TextOf(*buffer), text);
  }
  // Undoing everything gives the loaded text back.
  while (buffer->Undo()) {
  }
  EXPECT_EQ(edittest::TextOf(*buffer), history.front());
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditBufferModelTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

} // namespace XiEditBufferModelTest
