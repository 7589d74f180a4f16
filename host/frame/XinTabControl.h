// Native tab controls of a window: the control (a tab bar on one side of its
// rectangle, the page area left to the parent, which paints it through a
// deferred update) and the set of a window core's tab controls by id.
#pragma once

#include "host/contract/XinContract.h"
#include "host/frame/XIDC.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTabBar>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class XinWCore;

//! The native tab-control definition.
struct XinTabRecord {
  struct Entry {
    QString tip;         //!< tooltip text
    QString status_text; //!< status-bar text
    int16_t enabled = 1;
  };
  int32_t id = 0;
  int32_t side = 0;        //!< 0 top, 1 bottom, 2 left, 3 right
  int16_t multi_line = 0;
  XinRect rect{};
  int16_t pass_clicks = 0; //!< clicks go to the parent first (and a document window activates before a change)
  std::vector<Entry> entries;
};

class CXinTabControl : public QWidget {
public:
  CXinTabControl(QWidget* parent, const XinTabRecord& definition);
  ~CXinTabControl() override;

  bool InsertTab(const QString& text, int32_t parameter, const QImage* picture);
  void DeleteTab(int32_t parameter);
  void DeleteAllTabs();
  bool SelectTab(int32_t parameter);
  int32_t CurrentTab() const;
  int FindByParameter(int32_t parameter) const;
  int16_t IsTabEnabled(int32_t parameter) const;
  int GetItemCount() const;
  int GetRowCount() const { return GetItemCount() ? 1 : 0; }
  //! The page area inside the control; false when the control has no width.
  bool GetDisplayRect(QRect* rect) const;
  void SetRect(const XinRect& rect);

  int32_t ControlId() const { return control_id_; }
  const XinTabRecord& Definition() const { return definition_; }
  QTabBar* Bar() const { return bar_; }
  XinWCore* Core() const { return core_.get(); }

  int32_t change_allowed = 1;
  int32_t page_paint_pending = 0;
  QRect page_rect;
  int32_t previous_selection = -1;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  friend class XinTabBar;
  void LayOut();
  bool AllowChangeTo(int index);

  XinTabRecord definition_;
  int32_t control_id_;
  QTabBar* bar_;
  std::unique_ptr<XinWCore> core_;
  XinWindow* window_ = nullptr;
};

class XinTabControlSet {
public:
  void SetOwner(QWidget* owner);
  QWidget* Owner() const { return owner_; }
  bool AddTabControl(const XinTabRecord* definition);
  void RemoveTabControl(int32_t id);
  bool InsertTab(int32_t id, const QString& text, int32_t* data, const QImage* picture);
  void DeleteTab(int32_t id, int32_t data);
  void DeleteAllTabs(int32_t id);
  void ClearPending(int32_t id);
  bool GetDisplayRect(int32_t id, QRect* rect);
  void Show(int32_t id, bool visible);
  void SetRect(int32_t id, const XinRect& rect);
  int32_t CurrentTab(int32_t id);
  bool SelectTab(int32_t id, int32_t data);
  int32_t ChangeAllowed(int32_t id);
  int32_t ClickBeforeChange(int32_t id);
  void DeleteAll();
  //! The first tab control of that id (ids of 0 or less never match), or null.
  CXinTabControl* Find(int32_t id) const;

private:
  QPointer<QWidget> owner_;
  std::vector<QPointer<CXinTabControl>> controls_;
};
