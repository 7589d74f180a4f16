// The graph control: a self-drawn control that shows a business graph in an
// interface. It owns the graph objects (a second one for the graph types
// drawn with points over them) and their print copies, one native scroll bar
// along its bottom or right edge, and turns the framework's events into calls
// on its graphs: painting, size changes, scroll-bar actions, zoom and print
// pages. It keeps no data of its own: data sets, titles, pictures and switches
// go to its graphs through the factories (one per graph type, 0 to 26) and
// the forwarding operations.
//
// The control's rectangle is the top and left of its XI object with
// pixelBottom and pixelRight as bottom and right; the scroll bar lies inside it
// and the graphs get the rest (GetGraphRect).
#pragma once

#include "framework/controls/XiSelfDrawn.h"
#include "graphs/XiBgObject.h"
#include "graphs/kinds/XiBgKinds.h"

#include <cstdint>

struct XinWindow;

//! Graph types: what a graph control's resource selects; each names a factory.
inline constexpr int32_t kBgGraphTypeCount = 27;

class XiBgControlImp : public XiSelfDrawnImp, public XiBgOwner {
  // The class answers IsKindOf for its own id only, its bases are not asked: a test of "is a
  // control" (XiControlImp) or "is self-drawn" is false for a graph control.
  XI_ROOT_IDENTITY(XiBgControlImp)
public:
  //! The rectangle goes into the self-drawn definition (form units); the name is fetched by the
  //! graphs for their logo bitmap.
  XiBgControlImp(int32_t id, const XiRect& rect, const XiString& name);
  ~XiBgControlImp() override;

  // The control base's operations that the graph control replaces.
  bool WantsNativeEvents() const override { return true; }
  //! Bottom and right edge in form units.
  void SetDefBottom(int32_t bottom) override;
  void SetDefRight(int32_t right) override;
  //! Bottom and right edge in pixels.
  void SetDefBottom2(int32_t bottom) override { SetPixelBottom(bottom); }
  void SetDefRight2(int32_t right) override { SetPixelRight(right); }
  void SetRect(const XiRect& rect, bool redraw) override;
  void Draw(const XiRect& clip) override;
  void CalcSize(const XiHandle<XiWindowImp>&) override {}
  void Layout(const XiRect& rect, bool) override { SetLayoutRect(rect); }
  //! The actions of the control's own scroll bar; other native controls go to the base.
  bool OnNativeControl(XiControlEvent& event) override;
  bool OnMouseUp(XiMouseEvent&) override { return false; }
  bool OnMouseDown(XiMouseEvent& event) override { return HitTest(event); }
  bool OnMouseDouble(XiMouseEvent& event) override { return HitTest(event); }
  bool OnMouseMove(XiMouseEvent&) override { return false; }
  void OnSize(XiSizeEvent& event) override;
  //! The scroll bar goes with the window.
  void OnDestroy() override;
  void SetVisible(bool visible) override;
  void AttachXiObject(XI_OBJ* object) override;

  // What the graphs ask of their owner.
  //! Mode 0 the whole control, 1 less a horizontal scroll bar, 2 less a vertical one, 3 by the
  //! kind of the graph shown (mode 0 without one).
  XiRect GetGraphRect(int32_t mode) override;
  //! The scroll bar's range 1..positions with page proportion + 1; nothing without a bar.
  void SetScrollRange(int32_t minimum, int32_t maximum, int32_t proportion, int32_t position) override;
  XiString GetName() const override { return name_; }

  // Edges: never closer than 40 (height) or 100 (width) to the top or left edge.
  void SetPixelBottom(int32_t bottom);
  void SetPixelRight(int32_t right);

