// What the view tree's and the wizard actions' tests share: the wizard's
// window element with a view tree (3878, its "AddTables" group 3879) and the
// wizard actions among its statements, a project that serves one such
// window, and a fixture on the offscreen host with the window tests'
// application: Shop holds Customers, Cities (no foreign key), Orders (joined
// to Customers by "Buyer" and to Cities by "Ship") and Lines (joined to
// Orders by "OrderOf"); the database "Wizard" holds the fields table and the
// tables list. The prompt is answered or cancelled through the real dialog.
#pragma once

#include "client/browser/XiBrScope.h"
#include "client/browser/actions/windows/XiBrActionCloseWindow.h"
#include "client/browser/wizard/XiRwReportWizard.h"
#include "client/browser/wizard/XiRwViewTree.h"
#include "client/browser/wizard/XiRwWizardWindow.h"
#include "client/browser/wizard/tests/WizardTestSupport.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"
#include "host/native/XinFocus.h"

#include <QApplication>
#include <QLineEdit>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace viewtreetest {

using Rows = std::vector<std::string>;

//! The window scripts' statements and the wizard actions.
inline const XiResCompositeProperty& WizardStatements() {
  static const XiResCompositeProperty statements = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("WizardStatements", -1));
    (void)top->AddInclude(windowtest::Statements(), 0);
    for (const auto& [name, id] : {std::pair{"SetBaseTable", 3988}, std::pair{"SetBaseFilter", 3986}}) {
      const XiResProperty definition(new XiResPropertyImp(name, id, XiResKind::Expression));
      definition->SetMultiple(true);
      definition->SetExpressionMayBeEmpty(true);
      (void)top->AddChild(definition, true);
    }
    const auto composite = [&](const char* name, int32_t id) {
      const XiResCompositeProperty action(new XiResCompositePropertyImp(name, id));
      action->SetMultiple(true);
      (void)top->AddChild(action, true);
      return action;
    };
    const auto value = &browsertest::AddValueProperty;
    const XiResCompositeProperty add = composite("AddTable", 3987);
    value(add, "Table", 3008, XiResKind::Expression);
    value(add, "ForeignKey", 2042, XiResKind::Expression);
    value(add, "Stray", 1, XiResKind::Short);
    const XiResCompositeProperty fill = composite("FillTables", 3989);
    value(fill, "Table", 3008, XiResKind::Expression);
    const XiResCompositeProperty conjure = composite("Conjure", 3990);
    for (const auto& [name, id] : {std::pair{"Fields", 3874}, std::pair{"Narrow", 3873}, std::pair{"File", 3058},
                                   std::pair{"Style", 3875}, std::pair{"Headings", 3876}, std::pair{"Preview", 3881}})
      value(conjure, name, id, XiResKind::Expression);
    const XiResCompositeProperty viewWizard = composite("ViewWizard", 3991);
    value(viewWizard, "View", 3350, XiResKind::Expression);
    value(viewWizard, "WindowList", 3040, XiResKind::Bool);
    (void)composite("ReportWizard", 3992);
    (void)composite("Design", 3995);
    return top;
  }();
  return statements;
}

//! A script of those statements alone.
inline const XiResCompositeProperty& WizardScriptRoot() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    (void)top->AddInclude(WizardStatements(), 0);
    return top;
  }();
  return root;
}

//! The wizard's window element: the test window's children, the tables list's name and the view tree.
inline const XiResCompositeProperty& WizardDefinition() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty wizard = browsertest::AddCompositeProperty(top, "ReportWizard", 3880);
    const XiResBaseProperty window = windowtest::WindowDefinition()->FindChildById(4000, nullptr);
    EXPECT_TRUE(window);
    (void)wizard->AddInclude(XiResCompositeProperty(static_cast<XiResCompositePropertyImp*>(window.Get())), 0);
    browsertest::AddValueProperty(wizard, "TablesList", 3038, XiResKind::Name);
    const XiResCompositeProperty tree = browsertest::AddCompositeProperty(wizard, "ViewTree", 3878);
    for (const auto& [name, id] :
         {std::pair{"Id", 1050}, std::pair{"Top", 1513}, std::pair{"Left", 1514}, std::pair{"Bottom", 1515},
          std::pair{"Right", 1516}, std::pair{"Inset", 1686}, std::pair{"Unknown", 2}})
      browsertest::AddValueProperty(tree, name, id, XiResKind::Short);
    const XiResCompositeProperty group = browsertest::AddCompositeProperty(tree, "AddTables", 3879);
    (void)group->AddInclude(WizardStatements(), 0);
    const XiResCompositeProperty button = browsertest::AddCompositeProperty(wizard, "WizardButton", 3115);
    for (const auto& [name, id] : {std::pair{"Id", 1050}, std::pair{"Top", 1513}, std::pair{"Left", 1514},
                                   std::pair{"Bottom", 1515}, std::pair{"Right", 1516}})
      browsertest::AddValueProperty(button, name, id, XiResKind::Short);
    const XiResCompositeProperty actions = browsertest::AddCompositeProperty(button, "Actions", 3294);
    (void)actions->AddInclude(WizardStatements(), 0);
    return top;
  }();
  return root;
}

