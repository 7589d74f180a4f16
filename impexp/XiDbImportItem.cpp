#include "impexp/XiDbImportItem.h"

#include "impexp/XiDbImpExpInternal.h"
#include "core/XiResVariableContext.h"

#include <string>

XI_DEFINE_IDENTITY(XiDbImportItemImp)

namespace {

bool IsBlank(char character) { return character == ' '; }

//! The text without its blanks at the end, then at the start.
std::string Trimmed(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1]))
    --end;
  size_t start = 0;
  while (start < end && IsBlank(text[start]))
    ++start;
  return text.substr(start, end - start);
}

//! The counters of one cut (see ReadText).
struct Cut {
  std::string text;
  int32_t stored = 0;
  int32_t escapes = 0;
  int32_t skipped = 0;
  bool keepBlanks = false;
  bool started = false;
  bool inQuotes = false;
  bool storing = true;

  int32_t Taken() const { return stored + escapes + skipped; }
  void Keep(int character) {
    if (storing) {
      text.push_back(static_cast<char>(character));
      ++stored;
    } else {
      ++skipped;
    }
  }
};

} // namespace

int32_t XiDbImportItemImp::GetErrorCount() { return ParentItem() ? ParentItem()->GetErrorCount() : 0; }

int32_t XiDbImportItemImp::GetErrorLimit() { return ParentItem() ? ParentItem()->GetErrorLimit() : 0; }

int32_t XiDbImportItemImp::GetMode() { return ParentItem() ? ParentItem()->GetMode() : 0; }

XiDbImportItemImp* XiDbImportItemImp::FindDefinitionItem(const XiString& name) {
  return ParentItem() ? ParentItem()->FindDefinitionItem(name) : nullptr;
}

XiError XiDbImportItemImp::GetRunErrorSink() { return ParentItem() ? ParentItem()->GetRunErrorSink() : XiError(); }

XiError XiDbImportItemImp::GetDefinitionSink() {
  return ParentItem() ? ParentItem()->GetDefinitionSink() : XiError();
}

XiError XiDbImportItemImp::DefinitionSinkFor(XiResNodeReader& reader, XiDbImportExportImp* parent) {
  const XiError given = parent ? static_cast<XiDbImportItemImp*>(parent)->GetDefinitionSink() : XiError();
  return given ? given : reader.GetErrorSink();
}

int32_t XiDbImportItemImp::ProgressShift() { return ParentItem() ? ParentItem()->ProgressShift() : 0; }

void XiDbImportItemImp::ShowProgress(XiDbProgressBarImp* progress, int64_t offset) {
  if (progress)
    progress->SetPosition(static_cast<int32_t>(offset >> ProgressShift()));
}

void XiDbImportItemImp::CountError() {
  if (ParentItem())
    ParentItem()->CountError();
}

XiString XiDbImportItemImp::Describe() { return xiimpexp::Message(kMsgItem); }

XiString XiDbImportItemImp::DescribeByPosition(int32_t message) {
  XiDbImportItemImp* parent = ParentItem();
  const int32_t position = parent ? parent->IndexOfChild(this) : -1;
  const XiString outer = parent ? parent->Describe() : XiString();
  return xiimpexp::Message(message, position, outer.GetText());
}

bool XiDbImportItemImp::ReportError(XiDbImportSource& source, int32_t code, const XiString& text) {
  if (!sink_)
    return true;
  return sink_->Report(code, xiimpexp::Message(XiDbImportSource::kMsgFrame, source.GetLine(),
                                               source.GetFileName().GetText(), text.GetText()));
}

bool XiDbImportItemImp::ReadText(XiDbImportSource& source, XiString& result) {
  Cut cut;
  const bool quoted = IsQuoted();
  const bool delimited = IsDelimited();
  const int32_t width = GetWidth();
  const bool escapes = !EscapesDisabled();
  // The text begins on the next line.
  if (source.Peek() == '\n')
    (void)source.NextCharCountingLines();
  if (quoted) {
    int character = source.NextChar();
    for (; IsBlank(static_cast<char>(character)) && character != XiDbImportSource::kEnd; character = source.NextChar())
      ++cut.skipped;
    if (character == '"') {
      ++cut.skipped;
      cut.inQuotes = true;
    } else if (character != XiDbImportSource::kEnd) {
      source.StepBack();
    }
  }
  int last = XiDbImportSource::kEnd;
  for (;;) {
    int character = source.NextChar();
    last = character;
    bool go = true;
    if (character == XiDbImportSource::kEnd) {
      go = false;
    } else if (character == '\n') {
      source.StepBack();
      go = false;
    } else if (character == '"') {
      if (quoted && cut.inQuotes)
        cut.storing = false;
      if (!cut.started)
        cut.keepBlanks = true;
    } else if (character == ',') {
      go = (cut.inQuotes && cut.storing) || !delimited;
    } else if (character == '\\' && escapes) {
      ++cut.escapes;
      const int next = source.NextChar();
      if (next == XiDbImportSource::kEnd) {
        go = false;
      } else if (next == '\n') {
        source.StepBack();
        go = false;
      } else {
        character = next == 'n' ? '\n' : next == 't' ? '\t' : next;
      }
    }
    if (go)
      cut.Keep(character);
    if (go && width > 0 && cut.Taken() >= width)
      go = false;
    cut.started = true;
    if (!go)
      break;
  }
  if (quoted && delimited && cut.inQuotes && last == '"') {
    // The closing quote ended the item: only blanks may lie before the next comma.
    int character = source.NextChar();
    while (IsBlank(static_cast<char>(character)))
      character = source.NextChar();
    if (character == '\n') {
      source.StepBack();
    } else if (character != ',' && character != XiDbImportSource::kEnd) {
      if (!ReportError(source, kCodeBadQuote, xiimpexp::Message(kMsgBadQuote, Describe().GetText())))
        return false;
      source.StepBack();
    }
  }
  const std::string text = cut.keepBlanks ? cut.text : Trimmed(cut.text);
  result = XiString(text.c_str());
  return true;
}

bool XiDbImportItemImp::ResolveTarget(const XiString& name, XiDbRowGroup& group, XiDbColumn& column,
                                      XiValue& variable) {
  group.Clear();
  column.Clear();
  variable.Clear();
  for (XiDbImportExportImp* item = this; item; item = item->GetParent()) {
    const XiDbRowGroup rows = item->GetRowGroup();
    if (!rows)
      continue;
    if (const XiDbColumn found = rows->GetColumnByName(name, false)) {
      group = rows;
      column = found;
      return true;
    }
  }
  XiResVariableContextImp* context = GetContext();
  if (!context)
    return false;
  const XiResVariable found = context->FindVariable(name);
  if (!found)
    return false;
  variable = found->GetValue();
  return static_cast<bool>(variable);
}
