/*
 * Draws the report lines in the designer's tree and edits them in place. A model index is resolved
 * to its line by LineOf, and an index without one falls back to QStyledItemDelegate. For detail,
 * section-open and query-open lines the editor is a plain QFrame whose widgets have no names:
 * createEditor makes them in a fixed order, and loading, placing and writing back find them by
 * position. kQueryStyles is the shared table behind this for the four query styles. The view
 * drives these calls, while insertText is driven by the fields tree and writes into the editor
 * open on the current line.
 */
#include "qtreports/RWDelegate.h"

#include "qtreports/FieldsTree.h"
#include "qtreports/RWDtlEdit.h"
#include "qtreports/RWEditorSupport.h"
#include "qtreports/RWRowPicture.h"
#include "qtreports/RWFilterEdit.h"
#include "qtreports/TreeModel.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidgetItem>

#include <cmath>
#include <vector>
#include <iterator>

namespace {

const char kNestedHelp[] =
    "Specifies that this section is nested within previous sections. Nested sections are processed from the "
    "inside-out, rather than sequentially.";
const char kRequiredHelp[] =
    "Requires that child queries return data for this query to complete. Used to supress printing if a child data "
    "record set is empty.";
const char kSectionFilterHelp[] =
    "Sets a filter for the section as a whole. Filter fields must be set earlier in the report using one of the "
    "query types.";
const char kSplitterHelp[] =
    "Report columns are inserted in a splitter control. Use the splitter handles to move the widths of the columns. "
    "Right-click for column options.";

// A pane's stored column width (hundredths of an inch) and the size it was
// first placed at, to tell an unmoved pane at the commit.
const char kStoredWidth[] = "krStoredWidth";
const char kPlacedSize[] = "krPlacedSize";
//! The frame property set once the frame is loaded from its line.
const char kLoaded[] = "krLoaded";
// A query list's stored name, kept when the list lacks it.
const char kStoredName[] = "krStoredName";

//! The section-open line's properties.
enum SectionProperty : int32_t { kSectionFilter = 0, kSectionRequired = 1, kSectionNested = 2 };

//! The pane alignments of the column alignment codes 0 to 3.
constexpr Qt::Alignment kColumnAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignCenter, Qt::AlignJustify};

using rweditor::PixelsOf;

// At 96 dpi, 144 pixels give 150, and 100 pixels give 104.17, stored as 104. This rounding is why
// CommitSplitter avoids the step for a pane that was not moved.
int HundredthsOf(int pixels, int dpi) { return int(std::lround(pixels * 100.0 / double(dpi))); }

// An index with no model, or one whose edit data is not a report line, gives an empty line, which
// callers test before use.
XiRwReportLine LineOf(const QModelIndex& index) {
  const QAbstractItemModel* model = index.model();
  if (!model || !model->data(index, Qt::EditRole).canConvert<XiRwReportLine>())
    return XiRwReportLine();
  return TreeModel::lineOf(index);
}

QString TextOf(const XiRwReportLine& line, int32_t property) {
  return QString::fromLatin1(line->GetProperty(property).AsString().GetText());
}

//! The widget's text as the line stores it: Latin-1, other characters as "?".
XiValue ValueOf(const QString& text) {
  return XiValue::InitFromString(XiString(text.toLatin1().constData()));
}

XiValue FlagOf(const QCheckBox& box) { return XiValue::InitFromLong(box.isChecked() ? 1 : 0); }

//! The frame's child at the position as the widget type; null for another.
template <class Widget>
Widget* ChildAt(const QFrame& frame, int position) {
  // QObject::children() lists the children in the order they were made, which is what the
  // positions rest on. Calling raise() or lower() on one of the widgets reorders that list, and an
  // extra child made in between shifts it, so neither may happen in an editor frame. A position
  // past the end gives null, as does a widget of another type, and callers lean on that to try one
  // type after another.
  const QObjectList& children = frame.children();
  return position < children.size() ? qobject_cast<Widget*>(children.at(position)) : nullptr;
}

// The frame is the parent, so each call takes the next position for ChildAt, and the widget is
// deleted with the frame.
template <class Widget>
Widget* MakeChild(QFrame* frame, const char* help) {
  auto* widget = new Widget(frame);
  widget->setWhatsThis(QCoreApplication::translate("RWDelegate", help));
  return widget;
}

int LineWidthPixels(const XiRwReportLineImp& line, int dpi) {
  const XiRwReportImp* report = line.GetReport();
  return report ? PixelsOf(report->GetLineWidth(), dpi) : 0;
}