//! A project that serves one resource text under its name and element.
class WizardProject : public XiResProjectImp {
public:
  WizardProject(std::string name, int32_t element, std::string text)
      : XiResProjectImp(XiError(new XiErrorImp())), name_(std::move(name)), element_(element), text_(std::move(text)) {}
  XiResource GetResource(const XiString& name, int32_t typeId, const XiString&, bool) override {
    if (name.Compare(XiString(name_.c_str()), 1) != 0 || typeId != element_)
      return XiResource();
    const XiResVariableContext scope(new XiResVariableContextImp());
    const XiResCharStream chars(new XiResStringStreamImp(text_.c_str(), sink));
    const XiResStream stream(new XiResParseImp(chars, sink, false));
    const XiResource parsed(new XiResourceImp(stream, WizardDefinition(), scope, sink, nullptr, true, true));
    const XiResource reader(new XiResourceImp(parsed->GetRoot(), sink));
    return reader->Next() ? reader : XiResource();
  }
  XiError sink{new XiErrorImp()};

private:
  std::string name_;
  int32_t element_;
  std::string text_;
};

//! The window over Wizard.Fields with the tables list Wizard.Tables, its view tree (id 20) with the
//! group's statements, a section "fields" and the given further children.
inline std::string WizardText(const std::string& group = "", const std::string& more = "") {
  return "ReportWizard { Title( \"ReportWizard\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 600 ) "
         "TableReference( Wizard.Fields ) TablesList( Wizard.Tables ) "
         "Field { Id( 12 ) Top( 1 ) Left( 1 ) Width( 10 ) } "
         "Section { Name( \"fields\" ) Layer( 1 ) Field { Id( 13 ) Top( 2 ) Left( 1 ) Width( 10 ) } } "
         "ViewTree { Id( 20 ) Top( 40 ) Left( 10 ) Bottom( 300 ) Right( 560 ) " +
         (group.empty() ? std::string() : "AddTables { " + group + " } ") + "} " + more + "}";
}

//! The open memory database "Wizard" in the context with the wizard window's fields table and tables list.
inline XiDbDatabase MakeWizardTables(XiDbContextImp& context, XiHandle<XiDbMemoryTableImp>& fields,
                                     XiHandle<XiDbMemoryTableImp>& tables) {
  const XiDbDatabase base = wizardtest::MakeDatabase(context, "Wizard");
  fields = wizardtest::MakeMemoryTable(
      *base, "Fields",
      {{"Number", XiTypeCode::LongInt}, {"TableName"}, {"FieldName"}, {"Included", XiTypeCode::Boolean}}, 1, true);
  tables = wizardtest::MakeMemoryTable(
      *base, "Tables", {{"Number", XiTypeCode::LongInt}, {"Database"}, {"Table"}, {"LongName"}, {"ForeignKey"}}, 1,
      true);
  return base;
}

