// The resource-defined data-entry field and its label. Besides the field's
// own properties it reads an optional label definition (1562) and gives the
// field a label: a static text in front of the field, either as part of a
// labelled row for box layout (ResolvePart) or as a text placed to the left
// of the field's defined rectangle (MakeLabel).
//
// Field properties: 1545, 1547, 1549, 1550, 1568 attributes; 1548 expression
// attribute 256; 1551 frame style; 1552 button side, 1553 its icon, 1714 its
// bitmap, 1721 width, 1734 gap, 1736 inside; 1554 buffer size; 1555 width and
// 1556 height in characters and rows with 1857, 1858, 1890, 1891 limits; 1731
// and 1732 pixel sizes with 1892 and 1893 limits; 1557 font; 1604, 1657, 1741
// text options; 1737 field option; 1795 secondary id.
// Label properties: 1050 id, 1065 text, 1547 right aligned, 1555 width, 1557
// font, 1595 gap, 1751 colour.
#pragma once

#include "framework/controls/XiField.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"
#include "xi/XiFont.h"

#include <cstdint>
#include <memory>

class XiResFieldImp : public XiFieldImp {
  XI_CHAINED_IDENTITY(XiResFieldImp, XiFieldImp)
public:
  //! The label as read, until the label is made.
  struct LabelRecord {
    int32_t id = 0;
    XiString text;
    int32_t width = 0;
    bool widthGiven = false;
    bool rightAligned = true;
    int32_t gap = 8;
    XiColor colour;
    XiFont font;
    bool fontGiven = false;
    LabelRecord() { XiFont::GetDefault(&font); }
  };

  XiResFieldImp();

  bool ReadProperty(XiResNodeReader& reader);
  void ReadLabelProperty(XiResNodeReader& reader);
  //! Stores the text; without a given width the width follows its characters.
  void SetLabelText(const XiString& text);
  //! Makes and places the label text control (once), under the parent.
  void MakeLabel(const XiControl& parent);

  void SetShown(bool shown) override;
  void SetParentShown(bool shown) override;
  void SetEnabled(bool enabled) override;
  void SetRect(const XiRect& rect, bool redraw) override;
  XiControl ResolvePart(const XiHandle<XiInterfaceImp>& itf) override;

  bool IsLabelled() const { return labelled_; }
  bool IsLabelMade() const { return labelMade_; }
  const LabelRecord* GetLabelRecord() const { return labelInfo_.get(); }
  const XiControl& GetLabel() const { return label_; }
  const XiControl& GetSpacer() const { return spacer_; }
  int32_t GetSecondaryId() const { return secondaryId_; }
  //! The label's text expression (1065 of the label definition), for subclasses that evaluate it in a context.
  XiResActionArgument& LabelArgument() { return labelText_; }

  //! Whether MakeLabel makes labels (the process-wide flag; initially true).
  static void SetMakeLabels(bool on);
  static bool GetMakeLabels();

private:
  void ReadLabel(XiResNodeReader& reader);
  //! The field's place in its definition (form units, as a zero-size rectangle).
  XiRect DefinedOrigin() const;

  std::unique_ptr<LabelRecord> labelInfo_{new LabelRecord()};
  XiControl label_;
  XiControl spacer_;
  bool labelled_ = false;
  bool labelMade_ = false;
  XiResActionArgument labelText_;
  int32_t secondaryId_ = -1;
};

//! The maker of the field kind.
XiControl& MakeResField(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                        const XiHandle<XiImp>& itf);
