// The dispatcher against a fake automation object: the argument block as the
// object receives it, results converted into the system's types, by-reference
// arguments read back, failures and their texts, and object creation through
// the automation registry.
#include "script/com/XiCOMDispatcher.h"

#include "core/XiDateTime.h"
#include "script/com/tests/AutomationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace xicomdispatchertest {

namespace {

using namespace automationtest;
using automationtest::Text;

// The fixture holds one reference to object_ and hands the same object to the dispatcher under
// test. Each test must give back what it creates or receives, because TearDown expects no fake
// object to be left alive.
class DispatcherTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The registry is shared by the whole test program, so it is emptied on both sides of a test.
    // Otherwise a class registered by one test could still be found by the next.
    ClearAutomationRegistry();
    object_ = new FakeObject();
  }
  void TearDown() override {
    // The dispatcher goes before the object and the live count. If it lived on, a result or
    // reference it still holds could keep a fake object alive and fail the check at the end.
    dispatcher_.reset();
    object_->Release();
    ClearAutomationRegistry();
    EXPECT_EQ(FakeObject::Live(), 0);
  }
  //! A method that answers the cell and leaves every by-reference cell changed by the change function.
  void AddMethod(const char* name, const XinVariant& answer = XinVariant(),
                 std::function<void(XinDispParams&)> change = nullptr) {
    // The lambda keeps its own copy of the answer and hands out a fresh CopyCell on each call, so
    // clearing a result leaves the stored answer intact for another call. The change function runs
    // before the answer is given.
    object_->Add(name, [answer, change](uint16_t, XinDispParams& params, XinVariant* result, XinExcepInfo*) {
      if (change)
        change(params);
      // A caller that wants no result is served too: the answer is then simply dropped.
      if (result)
        *result = CopyCell(answer);
      return kXinOk;
    });
  }
  //! Calls the method with the answer and gives the dispatcher back.
  XiCOMDispatcher& CallWithResult(const XinVariant& answer) {
    AddMethod("Answer", answer);
    XiString error;
    // EXPECT is used here because ASSERT returns without a value and so compiles only in functions
    // returning void.
    EXPECT_TRUE(dispatcher_->BeginCall(object_, kXinMethod, "Answer", 0));
    EXPECT_TRUE(dispatcher_->Invoke(object_, kXinMethod, "Answer", error, true));
    return *dispatcher_;
  }

  FakeObject* object_ = nullptr;
  std::unique_ptr<XiCOMDispatcher> dispatcher_{new XiCOMDispatcher()};
};

// Argument k of n, counted from zero, lands in rgvarg[n - 1 - k]. Of the three pushed here, 7
// lands in cell 2, the omitted argument in cell 1 and the text in cell 0.
TEST_F(DispatcherTest, ArgumentsFillTheSlotsFromTheLastAndAnOmittedOneIsAnError) {
  AddMethod("Three");
  XiString error;
  ASSERT_TRUE(dispatcher_->BeginCall(object_, kXinMethod, "Three", 3));
  EXPECT_TRUE(dispatcher_->PushLong(7));
  EXPECT_TRUE(dispatcher_->PushMissing());
  EXPECT_TRUE(dispatcher_->PushString("abc"));
  // BeginCall fixed the block at three slots. The fourth push is refused without disturbing the
  // others, so the Invoke that follows still succeeds with three cells.
  EXPECT_FALSE(dispatcher_->PushLong(9)) << "more arguments than announced";
  ASSERT_TRUE(dispatcher_->Invoke(object_, kXinMethod, "Three", error, false));
  ASSERT_EQ(object_->calls.size(), 1u);
  const SeenCall& call = object_->calls[0];
  ASSERT_EQ(call.cells.size(), 3u);
  EXPECT_EQ(call.cells[0].vt, kVtBstr);
  EXPECT_EQ(call.cells[0].text, "abc");
  EXPECT_EQ(call.cells[1].vt, kVtError);
  // This is the automation code for a parameter not found, by which a caller marks an optional
  // argument it leaves out. The slot must still be filled, or the later arguments would shift.
  EXPECT_EQ(static_cast<uint32_t>(call.cells[1].cell.scode), 0x80020004u);
  EXPECT_EQ(call.cells[2].vt, kVtI4);
  EXPECT_EQ(call.cells[2].cell.lVal, 7);
  EXPECT_TRUE(call.named.empty());
  EXPECT_FALSE(call.resultWanted);
}

