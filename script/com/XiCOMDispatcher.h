// The dispatcher through which every automation call of the system is made.
//
// One global dispatcher (GetCOMDispatcher) serves the scripts: the COM
// classes' property gets and puts and the COM method call action. It creates
// objects by ProgID (CreateObject), builds the argument block of a call from
// the system's values, calls the member by name, writes by-reference
// arguments back into script values and converts the result into the
// system's value types. Calls through one dispatcher run one at a time:
//
//   BeginCall, one pusher per argument in argument order, Invoke, the
//   read-backs in argument order, GetResultAs (or StoreCallResult)
//
// Argument slots are filled from the last to the first: the first argument
// pushed goes into the last slot, as automation expects the rightmost
// argument first. A by-reference slot points to a cell that the dispatcher
// keeps until the block is cleared.
//
// Every creation replaces the current description (XiResCOMObjectStructure.h)
// with the created object's; while one is in force, a described parameter
// type replaces the pusher's default type (NextArgumentSlot).
//
// Texts go between the system's narrow texts (Latin-1) and the automation
// layer's UTF-16.
#pragma once

#include "core/XiString.h"
#include "core/XiValue.h"
#include "platform/XinAutomation.h"
#include "platform/XinAutomationRegistry.h"
#include "script/com/XiResCOMObjectStructure.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XiCOMDispatcher {
public:
  XiCOMDispatcher();
  XiCOMDispatcher(const XiCOMDispatcher&) = delete;
  XiCOMDispatcher& operator=(const XiCOMDispatcher&) = delete;
  //! Clears the arguments and the result, lets go of the description and the library.
  ~XiCOMDispatcher();

  //! A new object of the ProgID (one reference, for the caller) or null. An
  //! empty machine name means this machine. A failure of the creation leaves
  //! its message in the error text; an unknown ProgID leaves it untouched.
  XinDispatch* CreateObject(const char* identity, XiString& errorText, const char* machine);
  //! The creation by class id through the component library's creation entry.
  XinDispatch* CreateInstance(const std::string& classId, XiString& errorText, const char* machine);

  //! Starts a call of the member with count arguments; the member text must
  //! stay valid until Invoke returns.
  bool BeginCall(XinDispatch* object, uint16_t invokeKind, const char* member, int32_t count);
  //! Claims the next slot: the type is the pusher's default on entry and the
  //! described type when one applies; false when every slot is taken.
  bool NextArgumentSlot(uint16_t& type, XinVariant*& slot);

  bool PushMissing();
  bool PushDispatch(XinDispatch* object);
  bool PushShort(int16_t number);
  bool PushShortExact(int16_t number);
  bool PushLong(int32_t number);
  bool PushLongExact(int32_t number);
  bool PushFloat(float number);
  bool PushDouble(double number);
  bool PushString(const char* text);
  bool PushStringExact(const char* text);
  bool PushBool(bool flag, bool byReference);
  bool PushDate(double date, bool byReference);
  //! The value as the scalar argument of the type code (a text, number,
  //! truth value or date); false for any other code.
  bool PushScalar(XiTypeCode code, const XiValue& value, bool byReference);
  //! An Array value of arrays ... of integers as a safe array of VT_INT, one
  //! dimension per level, the counts taken along the first elements.
  bool PushIntegerArray(const XiValue& array);

  //! Calls the member; a failure leaves the failure's message in the error
  //! text (the exception's description for an exception that has one), except
  //! for an unknown member name, which leaves it empty.
  bool Invoke(XinDispatch* object, uint16_t invokeKind, const char* member, XiString& errorText,
              bool resultWanted);

  // After a successful call, one read-back per argument in argument order.
  bool ReadBackText(const XiValue& value);
  bool ReadBackShort(const XiValue& value);
  bool ReadBackLong(const XiValue& value);
  bool ReadBackFloat(const XiValue& value);
  bool ReadBackDouble(const XiValue& value);
  bool ReadBackBool(const XiValue& value);
  bool ReadBackDate(const XiValue& value);
  //! Passes over the slot of an argument without read-back.
  bool SkipReadBack();

  //! Converts the result into the storage of a type code: ShortInt int16_t,
  //! LongInt int32_t (an interface: the pointer, when the size holds one),
  //! Float float, Double double, Boolean uint8_t, DateTime and Date an
  //! XiDateTime handle, String a text buffer of the size. False when the
  //! conversion has no entry.
  bool GetResultAs(XiTypeCode code, void* target, int32_t size) const;
  //! The result's text length when it is a BSTR, else 0.
  int32_t GetResultTextLength() const;
  //! The value type code that suits the result, -1 for any other result.
  int32_t GetResultTypeCode() const;
  const XinVariant& GetResult() const { return result_; }
  //! Takes the interface of a VT_DISPATCH result out of the result (its reference passes to the caller).
  XinDispatch* TakeResultInterface();
  void ClearArguments();

  // Type descriptions.
  //! The description of the object, or empty when no type information is found.
  XiResCOMObjectStructure DescribeObject(XinDispatch* object, const char* identity);
  //! The type library registered for the ProgID, or null.
  std::shared_ptr<const XinTypeLib> LoadRegisteredTypeLibrary(const char* progId);
  //! The library file path registered for the ProgID into the buffer of 260 bytes.
  bool FindTypeLibraryFile(const char* progId, char* path);

  const XiResCOMObjectStructure& GetDescription() const { return description_; }
  bool IsDescriptionInForce() const { return inForce_ != 0; }
  int32_t GetArgumentCount() const { return static_cast<int32_t>(block_.cArgs); }
  //! The slot an argument went into: argument 0 is the last slot.
  const XinVariant* SlotOfArgument(int32_t argument) const;
  const XinDispParams& GetBlock() const { return block_; }

  //! The message of a failure code.
  static XiString FailureText(XinResult code);
  //! Narrow (Latin-1) and automation (UTF-16) texts.
  static std::u16string Wide(const char* text);
  static XiString Narrow(const char16_t* text);

private:
  //! The slot to read back, lowering the index; null when none is left.
  XinVariant* NextReadBack();
  //! A cell for a by-reference slot, kept until the block is cleared.
  void* NewCell(size_t size);
  bool PushBstr(const char* text, bool exact);
  void DescribeSource(XiResCOMObjectStructureImp& structure, const XinTypeInfo& source);
  void DescribeInterface(XiResCOMObjectStructureImp& structure, const XinTypeInfo& info);
  void DescribeFunction(XiResCOMObjectStructureImp& structure, const XinTypeInfo& info, int32_t index);

  std::vector<XinVariant> slots_;
  XinDispParams block_;
  int32_t slotCount_ = 0;
  int32_t namedId_ = kXinPropertyPutId;
  XinVariant result_;
  uint8_t inForce_ = 0;
  XiResCOMObjectStructure description_;
  int32_t readBack_ = -1;
  const char* member_ = nullptr;
  uint16_t invokeKind_ = 0;
  void* library_ = nullptr;
  XinCreateInstanceEx create_ = nullptr;
  std::vector<std::unique_ptr<unsigned char[]>> cells_; //!< by-reference cells and text buffers
};

//! The dispatcher of the script runtime.
XiCOMDispatcher& GetCOMDispatcher();
