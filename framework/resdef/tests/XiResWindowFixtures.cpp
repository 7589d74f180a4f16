/*
 * Turns a resource written as text into a reader from which the tests can build windows, and
 * supplies the message texts by which errors are recognised. ReadText first installs the shared
 * services, then chains a variable scope, a character stream and a parser into an XiResource that
 * follows one of three schemas. BuildSchema makes those schemas from constant tables pairing the
 * words of the text form with numeric ids, and each is kept after its first use. The message texts
 * begin with their number, which lets RecordingSink::Messages recover it from a recorded report.
 */
#include "framework/resdef/tests/XiResWindowFixtures.h"

#include "core/XiStringTableList.h"
#include "resources/nodes/XiResVariableContext.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/expr/XiExprStartup.h"

#include <QImage>

#include <cstdlib>
#include <map>
#include <memory>

namespace resdeftest {

namespace {

// A row for a property that holds one value. The same name may differ between tables: Framed is
// 1584 for windows and 1650 for print, and Text is an Expression for windows but a String for
// menus.
struct Simple {
  const char* name;
  // The number by which readers and tests know the property; GetOption(1584), for example, asks
  // for Framed.
  int32_t id;
  XiResKind kind;
};

// Every value property of the windows, controls and menus, by its text-form name.
constexpr Simple kSimple[] = {
    {"Id", 1050, XiResKind::Short},           {"Text", 1065, XiResKind::Expression},
    {"PixelTop", 1727, XiResKind::Short},     {"PixelLeft", 1728, XiResKind::Short},
    {"Bordered", 1550, XiResKind::Bool},
    {"Disabled", 1504, XiResKind::Bool},      {"Hidden", 1510, XiResKind::Bool},
    {"TabNext", 1512, XiResKind::Short},      {"Top", 1513, XiResKind::Short},
    {"Left", 1514, XiResKind::Short},         {"Bottom", 1515, XiResKind::Short},
    {"Right", 1516, XiResKind::Short},        {"Color", 1525, XiResKind::Long},
    {"BackColor", 1526, XiResKind::Long},     {"HelpKey", 1722, XiResKind::String},
    {"ToolTip", 1754, XiResKind::Expression}, {"KeepSpace", 1903, XiResKind::Bool},
    {"Title", 1572, XiResKind::String},       {"Framed", 1584, XiResKind::Bool},
    {"Docked", 1803, XiResKind::Bool},        {"Switch", 1581, XiResKind::Bool},
    {"PercentTop", 1588, XiResKind::Short},   {"PercentLeft", 1589, XiResKind::Short},
    {"PercentBottom", 1590, XiResKind::Short}, {"PercentRight", 1591, XiResKind::Short},
    {"ToolBar", 1764, XiResKind::String},     {"Size", 1518, XiResKind::Short},
    {"Bold", 1523, XiResKind::Bool},          {"Italic", 1524, XiResKind::Bool},
    {"Underline", 1797, XiResKind::Bool},     {"FileName", 1697, XiResKind::String},
    {"Offset", 1702, XiResKind::Short},       {"Width", 1555, XiResKind::Short},
    {"Rows", 1556, XiResKind::Short},         {"RightAligned", 1547, XiResKind::Bool},
    {"Gap", 1595, XiResKind::Short},          {"SecondaryId", 1795, XiResKind::Short},
    {"Checked", 1506, XiResKind::Bool},       {"Default", 1543, XiResKind::Bool},
    {"Member", 1569, XiResKind::Short},       {"PixelWidth", 1731, XiResKind::Short},
    {"PixelHeight", 1732, XiResKind::Short},  {"Spacing", 1880, XiResKind::Short},
    {"PageStep", 1596, XiResKind::Short},     {"Maximum", 1598, XiResKind::Short},
    {"Minimum", 1599, XiResKind::Short},      {"Unknown", 1999, XiResKind::Short},
    {"Named", 1813, XiResKind::Expression},   {"IconId", 1570, XiResKind::Short},
    {"ProgId", 1076, XiResKind::String},      {"Video", 1046, XiResKind::String},
    {"Repeat", 1766, XiResKind::Bool},        {"KeepAspect", 1897, XiResKind::Bool},
    {"TabFlag", 1768, XiResKind::Bool},       {"Tip", 1765, XiResKind::String},
    {"StatusText", 1762, XiResKind::String},  {"FillHeight", 1690, XiResKind::Bool},
    {"Name", 1004, XiResKind::String},        {"Inset", 1677, XiResKind::Short},
    {"VerticalBar", 1679, XiResKind::Short},  {"ThinEdge", 1582, XiResKind::Bool},
    {"ThickEdge", 1583, XiResKind::Bool},
};

// The properties of menu definitions.
constexpr Simple kMenuSimple[] = {
    {"Text", 1065, XiResKind::String},       {"SecondText", 1762, XiResKind::String},
    {"Tag", 1503, XiResKind::Short},         {"Disabled", 1504, XiResKind::Bool},
    {"Checkable", 1505, XiResKind::Bool},    {"Checked", 1506, XiResKind::Bool},
    {"Key", 1806, XiResKind::Short},         {"Shift", 1807, XiResKind::Bool},
    {"Control", 1808, XiResKind::Bool},      {"Alt", 1809, XiResKind::Bool},
    {"X", 1775, XiResKind::Short},           {"Y", 1776, XiResKind::Short},
    {"Floating", 1794, XiResKind::Bool},     {"Name", 1004, XiResKind::String},
    {"Tip", 1765, XiResKind::String},        {"Bitmap1", 1771, XiResKind::String},
    {"Bitmap2", 1772, XiResKind::String},    {"Unknown", 1999, XiResKind::Short},
};

// A name with its id, used for three things: keyword properties, the words they accept, and
// composites. The table a row stands in decides which it is.
struct Keyworded {
  const char* name;
  int32_t id;
};

// Keyword properties; every one takes the words of kWords.
constexpr Keyworded kMenuKeyworded[] = {{"DockSides", 1773}, {"StartSide", 1774}};

// An id can go by another name in another table: 1774 is DockSide here and StartSide for menus.
constexpr Keyworded kKeyworded[] = {{"Kind", 1573},   {"WindowOption", 1708}, {"DockSides", 1773},
                                    {"DockSide", 1774}, {"VAlign", 1888},     {"HAlign", 1889},
                                    {"Style", 1551},  {"Family", 1517},       {"Orientation", 1540},
                                    {"Mode", 1064},   {"Framing", 1802}};

// Since the words are not sorted by property, a misplaced one such as VAlign( Left ) or Kind( Bad
// ) still parses. The refusal is left to the code that reads the property, which is what the tests
// want to reach. Several words share the id of a value property, as Top does with 1513.
constexpr Keyworded kWords[] = {
    {"Top", 1513},     {"Left", 1514},    {"Bottom", 1515},   {"Right", 1516},   {"Centre", 1743},
    {"None", 1561},    {"Extra", 1777},   {"Main", 1580},     {"Document", 1520}, {"Dialog", 1011},
    {"Popup", 1744},   {"Frameless", 1587}, {"Docking", 1804}, {"Modern", 1519},  {"Swiss", 1521},
    {"Script", 1522},  {"Fixed", 1536},   {"FromDefault", 1543}, {"Horizontal", 1541}, {"Vertical", 1542},
    {"Flat", 1810},    {"Raised", 1747},  {"Native", 1745},   {"Plain", 1746},   {"Bad", 1998},
    {"Stretch", 1699}, {"Tile", 1700},    {"Modal", 1710},   {"Unframed", 1558}, {"FrameFirst", 1585},
    {"FrameSecond", 1586},
};

// Composite properties: the window, the menu, every control kind and the nested definitions.
constexpr Keyworded kComposites[] = {
    {"Window", 4000},     {"Menu", 4001},      {"Button", 3115},   {"CheckBox", 3116}, {"Radio", 3124},
    {"Buttons", 3114},    {"Field", 3122},     {"Form", 3117},     {"Static", 3000},   {"Frame", 1629},
    {"Line", 1630},       {"Row", 1884},       {"Column", 1885},   {"Space", 1896},    {"Slider", 3021},
    {"ScrollBar", 1604},  {"Group", 3035},     {"Layers", 1898},   {"Font", 1557},     {"Picture", 1704},
    {"Label", 1562},      {"Icon", 1631},      {"Animation", 1767}, {"Tabs", 1770},     {"Tab", 1769},
    {"ActiveX", 3696},    {"Shortcuts", 3865}, {"Image", 3940},     {"Console", 3999},
    {"Edges", 1594},
};

// Ids may overlap with the window tables, since each schema is built on its own: 1764 is the
// composite Bar here and the string ToolBar there.
constexpr Keyworded kMenuComposites[] = {
    {"Menu", 4001},       {"Item", 1501},       {"Bar", 1764},       {"Accelerator", 1805},
    {"PushButton", 1625}, {"RadioButton", 1634}, {"CheckButton", 1626}, {"Separator", 1507},
};

// The properties of print definitions.
constexpr Simple kPrintSimple[] = {
    {"Top", 1513, XiResKind::Short},          {"Left", 1514, XiResKind::Short},
    {"Bottom", 1515, XiResKind::Short},       {"Right", 1516, XiResKind::Short},
    {"Text", 1065, XiResKind::Expression},    {"Framed", 1650, XiResKind::Bool},
    {"Wrap", 1666, XiResKind::Bool},          {"RightAligned", 1547, XiResKind::Bool},
    {"Centred", 1667, XiResKind::Bool},       {"VCentred", 1668, XiResKind::Bool},
    {"Id", 1050, XiResKind::Short},           {"OwnFont", 1669, XiResKind::Bool},
    {"Colors", 1811, XiResKind::Bool},        {"ExtraLine", 1670, XiResKind::Bool},
    {"Frame", 1671, XiResKind::Bool},         {"Name", 1004, XiResKind::String},
    {"Title", 1649, XiResKind::Expression},   {"ExportTitle", 1673, XiResKind::Expression},
    {"Marked", 1659, XiResKind::Bool},        {"Selected", 1660, XiResKind::Bool},
    {"VisibleOnly", 1645, XiResKind::Bool},   {"Loaded", 1648, XiResKind::Bool},
    {"Gap", 1680, XiResKind::Short},          {"Size", 1518, XiResKind::Short},
    {"Bold", 1523, XiResKind::Bool},          {"Unknown", 1999, XiResKind::Short},
};
// BuildSchema deduces the length from the array, and C++ has no empty arrays, so a table needs at
// least one row.
constexpr Keyworded kPrintKeyworded[] = {{"Family", 1517}};
// PrintText shares the id 1065 with the value Text of the same schema; their different names keep
// them apart in the text form.
constexpr Keyworded kPrintComposites[] = {
    {"Print", 4002},       {"FirstPage", 1646},    {"Page", 1647},        {"PrintText", 1065},
    {"PrintRect", 1629},   {"PrintControl", 1652}, {"PrinterFont", 1643}, {"ScreenFont", 1644},
};

// Message catalogue for the tests. Each text must start with its number and a blank, because
// RecordingSink::Messages finds the number by that pattern; without it a report would be missing
// from the list.
class Texts : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    // Built at the first lookup and shared by later ones.
    static const std::map<int32_t, const char*> texts = {
        {600, "600 not composite"}, {602, "602 invalid %s %s"}, {618, "618 unexpected %s in %s"},
        {619, "619 no value %s"},   {625, "625 wrong kind %s"}, {673, "673 bad id"},
        {675, "675 mixed buttons"}, {681, "681 exclusive list"}, {688, "688 unframed field"},
        {719, "719 bitmap %s not loaded"}, {729, "729 negative margin"}, {731, "731 kind not framed"},
        {732, "732 option conflict"}, {742, "742 option refused"}, {744, "744 no bars here"},
        {760, "760 button without tag"}, {3127, "3127 label on placed field"}, {3017, "3017 no control %d"}};
    // An id that is not listed gives an empty string instead of a failure.
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

// Builds a root that takes the composites, each of which takes the values, the keyword properties
// and the composites in turn. Nesting is therefore as free as the tables allow, and a property in
// the wrong place gets through the parser to the control's reader, which can report it as 618.
template <size_t C, size_t S, size_t K>
XiResBaseProperty BuildSchema(const Keyworded (&compositeTable)[C], const Simple (&simpleTable)[S],
                              const Keyworded (&keywordTable)[K]) {
  // The id -1 is used by no row of the tables, so the root cannot be mistaken for an element.
  const XiResCompositeProperty root(new XiResCompositePropertyImp("Root", -1));
  std::vector<XiResCompositeProperty> composites;
  for (const Keyworded& entry : compositeTable) {
    composites.emplace_back(new XiResCompositePropertyImp(entry.name, entry.id));
    // Lets an element occur more than once under its parent, as two Buttons in one window do.
    composites.back()->SetMultiple(true);
  }
  std::vector<XiResBaseProperty> values;
  for (const Simple& entry : simpleTable)
    values.emplace_back(new XiResPropertyImp(entry.name, entry.id, entry.kind));
  // Runs before the keyword properties join the list, which is why those set the flag for
  // themselves below. Repeats are needed for texts such as DockSides( Top ) DockSides( Right ).
  for (const XiResBaseProperty& value : values)
    value->SetMultiple(true);
  for (const Keyworded& entry : keywordTable) {
    const XiResKeywordProperty keyword(new XiResKeywordPropertyImp(entry.name, entry.id));
    // Each property gets keyword objects of its own, made from the complete word list.
    for (const Keyworded& word : kWords)
      (void)keyword->AddKeyword(XiResKeyword(new XiResKeywordImp(word.name, word.id)));
    keyword->SetMultiple(true);
    values.emplace_back(keyword);
  }
  // Linking waits until the composites all exist, because each takes the others as children,
  // including those further down the table.
  for (const XiResCompositeProperty& composite : composites) {
    (void)root->AddChild(composite, true);
    for (const XiResBaseProperty& value : values)
      (void)composite->AddChild(value, true);
    // The composite itself is among the children, so a Column may stand in a Column.
    for (const XiResCompositeProperty& child : composites)
      (void)composite->AddChild(child, true);
  }
  return root;
}

} // namespace

// Compares whole message numbers as Messages extracts them, so digits elsewhere in a report do not
// count.
bool RecordingSink::Has(int32_t messageId) const {
  for (const int32_t id : Messages()) {
    if (id == messageId)
      return true;
  }
  return false;
}

std::vector<int32_t> RecordingSink::Messages() const {
  std::vector<int32_t> ids;
  for (const std::string& report : reports) {
    // The first separator ends the code that Report put in front; a later one belongs to the
    // message.
    const size_t colon = report.find(": ");
    if (colon == std::string::npos)
      continue;
    // The text may carry a source position before the message number.
    const std::string text = report.substr(colon + 2);
    for (size_t at = 0; at < text.size(); ++at) {
      // Goes on only at the first digit of a run, so that the tail of a longer number is not tried
      // as a number of its own.
      if (text[at] < '0' || text[at] > '9' || (at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9'))
        continue;
      size_t end = at;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
      // A message number has three or more digits and a blank after it. A run that ends the text
      // does not qualify.
      if (end < text.size() && text[end] == ' ' && end - at >= 3) {
        ids.push_back(std::atoi(text.substr(at, end - at).c_str()));
        // Stops at the first match, so numbers inserted further on in the message are not
        // collected.
        break;
      }
    }
  }
  return ids;
}

// The default schema of ReadText. It is built at the first call, and the reference stays valid
// afterwards because the object is never deleted.
const XiResBaseProperty& WindowSchema() {
  // Kept for the process's life: its composites name each other.
  static const XiResBaseProperty* schema = new XiResBaseProperty(BuildSchema(kComposites, kSimple, kKeyworded));
  return *schema;
}

// Held by a pointer that is never deleted, for the same reason as in WindowSchema.
const XiResBaseProperty& MenuSchema() {
  static const XiResBaseProperty* schema =
      new XiResBaseProperty(BuildSchema(kMenuComposites, kMenuSimple, kMenuKeyworded));
  return *schema;
}

// Built from the print tables, where Family is the one keyword property.
const XiResBaseProperty& PrintSchema() {
  static const XiResBaseProperty* schema =
      new XiResBaseProperty(BuildSchema(kPrintComposites, kPrintSimple, kPrintKeyworded));
  return *schema;
}

// The initialiser of the static runs once, so ReadText may call this for each text without adding
// a second set of messages.
void InstallResourceServices() {
  static const bool installed = [] {
    InstallExprNodeMakers();
    // The catalogue takes ownership of the table.
    XiStringTableList::Catalogue().Add(std::make_unique<Texts>());
    return true;
  }();
  (void)installed;
}

// The services come first, since parsing may need the expression makers and a report needs its
// text. The same sink goes to the stream, the parser and the resource, so errors of each stage end
// up in one list. The text is passed as a C string and therefore ends at its first null character.
XiResource ReadText(const std::string& text, const XiError& sink, const XiResBaseProperty& schema) {
  InstallResourceServices();
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResCharStream stream(new XiResStringStreamImp(text.c_str(), sink));
  const XiResStream parse(new XiResParseImp(stream, sink, false));
  XiResource resource(new XiResourceImp(parse, schema, scope, sink, nullptr, false, true));
  (void)resource->Next();
  // The reader has already been moved onto the first element, so a caller can build from it
  // without another Next.
  return resource;
}

// The picture is written as BMP whatever the ending of the name, which must be Latin-1. The file
// goes when the temporary folder is removed, so the caller keeps the folder alive until the
// resource has been read.
bool WriteResBitmap(const QTemporaryDir& folder, const char* name, int width, int height, Qt::GlobalColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(colour);
  return folder.isValid() && image.save(folder.filePath(QString::fromLatin1(name)), "BMP");
}

} // namespace resdeftest
