// The import editor's record actions in an editor window read from its
// resource on the offscreen host: the window holds an edited definition over
// the shop's Customers, its interface carries the record of that definition,
// which its editing list 20 holds, and its context the row "Sample".
// ImportRecord stores the sample (inserted, then updated by its key),
// CheckForErrors checks it and stores nothing, AbortImport marks the
// definition aborted and closes the window. Refused focus input, a row name
// that finds nothing, a list that is not the editor's and an ordinary window
// are each met, and an editing list in an ordinary window holds no record.
#include "client/browser/actions/files/XiBrActionImportRecord.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "client/browser/files/tests/EditingListTestSupport.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "client/browser/windows/XiBrEditingWindow.h"

namespace XiBrActionImportRecordTest {

namespace {

using listtest::Rows;

// Supplies short recognisable texts for the two messages these tests look for, so they can search
// the reported text for "3060" or "3061". Other ids give an empty string.
class Texts : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    switch (id) {
    // The placeholder receives the name of the reporting action, giving for example "3061
    // AbortImport".
    case XiBrActionEditingRowImp::kMsgNotInEditor: return XiString("3061 %s");
    case XiBrActionEditingRowImp::kMsgNotEditingList: return XiString("3060");
    default: return XiString();
    }
  }
};

//! The editor's interface: its focus control's pending input taken or refused.
class EditorInterface : public XiBrEditingInterfaceImp {
public:
  using XiBrEditingInterfaceImp::XiBrEditingInterfaceImp;
  // The actions ask this before they touch the record. With the flag false, ImportRecord answers
  // false and stores nothing, and CheckForErrors does not reach the record's check.
  bool CheckPendingInput() override { return acceptInput; }
  bool acceptInput = true;
};

//! The editor window: it may refuse to close, and counts the aborts it is told of.
class EditorWindow : public XiBrEditingWindowImp {
public:
  using XiBrEditingWindowImp::XiBrEditingWindowImp;
  // A forced close goes through even while mayClose is false. TearDown relies on this to close a
  // window that a test has made refuse.
  bool CanClose(bool force) override { return force || mayClose; }
  void OnDefinitionAborted() override { ++abortsTold; }
  bool mayClose = true;
  int32_t abortsTold = 0;
};

//! The record, keeping the mode of its last check.
class EditedRecord : public XiBrEditorRecordImp {
public:
  using XiBrEditorRecordImp::XiBrEditorRecordImp;
  // Notes the mode and then leaves the work to the base class, so the check behaves as it would
  // without this subclass.
  bool CheckRows(const XiDbRowGroupImp& rows, int32_t mode) override {
    checkedMode = mode;
    return XiBrEditorRecordImp::CheckRows(rows, mode);
  }
  // -1 means that no check has run since the value was last set; a test puts it back to -1 before
  // it looks for a second check.
  int32_t checkedMode = -1;
};

// Holds the parts of an editor window from the definition up to the open window, plus the sample
// row. A test opens either the editor or an ordinary window first, then makes actions in that
// window's context.
class ImportRecordActionTest : public listtest::ListTest {
protected:
  void SetUp() override {
    listtest::ListTest::SetUp();
    RegisterBrowserActions();
    // Added after the base SetUp, so the catalogue can answer for the two message ids before any
    // action binds and reports.
    XiStringTableList::Catalogue().Add(std::make_unique<Texts>());
  }
  // Windows are closed and their events handled while the objects they use still exist. After that
  // the handles are released from the users towards what they use: record_ was built from
  // *definition_, so it goes before definition_.
  void TearDown() override {
    for (const XiWindow& window : {XiWindow(editor_.Get()), plain_}) {
      // A test may have opened one of the two windows or neither, and AbortImport may already have
      // closed the editor; empty handles and closed windows are skipped. Closing by force gets
      // past a window that refuses.
      if (window && !window->IsClosed())
        (void)window->Close(true);
    }
    browsertest::Pump();
    actionReader_.Clear();
    sample_.Clear();
    editor_.Clear();
    plain_.Clear();
    itf_.Clear();
    record_.Clear();
    definition_.Clear();
    SetActionGroupFactory(nullptr);
    ListTest::TearDown();
  }

