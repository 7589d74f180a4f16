// Native tab controls of a window: the control (a tab bar on one side of its
// rectangle, the page area left to the parent, which paints it through a
// deferred update) and the set of a window core's tab controls by id.
//
// With the themed look on, the control paints its pane and tabs itself
// through the themed tab painter (the pane first, then every tab but the
// selected one, the selected tab last and grown by 2 pixels); with it off,
// the style paints the tab bar. A tab's picture goes into the control's image
// list, whose image size is that of the first picture; the painter draws a
// tab's image at its left, before its text.
#pragma once

#include "host/contract/XinContract.h"
#include "host/frame/XIDC.h"

#include <QImage>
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
  //! The records of the shown tabs, by position: a tab reads the record at its index.
  std::vector<Entry> entries;
};

class CXinTabControl : public QWidget {
public:
  CXinTabControl(QWidget* parent, const XinTabRecord& definition);
  ~CXinTabControl() override;

  //! Appends a tab; its record is the given one, else the definition's record at its
  //! position (an enabled record without texts when the definition has none there).
  bool InsertTab(const QString& text, int32_t parameter, const QImage* picture,
                 const XinTabRecord::Entry* record = nullptr);
  //! Deletes the tab and its record (the records after it keep to their tabs).
  void DeleteTab(int32_t parameter);
  //! Deletes every tab and every record.
  void DeleteAllTabs();
  //! Enables or disables the tab and sets its record's enabled word.
  void SetTabEnabled(int32_t parameter, bool enabled);
  bool SelectTab(int32_t parameter);
  //! As SelectTab, but a tab that is current already is reported as selected all the same
  //! (the bar itself reports only a change).
  bool SelectAndReport(int32_t parameter);
  int32_t CurrentTab() const;
  int FindByParameter(int32_t parameter) const;
  int16_t IsTabEnabled(int32_t parameter) const;
  int GetItemCount() const;
  int GetRowCount() const { return GetItemCount() ? 1 : 0; }
  //! The page area inside the control; false when the control has no width.
  bool GetDisplayRect(QRect* rect) const;
  void SetRect(const XinRect& rect);

  //! Adds a picture to the image list (made on first use with the picture's
  //! size; later pictures are cut or padded to it); false for an empty picture.
  bool AddImage(const QImage& picture);
  //! The image of the tab at that index, or null.
  const QImage* TabImage(int index) const;
  QSize ImageSize() const { return image_size_; }
  int32_t images_created = 0;

  int32_t ControlId() const { return control_id_; }
  const XinTabRecord& Definition() const { return definition_; }
  QTabBar* Bar() const { return bar_; }
  XinWCore* Core() const { return core_.get(); }
  XIDC& DC() { return dc_; }
  XinWindow* Window() const { return window_; }
  //! The tab under the mouse, or -1.
  int hot_tab = -1;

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
  //! The core of the window the control lies on (the main window's for the MDI area), or null.
  XinWCore* ParentCore() const;
  //! The widget that hears the parent window's keys and clicks (the MDI area's viewport for the
  //! main window), or null.
  QWidget* ParentSurface() const;
  bool AllowChangeTo(int index);
  //! Tells the parent's core that the current tab was selected.
  void ReportSelected();
  //! The themed pane and tabs; false when the style must paint them.
  bool PaintThemed(QPainter* painter, const QRect& page);

  XinTabRecord definition_;
  int32_t control_id_;
  QTabBar* bar_;
  std::unique_ptr<XinWCore> core_;
  XIDC dc_;
  XinWindow* window_ = nullptr;
  std::vector<QImage> images_;
  QSize image_size_;
  //! Per tab, its image's place in the list (-1 none).
  std::vector<int> tab_images_;
};

class XinTabControlSet {
public:
  void SetOwner(QWidget* owner);
  QWidget* Owner() const { return owner_; }
  bool AddTabControl(const XinTabRecord* definition);
  void RemoveTabControl(int32_t id);
  bool InsertTab(int32_t id, const QString& text, int32_t* data, const QImage* picture,
                 const XinTabRecord::Entry* record = nullptr);
  void DeleteTab(int32_t id, int32_t data);
  void DeleteAllTabs(int32_t id);
  void ClearPending(int32_t id);
  bool GetDisplayRect(int32_t id, QRect* rect);
  void Show(int32_t id, bool visible);
  void SetRect(int32_t id, const XinRect& rect);
  int32_t CurrentTab(int32_t id);
  bool SelectTab(int32_t id, int32_t data);
  bool SelectAndReport(int32_t id, int32_t data);
  int32_t ChangeAllowed(int32_t id);
  int32_t ClickBeforeChange(int32_t id);
  void DeleteAll();
  //! The first tab control of that id (ids of 0 or less never match), or null.
  CXinTabControl* Find(int32_t id) const;

private:
  QPointer<QWidget> owner_;
  std::vector<QPointer<CXinTabControl>> controls_;
};
