/*
 * Turns the text of one export item into bytes of the output and keeps the list of item makers. An
 * item's Write hands its text to WriteText, which places a separator according to the writer's
 * shared pendingSeparator, adds quotes, fits the width or replaces characters, and passes the
 * result on to Put. Questions an item cannot answer itself climb the parent chain until an
 * override answers or the root is reached. The makers have to be registered before a definition is
 * read, since MakeExportItem searches only that list.
 */
#include "impexp/XiDbExportItem.h"

#include "database/views/XiDbViewList.h"
#include "impexp/XiDbImpExpInternal.h"

#include <cstring>
#include <string>
#include <vector>

XI_DEFINE_IDENTITY(XiDbExportItemImp)
XI_DEFINE_IDENTITY(XiDbMakeExportImp)

namespace {

// Built on the first call, so even a registration made during static initialization finds the list
// ready.
std::vector<XiHandle<XiDbMakeExportImp>>& ExportMakers() {
  static std::vector<XiHandle<XiDbMakeExportImp>> makers;
  return makers;
}

constexpr char kLineFeed = '\n';

} // namespace

// A short write sets failed_ and nothing resets it, so Good can be asked once after the whole
// pass.
void XiDbExportWriter::Raw(const char* bytes, size_t length) {
  if (length != 0 && std::fwrite(bytes, 1, length, file_) != length)
    failed_ = 1;
}

void XiDbExportWriter::Put(const char* text, size_t length) {
  if (!textMode_) {
    Raw(text, length);
    return;
  }
  // Text mode: the bytes between line feeds as they are, each line feed as CR LF.
  while (length != 0) {
    const void* found = std::memchr(text, kLineFeed, length);
    if (!found) {
      Raw(text, length);
      return;
    }
    const size_t before = static_cast<size_t>(static_cast<const char*>(found) - text);
    Raw(text, before);
    Raw("\r\n", 2);
    text += before + 1;
    length -= before + 1;
  }
}

XiDbView XiDbExportItemImp::GetView() { return ParentItem() ? ParentItem()->GetView() : XiDbView(); }

// Climbs to the definition, whose override takes the reference; with no definition above, target
// is left as it is.
void XiDbExportItemImp::AddForwardReference(XiDbExportItemImp** target, const XiString& name, XiClassId classId) {
  if (ParentItem())
    ParentItem()->AddForwardReference(target, name, classId);
}

void XiDbExportItemImp::ChildAdded(const XiDbExportItem& child) {
  if (ParentItem())
    ParentItem()->ChildAdded(child);
}

XiHandle<XiDbViewListImp> XiDbExportItemImp::GetViewList() {
  return ParentItem() ? ParentItem()->GetViewList() : XiHandle<XiDbViewListImp>();
}

bool XiDbExportItemImp::ReadItemProperty(XiResNodeReader& reader) {
  if (reader.GetPropertyId() == kRightAlignedId) {
    SetRightAligned(reader.GetBool());
    return true;
  }
  return ReadCommonProperty(reader);
}

// The separator goes ahead of the second of two delimited texts, so none trails the last one. In
// format 0 a delimited 1 and 2 give 1,2; with a fixed text x between them, x clears the flag and
// the output is 1x2.
void XiDbExportItemImp::WriteText(XiDbExportWriter& writer, const XiString& text, int32_t format) {
  if (IsDelimited() && writer.pendingSeparator)
    writer.Put(format == 0 ? ',' : '\t');
  writer.pendingSeparator = IsDelimited() ? 1 : 0;
  if (IsQuoted())
    writer.Put('"');
  const int32_t width = GetWidth();
  if (width != 0 && text.GetLength() != width) {
    WriteFitted(writer, text);
  } else if (IsQuoted()) {
    WriteReplaced(writer, text, format);
  } else if (format == 1 && IsFixedText() && text.GetLength() > 0 && text.GetText()[0] == kLineFeed) {
    // Only text mode expands line feeds in Put, so format 1 writes the CR itself.
    writer.Put("\r\n", 2);
  } else {
    writer.Put(text.GetText(), static_cast<size_t>(text.GetLength()));
  }
  if (IsQuoted())
    writer.Put('"');
}

void XiDbExportItemImp::WriteReplaced(XiDbExportWriter& writer, const XiString& text, int32_t format) {
  const bool doubled = format == 1;
  std::string out;
  out.reserve(static_cast<size_t>(text.GetLength()) + 8);
  const char* characters = text.GetText();
  for (int32_t index = 0; index < text.GetLength(); ++index) {
    const char character = characters[index];
    // For example, a"b becomes a""b in format 1 and a\"b in the others.
    switch (character) {
    case '\t': out += doubled ? " " : "\\t"; break;
    case kLineFeed: out += doubled ? "\n" : "\\n"; break;
    case '"': out += doubled ? "\"\"" : "\\\""; break;
    case '\\': out += doubled ? "\\" : "\\\\"; break;
    default: out += character; break;
    }
  }
  writer.Put(out.data(), out.size());
}

void XiDbExportItemImp::WriteFitted(XiDbExportWriter& writer, const XiString& text) {
  const size_t width = static_cast<size_t>(GetWidth());
  const size_t length = static_cast<size_t>(text.GetLength());
  // Width 5 cuts 1234567 to 12345 and pads 42 with three blanks, after it or, when right-aligned,
  // before it.
  if (length > width) {
    writer.Put(text.GetText(), width);
    return;
  }
  const std::string padding(width - length, ' ');
  if (IsRightAligned())
    writer.Put(padding.data(), padding.size());
  writer.Put(text.GetText(), length);
  if (!IsRightAligned())
    writer.Put(padding.data(), padding.size());
}

void RegisterExportMaker(int32_t id, XiDbExportMaker maker) {
  ExportMakers().push_back(XiHandle<XiDbMakeExportImp>(new XiDbMakeExportImp(id, maker)));
}

void ClearExportMakers() { ExportMakers().clear(); }

bool HasExportMaker(int32_t id) {
  for (const XiHandle<XiDbMakeExportImp>& record : ExportMakers()) {
    if (record->GetId() == id)
      return true;
  }
  return false;
}

bool MakeExportItem(XiDbExportItem& result, XiResNodeReader& reader, XiDbExportGroupImp* parent,
                    XiResVariableContextImp* context) {
  return xiimpexp::MakeFromList(ExportMakers(), result, reader, parent, context);
}