  //! The editor window read from its resource: its editing list 20 (and a plain list 30), the row
  //! "Sample" in its context.
  void OpenEditor() {
    // The order is fixed by the constructors: the record needs the definition, the interface needs
    // both, and the window needs the interface and the definition.
    definition_ = XiHandle<XiBrEditingImportDefinitionImp>(
        new XiBrEditingImportDefinitionImp(XiDbTable(customers_.Get())));
    record_ = XiHandle<EditedRecord>(new EditedRecord(*definition_, recordErrors_));
    itf_ = XiHandle<EditorInterface>(new EditorInterface(definition_, XiHandle<XiBrEditorRecordImp>(record_.Get())));
    editor_ = XiHandle<EditorWindow>(new EditorWindow(XiResInterface(itf_.Get()), definition_));
    reader_ = ParseText(editingtest::WindowDefinition(),
                        "Window { Title( \"Import editor\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) "
                        "EditingList { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 150 ) Right( 400 ) Table( Shop.Customers ) "
                        "EditColumn { Id( 21 ) Value( Customers.Name ) } } "
                        "List { Id( 30 ) Top( 160 ) Left( 8 ) Bottom( 300 ) Right( 400 ) Table( Shop.Customers ) "
                        "RecordName( Other ) Column { Id( 31 ) Value( Customers.City ) } } }");
    // Next moves the reader onto the Window element; ReadWindow on the following line reads from
    // there.
    ASSERT_TRUE(reader_->Next());
    // The window object already exists and fills itself from the resource. That is how the test's
    // own window and interface classes, with their switches and counter, come to be used.
    editor_->ReadWindow(*reader_);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(XiResWindow(editor_.Get())));
    browsertest::Pump();
    // "Sample" is declared once the window is open, so an action naming that row has to be made
    // after OpenEditor has returned.
    sample_ = DeclareSample(*itf_);
  }
  //! An ordinary window with the row "Sample".
  XiBrInterfaceImp& OpenPlain() {
    // The local handle ends with this method. The returned reference stays usable because plain_
    // holds the window, which was built on this interface.
    const XiHandle<XiBrInterfaceImp> itf(new XiBrInterfaceImp());
    itf->SetTitle(XiString("Ordinary"));
    plain_ = XiWindow(new XiWindowImp(XiHandle<XiInterfaceImp>(itf.Get())));
    EXPECT_TRUE(plain_->Create());
    browsertest::Pump();
    sample_ = DeclareSample(*itf);
    return *itf;
  }
  XiDbRowGroup DeclareSample(XiBrInterfaceImp& itf) {
    const XiDbRowGroup sample(new XiDbRowGroupImp(*customers_));
    // The row is renamed before it is declared, since "Sample" is the name by which an action's
    // row setting finds it in the context.
    sample->RenameMainRow(XiString("Sample"));
    itf.GetContext().DeclareVariable(sample, XiDbView(), nullptr, XiError(), XiResAction());
    return sample;
  }
  void SetSample(int32_t id, const char* name, const char* city) {
    // Columns 0, 1 and 2 take the key, the name and the city, in the order Stored prints them: 7,
    // "Gus" and "Oslo" read back as "7/Gus/Oslo".
    const XiDbRow row = sample_->GetMainRow();
    (void)row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    (void)row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromText(name));
    (void)row->ColumnAt(2)->GetValue()->CopyFrom(*XiValue::InitFromText(city));
  }
  //! The action of the id over the list and the row, made and bound in the interface's context.
  XiResAction Action(int32_t id, XiBrInterfaceImp& itf, int16_t list = 20, const char* row = "Sample") {
    // AbortImport is built without children, as it works on the window; the other actions get the
    // number of a list and the name of a row.
    const XiResNode element = id == XiBrActionAbortImportImp::kId
                                  ? defs_.Composite(id, {})
                                  : defs_.Composite(id, {defs_.Short(XiBrActionEditingRowImp::kListId, list),
                                                         defs_.Name(XiBrActionEditingRowImp::kRowId, row)});
    // The reader is kept in a member and replaced on the next call, while its messages collect in
    // readErrors_. A test that counts messages must therefore compare with the number before its
    // step.
    actionReader_ = defs_.ReaderOn(element, readErrors_);
    const XiResAction action = FindActionMaker(*actionReader_, XiResVariableContext(&itf.GetContext()));
    // A missing action is recorded as a failure with its id and returned as null without binding,
    // so callers assert the handle before they use it.
    EXPECT_TRUE(action) << id;
    if (action)
      action->Bind(itf.GetContext());
    return action;
  }
  //! The action's Boolean answer in the interface (the result preset to the other answer).
  static bool Answer(const XiResAction& action, XiBrInterfaceImp& itf, bool preset) {
    // Presetting the opposite answer shows that the action really wrote its result: a false
    // expected over a preset true cannot come from an untouched value.
    const XiValue result = XiValue::InitFromBool(preset ? 1 : 0);
    // The status is Normal even when the answer is false; a refused import is told through the
    // result and not through the status.
    EXPECT_EQ(action->Execute(itf.GetContext(), result), XiResActionStatus::Normal);
    return result.AsBool();
  }
  Rows Stored() const { return listtest::Records(XiDbTable(customers_.Get())); }

  dbtest::Definitions defs_;
  XiResource actionReader_;
  // A sink for the record alone. It keeps a refusal by the table apart from the messages of
  // reading and binding that Reported gives.
  XiError recordErrors_{new XiErrorImp()};
  XiHandle<XiBrEditingImportDefinitionImp> definition_;
  XiHandle<EditedRecord> record_;
  XiHandle<EditorInterface> itf_;
  XiHandle<EditorWindow> editor_;
  XiWindow plain_;
  XiDbRowGroup sample_;
};

