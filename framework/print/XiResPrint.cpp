/*
 * Turns a print definition into live print objects: constructors walk the definition's children
 * with a reader and store what they find, and later calls bind and evaluate the texts. A job
 * builds its pages, and a page finds the maker for each child's property id in a shared list, so
 * makers must be registered before a job is read. Expressions are only read during construction;
 * Prepare binds them to a variable context. The job evaluates its titles again before handing each
 * run to its base class.
 */
#include "framework/print/XiResPrint.h"

#include "core/XiResVariableContext.h"
#include "core/XiStringTableList.h"
#include "core/XiValueType.h"
#include "framework/app/XiInterface.h"
#include "framework/resdef/XiResProperties.h"
#include "script/XiResScriptVariable.h"

#include <string>
#include <vector>

XI_DEFINE_IDENTITY(XiResPrintTextImp)
XI_DEFINE_IDENTITY(XiResPrintRectangleImp)
XI_DEFINE_IDENTITY(XiResPrintControlImp)
XI_DEFINE_IDENTITY(XiResPrintPageImp)
XI_DEFINE_IDENTITY(XiResPrintImp)

namespace {

namespace prop {
// An unscoped enum with a fixed type, so the ids compare directly with GetPropertyId() in the
// switches, while the namespace keeps names such as kWrap apart from the switches of the same name
// in the print classes.
enum : int32_t {
  kTop = 1513,
  kLeft = 1514,
  kBottom = 1515,
  kRight = 1516,
  kPrinterFont = 1643,
  kScreenFont = 1644,
  kText = 1065,
  kRectangle = 1629,
  kControl = 1652,
  kFrame = 1650,
  kWrap = 1666,
  kRightAligned = 1547,
  kCentred = 1667,
  kVerticallyCentred = 1668,
  kControlId = 1050,
  kOwnFont = 1669,
  kColors = 1811,
  kExtraLine = 1670,
  kControlFrame = 1671,
  kName = 1004,
  kFirstPage = 1646,
  kPage = 1647,
  kTitle = 1649,
  kExportTitle = 1673,
  kMarkedColumns = 1659,
  kSelectedRecords = 1660,
  kVisibleColumns = 1645,
  kLoadedRows = 1648,
  kGap = 1680,
};
} // namespace prop

constexpr int32_t kReadErrorCode = 101;

struct Maker {
  int32_t type;
  XiResPrintFactory factory;
};

// The list is built on the first call, so a registration made during static initialisation still
// finds it ready.
std::vector<Maker>& Makers() {
  static std::vector<Maker> makers;
  return makers;
}

//! The rectangle and the fonts every print object reads; false for another property.
bool ReadObjectProperty(XiResNodeReader& reader, XiPrintObjectImp& object) {
  // Starts from the object's present rectangle, because each property carries one edge. Top 10
  // followed by left 5 gives two calls, and the second keeps the 10 while setting the 5.
  XiRect rect = object.GetRect();
  const int32_t id = reader.GetPropertyId();
  switch (id) {
  case prop::kTop: rect.top = reader.GetShort(); break;
  case prop::kLeft: rect.left = reader.GetShort(); break;
  case prop::kBottom: rect.bottom = reader.GetShort(); break;
  case prop::kRight: rect.right = reader.GetShort(); break;
  case prop::kPrinterFont:
  case prop::kScreenFont: {
    XiFont font;
    (void)ReadResFontDefinition(reader, font);
    if (id == prop::kPrinterFont)
      object.SetPrinterFont(font);
    else
      object.SetScreenFont(font);
    // A font leaves the rectangle as it was, so SetRect is skipped.
    return true;
  }
  // Nothing has been read or stored at this point, so the caller can still try the same property
  // against its own ids.
  default: return false;
  }
  object.SetRect(rect);
  return true;
}

XiString TextOf(XiResActionArgument& argument, XiResVariableContextImp& context) {
  return argument.Evaluate(context, false).AsString();
}

} // namespace

void XiResPrintRegisterMaker(int32_t type, XiResPrintFactory factory) {
  Makers().push_back(Maker{type, factory});
}

// Until makers are registered again, a page reports each of its children as an unexpected
// property.
void XiResPrintClearMakers() {
  Makers().clear();
}

