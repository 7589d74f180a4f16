// Formatting numbers through a domain's picture: the domain binds its
// validation in a new scope on every call; against the definition bound once,
// and against QString::number for the same numbers.
#include "core/XiResVariableContext.h"
#include "database/model/XiDbDomain.h"
#include "dbrules/XiDbValidateDefPicture.h"
#include "script/expr/XiExprValue.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <random>
#include <vector>

namespace {

// Times turning one set of random doubles into text in three ways, each reported as numbers
// formatted per second. Numbers() builds the input before the timed loop, and Picture() gives the
// first two benchmarks a definition apiece, bound either by the domain or once ahead of the loop.
// kCount sizes the input and scales the item counts, so the two must stay in step for the rates to
// be comparable.
constexpr int32_t kCount = 100000;

std::vector<XiValue> Numbers() {
  // The fixed seed gives each benchmark the same numbers, so they differ only in how they format.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> pick(-99999.0, 99999.0);
  std::vector<XiValue> values;
  values.reserve(kCount);
  for (int32_t index = 0; index < kCount; ++index)
    values.push_back(XiValue::InitFromDouble(pick(random)));
  return values;
}

XiHandle<XiDbValidateDefPictureImp> Picture() {
  XiHandle<XiDbValidateDefPictureImp> picture(new XiDbValidateDefPictureImp());
  picture->SetExpression(XiExprValueImp::Make(XiValue::InitFromText("-ZZZ,ZZ9.99")));
  return picture;
}

void ValidateDomainFormatBindsEveryCall(benchmark::State& state) {
  const std::vector<XiValue> values = Numbers();
  const XiDbDomain domain(new XiDbDomainImp("Amount", XiTypeCode::Double, 2));
  domain->SetValidation(XiDbValidateDef(Picture().Get()));
  XiString text;
  for (auto _ : state) {
    for (const XiValue& value : values)
      benchmark::DoNotOptimize(domain->FormatValue(text, *value).GetLength());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ValidateDomainFormatBindsEveryCall)->Unit(benchmark::kMillisecond);

void ValidateDefinitionBoundOnce(benchmark::State& state) {
  const std::vector<XiValue> values = Numbers();
  const XiHandle<XiDbValidateDefPictureImp> picture = Picture();
  const XiResVariableContext scope(new XiResVariableContextImp());
  // Must come before the loop, since FormatValue is called on the picture directly here; the scope
  // is a local declared outside the loop, so it outlives the calls.
  picture->Bind(*scope);
  XiString text;
  for (auto _ : state) {
    for (const XiValue& value : values)
      benchmark::DoNotOptimize(picture->FormatValue(text, value).GetLength());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ValidateDefinitionBoundOnce)->Unit(benchmark::kMillisecond);

void ValidateQStringNumber(benchmark::State& state) {
  const std::vector<XiValue> values = Numbers();
  // The doubles are taken out of their values before timing, so the loop pays for QString alone.
  std::vector<double> numbers;
  for (const XiValue& value : values)
    numbers.push_back(value.AsDouble());
  for (auto _ : state) {
    for (const double number : numbers)
      benchmark::DoNotOptimize(QString::number(number, 'f', 2).size());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ValidateQStringNumber)->Unit(benchmark::kMillisecond);

} // namespace