TEST_F(ImportRecordActionTest, ImportRecordInsertsTheSampleThenUpdatesItByItsKey) {
  OpenEditor();
  const XiResAction import = Action(XiBrActionImportRecordImp::kId, *itf_);
  ASSERT_TRUE(import);
  EXPECT_EQ(Reported(), "");
  SetSample(7, "Gus", "Oslo");
  // Key 7 is not stored yet, so the first run inserts "7/Gus/Oslo". The second run uses the same
  // bound action and finds the key, which shows that the row's values are read at execution and
  // not at binding.
  EXPECT_TRUE(Answer(import, *itf_, false));
  EXPECT_EQ(Stored(), (Rows{"7/Gus/Oslo"}));
  SetSample(7, "Gus", "Bergen");
  EXPECT_TRUE(Answer(import, *itf_, false));
  EXPECT_EQ(Stored(), (Rows{"7/Gus/Bergen"})) << "the stored key is updated, not inserted again";
  EXPECT_FALSE(shop_->IsInTransaction(false));
  EXPECT_FALSE(recordErrors_->HasError());
}

TEST_F(ImportRecordActionTest, RefusedFocusInputGivesFalseUntilTheInputIsCorrected) {
  OpenEditor();
  const XiResAction import = Action(XiBrActionImportRecordImp::kId, *itf_);
  SetSample(3, "Ida", "Rome");
  itf_->acceptInput = false;
  // The preset true has to turn into false. The same action succeeds once the flag is set back, so
  // the pending input is asked about at every execution and the refusal leaves nothing behind.
  EXPECT_FALSE(Answer(import, *itf_, true));
  EXPECT_EQ(Stored(), Rows{});
  itf_->acceptInput = true;
  EXPECT_TRUE(Answer(import, *itf_, false));
  EXPECT_EQ(Stored(), (Rows{"3/Ida/Rome"}));
  EXPECT_EQ(Reported(), "") << "a refused input draws no message";
}

