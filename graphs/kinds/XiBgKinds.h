// The graph kinds as the making of graphs sees them: for each kind code the
// class that draws it, made new for a control, copied for printing, and set
// up on the arguments of its graph type. A kind whose class is not built has
// no entry: nothing of it can be made or copied.
#pragma once

#include "graphs/XiBgObject.h"

#include <cstdint>

//! Everything a graph type's set-up may take; each kind reads the arguments of its own set-up.
struct XiBgSetupArgs {
  XiBgDataSet dataSet;
  int32_t xLabelKind = 0;    //!< 0 text, 1 integer, 2 date
  XiString valuePicture;
  XiString cornerText;
  XiString datePicture;
  int32_t pointStyle = 0;    //!< the point graphs' marker style, 0 to 6
  int32_t startAngle = 0;    //!< the pies' first slice, in degrees
  int32_t pieStyle = 0;
  int32_t areaMode = 0;      //!< 1 overlapping areas, 0 stacked areas
  uint8_t showPercentages = 0;
  uint8_t showAxes = 1;
  int32_t titleCount = 0;    //!< 0 none, 1 a title, 2 a title and a subtitle
};

struct XiBgKindEntry {
  XiBgObject (*make)(XiBgOwner* owner);
  //! A print copy of the graph, which is of this entry's kind.
  XiBgObject (*copy)(const XiBgObjectImp& graph);
  //! The set-up of the graph, which is of this entry's kind; answers its result code.
  int32_t (*setup)(XiBgObjectImp& graph, const XiBgWindow& window, const XiRect& rect, const XiBgSetupArgs& args);
};

//! The entry of the kind code; null when its class is not built or the code names no kind.
const XiBgKindEntry* XiBgKindEntryOf(int32_t kind);
//! A new graph of the kind for the owner; empty when the kind has no entry.
XiBgObject XiBgMakeGraphOfKind(int32_t kind, XiBgOwner* owner);
//! A copy of the graph made by its own class's copy constructor; empty when its kind has no entry.
XiBgObject XiBgCopyGraph(const XiBgObjectImp& graph);