// Calling this twice only adds duplicates that are never reached. A different maker for one of
// these ids takes effect only if it is registered earlier.
void XiResPrintRegisterMakers() {
  XiResPrintRegisterMaker(prop::kText, [](XiResNodeReader& reader, const XiResVariableContext& context) {
    return XiPrintObject(new XiResPrintTextImp(reader, context));
  });
  XiResPrintRegisterMaker(prop::kRectangle, [](XiResNodeReader& reader, const XiResVariableContext& context) {
    return XiPrintObject(new XiResPrintRectangleImp(reader, context));
  });
  XiResPrintRegisterMaker(prop::kControl, [](XiResNodeReader& reader, const XiResVariableContext& context) {
    return XiPrintObject(new XiResPrintControlImp(reader, context));
  });
}

// --- objects -------------------------------------------------------------------

XiResPrintTextImp::XiResPrintTextImp(XiResNodeReader& reader, const XiResVariableContext&) {
  ReadResChildren(reader, [&] {
    // Shared properties are tried first; the return leaves the lambda for this child only, not the
    // constructor.
    if (ReadObjectProperty(reader, *this))
      return;
    switch (reader.GetPropertyId()) {
    case prop::kText: text_.ReadFrom(reader); return;
    case prop::kFrame: SetFrame(reader.GetBool()); return;
    case prop::kWrap: SetWrap(reader.GetBool()); return;
    case prop::kRightAligned: SetRightAligned(reader.GetBool()); return;
    case prop::kCentred: SetCentred(reader.GetBool()); return;
    case prop::kVerticallyCentred: SetVerticallyCentred(reader.GetBool()); return;
    default: (void)reader.ReportUnexpectedProperty(); return;
    }
  });
}

void XiResPrintTextImp::Prepare(XiResVariableContextImp* context, XiInterfaceImp*) {
  // A text whose argument cannot be bound prints its fixed text, which is empty here.
  if (context && text_.Bind(*context))
    SetExpression(text_.GetExpression(), context);
}

XiResPrintRectangleImp::XiResPrintRectangleImp(XiResNodeReader& reader, const XiResVariableContext&) {
  ReadResChildren(reader, [&] {
    if (!ReadObjectProperty(reader, *this))
      (void)reader.ReportUnexpectedProperty();
  });
}

XiResPrintControlImp::XiResPrintControlImp(XiResNodeReader& reader, const XiResVariableContext&) {
  ReadResChildren(reader, [&] {
    if (ReadObjectProperty(reader, *this))
      return;
    switch (reader.GetPropertyId()) {
    case prop::kControlId:
      SetControlId(reader.GetShort());
      // Taken while the reader is at hand, since Prepare runs later without one. A definition with
      // no control id leaves error_ unset, and Prepare then reports nothing.
      error_ = reader.MakeError();
      return;
    case prop::kWrap: SetSwitch(XiPrintControlImp::kWrap, reader.GetBool()); return;
    case prop::kOwnFont: SetSwitch(XiPrintControlImp::kOwnFont, reader.GetBool()); return;
    case prop::kColors: SetSwitch(XiPrintControlImp::kColors, reader.GetBool()); return;
    case prop::kExtraLine: SetSwitch(XiPrintControlImp::kExtraLine, reader.GetBool()); return;
    case prop::kControlFrame: SetSwitch(XiPrintControlImp::kFrame, reader.GetBool()); return;
    default: (void)reader.ReportUnexpectedProperty(); return;
    }
  });
}

void XiResPrintControlImp::Prepare(XiResVariableContextImp*, XiInterfaceImp* itf) {
  if (!itf || itf->FindControl(GetControlId()))
    return;
  std::string text(CatalogueText(kXiResPrintNoControlMessage).GetText());
  // The id is put in by hand, replacing the two characters of the first "%d": with id 12, "control
  // %d" becomes "control 12". A message without the placeholder is reported as it stands.
  const size_t at = text.find("%d");
  if (at != std::string::npos)
    text.replace(at, 2, std::to_string(GetControlId()));
  if (error_)
    (void)error_->Report(kReadErrorCode, XiString(text.c_str()));
}

