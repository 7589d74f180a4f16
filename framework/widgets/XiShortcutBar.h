// The shortcut bar: stacked sections, one open at a time, each a list of
// entries shown as icons with a text. The framework keeps the model (the bar
// holds its sections, a section its entries) and the native shortcut bar in
// step with it: the native bar exists while the control is visible and
// created, with a native section for every shown section and a native entry
// for every shown entry that has its bitmaps. Picking an entry reaches the
// window as a shortcut event, which the run-time variants turn into the
// entry's actions.
#pragma once

#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/control/XiBitmap.h"
#include "framework/controls/XiSelfDrawn.h"
#include "host/menus/XinShortcutBar.h"

#include <vector>

class XiShortcutBarImp;
class XiShortcutBarSectionImp;

class XiShortcutBarEntryImp : public XiImp {
  XI_ROOT_IDENTITY(XiShortcutBarEntryImp)
public:
  XiShortcutBarEntryImp() = default;
  //! Copies the texts, bitmaps and owner; the copy is shown and keeps the id (replaced when below 1).
  XiShortcutBarEntryImp(const XiShortcutBarEntryImp& other);
  XiShortcutBarEntryImp& operator=(const XiShortcutBarEntryImp&) = delete;

  //! The run-time variant runs the entry's actions.
  virtual void Activate() {}
  //! Showing a hidden entry adds its native entry, hiding a shown one removes it.
  virtual void SetShown(bool shown);
  virtual bool RegisterIds(const XiHandle<XiInterfaceImp>& itf);
  virtual void AssignIds(XiIdListImp& list);
  //! The run-time variant evaluates the entry's text again.
  virtual void Refresh() {}

  //! The large bitmap stands in for a missing small one.
  XinBitmap* SmallNative() const;
  XinBitmap* LargeNative() const;
  bool HasBitmaps() const { return LargeNative() != nullptr; }

  int32_t id = 0;
  bool shown = true;
  XiString text, tipText;
  XiBitmap largeBitmap, smallBitmap;
  XiShortcutBarSectionImp* owner = nullptr;
};

class XiShortcutBarSectionImp : public XiImp {
  XI_ROOT_IDENTITY(XiShortcutBarSectionImp)
public:
  //! Passed to the native section when it is made; false here and in the run-time sections.
  virtual bool UsesOwnFlag() const { return false; }
  virtual bool RegisterIds(const XiHandle<XiInterfaceImp>& itf);
  virtual void AssignIds(XiIdListImp& list);
  virtual void RefreshEntries();
  virtual void RemoveEntry(const XiHandle<XiShortcutBarEntryImp>& entry);
  virtual void ShowEntry(XiShortcutBarEntryImp& entry);
  virtual void HideEntry(XiShortcutBarEntryImp& entry);

  void AddEntry(const XiHandle<XiShortcutBarEntryImp>& entry);
  //! Showing a hidden section adds its native section, hiding a shown one removes it.
  void SetShown(bool shown);
  void SetColour(int32_t colour);
  void SetLargeIcons(bool large);
  void UpdateEntryText(const XiShortcutBarEntryImp& entry);
  XiHandle<XiShortcutBarEntryImp> FindEntry(int32_t id) const;
  bool IsNativeSource(const QWidget* list) const;
  void ForgetNative() { nativeSection = nullptr; }
  //! Makes the native section at the index of the shown sections, with its shown entries.
  void CreateNative(XinShortcutBar* bar, int32_t index);

  int32_t id = 0;
  std::vector<XiHandle<XiShortcutBarEntryImp>> entries;
  XiString title, tipText;
  XiShortcutBarImp* owner = nullptr;
  bool largeIcons = true;
  bool shown = true;
  int32_t colour = 0;
  bool colourSet = false;
  XinShortcutGroup* nativeSection = nullptr;
};

class XiShortcutBarImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiShortcutBarImp, XiSelfDrawnImp)
public:
  XiShortcutBarImp();
  ~XiShortcutBarImp() override;

  bool WantsNativeEvents() const override;
  void SetRect(const XiRect& rect, bool redraw) override;
  void Draw(const XiRect& clip) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;
  void OnSize(XiSizeEvent& event) override;
  void OnDestroy() override;
  bool RegisterIds(const XiHandle<XiInterfaceImp>& itf) override;
  void AssignIds(XiIdListImp& list) override;
  void SetVisible(bool show) override;

  //! Shown: a new native bar with the shown sections; else the sections' entries refreshed.
  virtual void RebuildNative();
  virtual void RemoveSection(int32_t index);
  virtual void InsertSection(const XiHandle<XiShortcutBarSectionImp>& section, int32_t index);
  virtual void ShowSection(XiShortcutBarSectionImp& section);
  virtual void HideSection(XiShortcutBarSectionImp& section);

  void AddSection(const XiHandle<XiShortcutBarSectionImp>& section);
  XiHandle<XiShortcutBarSectionImp> FindSection(int32_t id) const;
  XiHandle<XiShortcutBarEntryImp> FindEntry(int32_t id) const;
  //! Both bitmaps must exist; the first pair fixes the sizes, later pairs must match them.
  bool CheckBitmapSizes(const XiBitmap& large, const XiBitmap& small);

  void SetTitle(const XiString& title) { title_ = title; }
  void SetFillHeight(bool on) { fillHeight_ = on ? 1 : 0; }
  void SetFillWidth(bool on) { fillWidth_ = on ? 1 : 0; }
  XinShortcutBar* GetNativeBar() const { return nativeBar_; }
  int32_t SectionCount() const { return int32_t(sections_.size()); }
  const XiHandle<XiShortcutBarSectionImp>& SectionAt(int32_t index) const { return sections_.at(size_t(index)); }
  bool IsBarShown() const { return barShown_; }

private:
  void CreateNativeBar();
  void DestroyNativeBar();
  //! The index among the shown sections before the section.
  int32_t ShownIndexOf(const XiShortcutBarSectionImp& section) const;

  XiString title_;
  std::vector<XiHandle<XiShortcutBarSectionImp>> sections_;
  XinShortcutBar* nativeBar_ = nullptr;
  int32_t largeWidth_ = 0, largeHeight_ = 0, smallWidth_ = 0, smallHeight_ = 0;
  bool bitmapSizesSet_ = false;
  uint8_t fillHeight_ = 0, fillWidth_ = 0;
  bool barShown_ = true;
  bool idsRegistered_ = false;
};
