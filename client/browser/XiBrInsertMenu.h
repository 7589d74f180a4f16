// The insert menu of a browser context: the menu that offers the context's
// access rows with their fields, and its variables, for insertion into an
// expression. Each item has a caption and the text it inserts; a menu that
// reaches its limit continues in an item ("More Fields", "More Variables")
// that stands first in it.
#pragma once

#include "core/XiString.h"

#include <cstdint>
#include <memory>
#include <vector>

struct XiBrMenuItem {
  XiBrMenuItem(const XiString& caption, const XiString& text, int32_t id) : caption(caption), text(text), id(id) {}

  XiString caption;
  XiString text;    //!< what the item inserts; empty for a submenu
  int32_t id = 0;   //!< the command id the counter gave
  uint8_t flags[3] = {1, 0, 0};
  std::vector<std::unique_ptr<XiBrMenuItem>> items; //!< a submenu's items
};

//! Appends items to a menu, continuing a full menu in a new item.
class XiBrMenuChain {
public:
  XiBrMenuChain(XiBrMenuItem& menu, const char* continuation, int32_t& counter, int32_t limit)
      : current_(&menu), continuation_(continuation), counter_(counter), limit_(limit) {}

  //! A new item with the counter's next id.
  static std::unique_ptr<XiBrMenuItem> Make(const XiString& caption, const XiString& text, int32_t& counter) {
    return std::make_unique<XiBrMenuItem>(caption, text, counter++);
  }
  //! Appends the item; the menu's (limit - 1)th item makes the continuation current.
  void Append(std::unique_ptr<XiBrMenuItem> item);
  //! Puts every continuation first in the menu it continues.
  void Finish();

private:
  XiBrMenuItem* current_;
  const char* continuation_;
  int32_t& counter_;
  int32_t limit_;
  std::vector<std::pair<XiBrMenuItem*, std::unique_ptr<XiBrMenuItem>>> continuations_;
};