// Adds a pane for each column, from left to right, so pane and column share their position. It
// expects an empty splitter; a second run would add the panes again, which the loaded mark in
// setEditorData prevents.
void LoadSplitter(QSplitter& splitter, const XiRwReportDetailImp& detail) {
  const int dpi = splitter.logicalDpiX();
  const int width = LineWidthPixels(detail, dpi);
  splitter.setMaximumWidth(width + 1);
  splitter.setMinimumWidth(width);
  splitter.setHandleWidth(3);
  QList<int> sizes;
  for (int32_t at = 0; at < detail.GetColumnCount(); ++at) {
    const XiRwReportColumnImp& column = *detail.GetColumnAt(at);
    auto* pane = new RWDtlEdit();
    // Font and colour come before the text, because setPlainText gives the new text the character
    // format at the cursor. Set afterwards, they would apply only to what is typed next.
    pane->setCurrentFont(column.GetFont());
    pane->setTextColor(column.GetColor());
    // Plain text: a column that looks like markup stays as typed.
    const QString text = QString::fromLatin1(column.GetTextString().GetText());
    pane->setPlainText(text);
    pane->setToolTip(text);
    // A code outside 0 to 3 leaves the pane at its default alignment. Code 2, for example, centres
    // the text.
    if (column.GetAlignment() >= 0 && column.GetAlignment() < int32_t(std::size(kColumnAlignments)))
      pane->setAlignment(kColumnAlignments[column.GetAlignment()]);
    pane->setAcceptDrops(true);
    // An explicit minimum replaces the text edit's own size hint, below which the splitter would
    // not shrink the pane, so narrow columns keep their width.
    pane->setMinimumWidth(1);
    pane->setProperty(kStoredWidth, int(column.GetWidth()));
    sizes.append(PixelsOf(column.GetWidth(), dpi));
    splitter.addWidget(pane);
  }
  // The sizes go by position, so this waits until all panes are in the splitter.
  splitter.setSizes(sizes);
}

void CommitSplitter(const QSplitter& splitter, XiRwReportDetailImp& detail) {
  const int panes = splitter.count();
  const QList<int> sizes = splitter.sizes();
  const QColor lineColor = detail.GetLineColor();
  const int columns = detail.GetColumnCount();
  for (int at = 0; at < panes - columns; ++at)
    detail.AddColumn(true, at);
  for (int at = 0; at < columns - panes; ++at)
    detail.RemoveColumn(at);
  const int dpi = splitter.logicalDpiX();
  for (int at = 0; at < panes && at < detail.GetColumnCount(); ++at) {
    const auto* pane = qobject_cast<const QTextEdit*>(splitter.widget(at));
    if (!pane)
      continue;
    // For a detail line the property number is the column position, and the property is the
    // column's text.
    detail.SetProperty(at, ValueOf(pane->toPlainText()));
    XiRwReportColumnImp& column = *detail.GetColumnAt(at);
    const QVariant stored = pane->property(kStoredWidth);
    const QVariant placed = pane->property(kPlacedSize);
    // A pane still at its first pixel size gets its exact stored width back, so opening and
    // closing an editor does not make widths drift through rounding. A pane moved to 144 pixels at
    // 96 dpi is stored as 150. A pane that lacks either property is measured from its pixels too.
    const bool unmoved = stored.isValid() && placed.isValid() && placed.toInt() == sizes.value(at);
    column.SetWidth(uint16_t(unmoved ? stored.toInt() : HundredthsOf(sizes.value(at), dpi)));
    // The flags must match exactly; with no match the column keeps the alignment it has.
    for (int code = 0; code < int(std::size(kColumnAlignments)); ++code)
      if (pane->alignment() == kColumnAlignments[code])
        column.SetAlignment(code);
    column.SetFont(pane->currentFont());
    column.SetColor(pane->textColor().isValid() ? pane->textColor() : lineColor);
  }
}


// The widgets of a query-open editor, by style, in their order in the frame.
enum class Widget { LineEdit, Combo, CheckBox, FilterEdit };

//! A widget of a query-open editor: its kind, help text and the property it
//! shows (kQueryName: the line's name; kNotStored: a name made of others).
struct QuerySlot {
  Widget widget;
  const char* help;
  int32_t property;
  QRect place; // offsets from the row's corner; a height of -n is t - n, 0 is t, -100 is 2t
};

// Not a property number: LoadQuery shows the line's name for it, and CommitQuery skips the slot.
constexpr int32_t kNotStored = -1;
using Q = XiRwReportQueryOpenImp;

const char kNameHelp[] =
    "Specifies how you will refer to these data fields in the report. Must be unique. The fields are referred to as "
    "{ query_name.field_name } in detail lines. Right-click in a column or filter to open a list of valid field names";
