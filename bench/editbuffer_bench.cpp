// The edit buffer against the usual ways of holding an edited text:
// - 100,000 random one-byte inserts and deletes, one change group each, on a
//   document of 1 MB and of 10 MB; against QTextDocument edited through a
//   QTextCursor with its undo stack on, and against std::string insert/erase;
// - reading 10 MB character by character through GetChar, after 10,000 edits
//   have cut it into pieces, against a bare loop over the bytes;
// - LoadFile of 10 MB against QTextDocument::setPlainText of the same text.
#include "editor/XiEditBuffer.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace {

// Edits in one timed iteration. Multiplied by the iteration count it gives the items processed, so
// the reported rate is edits per second and not documents per second.
constexpr int32_t kEdits = 100000;

// QTextDocument wants a GUI application for its fonts; offscreen unless one is chosen.
void EnsureApplication() {
  // QGuiApplication keeps references to argc and argv, so they are static and live as long as the
  // application does.
  static int argc = 1;
  static char name[] = "bench_editbuffer_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = [] {
    // Set before the constructor runs, because that is where Qt picks its platform plugin. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never deleted. The static pointer makes the lambda run once, so both Qt benchmarks use the
    // same application whichever of them comes first.
    return new QGuiApplication(argc, argv);
  }();
  (void)application;
}

// Lines of 79 letters and a line feed.
std::string Document(int64_t bytes) {
  std::string text;
  text.reserve(static_cast<size_t>(bytes));
  // The fixed seed gives every contender the same text for the same size.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> letter('a', 'z');
  // The feed goes to indices 79, 159 and so on. A document of 1,048,576 bytes holds 13,107 full
  // lines and ends in 16 letters without a feed.
  while (static_cast<int64_t>(text.size()) < bytes)
    text += text.size() % 80 == 79 ? '\n' : static_cast<char>(letter(random));
  return text;
}

// The edits every contender makes: a position and whether to insert there.
struct EditScript {
  // With the fixed seed, equal starting lengths lead to the same sequence of edits for every
  // contender.
  explicit EditScript(int64_t length) : random(11), length(length) {}
  std::mt19937 random;
  // The caller must adjust this after each edit. A stale length would give positions outside the
  // text, or miss its end.
  int64_t length;
  // The draw comes first in the condition, so it is made even when the text is empty and each edit
  // takes exactly two numbers. An empty text forces an insert, which keeps NextPosition from
  // dividing by zero.
  bool NextIsInsert() { return (random() & 1u) != 0 || length == 0; }
  // An insert may also go behind the last character, a delete may not: with length 5 the range is
  // 0 to 5 for an insert and 0 to 4 for a delete.
  int32_t NextPosition(bool insert) {
    return static_cast<int32_t>(random() % static_cast<uint64_t>(insert ? length + 1 : length));
  }
};

void LoadInto(XiEditBufferImp& buffer, const std::string& text) {
  std::istringstream stream(text);
  buffer.Reset();
  (void)buffer.LoadFile(stream, false);
}

