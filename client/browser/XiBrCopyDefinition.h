// Copy and accept definitions: what ties the window that an action opens to
// the window that opened it. A copy-row definition makes a row of the new
// window follow a row of the caller (copied when the window opens and again
// whenever the caller's row changes, unless it copies once); a copy-field
// definition assigns an expression of the caller to a field or variable of
// the window. Accept definitions work the other way round: prepared when the
// window opens, they run when the window's content is accepted.
//
// Applying a definition leaves a copy item (XiBrCopyImp) in the browser
// contexts of the two windows:
//   copy row, linked:  source context: copy definitions   window: foreign copies
//   accept row/field:  window context: accept definitions
#pragma once

#include "client/browser/XiBrCopy.h"
#include "core/XiError.h"
#include "database/access/XiDbRowGroup.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>
#include <memory>

class XiBrContextImp;

//! The base of the four definitions; their owner deletes them.
class XiBrDefineCopy {
public:
  //! Property ids of the definitions.
  static constexpr int32_t kCopyRowId = 3153;
  static constexpr int32_t kCopyFieldId = 3154;
  static constexpr int32_t kAcceptRowId = 3155;
  static constexpr int32_t kAcceptFieldId = 3156;
  static constexpr int32_t kSourceId = 3150;
  static constexpr int32_t kTargetId = 3151;
  static constexpr int32_t kOnceId = 3489;
  static constexpr int32_t kPartialId = 3895;
  static constexpr int32_t kBeforeId = 2997;
  static constexpr int32_t kAfterId = 3294;
  static constexpr int32_t kKeepViewId = 3352;
  //! Messages (code 101).
  static constexpr int32_t kMsgNoSource = 3015;
  static constexpr int32_t kMsgNoTarget = 3016;
  static constexpr int32_t kMsgNoRow = 2029;            //!< %s: the row's name
  static constexpr int32_t kMsgNoOwner = 2127;          //!< %s: the source's name
  static constexpr int32_t kMsgOtherTables = 3043;      //!< %s %s: source and target table
  static constexpr int32_t kMsgOtherMainTables = 3133;  //!< %s %s: source and target main rows

  virtual ~XiBrDefineCopy() = default;
  virtual std::unique_ptr<XiBrDefineCopy> Clone() const = 0;
  //! Applies the definition between the calling context and the new window's
  //! context; hasAccept tells the window-opening action that it must accept.
  virtual void Apply(XiBrContextImp& calling, XiBrContextImp& window, bool& hasAccept) = 0;

  //! The definition of a property 3153 to 3156 read from the reader's current
  //! child; null for another property.
  static std::unique_ptr<XiBrDefineCopy> Read(XiResNodeReader& reader, const XiResVariableContext& context);
};

class XiBrDefineCopyRow : public XiBrDefineCopy {
public:
  XiBrDefineCopyRow(XiResNodeReader& reader, const XiResVariableContext& context);
  XiBrDefineCopyRow(const XiBrDefineCopyRow& other);
  std::unique_ptr<XiBrDefineCopy> Clone() const override;
  void Apply(XiBrContextImp& calling, XiBrContextImp& window, bool& hasAccept) override;

  bool IsPartial() const { return partial != 0; }

protected:
  XiBrDefineCopyRow() = default;
  //! The item that copies the source row of the source context into the
  //! target row of the target context, or empty (reported to the sink).
  XiBrCopy MakeRowCopy(XiBrContextImp& source, XiBrContextImp& target, bool checkTables, bool keepView,
                       const XiError& sink);
  //! Reports the message with the origin's place in front.
  static void Report(const XiError& sink, const XiResErrorReference& origin, const XiString& text);
  //! Reads 3150 and 3151; false for another property.
  bool ReadNames(XiResNodeReader& reader);
  //! Reports a missing source (3015) and target (3016).
  void CheckNames(XiResNodeReader& reader) const;

