// Value types: the shared, counted record that says what kind of data a typed
// value holds (one of fourteen type codes), how long a text or number may be,
// how many decimals it has, how wide it is shown, whether new values start
// null, what an array holds and which script class an object belongs to.
//
// Many values share one type record; changing a shared type changes it for all
// of them (their payloads are not converted). The database domain class
// derives from XiValueTypeImp and answers GetFormatText and FormatValue itself.
#pragma once

#include "core/BlockPool.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <atomic>
#include <cstdint>

//! The kinds of data a value holds. Open is the expression checker's code for a
//! result type that is not known yet; no value is ever of that code.
enum class XiTypeCode : int32_t {
  String = 0,
  VarString = 1,
  ShortInt = 2,
  LongInt = 3,
  Float = 4,
  Double = 5,
  Boolean = 6,
  DateTime = 7,
  Date = 8,
  Time = 9,
  Numeric = 10,
  Array = 11,
  Object = 12,
  Binary = 13,
  Open = 14,
};

//! Number of value type codes (String to Binary).
inline constexpr int32_t kValueTypeCount = 14;

//! The code as a table index; only meaningful for codes 0 to 13.
constexpr int32_t CodeIndex(XiTypeCode code) { return static_cast<int32_t>(code); }
//! True for String to Binary.
constexpr bool IsValueTypeCode(XiTypeCode code) {
  return CodeIndex(code) >= 0 && CodeIndex(code) < kValueTypeCount;
}

class XiValueImp;
class XiValueObjectDefImp;
using XiValueObjectDef = XiHandle<XiValueObjectDefImp>;

class XiValueTypeImp : public XiImp, public XiPooled<XiValueTypeImp, 200> {
  XI_ROOT_IDENTITY(XiValueTypeImp)
public:
  //! Marks "the width by type" in displayWidth.
  static constexpr int32_t kWidthByType = -1;

  //! InitOfCode: unnamed type; scale 6 for Float and Double, else 0.
  explicit XiValueTypeImp(XiTypeCode code);
  //! InitNamed: named type of length 0 with the given scale.
  XiValueTypeImp(const XiString& name, XiTypeCode code, int32_t scale);
  //! InitNamedString: named String type of the given length, scale 0.
  XiValueTypeImp(const XiString& name, int32_t length);
  ~XiValueTypeImp() override = default;
  //! A record changes through its setters alone, so that SetTypeCode sees
  //! every change of code.
  XiValueTypeImp& operator=(const XiValueTypeImp&) = delete;

  //! The making functions: each allocates a type and takes the first reference.
  static XiHandle<XiValueTypeImp> InitOfCode(XiTypeCode code);
  static XiHandle<XiValueTypeImp> InitNamed(const XiString& name, XiTypeCode code, int32_t scale);
  static XiHandle<XiValueTypeImp> InitNamedString(const XiString& name, int32_t length);

  //! A format text of the type's own; false (text untouched) for a plain type.
  virtual bool GetFormatText(XiString& text) const;
  //! The pad text of a type whose whole numbers are stored as text right-aligned
  //! in it (a string-as-number domain); false (text untouched) for a plain type.
  virtual bool GetNumberPadding(XiString& text) const;
  virtual void SetName(const XiString& name);
  //! Stores the code; gives a Numeric without length its default width and
  //! makes Array values start not null. Numeric on a record that a value
  //! with a Double payload has held raises DoublePayloadsMayReadAsNumeric.
  virtual void SetTypeCode(XiTypeCode code);
  virtual void SetLength(int32_t length);
  //! Stores the scale; a Numeric keeps its integer digits, so its length moves
  //! with the decimals (and the point).
  virtual void SetScale(int32_t scale);
  //! kWidthByType restores the width by type.
  virtual void SetDisplayWidth(int32_t width);
  virtual void SetGeneralFormat(bool flag);
  virtual void SetStartsNull(bool flag);
  virtual void SetElementType(const XiHandle<XiValueTypeImp>& elementType);
  //! Keeps the class without a reference: the class outlives its types.
  virtual void SetClass(const XiValueObjectDef& classDef);
  //! A type-specific text for the value; the shared empty string when the
  //! type has none (always, for a plain type).
  virtual XiString& FormatValue(XiString& text, const XiValueImp& value) const;

  const XiString& GetName() const { return name_; }
  XiTypeCode GetTypeCode() const { return typeCode_; }
  int32_t GetLength() const { return length_; }
  int32_t GetScale() const { return scale_; }
  bool GetGeneralFormat() const { return generalFormat_ != 0; }
  bool GetStartsNull() const { return startsNull_ != 0; }
  XiHandle<XiValueTypeImp>* GetElementTypeAddress() { return &elementType_; }
  const XiHandle<XiValueTypeImp>& GetElementType() const { return elementType_; }
  XiValueObjectDefImp* GetClassDefPointer() const { return classDef_; }

