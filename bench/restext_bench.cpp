// Resource trees of 100,000 elements: built with the node writer and walked
// with the node reader, against a QJsonObject of the same shape; written in
// the text form, against fprintf of the same text.
//
// Shape: 1,000 "Row" composites, each holding 33 long, 33 string and 33
// double elements (1,000 + 99,000 elements).
#include "core/XiError.h"
#include "core/XiErrorGroup.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/text/XiResOutputText.h"
#include "resources/nodes/XiResource.h"
#include "resources/nodes/XiResSchema.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds, walks and writes a resource tree of 100,000 elements and does the same work with plain
// Qt JSON or stdio calls for comparison. A single field list drives the schema, both builders and
// the hand-written text, which keeps the shapes alike. Field list and schema are built once, at
// first use, and shared by all runs. The walking runs and the tree writer prepare their data
// before the timed loop, whereas the building runs time the construction itself.
constexpr int32_t kRows = 1000;
constexpr int32_t kFieldsPerKind = 33;
constexpr int32_t kRowId = 1;
// Ids run on from here by kind: 10 to 42 for the longs, 43 to 75 for the strings, 76 to 108 for
// the doubles. They stay clear of the row's own id, 1.
constexpr int32_t kFirstFieldId = 10;

//! The field's name and id: Long0.., Text0.., Ratio0..
struct Field {
  std::string name;
  int32_t id;
  XiResKind kind;
};

std::vector<Field> Fields() {
  std::vector<Field> fields;
  // The two arrays are read with the same index, so a new kind needs an entry in both and a higher
  // loop bound. FieldValue and the switches below would send it to their default branch, which
  // treats it as a double.
  const char* prefixes[] = {"Long", "Text", "Ratio"};
  const XiResKind kinds[] = {XiResKind::Long, XiResKind::String, XiResKind::Double};
  for (int32_t kind = 0; kind < 3; ++kind) {
    for (int32_t index = 0; index < kFieldsPerKind; ++index) {
      fields.push_back(Field{prefixes[kind] + std::to_string(index),
                             kFirstFieldId + kind * kFieldsPerKind + index, kinds[kind]});
    }
  }
  return fields;
}

const std::vector<Field>& TheFields() {
  static const std::vector<Field> fields = Fields();
  return fields;
}

XiResCompositeProperty Schema() {
  XiResCompositeProperty root(new XiResCompositePropertyImp());
  XiResCompositeProperty row(new XiResCompositePropertyImp(XiString("Row"), kRowId));
  // The tree repeats this composite 1,000 times under one root, so the property has to be marked
  // as multiple.
  row->SetMultiple(true);
  for (const Field& field : TheFields())
    (void)row->AddChild(XiResBaseProperty(new XiResPropertyImp(XiString(field.name.c_str()), field.id, field.kind)), false);
  (void)root->AddChild(row, false);
  return root;
}

const XiResCompositeProperty& TheSchema() {
  static const XiResCompositeProperty schema = Schema();
  return schema;
}

// In row 2 the long with id 10 is 210 and each double is 2.125. The string contains quotes on
// purpose, so that the text writer has characters to escape. BuildJson and the fprintf run repeat
// these formulas and must change together with them.
XiValue FieldValue(const Field& field, int32_t row) {
  switch (field.kind) {
  case XiResKind::Long: return XiValue::InitFromLong(row * 100 + field.id);
  case XiResKind::String: return XiValue::InitFromText("value \"quoted\"");
  default: return XiValue::InitFromDouble(row + 0.125);
  }
}

// BeginById opens a row, and the elements begun after it land inside until End closes it. The
// elements themselves get a value and no End. The returned handle keeps the tree after the local
// writer is gone.
XiResNode BuildTree() {
  XiResNodeWriter writer(TheSchema());
  for (int32_t row = 0; row < kRows; ++row) {
    (void)writer.BeginById(kRowId);
    for (const Field& field : TheFields()) {
      (void)writer.BeginById(field.id);
      (void)writer.AddValue(FieldValue(field, row));
    }
    (void)writer.End(kRowId);
  }
  return writer.GetRoot();
}

QJsonObject BuildJson() {
  QJsonArray rows;
  for (int32_t row = 0; row < kRows; ++row) {
    // Completed before it is appended, since the array stores its own copy of the object.
    QJsonObject object;
    for (const Field& field : TheFields()) {
      const QString key = QString::fromLatin1(field.name.c_str());
      switch (field.kind) {
      case XiResKind::Long: object.insert(key, row * 100 + field.id); break;
      case XiResKind::String: object.insert(key, QStringLiteral("value \"quoted\"")); break;
      default: object.insert(key, row + 0.125); break;
      }
    }
    rows.append(object);
  }
  QJsonObject root;
  root.insert(QStringLiteral("Row"), rows);
  return root;
}

