#include "xi/lm/LmEvent.h"

#include "host/native/XinGeometry.h"
#include "xi/XiDraw.h"
#include "xi/XiPrefs.h"
#include "xi/lm/LmDraw.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmKeys.h"
#include "xi/lm/LmRecord.h"

int32_t lm_event(XI_OBJ*, LM_RECORD* lm, XinEvent* native) {
  switch (native->type) {
  case XinEventSize: {
    if (!lm->fixed_height || !lm->window)
      return 0;
    xi_caret_suspend(lm->window);
    lm_stop_edit(lm);
    XinRect client{};
    XinWindowRectGet(lm->window, &client);
    lm_set_size(lm, client.bottom - lm->top, client.right - lm->left);
    lm_start_edit(lm, 1);
    xi_caret_restore(lm->window);
    return 0;
  }
  case XinEventUpdate:
    if (!lm->window)
      return 0;
    xi_caret_suspend(lm->window);
    lm_paint(lm, 1);
    lm_focus_paint(lm); // the edited text over the freshly drawn list
    xi_caret_restore(lm->window);
    return 0;
  case XinEventMouseDown:
  case XinEventMouseUp:
  case XinEventMouseMove:
  case XinEventMouseDouble:
  case XinEventDragEnter:
  case XinEventDragOver:
  case XinEventDrop:
  case XinEventDragLeave: return 0;
  case XinEventChar: return lm_key_event(lm, native);
  case XinEventMenuCommand:
  case XinEventTimer: return lm_edit_state(lm) == LM_EDIT_LIVE ? lm_text_event(lm, native, 0, 1) : 1;
  default: return 1;
  }
}