  // Forwarding to the graph and to the second graph, each when there is one.
  void SetTitle(const XiString& text);
  void SetSubtitle(const XiString& text);
  void SetXAxisTitle(const XiString& text);
  void SetYAxisTitle(const XiString& text);
  void SetLogoFile(const XiString& fileName);
  void SetShowValues(bool on);
  void SetShowCornerText(bool on);
  void SetShowAmounts(bool on);
  //! The graph repaints its grid area, the second graph is not repainted.
  void SetGridHidden(bool hidden);
  //! Level 0 to 4 (25% to 400%), kept for the graphs that later factories make.
  void SetZoomLevel(int32_t level);
  //! The kept zoom level again, then each graph's area invalidated.
  void RefreshGraphs();
  void SetScrollPosition(int32_t position);
  //! Kind 7 a horizontal bar along the bottom, any other a vertical one along the right edge.
  void CreateScrollBar(int32_t kind);
  void PlaceScrollBar();
  void DestroyScrollBar();

  // Printing: copies of the graphs draw the pages while the shown graphs keep their state.
  void BeginPrint(const XiBgWindow& window, const XiRect& rect);
  void DrawPrintPage(const XiBgWindow& window);
  //! True when the copy of the graph has a further page.
  bool NextPrintPage();
  void EndPrint();

  // The factories, one per graph type: 0 made, kBgNotMade for a type whose class is not built (or
  // outside 0 to 26: nothing changes), else the failed set-up's code.
  //! The factory of the graph type, with every set-up argument (each type reads its own).
  int32_t MakeGraphOfType(int32_t graphType, const XiBgSetupArgs& args);
  int32_t MakePointGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture, int32_t pointStyle,
                         const XiString& cornerText, const XiString& datePicture, bool showAxes, int32_t titleCount);
  int32_t MakeLineGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                        const XiString& cornerText, const XiString& datePicture, bool showAxes, int32_t titleCount);
  int32_t MakeCurveGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                         const XiString& cornerText, const XiString& datePicture, bool showAxes, int32_t titleCount);
  int32_t MakePieGraph(const XiBgDataSet& set, int32_t startAngle, const XiString& valuePicture, int32_t pieStyle,
                       const XiString& cornerText, const XiString& datePicture, bool showPercentages, bool showAxes,
                       int32_t titleCount);
  int32_t Make3DPieGraph(const XiBgDataSet& set, int32_t startAngle, const XiString& valuePicture, int32_t pieStyle,
                         const XiString& cornerText, const XiString& datePicture, bool showPercentages, bool showAxes,
                         int32_t titleCount);
  int32_t MakeAreaGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                        const XiString& cornerText, const XiString& datePicture, bool showAxes, int32_t titleCount);
  int32_t MakeStackedAreaGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                               const XiString& cornerText, const XiString& datePicture, bool showAxes,
                               int32_t titleCount);
  int32_t MakeBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                       const XiString& cornerText, const XiString& datePicture, bool showPercentages, bool showAxes,
                       int32_t titleCount);
  int32_t Make3DBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                         const XiString& cornerText, const XiString& datePicture, bool showPercentages, bool showAxes,
                         int32_t titleCount);
  int32_t MakeSideBySideBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                 const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                 int32_t titleCount);
  int32_t Make3DSideBySideBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                   const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                   int32_t titleCount);
  int32_t MakeOverlappingBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                  const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                  int32_t titleCount);
  int32_t Make3DOverlappingBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                    const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                    int32_t titleCount);
  int32_t MakeStkBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                          const XiString& cornerText, const XiString& datePicture, bool showAxes, int32_t titleCount);
  int32_t Make3DStkBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                            const XiString& cornerText, const XiString& datePicture, bool showAxes,
                            int32_t titleCount);
  int32_t MakeHorzBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                           const XiString& cornerText, const XiString& datePicture, bool showPercentages,
                           bool showAxes, int32_t titleCount);
  int32_t Make3DHorzBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                             const XiString& cornerText, const XiString& datePicture, bool showPercentages,
                             bool showAxes, int32_t titleCount);
  int32_t MakeStkHrzBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                             const XiString& cornerText, const XiString& datePicture, bool showAxes,
                             int32_t titleCount);
  int32_t Make3DStkHrzBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                               const XiString& cornerText, const XiString& datePicture, bool showAxes,
                               int32_t titleCount);
  int32_t MakeHorzSideBySideBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                     const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                     int32_t titleCount);
  int32_t Make3DHorzSideBySideBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                       const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                       int32_t titleCount);
  int32_t MakeOverlappingHorzBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                      const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                      int32_t titleCount);
  int32_t Make3DOverlappingHorzBarGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                        const XiString& cornerText, const XiString& datePicture, bool showAxes,
                                        int32_t titleCount);
  int32_t MakeLineWithPointsGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                  int32_t pointStyle, const XiString& cornerText, const XiString& datePicture,
                                  int32_t titleCount);
  int32_t MakeCurveWithPointsGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                   int32_t pointStyle, const XiString& cornerText, const XiString& datePicture,
                                   int32_t titleCount);
  int32_t MakeAreaWithPointsGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                                  int32_t pointStyle, const XiString& cornerText, const XiString& datePicture,
                                  int32_t titleCount);
  int32_t MakeCandleGraph(const XiBgDataSet& set, int32_t xLabelKind, const XiString& valuePicture,
                          const XiString& cornerText, const XiString& datePicture, bool showAxes, int32_t titleCount);

  const XiBgObject& GetGraph() const { return graph_; }
  const XiBgObject& GetSecondGraph() const { return secondGraph_; }
  const XiBgObject& GetPrintGraph() const { return printGraph_; }
  const XiBgObject& GetPrintSecondGraph() const { return printSecondGraph_; }
  XinWindow* GetScrollBar() const { return scrollBar_; }
  bool IsScrollBarHorizontal() const { return scrollBarHorizontal_ != 0; }
  int32_t GetPixelBottom() const { return pixelBottom_; }
  int32_t GetPixelRight() const { return pixelRight_; }
  int32_t GetZoomLevel() const { return zoomLevel_; }
  void SetFollowWindowHeight(bool on) { followWindowHeight_ = on ? 1 : 0; }
  void SetFollowWindowWidth(bool on) { followWindowWidth_ = on ? 1 : 0; }
  XiColor GetBackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(XiColor color) { backgroundColor_ = color; }
  void SetFixedMinimum(double value);
  void SetFixedMaximum(double value);