TEST_F(ImportRecordActionTest, ARowNameThatFindsNoRowIsReportedAndImportsNothing) {
  OpenEditor();
  SetSample(3, "Ida", "Rome");
  const XiResAction import = Action(XiBrActionImportRecordImp::kId, *itf_, 20, "Nowhere");
  // The unknown row name is reported when the action is made and bound, before any execution. The
  // action still exists and can be executed, but it answers false.
  EXPECT_NE(Reported().find("2029"), std::string::npos) << Reported();
  EXPECT_FALSE(Answer(import, *itf_, true));
  EXPECT_EQ(Stored(), Rows{});
}

TEST_F(ImportRecordActionTest, ASampleTheTableRefusesGivesFalseAndIsReportedToTheRecord) {
  // The stored row makes a wrong update visible: the sample has the same name with another city,
  // and without a key it must neither be inserted nor change "7/Gus/Oslo".
  Insert(7, "Gus", "Oslo");
  OpenEditor();
  SetSample(7, "Gus", "Bergen");
  (void)sample_->GetMainRow()->ColumnAt(0)->GetValue()->SetNull(true); // no key: the insert is refused
  const XiResAction import = Action(XiBrActionImportRecordImp::kId, *itf_);
  EXPECT_FALSE(Answer(import, *itf_, true));
  EXPECT_TRUE(recordErrors_->HasError()) << "the table's refusal reaches the record's sink";
  EXPECT_EQ(Stored(), (Rows{"7/Gus/Oslo"}));
  EXPECT_FALSE(shop_->IsInTransaction(false)) << "the refused record's transaction was taken back";
}