const char kTemplateNameHelp[] =
    "Specifies how you will refer to these data fields in the report. For templates, the name is a combination of "
    "the prefix, suffix and template name. Must be unique. The fields are referred to as { query_name.field_name } "
    "in detail lines. Right-click in a column or filter to open a list of valid field names";
const char kTableHelp[] = "Specifies the table for this query. The drop down list shows a list of available tables.";
const char kIndexHelp[] =
    "Standard queries use indexes from the schema to order returned rows. Primary is the key value(s). Use a Script "
    "query to apply complex sorts across multiple tables";
const char kForceHelp[] =
    "Specifies that you want succeeding rows output even if this query returns no data. Usually used to print header "
    "information for blank record sets. You can also use a QueryClose directly after QueryOpen to always return data.";
const char kFilterHelp[] =
    "Restriction for this query to return only certain rows. Use right-click to display a list of available data "
    "fields. If you pass a filtered query with the same name when you run the report, the two filters are AND'ed. "
    "Look at the Filter() property to see passed queries";
const char kRequiredLongHelp[] =
    "Requires that child queries return data for this query to complete. Used to supress printing if a child data "
    "record set is empty. Script queries can provide the same functionality";
const char kGroupByHelp[] =
    "This is a list of fields for grouping the aggregate query. The format is to list the fields from the base table, "
    "separated by commas. You can use a script query if it's more complicated than that";
const char kSortByHelp[] =
    "This is a list of fields for sorting the aggregate query. The format is to list the fields from the group by "
    "statement, separated by commas.";
const char kAggregatesHelp[] =
    "This is a list of the aggregated data you want to print on the report. The entry is in a kind of shorthand: "
    "{AGG_FUNCTION(TABLE_FIELD) REPORT_NAME}. To have a sum of purchase prices from a sales table named "
    "purch_price_tot, you'd type: {sum(purchase_price) purch_price_tot}";
const char kScriptHelp[] =
    "Cut and paste a Kestravane Corvel query in this box. Refer to your development help file for assistance in "
    "creating cross-platform queries for use in the ReportWriter";
const char kTemplateHelp[] =
    "Templates are set up in the Application script. This drop-down lists the defined templates for the application.";
const char kPrefixHelp[] =
    "This is the prefix for the template. The query name is a combination of the prefix, suffix and template name.";
const char kSuffixHelp[] =
    "This is the suffix for the template. The query name is a combination of the prefix, suffix and template name.";

// Heights: 0 is a third of the row (t), -4 is t - 4, kTwoThirds is 2t.
constexpr int kTwoThirds = -100;

// The outer index is the style flag, the inner one the widget's position in the frame. Code
// elsewhere counts on some positions: 0 is the name and 1 the table or template list in each
// style, 2 is the index list of the first style, and 2 and 3 are prefix and suffix of the last.
// Moving a slot means changing those places as well. The table must also come before the index,
// since loading it refills the index list.
const std::vector<QuerySlot> kQueryStyles[] = {
    {{Widget::LineEdit, kNameHelp, Q::kQueryName, {75, 0, 150, 0}},
     {Widget::Combo, kTableHelp, Q::kTableName, {315, 0, 150, 0}},
     {Widget::Combo, kIndexHelp, Q::kIndexName, {540, 0, 150, 0}},
     {Widget::CheckBox, kForceHelp, Q::kForceOutputFlag, {820, 0, 150, 0}},
     {Widget::FilterEdit, kFilterHelp, Q::kFilterString, {75, 1, 780, 0}},
     {Widget::LineEdit, kRequiredLongHelp, Q::kRequiredChildren, {175, 2, 500, 0}}},
    {{Widget::LineEdit, kNameHelp, Q::kQueryName, {75, 4, 150, -4}},
     {Widget::Combo, kTableHelp, Q::kTableName, {315, 4, 150, -4}},
     {Widget::CheckBox, kForceHelp, Q::kForceOutputFlag, {820, 4, 150, -4}},
     {Widget::FilterEdit, kFilterHelp, Q::kFilterString, {75, 5, 780, -4}},
     {Widget::FilterEdit, kGroupByHelp, Q::kGroupBy, {125, 6, 200, -4}},
     {Widget::FilterEdit, kSortByHelp, Q::kSortBy, {385, 6, 200, -4}},
     {Widget::FilterEdit, kAggregatesHelp, Q::kAggregates, {675, 6, 250, -4}}},
    {{Widget::LineEdit, kNameHelp, Q::kQueryName, {75, 0, 150, 0}},
     {Widget::Combo, kTableHelp, Q::kTableName, {315, 0, 150, 0}},
     {Widget::CheckBox, kForceHelp, Q::kForceOutputFlag, {820, 0, 150, 0}},
     {Widget::FilterEdit, kScriptHelp, Q::kViewString, {75, 1, 780, kTwoThirds}}},
    {{Widget::LineEdit, kTemplateNameHelp, kNotStored, {75, 4, 150, 0}},
     {Widget::Combo, kTemplateHelp, Q::kTemplateName, {315, 4, 150, 0}},
     {Widget::LineEdit, kPrefixHelp, Q::kPrefix, {520, 4, 80, 0}},
     {Widget::LineEdit, kSuffixHelp, Q::kSuffix, {650, 4, 80, 0}},
     {Widget::CheckBox, kForceHelp, Q::kForceOutputFlag, {820, 4, 150, 0}},
     {Widget::FilterEdit, kFilterHelp, Q::kFilterString, {75, 5, 780, 0}},
     {Widget::LineEdit, kRequiredHelp, Q::kRequiredChildren, {175, 6, 500, 0}}},
};
// These stand in the order of kQueryStyles, as both are indexed by the style flag.
const char* const kStyleNames[] = {"Standard", "Aggregate", "Script", "Template"};

