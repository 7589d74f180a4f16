// Keeping 200 run-time static texts and rectangles in step with their
// expression captions and colours, against evaluating the same expressions
// in a plain loop.
//
//   BM_BoundControlsRefresh  1,000 value-change walks from the interface's hook
//                            over 100 texts (caption, foreground and background
//                            expressions) and 100 rectangles (four colour
//                            expressions), every control depending on the change:
//                            each re-evaluates its expressions and sets its text
//                            and colours
//   BM_PlainEvaluation       the baseline: the same 700 bound expressions evaluated
//                            1,000 times in a loop, their values thrown away
//
// The controls are read from their resource text into a browser interface and are
// not created (no screen). Figures mean something only in a build without sanitizers.
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrHook.h"
#include "client/browser/controls/XiBrRectangle.h"
#include "client/browser/controls/XiBrText.h"
#include "core/XiError.h"
#include "core/XiVariableList.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptVariable.h"
#include "script/actions/XiResActionArgument.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTexts = 100;
constexpr int kRectangles = 100;
constexpr int kWalks = 1000;
constexpr int32_t kColorIds[] = {1525, 1526, 1527, 1528};

XiResCompositeProperty Definition() {
  const XiResCompositeProperty root(new XiResCompositePropertyImp("Root", -1));
  const auto composite = [&](const char* name, int32_t id) {
    const XiResCompositeProperty control(new XiResCompositePropertyImp(name, id));
    control->SetMultiple(true);
    (void)root->AddChild(control, true);
    const auto value = [&](const char* property, int32_t propertyId, XiResKind kind) {
      const XiResProperty definition(new XiResPropertyImp(property, propertyId, kind));
      (void)control->AddChild(definition, true);
    };
    value("Id", 1050, XiResKind::Short);
    value("Text", 1065, XiResKind::Expression);
    value("ForeColor", 1525, XiResKind::Expression);
    value("BackColor", 1526, XiResKind::Expression);
    value("LightColor", 1527, XiResKind::Expression);
    value("ShadowColor", 1528, XiResKind::Expression);
  };
  composite("Text", XiBrTextImp::kTypeId);
  composite("Rectangle", XiBrRectangleImp::kTypeId);
  return root;
}

std::string ResourceText() {
  std::string text;
  for (int i = 0; i < kTexts; ++i)
    text += "Text { Id( " + std::to_string(i + 1) +
            " ) Text( Caption + \"!\" ) ForeColor( Fore ) BackColor( Back + " + std::to_string(i) + " ) } ";
  for (int i = 0; i < kRectangles; ++i)
    text += "Rectangle { Id( " + std::to_string(kTexts + i + 1) +
            " ) ForeColor( Fore ) BackColor( Back ) LightColor( Fore + Back ) ShadowColor( Back * 2 ) } ";
  return text;
}

//! The interface with its variables Caption, Fore and Back and its 200 controls, bound and opened,
//! and a reader over the same resource for the baseline's expressions.
struct Bench {
  Bench() {
    static const bool installed = [] {
      InstallExprNodeMakers();
      XiResExprParserImp::InstallAsNameResolver();
      return true;
    }();
    (void)installed;
    itf = XiBrInterface(new XiBrInterfaceImp());
    XiBrContextImp& context = itf->GetContext();
    (void)context.AddVariable(XiResVariable(new XiResScriptVariableImp(XiString("Caption"), XiValue::InitFromText("A"))), true);
    (void)context.AddVariable(XiResVariable(new XiResScriptVariableImp(XiString("Fore"), XiValue::InitFromLong(255))), true);
    (void)context.AddVariable(XiResVariable(new XiResScriptVariableImp(XiString("Back"), XiValue::InitFromLong(16))), true);
    const XiResource reader = Read(context);
    while (reader->Next()) {
      XiControl made;
      if (reader->GetPropertyId() == XiBrTextImp::kTypeId)
        (void)XiBrTextImp::Make(made, *reader, XiHandle<XiImp>(itf.Get()), XiHandle<XiImp>(itf.Get()));
      else
        (void)XiBrRectangleImp::Make(made, *reader, XiHandle<XiImp>(itf.Get()), XiHandle<XiImp>(itf.Get()));
      itf->AddChild(made);
    }
    hook = XiBrHookImp::Of(*itf);
    hook->Bind(context);
    hook->Open();
    changes.Append(XiVariable(context.FindVariable(XiString("Fore")).Get()));
  }

  XiResource Read(XiBrContextImp& context) const {
    static const XiResCompositeProperty definition = Definition();
    const std::string text = ResourceText();
    const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), errors));
    const XiResStream stream(new XiResParseImp(chars, errors, false));
    const XiResource parsed(new XiResourceImp(stream, definition, XiResVariableContext(&context), errors, nullptr,
                                              true, true));
    return XiResource(new XiResourceImp(parsed->GetRoot(), errors));
  }

  //! Every expression of the resource, bound in the interface's context.
  std::vector<std::unique_ptr<XiResActionArgument>> Expressions() {
    std::vector<std::unique_ptr<XiResActionArgument>> expressions;
    const XiResource reader = Read(itf->GetContext());
    while (reader->Next()) {
      if (!reader->ExpectComposite())
        continue;
      while (reader->Next()) {
        if (reader->GetPropertyId() == 1050)
          continue;
        auto argument = std::make_unique<XiResActionArgument>();
        argument->ReadFrom(*reader);
        if (argument->Bind(itf->GetContext()))
          expressions.push_back(std::move(argument));
      }
    }
    return expressions;
  }

  XiError errors{new XiErrorImp()};
  XiBrInterface itf;
  XiBrHook hook;
  XiVariableList changes;
};

void BM_BoundControlsRefresh(benchmark::State& state) {
  Bench bench;
  const XiControl first = bench.itf->FindControl(1);
  if (!first || !first->GetText().EqualsText("A!")) {
    state.SkipWithError("the captions were not shown");
    return;
  }
  for (auto _ : state) {
    for (int walk = 0; walk < kWalks; ++walk)
      bench.hook->Refresh(bench.changes);
  }
  state.SetItemsProcessed(state.iterations() * kWalks * (kTexts + kRectangles));
}
BENCHMARK(BM_BoundControlsRefresh)->Unit(benchmark::kMillisecond);

void BM_PlainEvaluation(benchmark::State& state) {
  Bench bench;
  const std::vector<std::unique_ptr<XiResActionArgument>> expressions = bench.Expressions();
  if (expressions.size() != size_t(kTexts * 3 + kRectangles * std::size(kColorIds))) {
    state.SkipWithError("the expressions did not bind");
    return;
  }
  for (auto _ : state) {
    for (int walk = 0; walk < kWalks; ++walk) {
      for (const auto& expression : expressions)
        benchmark::DoNotOptimize(expression->Evaluate(bench.itf->GetContext(), false).Get());
    }
  }
  state.SetItemsProcessed(state.iterations() * kWalks * (kTexts + kRectangles));
}
BENCHMARK(BM_PlainEvaluation)->Unit(benchmark::kMillisecond);

} // namespace