TEST_F(DispatcherTest, APropertyPutSendsOneArgumentNamedAsTheValue) {
  object_->AddProperty("Title", Text("old"));
  XiString error;
  ASSERT_TRUE(dispatcher_->BeginCall(object_, kXinPropertyPut, "Title", 1));
  ASSERT_TRUE(dispatcher_->PushString("new"));
  ASSERT_TRUE(dispatcher_->Invoke(object_, kXinPropertyPut, "Title", error, false));
  ASSERT_EQ(object_->calls.size(), 1u);
  EXPECT_EQ(object_->calls[0].flags, kXinPropertyPut);
  // Automation requires the new value of a property put to be a named argument with the reserved
  // id -3. A plain method call, as in the test above, carries no named arguments.
  EXPECT_EQ(object_->calls[0].named, std::vector<int32_t>{-3});
  ASSERT_TRUE(dispatcher_->BeginCall(object_, kXinPropertyGet, "Title", 0));
  // The call is begun as Title and invoked as title, and it still succeeds: letter case does not
  // matter in member names.
  ASSERT_TRUE(dispatcher_->Invoke(object_, kXinPropertyGet, "title", error, true));
  char text[10];
  ASSERT_TRUE(dispatcher_->GetResultAs(XiTypeCode::String, text, sizeof(text)));
  EXPECT_STREQ(text, "new");
  // The length counts the characters without the terminator, so it is 3 for a text that takes 4
  // bytes of the buffer.
  EXPECT_EQ(dispatcher_->GetResultTextLength(), 3);
}

// A missing member leaves the error text empty, so a caller can tell it from a call that was made
// and failed. One BeginCall without arguments serves all the Invokes here.
TEST_F(DispatcherTest, FailuresGiveTheirTextsAndAnUnknownMemberNone) {
  object_->Add("Throws", [](uint16_t, XinDispParams&, XinVariant*, XinExcepInfo* exception) {
    return Raise(exception, "Sheet is locked");
  });
  // This one returns the exception code but leaves the exception record unfilled, so the text has
  // to come from the code itself.
  object_->Add("Silent", [](uint16_t, XinDispParams&, XinVariant*, XinExcepInfo*) { return kXinException; });
  object_->Add("Count", [](uint16_t, XinDispParams&, XinVariant*, XinExcepInfo*) { return kXinBadParameterCount; });
  XiString error;
  ASSERT_TRUE(dispatcher_->BeginCall(object_, kXinMethod, "Missing", 0));
  EXPECT_FALSE(dispatcher_->Invoke(object_, kXinMethod, "Missing", error, true));
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_FALSE(dispatcher_->Invoke(object_, 3, "Count", error, true)) << "invoke kind 3";
  EXPECT_FALSE(dispatcher_->Invoke(nullptr, kXinMethod, "Count", error, true));
  // This check must come before the Throws call. It proves that the unknown member, the invalid
  // invoke kind and the null object were all turned away before anything reached the object.
  EXPECT_TRUE(object_->calls.empty());
  EXPECT_FALSE(dispatcher_->Invoke(object_, kXinMethod, "Throws", error, true));
  EXPECT_STREQ(error.GetText(), "Sheet is locked");
  EXPECT_FALSE(dispatcher_->Invoke(object_, kXinMethod, "Silent", error, true));
  EXPECT_STREQ(error.GetText(), "Exception occurred.");
  EXPECT_FALSE(dispatcher_->Invoke(object_, kXinMethod, "Count", error, true));
  EXPECT_STREQ(error.GetText(), "Invalid number of parameters.");
}

// The code is unsigned because literals such as 0x80020006 do not fit a signed 32-bit integer and
// would not compile in a braced initialiser.
struct FailureTextCase {
  uint32_t code;
  const char* text;
};