//! The style's widgets; null for a style outside 0 to 3.
const std::vector<QuerySlot>* SlotsOf(const XiRwReportLine& line) {
  const int16_t style = line->GetProperty(Q::kStyleFlag).AsShort();
  return style >= 0 && style < int16_t(std::size(kQueryStyles)) ? &kQueryStyles[style] : nullptr;
}

bool IsTemplate(const XiRwReportLine& line) { return line->GetProperty(Q::kStyleFlag).AsShort() == Q::kTemplate; }

//! The place of a slot in a row of the height: rows 0 to 2 start at 0, t, 2t;
//! 4 to 6 are the same rows 4 pixels lower.
QRect PlaceOf(const QRect& place, int height) {
  // In a row 90 pixels high a third is 30. The place {75, 1, 780, 0} gives top 30 and height 30.
  // The place {75, 5, 780, -4} is row 1 lowered by 4, so top 34 and height 26. A height of
  // kTwoThirds gives 60.
  const int third = height / 3;
  const int row = place.y() >= 4 ? place.y() - 4 : place.y();
  const int top = row * third + (place.y() >= 4 ? 4 : 0);
  const int h = place.height() == kTwoThirds ? 2 * third : third + place.height();
  return QRect(place.x(), top, place.width(), h);
}

QWidget* MakeQueryChild(QFrame* frame, const QuerySlot& slot) {
  switch (slot.widget) {
  case Widget::LineEdit: return MakeChild<QLineEdit>(frame, slot.help);
  case Widget::Combo: return MakeChild<QComboBox>(frame, slot.help);
  case Widget::CheckBox: return MakeChild<QCheckBox>(frame, slot.help);
  case Widget::FilterEdit: return MakeChild<RWFilterEdit>(frame, slot.help);
  }
  return nullptr;
}

//! The table list of the line's report: the tables of every database that is
//! not hidden, but hidden tables, prefixed with the database's name outside
//! the context database; never "DropDownTable"; sorted, with no entry current.
void FillTables(QComboBox& box, const XiRwReportImp& report) {
  const XiDbDatabase contextDatabase = report.GetDefaultDatabase();
  for (int32_t at = 0; at < report.GetDatabaseCount(); ++at) {
    const XiDbDatabase database = report.GetDatabase(at);
    if (!database || database->IsHidden())
      continue;
    const bool own = contextDatabase && contextDatabase.Get() == database.Get();
    const QString prefix = QString::fromLatin1(database->GetName().GetText()) + QLatin1Char('.');
    for (int32_t table = 0; table < database->GetTableCount(); ++table) {
      const XiDbTable entry = database->TableAt(table);
      if (!entry || entry->IsHidden())
        continue;
      const QString name = QString::fromLatin1(entry->GetName().GetText());
      const QString text = own ? name : prefix + name;
      if (text != QLatin1String("DropDownTable"))
        box.addItem(text, QVariant());
    }
  }
  box.model()->sort(0, Qt::AscendingOrder);
  // Were an entry left current, loading a line that names this same entry would signal no change,
  // and IndexListOf would not run for it.
  box.setCurrentIndex(-1);
}