private:
  //! The window of the interface that holds the control, which it draws on and invalidates.
  XiBgWindow Window();
  bool HitTest(const XiMouseEvent& event);
  void Invalidate(const XiRect& rect);
  //! The scroll bar's rectangle for its direction, from the control's edges.
  XiRect ScrollBarRect(bool horizontal);
  //! Makes the native bar along the bottom (horizontal) or the right edge, replacing the old one.
  void MakeScrollBar(bool horizontal);
  //! After creation: the new edge (already raised to its minimum) for the bottom or the right.
  void MoveEdge(int32_t edge, bool bottom);
  //! A new graph of the kind with the fixed limits handed over; empty when its class is not built.
  XiBgObject NewGraph(int32_t kind, bool fixedLimits);

  int32_t pixelBottom_ = 0;
  int32_t pixelRight_ = 0;
  uint8_t followWindowHeight_ = 0;
  uint8_t followWindowWidth_ = 0;
  XinWindow* scrollBar_ = nullptr;
  XiBgObject graph_;
  XiBgObject secondGraph_;
  uint8_t scrollBarHorizontal_ = 0;
  XiColor backgroundColor_ = XiColor(0xFFFFFFu);
  XiString name_;
  int32_t zoomLevel_ = 2;
  uint8_t fixedMinimumSet_ = 0;
  uint8_t fixedMaximumSet_ = 0;
  double fixedMinimum_ = 0;
  double fixedMaximum_ = 0;
  XiBgObject printGraph_;
  XiBgObject printSecondGraph_;
};

using XiBgControl = XiHandle<XiBgControlImp>;
