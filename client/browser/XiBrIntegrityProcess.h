// The browser's master-detail processing (integrity rule 2127): the database
// layer's processing, shown in a progress window with "Cancel" whose title is
// the rule's title (2125).
#pragma once

#include "dbrules/XiDbIntegrityProcess.h"

#include <cstdint>
#include <memory>

class XiBrIntegrityProcessImp : public XiDbIntegrityProcessImp {
  XI_CHAINED_IDENTITY(XiBrIntegrityProcessImp, XiDbIntegrityProcessImp)
public:
  static constexpr int32_t kId = 2127;

  using XiDbIntegrityProcessImp::XiDbIntegrityProcessImp;
  ~XiBrIntegrityProcessImp() override = default;

  //! The maker registered under kId.
  static XiDbIntegrityCheck Make(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context);
  //! Registers the maker with the integrity rules.
  static void Register();

  //! A progress window with "Cancel" at 0, 0.
  std::unique_ptr<XiDbProgressBarImp> MakeProgress() override;
};