//! The views the application defines, which a Template query copies when it
//! runs: those of the report context's nearest database context, then of the
//! enclosing ones; a name found nearer hides the same name further out.
void FillTemplates(QComboBox& box, const XiRwReportImp& report) {
  const XiResVariableContext context = report.GetContext();
  for (XiDbContextImp* scope = context ? FindDatabaseContext(context.Get()) : nullptr; scope;
       scope = scope->GetEnclosing()) {
    XiTypedArrayIter<XiDbView> views = scope->GetViewIterator();
    for (bool more = views.First(); more; more = views.Next()) {
      const XiDbView& view = *views.CurrentSlot();
      if (!view)
        continue;
      const QString name = QString::fromLatin1(view->GetName().GetText());
      // MatchFixedString ignores case, so a nearer "Orders" also hides an outer "ORDERS".
      if (box.findText(name, Qt::MatchFixedString) < 0)
        box.addItem(name, QVariant());
    }
  }
  box.model()->sort(0, Qt::AscendingOrder);
}

bool HasShownTable(const XiDbDatabaseImp& database) {
  for (int32_t at = 0; at < database.GetTableCount(); ++at)
    if (const XiDbTable table = database.TableAt(at); table && !table->IsHidden())
      return true;
  return false;
}

// The child's type decides how the value is shown, so slots and children must line up one to one.
// The name slots read the line's name rather than a text property. Positions are loaded in rising
// order, which puts the table before its index.
void LoadQuery(const QFrame& frame, const XiRwReportLine& line, const std::vector<QuerySlot>& slots) {
  for (int at = 0; at < int(slots.size()); ++at) {
    const int32_t property = slots[at].property;
    const QString text = property == Q::kQueryName || property == kNotStored
                             ? QString::fromLatin1(line->GetName().GetText())
                             : TextOf(line, property);
    if (auto* edit = ChildAt<QLineEdit>(frame, at))
      edit->setText(text);
    else if (auto* box = ChildAt<QComboBox>(frame, at)) {
      // The name is recorded because a fixed list without this entry shows nothing; ChosenText
      // then returns the recorded name, so that a commit does not wipe it.
      box->setProperty(kStoredName, text);
      box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
      // A stored table the list lacks (hidden, or of another application) stays shown.
      if (box->currentIndex() < 0 && box->isEditable())
        box->setEditText(text);
    }
    else if (auto* check = ChildAt<QCheckBox>(frame, at))
      check->setChecked(line->GetProperty(property).AsBool());
    else if (auto* filter = ChildAt<RWFilterEdit>(frame, at))
      filter->setPlainText(text);
  }
}

//! The list's chosen text; with no entry chosen in a fixed list, the name it
//! was loaded with (a template or an index the lists lack), which stays.
QString ChosenText(const QComboBox& box) {
  return box.currentIndex() < 0 && !box.isEditable() ? box.property(kStoredName).toString() : box.currentText();
}

//! The widget's value as its property stores it; an empty value for none.
XiValue ValueAt(const QFrame& frame, int at) {
  if (const auto* edit = ChildAt<QLineEdit>(frame, at))
    return ValueOf(edit->text());
  if (const auto* box = ChildAt<QComboBox>(frame, at))
    return ValueOf(ChosenText(*box));
  if (const auto* check = ChildAt<QCheckBox>(frame, at))
    return FlagOf(*check);
  if (const auto* filter = ChildAt<RWFilterEdit>(frame, at))
    return ValueOf(filter->toPlainText());
  return XiValue();
}

// With prefix "A_", template "Orders" and suffix "_1" the name is "A_Orders_1". The positions are
// those of the template style only; a missing widget adds nothing.
QString TemplateName(const QFrame& frame) {
  const auto* prefix = ChildAt<QLineEdit>(frame, 2);
  const auto* box = ChildAt<QComboBox>(frame, 1);
  const auto* suffix = ChildAt<QLineEdit>(frame, 3);
  return (prefix ? prefix->text() : QString()) + (box ? ChosenText(*box) : QString()) +
         (suffix ? suffix->text() : QString());
}

void CommitQuery(const QFrame& frame, XiRwReportLineImp& line, const std::vector<QuerySlot>& slots, int16_t style) {
  for (int at = 0; at < int(slots.size()); ++at) {
    // An empty value means there was no widget of a known type at this position, and the property
    // keeps what it had.
    if (slots[at].property != kNotStored)
      if (const XiValue value = ValueAt(frame, at))
        line.SetProperty(slots[at].property, value);
    // The template style stores its name once, after template, prefix and suffix at positions 1 to
    // 3. It is built from the widgets, not from the disabled name field, so an edit that has not
    // reached that field yet still counts.
    if (style == Q::kTemplate && at == 3)
      line.SetProperty(Q::kQueryName, ValueOf(TemplateName(frame)));
  }
  // The style is within 0 to 3 here, since the caller got its slots from SlotsOf.
  line.SetProperty(Q::kStyleString, XiValue::InitFromText(kStyleNames[style]));
}

} // namespace