//! The wizard window tests' application and tables; the wizard run on the project's window.
class ViewTreeTest : public windowtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    texts.emplace(Texts());
    ReleaseReportSchema();
    // Plain table names resolve in Shop first.
    SetGlobalDatabaseScope(shop);
    cities = wizardtest::MakeMemoryTable(*shop, "Cities", {{"Code"}, {"Town"}});
    orders = wizardtest::MakeMemoryTable(
        *shop, "Orders", {{"Id", XiTypeCode::LongInt}, {"Buyer", XiTypeCode::LongInt}, {"Port"}, {"Amount", XiTypeCode::Double}});
    wizardtest::Link(*orders, "Buyer", *customers, "Buyer");
    wizardtest::Link(*orders, "Port", *cities, "Ship");
    lines = wizardtest::MakeMemoryTable(*shop, "Lines", {{"Id", XiTypeCode::LongInt}, {"Order", XiTypeCode::LongInt}});
    wizardtest::Link(*lines, "Order", *orders, "OrderOf");
    wizardBase = MakeWizardTables(*application_->GetContext(), fields, tables);
  }
  void TearDown() override {
    if (opened && !opened->IsClosed())
      (void)opened->Close(true);
    browsertest::Pump();
    opened.Clear();
    wizard.Clear();
    SetGlobalDatabaseScope(XiDbDatabase());
    WindowTest::TearDown();
    ReleaseReportSchema();
    texts.reset();
  }

  static std::map<int32_t, std::string> Texts() {
    std::map<int32_t, std::string> all = wizardtest::WizardTexts();
    for (const auto& [id, text] : std::map<int32_t, std::string>{{3230, "3230 no keys"},
                                                                 {3231, "3231 %s taken"},
                                                                 {3233, "3233 no view"},
                                                                 {3222, "3222 no list"},
                                                                 {3223, "3223 both"},
                                                                 {3224, "3224 not wizard"},
                                                                 {3225, "3225 %s not memory"},
                                                                 {3226, "3226 style"},
                                                                 {3229, "3229 no view given"},
                                                                 {3100, "3100 no view %s"}})
      all[id] = text;
    return all;
  }

  //! The project of the resource installed as the application's main project.
  void Install(const std::string& text, int32_t element = 3880, const char* name = "ReportWizard") {
    project = XiHandle<WizardProject>(new WizardProject(name, element, text));
    windowtest::MainProjectSetter::Set(*application_, XiResProject(project.Get()));
  }
  //! Runs the wizard (no view unless given); the window it opened, null when none opened.
  XiRwWizardWindowImp* Run(const XiDbView& view = XiDbView()) {
    wizard = XiRwReportWizard(new XiRwReportWizardImp(view));
    wizard->Run(XiWindow());
    browsertest::Pump();
    XiRwWizardWindowImp* window = XiRwWizardWindowOf(OpenWindowNamed("ReportWizard"));
    if (window)
      opened = XiRwWizardWindow(window);
    return window;
  }
  //! Install and Run; the window's view tree (null when there is none).
  XiRwViewTreeImp* OpenTree(const std::string& group = "", const std::string& more = "") {
    Install(WizardText(group, more));
    XiRwWizardWindowImp* window = Run();
    if (!window)
      return nullptr;
    const XiHandle<XiImp> tree = window->GetViewTree();
    return tree && tree->IsKindOf(XiRwViewTreeImp::StaticClassId()) ? static_cast<XiRwViewTreeImp*>(tree.Get())
                                                                       : nullptr;
  }

  //! The table's rows in its order, the columns from the second on joined by "|".
  static Rows RowsOf(XiDbTableImp& table) {
    const XiDbRowGroup group(new XiDbRowGroupImp(table));
    XiDbRangeArgumentsImp arguments(XiExpr(), group);
    const XiDbRange range = table.MakeRange(arguments);
    Rows rows;
    XiDbRowImp& row = *group->GetMainRow();
    for (bool found = range->First(row); found; found = range->Next(row)) {
      std::string text;
      for (int32_t column = 1; column < row.GetColumnCount(); ++column)
        text += std::string(column == 1 ? "" : "|") + row.ColumnAt(column)->GetValue().AsString().GetText();
      rows.push_back(text);
    }
    return rows;
  }
  //! The distinct access rows the fields list names, in order.
  Rows FieldTables() {
    Rows names;
    for (const std::string& row : RowsOf(*fields)) {
      const std::string name = row.substr(0, row.find('|'));
      if (names.empty() || names.back() != name)
        names.push_back(name);
    }
    return names;
  }
  //! The names of the view's access rows, in order.
  static Rows AccessRows(const XiRwViewTreeImp& tree) {
    Rows names;
    if (!tree.GetView())
      return names;
    const XiDbRowGroup group = tree.GetView()->GetRowGroup();
    for (int32_t index = 0; index < group->AccessRowCount(); ++index)
      names.emplace_back(group->AccessRowAt(index)->GetName().GetText());
    return names;
  }
  //! The tree's nodes in display order, each as its access row's name indented by its depth.
  static Rows Nodes(const XiRwViewTreeImp& tree) {
    Rows lines;
    const std::function<void(const XiHierNodeImp&, int32_t)> walk = [&](const XiHierNodeImp& node, int32_t depth) {
      for (const XiHierNode& child : node.Children()) {
        const auto* viewNode = static_cast<const XiRwViewTreeNodeImp*>(child.Get());
        lines.push_back(std::string(size_t(depth) * 2, ' ') + viewNode->GetAccessRow()->GetName().GetText());
        walk(*child, depth + 1);
      }
    };
    walk(*tree.GetRoot(), 0);
    return lines;
  }
  //! The node of the access row's name; empty when none.
  static XiRwViewTreeNode NodeOf(const XiRwViewTreeImp& tree, const char* name) {
    XiRwViewTreeNode found;
    const std::function<void(const XiHierNodeImp&)> walk = [&](const XiHierNodeImp& node) {
      for (const XiHierNode& child : node.Children()) {
        auto* viewNode = static_cast<XiRwViewTreeNodeImp*>(child.Get());
        if (viewNode->GetAccessRow()->GetName().Compare(XiString(name), 0) == 0)
          found = XiRwViewTreeNode(viewNode);
        walk(*child);
      }
    };
    walk(*tree.GetRoot());
    return found;
  }
  //! The kinds of the node's line elements: box, bitmap, the text's own text, the buttons' texts.
  static Rows LineOf(const XiHierNodeImp& node) {
    Rows kinds;
    for (const XiNodeElement& element : node.Elements()) {
      if (element->IsKindOf(XiNodeExpandBoxElementImp::StaticClassId()))
        kinds.push_back(static_cast<XiNodeExpandBoxElementImp&>(*element).HasChildren() ? "box+" : "box");
      else if (element->IsKindOf(XiNodeBitmapElementImp::StaticClassId()))
        kinds.emplace_back("bitmap");
      else if (element->IsKindOf(XiNodeTextElementImp::StaticClassId()))
        kinds.emplace_back(static_cast<XiNodeTextElementImp&>(*element).GetText().GetText());
      else if (element->IsKindOf(XiRwViewNodeTextAddButtonElementImp::StaticClassId()))
        kinds.emplace_back("[Add Tables]");
      else if (element->IsKindOf(XiRwViewNodeTextRemoveButtonElementImp::StaticClassId()))
        kinds.emplace_back("[Remove]");
    }
    return kinds;
  }
  //! Presses and releases the left button on the node's element of the class, through the window's input widget.
  void ClickElement(XiRwViewTreeImp& tree, const XiHierNodeImp& node, XiClassId elementClass) {
    tree.RecomputeLayout();
    size_t index = node.Elements().size();
    for (size_t at = 0; at < node.Elements().size(); ++at)
      if (node.Elements()[at]->IsKindOf(elementClass))
        index = at;
    ASSERT_LT(index, node.Elements().size());
    const XiRect pane = tree.GetPaneRect();
    const XiRect rect = node.ElementRect(index);
    const QPoint point(pane.left + rect.left - tree.GetHorizontalScrollPos() + rect.Width() / 2,
                       pane.top + rect.top - tree.GetScrollPos() + rect.Height() / 2);
    QWidget* input = XinInputWidget(opened->GetNativeWindow());
    ASSERT_NE(input, nullptr);
    QTest::mousePress(input, Qt::LeftButton, {}, point);
    browsertest::Pump();
    QTest::mouseRelease(input, Qt::LeftButton, {}, point);
    browsertest::Pump();
  }
  //! The next prompt dialogs get these answers in order (nullptr cancels); the texts they showed are kept.
  void AnswerPrompts(std::vector<const char*> answers) {
    pending = std::move(answers);
    prompts.clear();
    ScheduleAnswer();
  }
  void ScheduleAnswer() {
    QTimer::singleShot(20, [this] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog) {
        ScheduleAnswer();
        return;
      }
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("1004"));
      prompts.push_back(edit ? edit->text().toStdString() + "|" + std::to_string(edit->maxLength()) : "?");
      const char* answer = pending.empty() ? nullptr : pending.front();
      if (!pending.empty())
        pending.erase(pending.begin());
      if (edit && answer)
        edit->setText(QString::fromUtf8(answer));
      if (auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(answer ? "1" : "2")))
        button->click();
      if (!pending.empty())
        ScheduleAnswer();
    });
  }
  //! The questions the application's boxes asked, their message texts only.
  Rows Messages() const {
    Rows texts;
    for (const std::string& question : application_->questions)
      texts.push_back(question.substr(question.rfind('|') + 1));
    return texts;
  }

  std::optional<restest::CatalogueTexts> texts;
  XiHandle<XiDbMemoryTableImp> cities, orders, lines, fields, tables;
  XiDbDatabase wizardBase;
  XiHandle<WizardProject> project;
  XiRwReportWizard wizard;
  XiRwWizardWindow opened;
  std::vector<const char*> pending;
  Rows prompts;
};

} // namespace viewtreetest