void BM_EditBufferRandomEdits(benchmark::State& state) {
  const std::string text = Document(state.range(0));
  for (auto _ : state) {
    // Creating and filling the buffer is kept off the clock. A fresh buffer per iteration lets
    // each one replay the script from the same start.
    state.PauseTiming();
    XiEditBuffer buffer(new XiEditBufferImp());
    LoadInto(*buffer, text);
    EditScript script(static_cast<int64_t>(text.size()));
    // The clock runs from here to the end of the loop body, so releasing the locals is timed along
    // with the edits.
    state.ResumeTiming();
    for (int32_t edit = 0; edit < kEdits; ++edit) {
      const bool insert = script.NextIsInsert();
      const int32_t position = script.NextPosition(insert);
      buffer->BeginChangeGroup();
      if (insert)
        (void)buffer->InsertChar('x', position);
      else
        (void)buffer->Delete(position, 1, true);
      // Closed before the next edit opens its own group, so no group ever holds two edits.
      buffer->EndChangeGroup();
      script.length += insert ? 1 : -1;
    }
    benchmark::DoNotOptimize(buffer->GetLength());
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}
// Three iterations make 300,000 edits per size. The fixed number stops the library from choosing
// its own count.
BENCHMARK(BM_EditBufferRandomEdits)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QTextDocumentRandomEdits(benchmark::State& state) {
  EnsureApplication();
  // Latin-1 turns each byte into one QChar, so a position means the same character here as in the
  // byte-based contenders.
  const QString text = QString::fromLatin1(QByteArray::fromStdString(Document(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    QTextDocument document;
    document.setUndoRedoEnabled(true);
    // Setting the text resets the undo history, so the timed edits start from an empty one.
    document.setPlainText(text);
    QTextCursor cursor(&document);
    // characterCount includes the final paragraph separator, which is not part of the text:
    // 1,048,577 less 1 gives 1,048,576.
    EditScript script(document.characterCount() - 1);
    state.ResumeTiming();
    for (int32_t edit = 0; edit < kEdits; ++edit) {
      const bool insert = script.NextIsInsert();
      cursor.setPosition(script.NextPosition(insert));
      if (insert) {
        cursor.insertText(QStringLiteral("x"));
      } else {
        // The anchor stays at the position while the cursor moves on by one, which selects the
        // single character to remove. At a line end this is the paragraph separator, and removing
        // it joins two blocks.
        cursor.setPosition(cursor.position() + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
      }
      script.length += insert ? 1 : -1;
    }
    benchmark::DoNotOptimize(document.characterCount());
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(BM_QTextDocumentRandomEdits)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StringRandomEdits(benchmark::State& state) {
  const std::string original = Document(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // The edits change the text, so each iteration works on its own copy, made with the clock
    // stopped.
    std::string text = original;
    EditScript script(static_cast<int64_t>(text.size()));
    state.ResumeTiming();
    for (int32_t edit = 0; edit < kEdits; ++edit) {
      const bool insert = script.NextIsInsert();
      const auto position = static_cast<size_t>(script.NextPosition(insert));
      if (insert)
        text.insert(position, 1, 'x');
      else
        text.erase(position, 1);
      script.length += insert ? 1 : -1;
    }
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(BM_StringRandomEdits)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditBufferGetCharScan(benchmark::State& state) {
  const std::string text = Document(10 << 20);
  XiEditBuffer buffer(new XiEditBufferImp());
  LoadInto(*buffer, text);
  EditScript script(static_cast<int64_t>(text.size()));
  // These edits run before the timed loop and only cut the text up; the scan alone is measured.
  for (int32_t edit = 0; edit < 10000; ++edit) {
    const bool insert = script.NextIsInsert();
    const int32_t position = script.NextPosition(insert);
    if (insert)
      (void)buffer->InsertChar('x', position);
    else
      (void)buffer->Delete(position, 1, false);
    script.length += insert ? 1 : -1;
  }
  // Nothing edits the buffer during the scan, so the length is read once and also serves as the
  // byte count per iteration.
  const int32_t length = buffer->GetLength();
  for (auto _ : state) {
    // Summing gives every character read a use, so the compiler cannot drop the reads. The byte
    // loop below adds up in the same way.
    uint64_t sum = 0;
    for (int32_t position = 0; position < length; ++position)
      sum += static_cast<unsigned char>(buffer->GetChar(position));
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(BM_EditBufferGetCharScan)->Unit(benchmark::kMillisecond);

void BM_ByteLoopScan(benchmark::State& state) {
  const std::string text = Document(10 << 20);
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const char byte : text)
      sum += static_cast<unsigned char>(byte);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ByteLoopScan)->Unit(benchmark::kMillisecond);

void BM_EditBufferLoadFile(benchmark::State& state) {
  const std::string text = Document(10 << 20);
  for (auto _ : state) {
    // Constructing the stream copies the text, and that copy is inside the timed loop.
    std::istringstream stream(text);
    XiEditBuffer buffer(new XiEditBufferImp());
    buffer->Reset();
    benchmark::DoNotOptimize(buffer->LoadFile(stream, false));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EditBufferLoadFile)->Unit(benchmark::kMillisecond);

void BM_QTextDocumentSetPlainText(benchmark::State& state) {
  EnsureApplication();
  const QString text = QString::fromLatin1(QByteArray::fromStdString(Document(10 << 20)));
  for (auto _ : state) {
    QTextDocument document;
    document.setPlainText(text);
    benchmark::DoNotOptimize(document.characterCount());
  }
  // The size counts QChars, one for each byte of the source text, so the rate compares directly
  // with that of LoadFile.
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_QTextDocumentSetPlainText)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