// Codes without a system text are numbered from 0x80040200 upwards: 0x80040201 gives 1, and
// 0x8004FFFF gives 0xFDFF, which is 65023. The base itself would give 0 and counts as unknown, as
// does 0x80070005, which lies outside the range; both are shown in hexadecimal.
const FailureTextCase kFailureTexts[] = {
    {0x80020006u, "Unknown name."},
    {0x80040154u, "Class not registered"},
    {0x80040201u, "IDispatch error #1"},
    {0x8004FFFFu, "IDispatch error #65023"},
    {0x80040200u, "Unknown error 0x80040200"},
    {0x80070005u, "Unknown error 0x80070005"},
};

class FailureTextTest : public ::testing::TestWithParam<FailureTextCase> {};

TEST_P(FailureTextTest, IsTheSystemTextOrTheDispatchErrorNumber) {
  EXPECT_STREQ(XiCOMDispatcher::FailureText(static_cast<XinResult>(GetParam().code)).GetText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Codes, FailureTextTest, ::testing::ValuesIn(kFailureTexts));

// Reading back walks the arguments in the order they were pushed and uses up one slot per call, by
// reference or not. The reader must therefore make one call for each argument, with SkipReadBack
// standing in for the omitted one; a sixth call finds no slot.
TEST_F(DispatcherTest, ByReferenceArgumentsAreReadBackInArgumentOrder) {
  AddMethod("Change", XinVariant(), [](XinDispParams& params) {
    // Laid out rightmost first: date, missing, Boolean, double, long.
    *params.rgvarg[4].plVal = 41;
    *params.rgvarg[2].pboolVal = -1;
    *params.rgvarg[0].pdblVal = 1.5; // 1899-12-31 12:00
  });
  XiString error;
  ASSERT_TRUE(dispatcher_->BeginCall(object_, kXinMethod, "Change", 5));
  // The slot is filled by hand because PushLong, without a description, sends a plain value. The
  // slot only points to the local cell, so the cell must stay alive until ReadBackLong has read
  // it.
  uint16_t type = kVtByRef | kVtI4;
  XinVariant* slot = nullptr;
  ASSERT_TRUE(dispatcher_->NextArgumentSlot(type, slot));
  slot->vt = type;
  int32_t cell = 1;
  slot->plVal = &cell;
  ASSERT_TRUE(dispatcher_->PushDouble(0.5));
  // The second argument asks for passing by reference. The object then writes into storage behind
  // the slot, from which ReadBackBool later takes the value.
  ASSERT_TRUE(dispatcher_->PushBool(false, true));
  ASSERT_TRUE(dispatcher_->PushMissing());
  ASSERT_TRUE(dispatcher_->PushDate(0.0, true));
  ASSERT_TRUE(dispatcher_->Invoke(object_, kXinMethod, "Change", error, false));
  // The values are handles: const fixes the handle, while the read-back functions still write into
  // the value behind it. They start at zero or false, so each write shows.
  const XiValue number = XiValue::InitFromLong(0);
  const XiValue real = XiValue::InitFromDouble(0);
  const XiValue flag = XiValue::InitFromBool(0);
  const XiValue date = XiValue::InitFromDateTime(XiDateTime::InitNowOrZero(0));
  EXPECT_TRUE(dispatcher_->ReadBackLong(number));
  EXPECT_TRUE(dispatcher_->ReadBackDouble(real)); // not by reference: nothing written
  EXPECT_TRUE(dispatcher_->ReadBackBool(flag));
  EXPECT_TRUE(dispatcher_->SkipReadBack());
  EXPECT_TRUE(dispatcher_->ReadBackDate(date));
  EXPECT_FALSE(dispatcher_->ReadBackLong(number)) << "no slot left";
  EXPECT_EQ(number.AsLong(), 41);
  EXPECT_EQ(real.AsDouble(), 0.0);
  // The object wrote -1, which is how automation spells true.
  EXPECT_TRUE(flag.AsBool());
  // The compact text runs year, month, day, hour, minute, second and milliseconds, 17 digits in
  // all.
  EXPECT_STREQ(date.AsDateTime()->ToCompactText().GetText(), "18991231120000000");
}

TEST_F(DispatcherTest, TheDescriptionTypesArgumentsOfItsMembers) {
  // A by-reference 32-bit parameter described as a pointer, an enumeration and a 16-bit integer.
  AddMethod("Typed", XinVariant(), [](XinDispParams& params) { *params.rgvarg[3].plVal = 99; });
  // Describe through a registered object: its embeddable class information types the call.
  auto info = std::make_shared<XinTypeInfo>();
  auto iface = std::make_shared<XinTypeInfo>();
  XinTypeInfo::Function function;
  // The first name is the member's own and the others are its parameters, so names holds one entry
  // more than parameterTypes.
  function.desc.memberId = 1;
  function.desc.parameterTypes = {kVtPtr, kVtUserDefined, kVtI2, kVtVariant};
  function.names = {u"Typed", u"a", u"b", u"c", u"d"};
  iface->functions.push_back(function);
  info->implemented.push_back({1, iface});
  object_->SetEmbeddable(u"Typed Object", info);
  RegisterFake("Test.Typed", "{C1}", object_);
  XiString error;
  // CreateObject returns the registered fake with a reference for the caller, which the Release at
  // the end gives back. It also puts the object's class information in force for the calls that
  // follow.
  XinDispatch* created = dispatcher_->CreateObject("Test.Typed", error, "");
  ASSERT_EQ(created, object_);
  ASSERT_TRUE(dispatcher_->IsDescriptionInForce());
  ASSERT_TRUE(dispatcher_->BeginCall(created, kXinMethod, "Typed", 4));
  // The same push gives different slots depending on the described type: the pointer parameter
  // gets a by-reference cell, while the enumeration gets a plain 32-bit value.
  EXPECT_TRUE(dispatcher_->PushLong(5));
  EXPECT_TRUE(dispatcher_->PushLong(6));
  // The refused push still uses up its slot. That is why rgvarg[1] stays empty and the 8 that
  // follows goes to the fourth parameter, in rgvarg[0].
  EXPECT_FALSE(dispatcher_->PushLong(7)) << "a 16-bit slot takes no 32-bit push";
  EXPECT_TRUE(dispatcher_->PushShort(8));
  const XinDispParams& block = dispatcher_->GetBlock();
  EXPECT_EQ(block.rgvarg[3].vt, kVtByRef | kVtI4);
  EXPECT_EQ(block.rgvarg[2].vt, kVtI4);
  EXPECT_EQ(block.rgvarg[1].vt, kVtEmpty);
  EXPECT_EQ(block.rgvarg[0].vt, kVtI2);
  ASSERT_TRUE(dispatcher_->Invoke(created, kXinMethod, "Typed", error, false));
  const XiValue number = XiValue::InitFromLong(5);
  EXPECT_TRUE(dispatcher_->ReadBackLong(number));
  EXPECT_EQ(number.AsLong(), 99);
  created->Release();
}

TEST_F(DispatcherTest, AnArrayOfArraysGoesAsATwoDimensionalArrayOfInts) {
  // A failing ASSERT inside the lambda leaves just the lambda, not the test. The count of calls at
  // the end of the test shows that these checks were reached at all.
  AddMethod("Grid", XinVariant(), [](XinDispParams& params) {
    ASSERT_EQ(params.rgvarg[0].vt, kVtArray | kVtInt);
    const XinSafeArray& array = *params.rgvarg[0].parray;
    EXPECT_EQ(array.counts, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(array.elements, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  });
  // The type is built from the inside out: a row of 3 short integers, then a grid of 2 such rows.
  // The outer length becomes the first count, giving {2, 3}.
  const XiValueType row = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
  row->SetElementType(XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt));
  row->SetLength(3);
  const XiValueType grid = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
  grid->SetElementType(row);
  grid->SetLength(2);
  const XiValue value = XiValue::InitOfType(grid);
  for (int32_t i = 0; i < 2; ++i) {
    for (int32_t j = 0; j < 3; ++j) {
      // The element is a handle into the array, so CopyFrom changes the array itself. The values
      // run from 1 at (0, 0) to 1 * 3 + 2 + 1 = 6 at (1, 2), which makes the row-by-row order
      // visible in the sent elements.
      XiValue element = value->GetArrayElement(i)->GetArrayElement(j);
      element.CopyFrom(XiValue::InitFromShort(static_cast<int16_t>(i * 3 + j + 1)));
    }
  }
  XiString error;
  ASSERT_TRUE(dispatcher_->BeginCall(object_, kXinMethod, "Grid", 1));
  ASSERT_TRUE(dispatcher_->PushIntegerArray(value));
  ASSERT_TRUE(dispatcher_->Invoke(object_, kXinMethod, "Grid", error, false));
  ASSERT_EQ(object_->calls.size(), 1u);
}

// One double holds the expected number for every target, since it represents each 16-bit and
// 32-bit integer exactly. When converts is false, expected is not looked at.
struct ResultCase {
  const char* name;
  XinVariant cell;
  XiTypeCode target;
  bool converts;
  double expected;
};

// The number goes into the field that belongs to the type. Types without a case, such as kVtInt or
// kVtEmpty, get just the type tag and keep the payload of a new cell.
XinVariant Cell(uint16_t vt, double number) {
  XinVariant cell;
  cell.vt = vt;
  switch (vt) {
  case kVtI2: cell.iVal = static_cast<int16_t>(number); break;
  case kVtUi2: cell.uiVal = static_cast<uint16_t>(number); break;
  case kVtI4: cell.lVal = static_cast<int32_t>(number); break;
  case kVtUi4: cell.ulVal = static_cast<uint32_t>(number); break;
  case kVtR4: cell.fltVal = static_cast<float>(number); break;
  case kVtR8: cell.dblVal = number; break;
  case kVtBool: cell.boolVal = static_cast<int16_t>(number); break;
  case kVtUi1: cell.bVal = static_cast<uint8_t>(number); break;
  default: break;
  }
  return cell;
}

// Narrowing to 16 bits keeps the low half, so 0x12345 gives 0x2345. Doubles are cut towards zero,
// -2.75 to -2, and one beyond 32 bits gives the smallest integer. From a Boolean cell, -1 becomes
// 1 and other values 0, whereas a nonzero long read as Boolean is true.
const ResultCase kResults[] = {
    {"ShortSignExtends", Cell(kVtI2, -2), XiTypeCode::LongInt, true, -2},
    {"LongToShortKeepsLow16", Cell(kVtI4, 0x12345), XiTypeCode::ShortInt, true, 0x2345},
    {"DoubleTruncates", Cell(kVtR8, -2.75), XiTypeCode::LongInt, true, -2},
    {"DoubleOutOfRange", Cell(kVtR8, 1e12), XiTypeCode::LongInt, true, -2147483648.0},
    {"FloatWidens", Cell(kVtR4, 1.5), XiTypeCode::Double, true, 1.5},
    {"BoolMinusOneIsOne", Cell(kVtBool, -1), XiTypeCode::LongInt, true, 1},
    {"BoolOtherIsZero", Cell(kVtBool, 1), XiTypeCode::ShortInt, true, 0},
    {"BoolAsDouble", Cell(kVtBool, -1), XiTypeCode::Double, true, 1.0},
    {"ByteUnsigned", Cell(kVtUi1, 200), XiTypeCode::LongInt, true, 200},
    {"LongAsBoolean", Cell(kVtI4, 5), XiTypeCode::Boolean, true, 1},
    {"LongNotAString", Cell(kVtI4, 5), XiTypeCode::String, false, 0},
    {"DoubleNotADate", Cell(kVtR8, 5), XiTypeCode::DateTime, false, 0},
    {"TypeAbove19", Cell(kVtInt, 5), XiTypeCode::LongInt, false, 0},
    {"EmptyFails", Cell(kVtEmpty, 0), XiTypeCode::LongInt, false, 0},
};

// The parameter interface is mixed into the existing fixture because TestWithParam would bring in
// a second Test base.
class ResultTest : public DispatcherTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, ConvertsAsTheTableSays) {
  const ResultCase& test = GetParam();
  XiCOMDispatcher& dispatcher = CallWithResult(test.cell);
  // Eight bytes hold the largest target that converts here, a double. Boolean targets fill a
  // single byte, which is why that case reads storage[0].
  unsigned char storage[8] = {};
  ASSERT_EQ(dispatcher.GetResultAs(test.target, storage, sizeof(storage)), test.converts);
  if (!test.converts)
    return;
  double got = 0;
  switch (test.target) {
  case XiTypeCode::ShortInt: got = *reinterpret_cast<int16_t*>(storage); break;
  case XiTypeCode::LongInt: got = *reinterpret_cast<int32_t*>(storage); break;
  case XiTypeCode::Double: got = *reinterpret_cast<double*>(storage); break;
  case XiTypeCode::Boolean: got = storage[0]; break;
  default: break;
  }
  EXPECT_EQ(got, test.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ResultTest, ::testing::ValuesIn(kResults),
                         [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

// Integer types up to 16 bits share code 2 and the 32-bit ones code 3, signed or not. Results with
// no matching value type, here an interface and an empty cell, give -1.
TEST_F(DispatcherTest, ResultTypeCodesSuitTheResult) {
  const std::vector<std::pair<uint16_t, int32_t>> codes = {
      {kVtI2, 2}, {kVtI1, 2}, {kVtUi1, 2}, {kVtUi2, 2}, {kVtI4, 3}, {kVtUi4, 3}, {kVtR4, 4},
      {kVtR8, 5}, {kVtDate, 8}, {kVtBstr, 0}, {kVtBool, 6}, {kVtDispatch, -1}, {kVtEmpty, -1}};
  for (const auto& [vt, code] : codes) {
    XinVariant cell = vt == kVtBstr ? Text("x") : Cell(vt, 0);
    if (vt == kVtDispatch)
      cell.pdispVal = nullptr;
    FakeObject* other = new FakeObject();
    other->Add("Answer", [cell](uint16_t, XinDispParams&, XinVariant* result, XinExcepInfo*) {
      *result = CopyCell(cell);
      return kXinOk;
    });
    XiString error;
    ASSERT_TRUE(dispatcher_->BeginCall(other, kXinMethod, "Answer", 0));
    ASSERT_TRUE(dispatcher_->Invoke(other, kXinMethod, "Answer", error, true));
    EXPECT_EQ(dispatcher_->GetResultTypeCode(), code) << "type " << vt;
    // The cell is cleared after the call because the copy captured by the lambda still refers to
    // the same text while Invoke runs.
    VariantClear(&cell);
    other->Release();
  }
}

TEST_F(DispatcherTest, DatesAndTextsComeBackWhole) {
  XinVariant date;
  date.vt = kVtDate;
  // The whole part counts days and the fraction is the time of day, so 7 / 86400000 adds 7
  // milliseconds. Such a fraction is not exact in binary, and the conversion must still come back
  // to 007 rather than 006.
  date.date = 36526.5 + 1.0 / 86400000.0 * 7; // 2000-01-01 12:00:00.007
  XiCOMDispatcher& dispatcher = CallWithResult(date);
  XiDateTime got;
  // A date target receives a date handle and not bytes, and a size of 0 is accepted for it.
  ASSERT_TRUE(dispatcher.GetResultAs(XiTypeCode::Date, &got, 0));
  EXPECT_STREQ(got->ToCompactText().GetText(), "20000101120000007");
  XinVariant text = Text("abcdefgh");
  FakeObject* other = new FakeObject();
  other->Add("Text", [text](uint16_t, XinDispParams&, XinVariant* result, XinExcepInfo*) {
    *result = CopyCell(text);
    return kXinOk;
  });
  XiString error;
  ASSERT_TRUE(dispatcher.BeginCall(other, kXinMethod, "Text", 0));
  ASSERT_TRUE(dispatcher.Invoke(other, kXinMethod, "Text", error, true));
  char buffer[6];
  // A text too long for the buffer is cut and still counts as converted: 6 bytes hold 5 characters
  // and the terminator.
  ASSERT_TRUE(dispatcher.GetResultAs(XiTypeCode::String, buffer, sizeof(buffer)));
  EXPECT_STREQ(buffer, "abcde");
  VariantClear(&text);
  other->Release();
}

TEST_F(DispatcherTest, CreationFailsForUnknownProgIdsMissingLibrariesAndOtherMachines) {
  RegisterFake("Test.Sheet", "{C2}", object_);
  // The starting text makes it visible whether a failure writes an error. An unknown program id
  // leaves it alone, while a creation that was tried and failed replaces it.
  XiString error("untouched");
  EXPECT_EQ(dispatcher_->CreateObject("Excel.Application", error, ""), nullptr);
  EXPECT_STREQ(error.GetText(), "untouched");
  EXPECT_EQ(dispatcher_->CreateObject("Test.Sheet", error, "far.example"), nullptr);
  EXPECT_STREQ(error.GetText(), "The RPC server is unavailable.");
  XinAutomationClass broken;
  broken.progId = "Test.Broken";
  broken.classId = "{C3}";
  broken.creator = []() -> XinDispatch* { return nullptr; };
  RegisterAutomationClass(broken);
  EXPECT_EQ(dispatcher_->CreateObject("Test.Broken", error, nullptr), nullptr);
  EXPECT_STREQ(error.GetText(), "Unspecified error");
  // The program id is found in another letter case, and an empty machine name, like the null one
  // above, means this machine. The count of 2 is the fixture's reference and the one returned to
  // the caller.
  XinDispatch* made = dispatcher_->CreateObject("test.sheet", error, "");
  EXPECT_EQ(made, object_);
  EXPECT_EQ(object_->GetRefCount(), 2u);
  made->Release();

  SetAutomationLibraryMissing(true);
  // A new dispatcher is made while the library is missing, and then even a registered class yields
  // nothing and no text. The switch outlives the dispatcher, so it is put back before the test
  // ends.
  XiCOMDispatcher unbound;
  error = XiString();
  EXPECT_EQ(unbound.CreateObject("Test.Sheet", error, ""), nullptr);
  EXPECT_TRUE(error.IsEmpty());
  SetAutomationLibraryMissing(false);
}

TEST_F(DispatcherTest, ADateSentAndReadBackKeepsItsMilliseconds) {
  AddMethod("Keep");
  const XiDateTime epoch = XiDateTime::InitFromParts(1899, 12, 30, 0, 0, 0, 0);
  // Day 0 of the automation calendar is 1899-12-30, so this date converts to exactly 0.0.
  EXPECT_EQ(epoch->ToOleDate(), 0.0);
  const XiDateTime sent = XiDateTime::InitFromParts(2026, 12, 27, 13, 45, 56, 789);
  XiString error;
  ASSERT_TRUE(dispatcher_->BeginCall(object_, kXinMethod, "Keep", 2));
  ASSERT_TRUE(dispatcher_->PushDate(sent->ToOleDate(), true));
  ASSERT_TRUE(dispatcher_->PushDate(epoch->ToOleDate(), false));
  // SlotOfArgument counts in argument order from zero, so 1 is the second argument, although it
  // sits first in the block.
  EXPECT_EQ(dispatcher_->SlotOfArgument(1)->date, 0.0);
  ASSERT_TRUE(dispatcher_->Invoke(object_, kXinMethod, "Keep", error, false));
  const XiValue back = XiValue::InitFromDateTime(XiDateTime::InitNowOrZero(0));
  const XiValue text = XiValue::InitFromText("");
  EXPECT_TRUE(dispatcher_->ReadBackDate(back));
  // The second slot was sent by value. ReadBackText still writes its content, unlike
  // ReadBackDouble in the earlier test, which leaves the target alone for a plain slot.
  EXPECT_TRUE(dispatcher_->ReadBackText(text)) << "a plain date slot reads back as its compact text";
  EXPECT_STREQ(back.AsDateTime()->ToCompactText().GetText(), "20261227134556789");
  EXPECT_STREQ(text.AsString().GetText(), "18991230000000000");
}

} // namespace

}  // namespace xicomdispatchertest
