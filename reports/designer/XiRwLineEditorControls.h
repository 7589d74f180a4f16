// The controls of the report designer's editor lines: a focus button at the
// start of every row, check boxes and a detail button that hand their events
// to their editor line, and fields that show and write one property of the
// editor line's report line (the query-open line's table name, view string,
// style and suffix go to the editor line's setters instead). The Insert key
// in any of the fields opens the designer's insertion menu below the field.
//
// Every control keeps a plain pointer to its editor line, which made it and
// outlives it.
#pragma once

#include "core/XiString.h"
#include "framework/controls/XiButton.h"
#include "framework/controls/XiField.h"
#include "reports/designer/XiRwEditorLine.h"

#include <cstdint>

//! The push-button-looking check box at the start of a row: it makes its line current.
class XiRwFocusButtonImp : public XiCheckBoxImp {
  XI_CHAINED_IDENTITY(XiRwFocusButtonImp, XiCheckBoxImp)
public:
  XiRwFocusButtonImp(int32_t id, XiRwEditorLineImp* owner);
  void OnButton(const XiControl& control) override;

private:
  XiRwEditorLineImp* owner_;
};

class XiRwCheckBoxImp : public XiCheckBoxImp {
  XI_CHAINED_IDENTITY(XiRwCheckBoxImp, XiCheckBoxImp)
public:
  XiRwCheckBoxImp(int32_t id, const XiString& label, XiRwEditorLineImp* owner);
  void OnButton(const XiControl& control) override;

private:
  XiRwEditorLineImp* owner_;
};

class XiRwButtonDetailImp : public XiButtonImp {
  XI_CHAINED_IDENTITY(XiRwButtonDetailImp, XiButtonImp)
public:
  XiRwButtonDetailImp(int32_t id, const XiString& label, XiRwEditorLineImp* owner);
  void OnButton(const XiControl& control) override;

private:
  XiRwEditorLineImp* owner_;
};

//! A field of one property of the report line.
class XiRwFieldImp : public XiFieldImp {
  XI_CHAINED_IDENTITY(XiRwFieldImp, XiFieldImp)
public:
  //! The key code of the Insert key.
  static constexpr int32_t kInsertKey = 312;

  XiRwFieldImp(int32_t id, XiRwEditorLineImp* owner, int32_t propertyIndex, int16_t textLength);

  //! The field shows the property's text.
  virtual void ShowValue();
  int32_t GetPropertyIndex() const { return propertyIndex_; }

  //! A text other than the property's is written into it; the report is
  //! changed, and a query-open line's edit refreshes every editor line.
  void OnChanged(const XiControl& control) override;
  //! The line becomes current; the field keeps the focus.
  bool OnFocusEnter(const XiControl& control) override;
  void OnButton(const XiControl& control) override;
  //! The Insert key opens the insertion menu below the field and is taken
  //! (refused to the field's own editing); other keys edit as usual.
  bool OnChar(const XiControl& control, XiCharEvent& event) override;

protected:
  XiRwEditorLineImp* Owner() const { return owner_; }

private:
  XiRwEditorLineImp* owner_;
  int32_t propertyIndex_;
};

//! The query-open line's table name (property 0).
class XiRwFieldTableNameImp : public XiRwFieldImp {
  XI_CHAINED_IDENTITY(XiRwFieldTableNameImp, XiRwFieldImp)
public:
  XiRwFieldTableNameImp(int32_t id, XiRwEditorLineImp* owner, int16_t textLength)
      : XiRwFieldImp(id, owner, 0, textLength) {}
  void OnChanged(const XiControl& control) override;
};

//! The query-open line's view string (property 12), trimmed.
class XiRwFieldViewStringImp : public XiRwFieldImp {
  XI_CHAINED_IDENTITY(XiRwFieldViewStringImp, XiRwFieldImp)
public:
  XiRwFieldViewStringImp(int32_t id, XiRwEditorLineImp* owner, int16_t textLength)
      : XiRwFieldImp(id, owner, 12, textLength) {}
  void OnChanged(const XiControl& control) override;
};

//! The query-open line's style (property 13), checked by the editor line.
class XiRwFieldStyleImp : public XiRwFieldImp {
  XI_CHAINED_IDENTITY(XiRwFieldStyleImp, XiRwFieldImp)
public:
  XiRwFieldStyleImp(int32_t id, XiRwEditorLineImp* owner, int16_t textLength)
      : XiRwFieldImp(id, owner, 13, textLength) {}
  void OnChanged(const XiControl& control) override;
  //! The editor line's answer to the last text.
  bool WasAccepted() const { return accepted_; }

private:
  bool accepted_ = true;
};

//! The query-open line's suffix (property 15).
class XiRwSuffixImp : public XiRwFieldImp {
  XI_CHAINED_IDENTITY(XiRwSuffixImp, XiRwFieldImp)
public:
  XiRwSuffixImp(int32_t id, XiRwEditorLineImp* owner, int16_t textLength)
      : XiRwFieldImp(id, owner, 15, textLength) {}
  void OnChanged(const XiControl& control) override;
};