  //! True when the record is still what InitOfCode(code) made: no name, no
  //! length, element type or class, the code's default scale and width, and
  //! new values start null.
  //! It stands on a flag the setters keep and on the class id learnt once:
  //! it is asked for every number a script stores through a variable.
  bool IsPlainOfCode(XiTypeCode code) const {
    return typeCode_ == code && plainFields_ != 0 && !elementType_ && AnswersOwnClassId();
  }

  //! False until some value whose payload was made for Double may hold a
  //! record of code Numeric, and so read its payload as a Numeric; true from
  //! then on for the rest of the process. While it is false, two Double
  //! payloads compare as Doubles without their records being read.
  static bool DoublePayloadsMayReadAsNumeric() { return doublesMayReadAsNumeric_.load(std::memory_order_relaxed); }
  //! Raises DoublePayloadsMayReadAsNumeric for good.
  static void NoteDoublesMayReadAsNumeric() { doublesMayReadAsNumeric_.store(true, std::memory_order_relaxed); }
  //! Called whenever a value whose payload was made for Double takes this
  //! record: raises DoublePayloadsMayReadAsNumeric when the code is Numeric
  //! now, and makes SetTypeCode raise it when the code becomes Numeric later.
  void NoteDoublePayload() {
    // Written once: a shared record is not dirtied by every value made of it.
    if (!heldDoublePayload_)
      heldDoublePayload_ = 1;
    if (typeCode_ == XiTypeCode::Numeric)
      NoteDoublesMayReadAsNumeric();
  }

  //! displayWidth, or the width by type when it is kWidthByType.
  int32_t GetDisplayWidth() const;
  //! Bytes a value of this type needs in a buffer (saturated to 32 bits).
  int32_t GetStorageSize() const;
  //! A new counted handle on the class; empty when there is none.
  XiValueObjectDef GetClassDef() const;

private:
  //! ClassId() == StaticClassId(): true for this class and for a class
  //! derived without an identity of its own, which answers this one's.
  //! Learnt on the first ask and kept, as an object's class never changes
  //! once made: the plain tests of every number a script stores ask it.
  bool AnswersOwnClassId() const {
    const uint8_t known = ownClassId_.known.load(std::memory_order_relaxed);
    if (known != OwnClassId::kUnknown) [[likely]]
      return known == OwnClassId::kOwn;
    return LearnOwnClassId();
  }
  bool LearnOwnClassId() const;
  //! Sets plainFields_ from the fields; every constructor and setter ends with it.
  void NoteFieldsChanged();
  int32_t DisplayWidthByType() const;

  //! The answer AnswersOwnClassId keeps. A copy starts unknown: it may be
  //! made into another class than its original's.
  struct OwnClassId {
    static constexpr uint8_t kUnknown = 0;
    static constexpr uint8_t kOwn = 1;
    static constexpr uint8_t kOther = 2;
    OwnClassId() = default;
    OwnClassId(const OwnClassId&) {}
    OwnClassId& operator=(const OwnClassId&) = delete;
    // Atomic, as values of any thread ask; relaxed, as every thread that
    // learns it writes the same answer.
    mutable std::atomic<uint8_t> known{kUnknown};
  };

  XiString name_;                              //!< empty for the private types of plain values
  XiTypeCode typeCode_ = XiTypeCode::String;   //!< one of String to Binary
  int32_t length_ = 0;                         //!< characters, width hint, total width or element count
  int32_t scale_ = 0;                          //!< decimals
  int32_t displayWidth_ = kWidthByType;        //!< shown width, kWidthByType for the width by type
  uint8_t generalFormat_ = 0;                  //!< Float and Double written with "%.*g"
  uint8_t startsNull_ = 1;                     //!< new values of this type start null
  uint8_t heldDoublePayload_ = 0;              //!< a value with a Double payload has held the record
  uint8_t plainFields_ = 0;                    //!< no name, length, class, and the code's default scale, width, format and nulls
  OwnClassId ownClassId_;                      //!< whether ClassId() answers this class's id, once known
  XiHandle<XiValueTypeImp> elementType_;       //!< element type of Array types
  XiValueObjectDefImp* classDef_ = nullptr;    //!< script class of Object types, not counted

  // Atomic, as values of any thread raise and read it; relaxed, as it orders
  // nothing: a value handed to another thread goes with an ordering of its own.
  inline static std::atomic<bool> doublesMayReadAsNumeric_{false};
};

using XiValueType = XiHandle<XiValueTypeImp>;

//! The type's name by code; "Class: " and the class name for an Object type
//! with a class, "Unknown" outside String to Binary.
XiString GetValueTypeName(XiTypeCode code, const XiValueType& type);
//! The type of a binary operation's result: Open stays open, LongInt with
//! Double gives Double, otherwise the left code.
XiTypeCode GetBinaryResultType(XiTypeCode left, XiTypeCode right);
