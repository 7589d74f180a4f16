// The argument holders of the browser actions, beside the script runtime's
// plain expression argument: a value that names a control by its id
// (XiBrValueArgument), a list control of the running window given by id or
// taken by default (XiBrListArgument), and named views whose current rows
// restrict what an action works on (XiBrFilterArgument).
//
// Each holder is a plain member of its action: read in the action's
// constructor, bound in its Bind, used in its Execute and copied unbound by its
// copy constructor. A failed binding leaves the holder usable: the value's
// expression cleared, the list null, the filter without the missing view. All
// reports use code 101 and a catalogue message.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "database/views/XiDbViewList.h"
#include "framework/control/XiControl.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <vector>

class XiBrInterfaceImp;
class XiBrListImp;
class XiExprContextImp;

//! An expression argument whose value is the id of a control.
class XiBrValueArgument : public XiResActionArgument {
public:
  static constexpr int32_t kMsgNoControl = 3002; //!< %d: the id

  XiBrValueArgument() = default;
  //! Unbound, the error reference shared.
  XiBrValueArgument(const XiBrValueArgument& other);
  XiBrValueArgument& operator=(const XiBrValueArgument&) = delete;

  //! The expression of the reader's current child and its error reference.
  void ReadFrom(XiResNodeReader& reader);
  //! A failed binding clears the expression.
  void Bind(XiExprContextImp& context);
  //! The control of the evaluated id in the container (itself or its first
  //! match depth-first); empty, 3002 with the id reported, when there is none.
  XiControl FindControl(const XiControl& container, XiExprContextImp& context);
  //! Reports through the element's error reference (code 101).
  void ReportError(const XiString& text) const;

private:
  XiError errorRef_;
};

//! A list control of the running window.
class XiBrListArgument {
public:
  static constexpr int32_t kDefaultId = 3040; //!< Boolean: take the opener's list without a note
  static constexpr int32_t kListId = 3166;    //!< short: the list control's id
  static constexpr int32_t kMsgNoSuchControl = 3017; //!< %d: the id
  static constexpr int32_t kMsgNotAList = 3018;      //!< %d: the id
  static constexpr int32_t kMsgNoList = 3039;
  static constexpr int32_t kMsgOpenersList = 3040;

  //! No id, no list, the error reference given (empty: a plain error object).
  explicit XiBrListArgument(const XiError& errorRef = XiError());
  //! Id, default flag and error reference copied; unbound.
  XiBrListArgument(const XiBrListArgument& other);
  XiBrListArgument& operator=(const XiBrListArgument&) = delete;

  //! The element's short value is the id.
  void ReadFromNode(XiResNodeReader& reader);
  //! 3040 and 3166; false for any other property.
  bool ReadProperty(XiResNodeReader& reader);
  //! Every child of a composite element through ReadProperty; others reported (618).
  void ReadProperties(XiResNodeReader& reader);
  //! BindControl for a browser list, 3018 for a control of another class.
  void Bind(XiBrInterfaceImp* itf);
  //! Finds the list of the class in the interface (see the source file).
  void BindControl(XiBrInterfaceImp* itf, XiClassId classId, int32_t messageId);
  XiControlImp* GetList() const { return list_; }
  //! The browser list of the window running in the context: the list of the id found there again, else the
  //! bound list while that window still holds it (as its opener's list or as one of its own); null once the
  //! window it was bound in has gone, so that a copy outliving its window reaches nothing.
  XiBrListImp* FindRunningList(XiExprContextImp& context) const;
  int32_t GetId() const { return id_; }
  bool GetDefault() const { return default_ != 0; }
  void ReportError(const XiString& text) const;

private:
  //! Reports the catalogue message (with the id where it takes one).
  void Report(int32_t messageId) const;

  int32_t id_ = -1;
  XiError errorRef_;
  uint8_t default_ = 0;
  XiControlImp* list_ = nullptr; //!< not counted: the window owns its controls
};

//! Named views of the running window or its enclosing scopes.
class XiBrFilterArgument {
public:
  static constexpr int32_t kMsgNoView = 2029; //!< %s: the name

  XiBrFilterArgument();
  //! Names, references and the inherit flag copied; a new empty view list.
  XiBrFilterArgument(const XiBrFilterArgument& other);
  XiBrFilterArgument& operator=(const XiBrFilterArgument&) = delete;

  //! Appends the element's name and its error reference.
  void ReadFromNode(XiResNodeReader& reader);
  void SetInherit(bool flag) { inherit_ = flag ? 1 : 0; }
  bool GetInherit() const { return inherit_ != 0; }
  //! The views of the names, after the opener's filter when inherited; a name
  //! without a view is reported (2029) and contributes nothing. The list is
  //! emptied first, so a second binding does not repeat the views.
  void Bind(XiExprContextImp& context);
  int32_t GetViewCount() const { return views_->Count(); }
  //! Appends a view to the list of the last binding.
  void AddView(const XiDbView& view) { views_->Add(view); }
  //! Empty outside 0 to count - 1.
  XiDbView GetView(int32_t index) const;
  //! The first view of the name, letter case ignored; empty when none.
  XiDbView GetViewHandle(const XiString& name) const { return views_->FindByName(name); }
  const XiDbViewListImp& GetViews() const { return *views_; }
  //! The list of the last binding, to share (a binding makes a new one).
  const XiDbViewList& GetViewList() const { return views_; }
  int32_t GetNameCount() const { return static_cast<int32_t>(names_.size()); }

private:
  std::vector<XiString> names_;
  std::vector<XiError> references_;
  XiDbViewList views_;
  uint8_t inherit_ = 0;
};