  uint8_t once = 0;
  XiString sourceName;
  XiString targetName;
  XiError errorSink;
  XiResErrorReference sourceOrigin;
  XiResErrorReference targetOrigin;
  uint8_t partial = 0;
  XiResActionGroup beforeAction;
  XiResActionGroup afterAction;
};

class XiBrDefineAcceptRow : public XiBrDefineCopyRow {
public:
  explicit XiBrDefineAcceptRow(XiResNodeReader& reader);
  XiBrDefineAcceptRow(const XiBrDefineAcceptRow& other) = default;
  std::unique_ptr<XiBrDefineCopy> Clone() const override;
  void Apply(XiBrContextImp& calling, XiBrContextImp& window, bool& hasAccept) override;

private:
  uint8_t keepView = 0;
};

class XiBrDefineCopyField : public XiBrDefineCopy {
public:
  explicit XiBrDefineCopyField(XiResNodeReader& reader);
  XiBrDefineCopyField(const XiBrDefineCopyField& other);
  std::unique_ptr<XiBrDefineCopy> Clone() const override;
  void Apply(XiBrContextImp& calling, XiBrContextImp& window, bool& hasAccept) override;

protected:
  //! The item that assigns the source (bound in the source context) to the
  //! target (bound in the target context), or empty when one does not bind.
  XiBrCopy MakeFieldCopy(XiBrContextImp& source, XiBrContextImp& target);

  uint8_t once = 0;
  XiResActionArgument source;
  XiResActionArgument target;
};

class XiBrDefineAcceptField : public XiBrDefineCopyField {
public:
  explicit XiBrDefineAcceptField(XiResNodeReader& reader) : XiBrDefineCopyField(reader) {}
  XiBrDefineAcceptField(const XiBrDefineAcceptField& other) = default;
  std::unique_ptr<XiBrDefineCopy> Clone() const override;
  void Apply(XiBrContextImp& calling, XiBrContextImp& window, bool& hasAccept) override;
};

//! The item of a row copy: the target group takes the source group's main record.
class XiBrCopyRowImp : public XiBrCopyImp {
  XI_CHAINED_IDENTITY(XiBrCopyRowImp, XiBrCopyImp)
public:
  XiBrCopyRowImp(const XiDbRowGroup& source, const XiDbRowGroup& target, XiBrContextImp* targetContext,
                 const XiDbView& view, const XiResActionGroup& before, const XiResActionGroup& after, bool keepView,
                 bool contextsDiffer, bool partial);
  ~XiBrCopyRowImp() override = default;

  XiDbAccessRow GetSourceRow() const override;
  bool Accepts(const XiValue& value) override;
  void Run(XiTypedPtrArray<XiBrInterfaceImp>& controls, XiBrContextImp& context) override;

private:
  XiBrContextImp* targetContext_; //!< not counted: the context lists keep it valid
  XiDbRowGroup source_;
  XiDbRowGroup target_;
  XiDbView view_;
  uint8_t keepView_;
  uint8_t contextsDiffer_;
  uint8_t partial_;
  XiResActionGroup before_;
  XiResActionGroup after_;
};

//! The item of a field copy: target = source, each evaluated in its own context.
class XiBrCopyFieldsImp : public XiBrCopyImp {
  XI_CHAINED_IDENTITY(XiBrCopyFieldsImp, XiBrCopyImp)
public:
  XiBrCopyFieldsImp(const XiExpr& source, const XiExpr& target, XiBrContextImp* sourceContext,
                    XiBrContextImp* targetContext)
      : source_(source), target_(target), sourceContext_(sourceContext), targetContext_(targetContext) {}
  ~XiBrCopyFieldsImp() override = default;

  XiDbAccessRow GetSourceRow() const override { return XiDbAccessRow(); }
  bool Accepts(const XiValue& value) override;
  void Run(XiTypedPtrArray<XiBrInterfaceImp>& controls, XiBrContextImp& context) override;

private:
  XiExpr source_;
  XiExpr target_;
  XiBrContextImp* sourceContext_; //!< not counted
  XiBrContextImp* targetContext_; //!< not counted
};