XiResPrintPageImp::XiResPrintPageImp(XiResNodeReader& reader, const XiResVariableContext& context) {
  ReadResChildren(reader, [&] {
    const int32_t id = reader.GetPropertyId();
    for (const Maker& maker : Makers()) {
      if (maker.type != id)
        continue;
      if (const XiPrintObject object = maker.factory(reader, context))
        Add(object);
      // The id was known, so the child counts as handled even when its maker returned no object,
      // and later makers for the same id are not tried.
      return;
    }
    (void)reader.ReportUnexpectedProperty();
  });
}

// --- the job -------------------------------------------------------------------

XiResPrintImp::XiResPrintImp(XiResNodeReader& reader, const XiResVariableContext& context) {
  // The job's scope must be complete before the children are read, because both page constructors
  // receive it. Making the given context its parent keeps "page_number" out of that outer context.
  const XiResVariableContext own(new XiResVariableContextImp);
  if (context)
    own->SetParent(context);
  (void)own->AddVariable(
      XiResVariable(new XiResScriptVariableImp("page_number", XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt))));
  SetContext(own);
  ReadResChildren(reader, [&] {
    const int32_t id = reader.GetPropertyId();
    switch (id) {
    case prop::kName: SetName(reader.GetString()); return;
    case prop::kPrinterFont:
    case prop::kScreenFont: {
      XiFont font;
      (void)ReadResFontDefinition(reader, font);
      if (id == prop::kPrinterFont)
        SetPrinterFont(font);
      else
        SetScreenFont(font);
      return;
    }
    case prop::kFirstPage: SetFirstPage(XiPrintPage(new XiResPrintPageImp(reader, own))); return;
    case prop::kPage: SetPage(XiPrintPage(new XiResPrintPageImp(reader, own))); return;
    case prop::kTitle: title_.ReadFrom(reader); return;
    case prop::kExportTitle: export_title_.ReadFrom(reader); return;
    case prop::kMarkedColumns: SetSwitch(XiPrintImp::kMarkedColumns, reader.GetBool()); return;
    case prop::kSelectedRecords: SetSwitch(XiPrintImp::kSelectedRecords, reader.GetBool()); return;
    case prop::kVisibleColumns: SetSwitch(XiPrintImp::kVisibleColumns, reader.GetBool()); return;
    case prop::kLoadedRows: SetSwitch(XiPrintImp::kLoadedRows, reader.GetBool()); return;
    case prop::kGap: SetGap(reader.GetShort()); return;
    default: (void)reader.ReportUnexpectedProperty(); return;
    }
  });
}

void XiResPrintImp::Prepare(XiResVariableContextImp* context, XiInterfaceImp* itf) {
  XiPrintImp::Prepare(context, itf);
  if (!context)
    return;
  // The list holds pointers, so the loop changes the members themselves. An argument that fails to
  // bind loses its expression, and the other one is still tried.
  for (XiResActionArgument* argument : {&title_, &export_title_})
    if (!argument->Bind(*context))
      argument->SetExpression(XiExpr());
}

// Uses the job's own context rather than the one given to Prepare. With no context, or for an
// argument that is not valid, the title set earlier stays in place.
void XiResPrintImp::EvaluateArguments() {
  XiResVariableContextImp* context = GetContext().Get();
  if (!context)
    return;
  if (title_.IsValid())
    SetTitle(TextOf(title_, *context));
  if (export_title_.IsValid())
    SetExportTitle(TextOf(export_title_, *context));
}

// Evaluation comes first so that the base class starts the run with the titles already set; the
// other three kinds of run follow the same order.
bool XiResPrintImp::Print(XiInterfaceImp* itf, XinPrintRecord* record) {
  EvaluateArguments();
  return XiPrintImp::Print(itf, record);
}

// Each call evaluates the titles afresh, even when only the requested page differs.
bool XiResPrintImp::Preview(XiInterfaceImp* itf, int32_t vpage, int32_t hpage) {
  EvaluateArguments();
  return XiPrintImp::Preview(itf, vpage, hpage);
}

bool XiResPrintImp::ExportText(XiInterfaceImp* itf, const XiString& file) {
  EvaluateArguments();
  return XiPrintImp::ExportText(itf, file);
}

bool XiResPrintImp::PrintPdf(XiInterfaceImp* itf, const XiString& file) {
  EvaluateArguments();
  return XiPrintImp::PrintPdf(itf, file);
}