RWDelegate::RWDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

RWDelegate::~RWDelegate() = default;

void RWDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const XiRwReportLine line = LineOf(index);
  if (!line)
    return QStyledItemDelegate::paint(painter, option, index);
  rwrowpicture::Paint(*painter, option, index, line);
}

// The width stays that of the base class. The height comes from the same rwrowpicture code that
// paints the row, and depends on the row's mode; updateEditorGeometry divides the row's height
// among the widgets.
QSize RWDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (const XiRwReportLine line = LineOf(index))
    size.setHeight(rwrowpicture::Height(line, index.data(TreeModel::kModeRole).toInt(), size.height()));
  return size;
}

QWidget* RWDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const XiRwReportLine line = LineOf(index);
  if (!line)
    return QStyledItemDelegate::createEditor(parent, option, index);
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::Detail: {
    auto* frame = new QFrame(parent);
    MakeChild<QSplitter>(frame, kSplitterHelp);
    return frame;
  }
  case XiRwLineKind::SectionOpen: {
    auto* frame = new QFrame(parent);
    // These take positions 0, 1 and 2 for the loading, writing and placing code: nested flag,
    // required children, filter.
    MakeChild<QCheckBox>(frame, kNestedHelp);
    MakeChild<QLineEdit>(frame, kRequiredHelp);
    MakeChild<RWFilterEdit>(frame, kSectionFilterHelp)->setAcceptDrops(true);
    return frame;
  }
  case XiRwLineKind::QueryOpen: return MakeQueryEditor(parent, line);
  default: return QStyledItemDelegate::createEditor(parent, option, index);
  }
}

void RWDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const XiRwReportLine line = LineOf(index);
  auto* frame = qobject_cast<QFrame*>(editor);
  if (!line || !frame)
    return;
  // The view loads an open editor again whenever its row's data changes (the
  // window recolours the rows as the current line moves, before the editor
  // is written back): a frame is loaded once, when it opens, so that its
  // panes are not added twice and what is typed in it stays until written back.
  if (frame->property(kLoaded).toBool())
    return;
  // The mark sits on the frame, so a new editor on the same line is loaded afresh.
  frame->setProperty(kLoaded, true);
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::QueryOpen:
    if (const std::vector<QuerySlot>* slots = SlotsOf(line)) {
      // The table box first: its change refills the index box, which the index is then looked up in.
      LoadQuery(*frame, line, *slots);
      // Connected after loading, so that filling the boxes does not rebuild the name. From here on
      // a change of template, or a finished edit of prefix (2) or suffix (3), puts a new name into
      // field 0.
      if (IsTemplate(line)) {
        if (auto* box = ChildAt<QComboBox>(*frame, 1))
          connect(box, &QComboBox::currentIndexChanged, this, [this, box] { SetQueryNameOf(box); });
        for (int at : {2, 3})
          if (auto* edit = ChildAt<QLineEdit>(*frame, at))
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { SetQueryNameOf(edit); });
      }
    }
    return;
  case XiRwLineKind::Detail:
    if (auto* splitter = ChildAt<QSplitter>(*frame, 0))
      LoadSplitter(*splitter, static_cast<const XiRwReportDetailImp&>(*line));
    return;
  case XiRwLineKind::SectionOpen:
    if (auto* nested = ChildAt<QCheckBox>(*frame, 0))
      nested->setChecked(line->GetProperty(kSectionNested).AsBool());
    if (auto* required = ChildAt<QLineEdit>(*frame, 1))
      required->setText(TextOf(line, kSectionRequired));
    if (auto* filter = ChildAt<RWFilterEdit>(*frame, 2))
      filter->setPlainText(TextOf(line, kSectionFilter));
    return;
  default: return;
  }
}

// Writes into the line object itself; the model argument is not used and its setData is not
// called. The change signal goes out before the values are stored, so a receiver that runs at once
// still sees the old ones. It is sent for each line that is written back, whether or not a value
// differs.
void RWDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  const XiRwReportLine line = LineOf(index);
  if (!line)
    return;
  Q_EMIT const_cast<RWDelegate*>(this)->setRptChanged();
  const auto* frame = qobject_cast<QFrame*>(editor);
  if (!frame)
    return;
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::QueryOpen:
    if (const std::vector<QuerySlot>* slots = SlotsOf(line))
      CommitQuery(*frame, *line, *slots, line->GetProperty(Q::kStyleFlag).AsShort());
    return;
  case XiRwLineKind::Detail:
    if (const auto* splitter = ChildAt<QSplitter>(*frame, 0))
      CommitSplitter(*splitter, static_cast<XiRwReportDetailImp&>(*line));
    return;
  case XiRwLineKind::SectionOpen:
    if (const auto* nested = ChildAt<QCheckBox>(*frame, 0))
      line->SetProperty(kSectionNested, FlagOf(*nested));
    if (const auto* required = ChildAt<QLineEdit>(*frame, 1))
      line->SetProperty(kSectionRequired, ValueOf(required->text()));
    if (const auto* filter = ChildAt<RWFilterEdit>(*frame, 2))
      line->SetProperty(kSectionFilter, ValueOf(filter->toPlainText()));
    return;
  default: return;
  }
}

void RWDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  const XiRwReportLine line = LineOf(index);
  if (!line || !editor)
    return;
  const auto* frame = qobject_cast<QFrame*>(editor);
  const XiRwLineKind kind = XiRwLineKindOf(line);
  if (!frame || (kind != XiRwLineKind::Detail && kind != XiRwLineKind::SectionOpen && kind != XiRwLineKind::QueryOpen)) {
    editor->setGeometry(option.rect);
    return;
  }
  // The frame covers the row only, so the rows around it stay reachable; its
  // widgets are placed at their offsets from the row's corner.
  editor->setGeometry(option.rect);
  const int height = option.rect.height();
  if (kind == XiRwLineKind::QueryOpen) {
    if (const std::vector<QuerySlot>* slots = SlotsOf(line))
      for (int at = 0; at < int(slots->size()); ++at)
        if (auto* child = ChildAt<QWidget>(*frame, at))
          child->setGeometry(PlaceOf((*slots)[at].place, height));
    return;
  }
  if (kind == XiRwLineKind::Detail) {
    auto* splitter = ChildAt<QSplitter>(*frame, 0);
    if (!splitter)
      return;
    // The top 10 pixels of the row stay free, and the width is that of the report line, not of the
    // tree's column. The geometry is set before the sizes are read, as a change of width alters
    // them.
    splitter->setGeometry(0, 10, LineWidthPixels(*line, splitter->logicalDpiX()), height - 10);
    const QList<int> sizes = splitter->sizes();
    // Only the first size is noted. A later call must not overwrite it, or a pane dragged by the
    // user would look unmoved at the commit and lose its new width.
    for (int at = 0; at < splitter->count(); ++at)
      if (QWidget* pane = splitter->widget(at); !pane->property(kPlacedSize).isValid())
        pane->setProperty(kPlacedSize, sizes.value(at));
    return;
  }
  // In a row 60 pixels high each half is 30: the flag and the required children sit at 4 with
  // height 26, the filter at 34 with height 26. The order is that of createEditor.
  const int half = height / 2;
  const QRect places[] = {{132, 4, 25, half - 4}, {290, 4, 450, half - 4}, {290, half + 4, 450, half - 4}};
  for (int at = 0; at < int(std::size(places)); ++at)
    if (auto* child = ChildAt<QWidget>(*frame, at))
      child->setGeometry(places[at]);
}

QWidget* RWDelegate::MakeQueryEditor(QWidget* parent, const XiRwReportLine& line) const {
  auto* frame = new QFrame(parent);
  const std::vector<QuerySlot>* slots = SlotsOf(line);
  if (!slots)
    return frame;
  auto* self = const_cast<RWDelegate*>(this);
  for (const QuerySlot& slot : *slots) {
    QWidget* child = MakeQueryChild(frame, slot);
    auto* box = qobject_cast<QComboBox*>(child);
    if (!box)
      continue;
    // Only a table may be typed in, so a stored table missing from the list can still be shown and
    // kept. The other lists are fixed.
    box->setEditable(slot.property == Q::kTableName);
    // The standard style alone has an index list to refill. The connection is made before the list
    // is filled, so IndexListOf also runs during the filling and has to cope with it.
    if (slot.property == Q::kTableName && slots == &kQueryStyles[Q::kStandard])
      connect(box, &QComboBox::currentIndexChanged, self, [self, box] { self->IndexListOf(box); });
  }
  // A template query's name is made of its prefix, template and suffix.
  if (IsTemplate(line))
    if (auto* name = ChildAt<QLineEdit>(*frame, 0))
      name->setEnabled(false);
  for (RWFilterEdit* edit : frame->findChildren<RWFilterEdit*>(Qt::FindDirectChildrenOnly))
    edit->setAcceptDrops(true);
  const XiRwReportImp* report = line->GetReport();
  auto* list = ChildAt<QComboBox>(*frame, 1);
  if (report && list) {
    if (IsTemplate(line))
      FillTemplates(*list, *report);
    else
      FillTables(*list, *report);
  }
  return frame;
}

