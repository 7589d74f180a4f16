// Formatting and parsing a million date-times by picture, against QDateTime's
// toString and fromString with the equivalent Qt format.
#include "core/XiDateTime.h"

#include <QDateTime>
#include <QString>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The data sets are built lazily and build on each other: Moments feeds QtMoments and Texts, and
// Texts feeds QtTexts. Both libraries therefore format the same moments and parse the same texts.
// Each benchmark fetches its set before its loop, which keeps the building out of the timing.
constexpr int32_t kCount = 1000000;
// The two patterns must describe the same text and change together, because QtFromString parses
// with kQtFormat what kPicture produced.
const char* const kPicture = "DD.MM.YYYY HH:mm:ss.SSS";
const char* const kQtFormat = "dd.MM.yyyy HH:mm:ss.zzz";

//! A million moments spread over 1950 to 2090, each with its own time of day.
const std::vector<XiDateTimeImp>& Moments() {
  static const std::vector<XiDateTimeImp> moments = [] {
    std::vector<XiDateTimeImp> values(kCount);
    for (int32_t index = 0; index < kCount; ++index) {
      // The day offset repeats after 1,000 values, as 1000 * 51 % 51000 is 0 again. The largest
      // product, 999999 * 51, still fits 32 bits.
      values[index].SetDayNumber(711858 + index * 51 % 51000);
      // The product passes the 32-bit range, hence the 64-bit step. Index 1000 gives 7,919,000 ms,
      // or 02:11:59.000, so it differs from index 0 although the day is the same.
      values[index].SetTimeNumber(static_cast<int32_t>(int64_t{index} * 7919 % 86400000));
    }
    return values;
  }();
  return moments;
}

// UTC keeps the machine's time zone and its daylight saving gaps out of the values.
const std::vector<QDateTime>& QtMoments() {
  static const std::vector<QDateTime> moments = [] {
    std::vector<QDateTime> values;
    values.reserve(kCount);
    for (const XiDateTimeImp& moment : Moments())
      values.emplace_back(
          QDate(moment.GetYear(), moment.GetMonth(), moment.GetDay()),
          QTime(moment.GetHour(), moment.GetMinute(), moment.GetSecond(), moment.GetMillisecond()),
          Qt::UTC);
    return values;
  }();
  return moments;
}

const std::vector<XiString>& Texts() {
  static const std::vector<XiString> texts = [] {
    std::vector<XiString> values(kCount);
    for (int32_t index = 0; index < kCount; ++index)
      Moments()[index].Format(values[index], kPicture, false);
    return values;
  }();
  return texts;
}

const std::vector<QString>& QtTexts() {
  static const std::vector<QString> texts = [] {
    std::vector<QString> values;
    values.reserve(kCount);
    for (const XiString& text : Texts())
      values.push_back(text.ToQString());
    return values;
  }();
  return texts;
}

// One output string serves all calls, whereas QtToString gets a new QString from each call.
void FormatByPicture(benchmark::State& state) {
  const std::vector<XiDateTimeImp>& moments = Moments();
  const XiString picture(kPicture);
  XiString out;
  for (auto _ : state) {
    for (const XiDateTimeImp& moment : moments) {
      moment.Format(out, picture, false);
      benchmark::DoNotOptimize(out.GetText());
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void QtToString(benchmark::State& state) {
  const std::vector<QDateTime>& moments = QtMoments();
  const QString format(kQtFormat);
  for (auto _ : state) {
    for (const QDateTime& moment : moments) {
      QString text = moment.toString(format);
      benchmark::DoNotOptimize(text.constData());
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void ParseByPicture(benchmark::State& state) {
  const std::vector<XiString>& texts = Texts();
  const XiString picture(kPicture);
  XiDateTimeImp value;
  for (auto _ : state) {
    for (const XiString& text : texts) {
      const bool parsed = value.Parse(text, picture, false);
      benchmark::DoNotOptimize(parsed);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

// The texts name no zone, so Qt makes local times here, unlike the UTC values that QtToString
// formats.
void QtFromString(benchmark::State& state) {
  const std::vector<QString>& texts = QtTexts();
  const QString format(kQtFormat);
  for (auto _ : state) {
    for (const QString& text : texts) {
      QDateTime value = QDateTime::fromString(text, format);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

// Three iterations are fixed because each one already covers a million values.
BENCHMARK(FormatByPicture)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QtToString)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ParseByPicture)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QtFromString)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
