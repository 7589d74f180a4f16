// Controls that collect other controls without drawing anything: the XI
// group (a list of member ids that finds its members through its parent),
// the layered boxes (box layouts stacked in one rectangle, one shown at a
// time, as large as the largest) and the section (members shown, hidden,
// enabled and disabled together). None of them owns its members, so a
// window's teardown collects the group alone: its members lose their
// reference through the tree that holds them.
#pragma once

#include "framework/controls/XiSelfDrawn.h"

#include <vector>

class XiBoxImp;

class XiGroupImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiGroupImp, XiControlImp)
public:
  explicit XiGroupImp(int32_t id);

  //! -1 when the index is not below the member count.
  int32_t MemberId(int32_t index) const;
  void AddMember(int32_t id);

  XiControl FindControl(int32_t id) override;
  XiHandle<XiImp> FindPart(int32_t id) override;
  int32_t ChildCount() const override;
  XiControl GetChild(int32_t index) const override;
  void AddChild(const XiControl& control) override;
  void CollectTree(std::vector<XiControl>& tree) override;
  void AssignIds(XiIdListImp& list) override;
  void LinkTabOrder() override;
  void AttachXiObject(XI_OBJ* object) override;
};

class XiLayeredBoxesImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiLayeredBoxesImp, XiSelfDrawnImp)
public:
  explicit XiLayeredBoxesImp(int32_t id);

  int32_t LayerCount() const { return static_cast<int32_t>(layers_.size()); }
  XiHandle<XiBoxImp> LayerAt(int32_t index) const;
  //! The first layer added is the one shown.
  void AddLayer(const XiHandle<XiBoxImp>& box);
  //! Hides every other layer.
  void ShowOnly(const XiBoxImp* box);

  bool IsShown() const override;
  void Redraw(const XiRect& rect) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;
  void ApplyRect() override;
  int32_t GetTabStopId() override;
  int32_t ChainTabStop(int32_t nextId) override;
  void SetVisible(bool visible) override;

private:
  std::vector<XiBoxImp*> layers_;
  bool shown_ = true;
};

class XiSectionImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiSectionImp, XiSelfDrawnImp)
public:
  explicit XiSectionImp(int32_t id);

  void RemoveMember(const XiControlImp* control);

  bool IsShown() const override;
  bool IsEnabled() override;
  int32_t ChildCount() const override;
  XiControl GetChild(int32_t index) const override;
  void SetEnabled(bool enabled) override;
  void AddChild(const XiControl& control) override;
  void SetVisible(bool visible) override;

private:
  bool enabled_ = true;
  bool shown_ = true;
  std::vector<XiControlImp*> members_;
};