void RWDelegate::SetQueryNameOf(QObject* widget) const {
  auto* frame = widget ? qobject_cast<QFrame*>(widget->parent()) : nullptr;
  if (auto* name = frame ? ChildAt<QLineEdit>(*frame, 0) : nullptr)
    name->setText(TemplateName(*frame));
}

// Runs when the table of a standard query changes. It announces the table, then looks for it in
// the report's databases, takes the first match, fills the index list from it and gives a nameless
// query the table's name. The announcement goes out even when the search is then skipped or finds
// nothing.
void RWDelegate::IndexListOf(QComboBox* box) {
  auto* frame = qobject_cast<QFrame*>(box->parent());
  if (!frame)
    return;
  QString table = box->currentText();
  auto* name = ChildAt<QLineEdit>(*frame, 0);
  QString queryName = name ? name->text() : QString();
  Q_EMIT addTable(table, queryName);
  // The view makes its editors children of its viewport, so the tree is the frame's grandparent.
  QWidget* viewport = frame->parentWidget();
  const auto* view = qobject_cast<QTreeView*>(viewport ? viewport->parentWidget() : nullptr);
  const XiRwReportLine line = view ? LineOf(view->currentIndex()) : XiRwReportLine();
  const XiRwReportImp* report = line ? line->GetReport() : nullptr;
  // For a line with no stored table, indexes 0 and -1 are passed over: both occur while FillTables
  // adds the first entry and later clears the choice, and that must not name the query or fill the
  // index list.
  if (!report || (TextOf(line, Q::kTableName).isEmpty() && box->currentIndex() <= 0))
    return;
  const XiString lookup(table.toLatin1().constData());
  for (int32_t at = 0; at < report->GetDatabaseCount(); ++at) {
    const XiDbDatabase database = report->GetDatabase(at);
    if (!database || database->IsHidden() || !HasShownTable(*database))
      continue;
    const XiDbTable found = database->FindTable(lookup);
    if (!found)
      continue;
    if (name && name->text().isEmpty())
      name->setText(table);
    if (auto* indexes = ChildAt<QComboBox>(*frame, 2)) {
      // The old table's indexes go first. A box selects the first entry it receives, so the new
      // table's first index is shown until LoadQuery or the user picks another.
      indexes->clear();
      for (int32_t index = 0; index < found->GetIndexCount(); ++index)
        indexes->addItem(QString::fromLatin1(found->IndexAt(index)->GetName().GetText()), QVariant());
    }
    return;
  }
}

void RWDelegate::setQueryName() { SetQueryNameOf(sender()); }

void RWDelegate::setIndexList(QString) {
  if (auto* box = qobject_cast<QComboBox*>(sender()))
    IndexListOf(box);
}

// Returns false without calling the base class, so its own handling, such as toggling a check box
// in a cell, is off.
bool RWDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) {
  return false;
}

// Puts the chosen field's reference into the editor open on the current line. It finds the window
// by climbing from sender(), so it has to be reached through a signal of the fields tree.
void RWDelegate::insertText(QTreeWidgetItem* item, int) {
  if (!item)
    return;
  const QTreeWidgetItem* parentItem = item->parent();
  // A top-level entry has no parent item and yields an empty text, so only entries below it insert
  // a reference.
  const QString text = parentItem ? FieldsTree::referenceOf(*item) : QString();
  // The fields tree sits in the dock's contents, in the dock, in the window.
  QObject* window = sender();
  for (int level = 0; window && level < 3; ++level)
    window = window->parent();
  // The name is the one Ui_KRRW::setupUi gives the tree.
  const auto* view = window ? window->findChild<QTreeView*>(QStringLiteral("view")) : nullptr;
  if (!view)
    return;
  const QModelIndex current = view->currentIndex();
  const XiRwReportLine line = LineOf(current);
  // indexWidget gives the editor open on the index, so with none open the field goes nowhere.
  const auto* frame = qobject_cast<QFrame*>(view->indexWidget(current));
  if (!line || !frame)
    return;
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::QueryOpen:
    // Position 4 is a filter edit in the first two styles. The script style has no such position
    // and the template style has a check box there, so ChildAt gives null for both.
    if (auto* box = ChildAt<RWFilterEdit>(*frame, 4))
      box->insertPlainText(text);
    return;
  case XiRwLineKind::Detail:
    // The focus may have moved to the fields tree by now. The splitter's focusWidget() still names
    // the pane that last had it, and gives null if none had.
    if (const auto* splitter = ChildAt<QSplitter>(*frame, 0))
      if (auto* pane = qobject_cast<RWDtlEdit*>(splitter->focusWidget()))
        pane->insertField(text);
    return;
  default: return;
  }
}