void BM_NodeWriterBuild(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(BuildTree());
  // Each row counts as itself plus its 99 fields, so one pass is 100,000 items. The other runs use
  // the same figure, which makes their rates comparable.
  state.SetItemsProcessed(state.iterations() * kRows * (1 + 3 * kFieldsPerKind));
}
BENCHMARK(BM_NodeWriterBuild)->Unit(benchmark::kMillisecond);

void BM_QJsonBuild(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(BuildJson());
  state.SetItemsProcessed(state.iterations() * kRows * (1 + 3 * kFieldsPerKind));
}
BENCHMARK(BM_QJsonBuild)->Unit(benchmark::kMillisecond);

void BM_NodeReaderWalk(benchmark::State& state) {
  const XiResNode tree = BuildTree();
  const XiError sink(new XiErrorGroupImp(0));
  for (auto _ : state) {
    // A reader moves forward through the tree and is used up by one walk, so every pass starts
    // with a new one.
    XiResource reader(new XiResourceImp(tree, sink));
    double sum = 0;
    // The outer loop steps from row to row and the inner one through the fields of the current
    // row. When the inner Next returns false, the row is finished and the outer call goes on to
    // the following one.
    while (reader->Next()) {
      while (reader->Next()) {
        // The getter has to suit the kind of the element the reader stands on. Adding string
        // lengths to the sum makes sure the strings are really fetched.
        switch (reader->GetCurrent()->GetKind()) {
        case XiResKind::Long: sum += reader->GetLong(); break;
        case XiResKind::String: sum += reader->GetString().GetLength(); break;
        default: sum += reader->GetDouble(); break;
        }
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows * (1 + 3 * kFieldsPerKind));
}
BENCHMARK(BM_NodeReaderWalk)->Unit(benchmark::kMillisecond);

void BM_QJsonWalk(benchmark::State& state) {
  const QJsonObject root = BuildJson();
  for (auto _ : state) {
    double sum = 0;
    const QJsonArray rows = root.value(QStringLiteral("Row")).toArray();
    for (const QJsonValue& row : rows) {
      const QJsonObject object = row.toObject();
      for (auto field = object.begin(); field != object.end(); ++field) {
        const QJsonValue value = field.value();
        // JSON numbers do not tell longs from doubles, so only strings need a test and the rest is
        // read as double.
        sum += value.isString() ? value.toString().size() : value.toDouble();
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows * (1 + 3 * kFieldsPerKind));
}
BENCHMARK(BM_QJsonWalk)->Unit(benchmark::kMillisecond);

// Both writing runs use this path, one after the other, and each removes the file when it ends.
// The process id separates concurrent runs.
std::string OutputPath() { return "/tmp/restext_bench." + std::to_string(::getpid()) + ".krp"; }

void BM_TextWriterWrite(benchmark::State& state) {
  const XiResNode tree = BuildTree();
  const std::string path = OutputPath();
  for (auto _ : state) {
    // Created and released within the pass, so opening and finishing the file are timed, as fopen
    // and fclose are in the stdio run.
    XiResOutputText output(new XiResOutputTextImp(path.c_str(), XiError(), XiResOutputTextImp::kCreate));
    benchmark::DoNotOptimize(tree->Write(XiResOutput(output.Get()), false, false));
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kRows * (1 + 3 * kFieldsPerKind));
}
BENCHMARK(BM_TextWriterWrite)->Unit(benchmark::kMillisecond);

void BM_FprintfWrite(benchmark::State& state) {
  const std::string path = OutputPath();
  for (auto _ : state) {
    // Binary mode, so that the line ends spelled out as \r\n below reach the file unchanged on
    // every platform.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (int32_t row = 0; row < kRows; ++row) {
      std::fprintf(file, "Row {\r\n");
      for (const Field& field : TheFields()) {
        switch (field.kind) {
        case XiResKind::Long: std::fprintf(file, "  %s( %d )\r\n", field.name.c_str(), row * 100 + field.id); break;
        case XiResKind::String: std::fprintf(file, "  %s( \"value \\\"quoted\\\"\" )\r\n", field.name.c_str()); break;
        // %g keeps six significant digits, just enough for the largest value here, 999.125. With
        // more than 1,000 rows the text would lose digits: 1000.125 has seven.
        default: std::fprintf(file, "  %s( %g )\r\n", field.name.c_str(), row + 0.125); break;
        }
      }
      std::fprintf(file, "}\r\n");
    }
    // Closing flushes what stdio still holds in its buffer, so it belongs inside the timed loop.
    std::fclose(file);
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kRows * (1 + 3 * kFieldsPerKind));
}
BENCHMARK(BM_FprintfWrite)->Unit(benchmark::kMillisecond);

} // namespace
