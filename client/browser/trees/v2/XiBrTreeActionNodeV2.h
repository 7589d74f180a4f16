// A fixed entry of the self-drawn tree (3607): exactly one row below each row
// of its parent, optionally with a push button at the end of the row (block
// 3115: 3000 caption, 3048 font, 3294 actions). A hidden node gives no rows.
// Its row shares the parent row's position, so its view index is the parent's
// with the node set to this one.
#pragma once

#include "client/browser/trees/v2/XiBrTreeScriptNodeV2.h"

class XiBrTreeActionNodeV2Imp : public XiBrTreeScriptNodeV2Imp {
  XI_CHAINED_IDENTITY(XiBrTreeActionNodeV2Imp, XiBrTreeScriptNodeV2Imp)
public:
  //! Reads the definition the reader stands on (618 for a property it does not accept).
  XiBrTreeActionNodeV2Imp(XiResNodeReader& reader, const XiResVariableContext& context, XiBrTreeV2Imp* tree,
                          XiBrTreeScriptNodeV2Imp* parent);
  ~XiBrTreeActionNodeV2Imp() override = default;

  //! The button block, else the script node's properties.
  bool ReadActionProperty(XiResNodeReader& reader, const XiResVariableContext& context);

  int32_t CountRows(XiBrTreeViewIndexImp& index) override;
  XiString GetButtonText() override;
  const XiFont& GetButtonFont() override { return buttonFont_; }
  bool HasButton() override { return hasButton_ != 0; }
  void Recount() override;
  XiBrTreeViewIndex MakeIndex(const XiBrTreeViewIndex& parent, int32_t position) override;
  XiBrTreeDisplayNode GetRowAt(int32_t& remaining, XiBrTreeViewIndexImp& index) override;
  bool LocateRow(XiBrTreeDisplayNodeImp& row, XiBrTreeViewIndexImp& index, int32_t& rowNumber) override;
  int32_t RowCount(int32_t parentPosition) override { return hidden_ ? 0 : 1; }
  bool HasNextRow(XiBrTreeViewIndexImp& index) override;
  void BuildLineMask(XiBrTreeViewIndexImp& index, bool self, uint32_t& mask) override;
  void RefreshRow(XiBrTreeDisplayNodeImp& row) override;
  void SetHidden(bool hidden) override;
  bool IsHidden() override { return hidden_ != 0; }
  void Bind() override;

private:
  void ReadButtonBlock(XiResNodeReader& reader, const XiResVariableContext& context);

  XiFont buttonFont_;
  XiResActionArgument buttonText_;
  uint8_t hasButton_ = 0;
  uint8_t hidden_ = 0;
};