TEST_F(ImportRecordActionTest, CheckForErrorsChecksTheSampleAndStoresNothing) {
  OpenEditor();
  SetSample(5, "Eve", "Lyon");
  const XiResAction check = Action(XiBrActionCheckForErrorsImp::kId, *itf_);
  ASSERT_TRUE(check);
  EXPECT_EQ(Reported(), "");
  // Executed with an empty value because this action yields no Boolean; its effect is read from
  // the record instead.
  EXPECT_EQ(check->Execute(itf_->GetContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(record_->checkedMode, XiBrActionCheckForErrorsImp::kCheckMode);
  // After the check the record's own row group holds the sample's name, so the values had been
  // carried into the record before they were checked.
  EXPECT_EQ(record_->GetRowGroup()->GetMainRow()->ColumnAt(1)->GetValue().AsString(), XiString("Eve"));
  EXPECT_EQ(Stored(), Rows{});
  // Reset so that the mode noted by the first check cannot be mistaken for a second one.
  record_->checkedMode = -1;
  itf_->acceptInput = false;
  (void)check->Execute(itf_->GetContext(), XiValue());
  EXPECT_EQ(record_->checkedMode, -1) << "refused input: nothing is checked";
}

TEST_F(ImportRecordActionTest, AListThatIsNotTheEditorsIsReportedAndImportsNothing) {
  OpenEditor();
  SetSample(3, "Ida", "Rome");
  // List 30 exists in the same window but is a plain List, so the message is the one about the
  // list and not the one about the window.
  const XiResAction import = Action(XiBrActionImportRecordImp::kId, *itf_, 30);
  EXPECT_NE(Reported().find("3060"), std::string::npos) << Reported();
  EXPECT_FALSE(Answer(import, *itf_, true));
  EXPECT_EQ(Stored(), Rows{});
}

struct OutsideCase {
  int32_t id;
  const char* name;
  // Decides what is expected of a result preset to true: actions that yield one must turn it to
  // false, the other must leave it.
  bool yieldsResult; //!< false: the result is left as it was
};

// The names are the ones expected after "3061 " in the message. CheckForErrors is the case without
// a result.
const OutsideCase kOutside[] = {
    {XiBrActionImportRecordImp::kId, "ImportRecord", true},
    {XiBrActionCheckForErrorsImp::kId, "CheckForErrors", false},
    {XiBrActionAbortImportImp::kId, "AbortImport", true},
};

// Adds the case parameter to the fixture, so its helpers for windows, rows and actions serve the
// three cases unchanged.
class ImportRecordOutsideTest : public ImportRecordActionTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(ImportRecordOutsideTest, AnOrdinaryWindowIsReportedWithTheActionsNameAndNothingHappens) {
  XiBrInterfaceImp& itf = OpenPlain();
  SetSample(3, "Ida", "Rome");
  const XiResAction action = Action(GetParam().id, itf);
  ASSERT_TRUE(action);
  EXPECT_NE(Reported().find(std::string("3061 ") + GetParam().name), std::string::npos) << Reported();
  // The result is preset to true. ImportRecord and AbortImport must write false, which is !true;
  // CheckForErrors leaves it alone, so true remains, which is !false.
  EXPECT_EQ(Answer(action, itf, true), !GetParam().yieldsResult);
  EXPECT_EQ(Stored(), Rows{});
  EXPECT_FALSE(plain_->IsClosed());
}

INSTANTIATE_TEST_SUITE_P(Actions, ImportRecordOutsideTest, ::testing::ValuesIn(kOutside));

TEST_F(ImportRecordActionTest, AbortImportMarksTheDefinitionAbortedAndClosesTheWindow) {
  OpenEditor();
  const XiResAction abort = Action(XiBrActionAbortImportImp::kId, *itf_);
  ASSERT_TRUE(abort);
  EXPECT_EQ(Reported(), "");
  EXPECT_TRUE(Answer(abort, *itf_, false));
  // Three separate effects are checked: the definition's state, a single notice to the window, and
  // the window being closed.
  EXPECT_EQ(definition_->GetState(), XiBrEditingImportDefinitionImp::kStateAborted);
  EXPECT_EQ(editor_->abortsTold, 1);
  EXPECT_TRUE(editor_->IsClosed());
}

TEST_F(ImportRecordActionTest, AbortImportWhoseWindowRefusesToCloseGivesFalseButStillAborts) {
  OpenEditor();
  editor_->mayClose = false;
  const XiResAction abort = Action(XiBrActionAbortImportImp::kId, *itf_);
  // The answer reports whether the window closed, not whether the abort took place: the definition
  // stays aborted while the window remains open.
  EXPECT_FALSE(Answer(abort, *itf_, true));
  EXPECT_EQ(definition_->GetState(), XiBrEditingImportDefinitionImp::kStateAborted);
  EXPECT_FALSE(editor_->IsClosed());
}

TEST_F(ImportRecordActionTest, ACloneOfAbortImportReportsThroughTheSameReference) {
  XiBrInterfaceImp& itf = OpenPlain();
  const XiResAction abort = Action(XiBrActionAbortImportImp::kId, itf);
  const XiResAction copy = abort->Clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ(static_cast<XiBrActionAbortImportImp&>(*copy).GetErrorReference().Get(),
            static_cast<XiBrActionAbortImportImp&>(*abort).GetErrorReference().Get());
  // The original has already reported once when it was bound, so the count is taken here and the
  // copy's own Bind must add exactly one message.
  const size_t before = ReadErrors().size();
  copy->Bind(itf.GetContext());
  EXPECT_EQ(ReadErrors().size(), before + 1);
  EXPECT_NE(ReadErrors().back().message.find("3061 AbortImport"), std::string::npos);
}

TEST_F(ImportRecordActionTest, ACloneOfImportRecordIsUnboundUntilItsOwnBind) {
  OpenEditor();
  const XiResAction import = Action(XiBrActionImportRecordImp::kId, *itf_);
  const XiResAction copy = import->Clone();
  // The clone does not take over the list the original found. Executed in this state it answers
  // false even though the sample is filled in; after its own Bind it imports normally.
  EXPECT_EQ(static_cast<XiBrActionImportRecordImp&>(*copy).GetEditingList(), nullptr);
  SetSample(9, "Ned", "Riga");
  EXPECT_FALSE(Answer(copy, *itf_, true));
  copy->Bind(itf_->GetContext());
  EXPECT_TRUE(Answer(copy, *itf_, false));
  EXPECT_EQ(Stored(), (Rows{"9/Ned/Riga"}));
}

// Goes through the route where the editor window class builds itself from a resource, without the
// test's window and interface subclasses. Refused input and a refused close therefore cannot be
// switched on here.
class ImportRecordFromResourceTest : public ImportRecordActionTest {
protected:
  //! The editor window read from its resource over the definition and its record, opened; "Sample" declared.
  XiBrInterfaceImp& OpenEditorFromResource(
      const std::string& list = "Table( Shop.Customers ) EditColumn { Id( 21 ) Value( Customers.Name ) }") {
    // The parameter replaces what stands inside the editing list after its position, which lets a
    // test leave out the table and with it the view.
    definition_ = XiHandle<XiBrEditingImportDefinitionImp>(
        new XiBrEditingImportDefinitionImp(XiDbTable(customers_.Get())));
    record_ = XiHandle<EditedRecord>(new EditedRecord(*definition_, recordErrors_));
    reader_ = ParseText(editingtest::WindowDefinition(),
                        ("Window { Title( \"Import editor\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) "
                         "EditingList { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 400 ) " +
                         list + " } }")
                            .c_str());
    EXPECT_TRUE(reader_->Next());
    // Read receives the definition and the record, and the editing list in the resource ends up
    // holding this very record.
    const XiHandle<XiBrEditingWindowImp, XiWindow> read =
        XiBrEditingWindowImp::Read(*reader_, definition_, XiHandle<XiBrEditorRecordImp>(record_.Get()));
    window_ = XiResWindow(read.Get());
    EXPECT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
    auto& itf = static_cast<XiBrInterfaceImp&>(*window_->GetInterface());
    sample_ = DeclareSample(itf);
    return itf;
  }
  XiBrEditingListImp* EditingList() const {
    // Gives null both when the window has no control 20 and when that control is of another class;
    // the kind is tested before the cast. Tests assert the pointer before using it.
    const XiControl control = window_->GetInterface()->FindControl(20);
    return control && control->IsKindOf(XiBrEditingListImp::StaticClassId())
               ? static_cast<XiBrEditingListImp*>(control.Get())
               : nullptr;
  }
};

TEST_F(ImportRecordFromResourceTest, TheEditingListHoldsTheEditorsRecordAndReportsNoMissingDefinition) {
  OpenEditorFromResource();
  EXPECT_EQ(Reported().find(std::to_string(XiBrEditingListImp::kMsgNoDefinition)), std::string::npos) << Reported();
  const XiBrEditingListImp* list = EditingList();
  ASSERT_NE(list, nullptr);
  // Compared by address: the list must refer to the same record object that was passed to Read,
  // not to an equal one.
  EXPECT_EQ(list->GetImportRecord(), record_.Get());
  EXPECT_TRUE(window_->GetInterface()->IsKindOf(XiBrEditingInterfaceImp::StaticClassId()));
}

TEST_F(ImportRecordFromResourceTest, AnEditingListWithoutAViewInTheEditorReportsOnlyTheMissingView) {
  // "First( 2 )" stands in place of the table and column, so the list has no view. One message may
  // be expected from that, but none about a missing definition.
  OpenEditorFromResource("First( 2 )");
  EXPECT_EQ(Reported().find(std::to_string(XiBrEditingListImp::kMsgNoDefinition)), std::string::npos) << Reported();
  EXPECT_NE(Reported().find(std::to_string(XiBrListImp::kMsgNoView)), std::string::npos) << Reported();
  ASSERT_NE(EditingList(), nullptr);
  EXPECT_EQ(EditingList()->GetImportRecord(), record_.Get()) << "the record is held without a view too";
}

TEST_F(ImportRecordFromResourceTest, ImportRecordAndCheckForErrorsRunOnTheEditingList) {
  XiBrInterfaceImp& itf = OpenEditorFromResource();
  // Both actions are bound to the same list and the same record before either is executed, so
  // binding the second must not disturb the first.
  const XiResAction import = Action(XiBrActionImportRecordImp::kId, itf);
  const XiResAction check = Action(XiBrActionCheckForErrorsImp::kId, itf);
  ASSERT_TRUE(import && check);
  EXPECT_EQ(Reported().find("3060"), std::string::npos) << "the editing list is the editor's list: " << Reported();
  EXPECT_EQ(static_cast<XiBrActionImportRecordImp&>(*import).GetImportRecord(), record_.Get());
  SetSample(4, "Kit", "Turin");
  EXPECT_EQ(check->Execute(itf.GetContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(record_->checkedMode, XiBrActionCheckForErrorsImp::kCheckMode);
  // Checked between the two actions: the row "4/Kit/Turin" may appear only after the import that
  // follows. The later change to Genoa then updates key 4 instead of adding a second row.
  EXPECT_EQ(Stored(), Rows{}) << "a check stores nothing";
  EXPECT_TRUE(Answer(import, itf, false));
  EXPECT_EQ(Stored(), (Rows{"4/Kit/Turin"}));
  SetSample(4, "Kit", "Genoa");
  EXPECT_TRUE(Answer(import, itf, false));
  EXPECT_EQ(Stored(), (Rows{"4/Kit/Genoa"}));
}

TEST_F(ImportRecordFromResourceTest, AbortImportClosesTheEditorWindowReadFromItsResource) {
  XiBrInterfaceImp& itf = OpenEditorFromResource();
  const XiResAction abort = Action(XiBrActionAbortImportImp::kId, itf);
  ASSERT_TRUE(abort);
  EXPECT_EQ(Reported(), "");
  // The window class itself decides about closing here, and with nothing pending it agrees, so the
  // answer is true.
  EXPECT_TRUE(Answer(abort, itf, false));
  EXPECT_EQ(definition_->GetState(), XiBrEditingImportDefinitionImp::kStateAborted);
  EXPECT_TRUE(window_->IsClosed());
}

TEST_F(ImportRecordFromResourceTest, AnEditingListInAnOrdinaryWindowIsNotTheEditorsList) {
  // The same resource read as an ordinary window: the list holds no record and the window is no editor.
  reader_ = ParseText(editingtest::WindowDefinition(), "Window { Title( \"Plain\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) "
                                          "Right( 500 ) EditingList { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) "
                                          "Right( 400 ) Table( Shop.Customers ) } }");
  ASSERT_TRUE(reader_->Next());
  // BuildWindow is given neither a definition nor a record, which is the difference from the
  // editor's way of reading.
  window_ = XiBrInterfaceImp::BuildWindow(*reader_);
  ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
  browsertest::Pump();
  EXPECT_NE(Reported().find(std::to_string(XiBrEditingListImp::kMsgNoDefinition)), std::string::npos);
  ASSERT_NE(EditingList(), nullptr);
  // The control is an editing list by class even so; what it lacks is the record.
  EXPECT_EQ(EditingList()->GetImportRecord(), nullptr);
  auto& itf = static_cast<XiBrInterfaceImp&>(*window_->GetInterface());
  sample_ = DeclareSample(itf);
  SetSample(3, "Ida", "Rome");
  const XiResAction import = Action(XiBrActionImportRecordImp::kId, itf);
  // The list number does point to an editing list, yet the message is the one about the window,
  // with the action's name, and the import answers false.
  EXPECT_NE(Reported().find("3061 ImportRecord"), std::string::npos) << Reported();
  EXPECT_FALSE(Answer(import, itf, true));
  EXPECT_EQ(Stored(), Rows{});
}

} // namespace

} // namespace XiBrActionImportRecordTest
