// Text controls: the interface through which a validator reads and changes the
// text being edited and its selection, whatever shows that text (a form field,
// a list cell, or a plain string that no window shows).
//
// Characters are the bytes 0 to 255 of the text; selection positions are
// display positions into it.
#pragma once

#include "core/BlockPool.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>

class XiDbTextControlImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbTextControlImp)
public:
  ~XiDbTextControlImp() override = default;

  virtual void GetText(XiString& text) = 0;
  virtual void GetSelection(int32_t& start, int32_t& end) = 0;
  //! True when the control moves on to the next field once its input is complete.
  virtual bool IsAutoSkip() = 0;
  virtual void SetText(const XiString& text) = 0;
  virtual void SetSelection(int32_t start, int32_t end) = 0;
  //! Marks the edit as changed; ignored here.
  virtual void SetModified(bool flag) {}
  virtual void SetTextLimit(int32_t count) = 0;
};

using XiDbTextControl = XiHandle<XiDbTextControlImp>;

//! A control over a plain string: no selection, no limit, no auto-skip.
class XiDbStringControlImp : public XiDbTextControlImp, public XiPooled<XiDbStringControlImp, 25> {
  XI_ROOT_IDENTITY(XiDbStringControlImp)
public:
  XiDbStringControlImp() = default;
  explicit XiDbStringControlImp(const XiString& text) : text_(text) {}
  ~XiDbStringControlImp() override = default;

  void GetText(XiString& text) override { text = text_; }
  void GetSelection(int32_t& start, int32_t& end) override { start = end = 0; }
  bool IsAutoSkip() override { return false; }
  void SetText(const XiString& text) override { text_ = text; }
  void SetSelection(int32_t start, int32_t end) override {}
  void SetTextLimit(int32_t count) override {}

  const XiString& Text() const { return text_; }

private:
  XiString text_;
};

//! A string control that keeps the selection last set.
class XiDbStringControlSelectionImp : public XiDbStringControlImp,
                                      public XiPooled<XiDbStringControlSelectionImp, 25> {
  XI_ROOT_IDENTITY(XiDbStringControlSelectionImp)
public:
  using XiPooled<XiDbStringControlSelectionImp, 25>::operator new;
  using XiPooled<XiDbStringControlSelectionImp, 25>::operator delete;

  XiDbStringControlSelectionImp() = default;
  explicit XiDbStringControlSelectionImp(const XiString& text) : XiDbStringControlImp(text) {}
  ~XiDbStringControlSelectionImp() override = default;

  void GetSelection(int32_t& start, int32_t& end) override {
    start = start_;
    end = end_;
  }
  void SetSelection(int32_t start, int32_t end) override {
    start_ = start;
    end_ = end;
  }

private:
  int32_t start_ = 0;
  int32_t end_ = 0;
};
