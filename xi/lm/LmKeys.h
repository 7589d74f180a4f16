// Keyboard handling of a list and type-ahead search. In cell mode keys move
// the focus between cells, press the button of a button cell or go to the text
// edit of the focus cell (lm_text_event, the one door to that edit). In
// row-select mode arrows and paging keys move the one selected row, Enter and
// space act on it as a double click, and typed characters search the rows of
// the search column (compared in upper case; the rows are taken to be in
// ascending order of that column).
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct LM_RECORD;

//! Length of the type-ahead buffer: at most 99 characters and the terminator.
inline constexpr int32_t kLmSearchSize = 100;

//! A character event of lm_event: 1 when the list used it.
int32_t lm_key_event(LM_RECORD* lm, XinEvent* native);
//! Hands one event to the focus cell's text edit; may_start_edit lets a press reach a cell not yet
//! edited, apply lets the edit act (else only the character pre-check runs). The edit's answer, or 0.
int16_t lm_text_event(LM_RECORD* lm, XinEvent* native, int16_t may_start_edit, int16_t apply);
//! Adds the key to the search text (0 none, 8 takes the last character back) and searches; 0 when the
//! list has no search column among its columns.
int16_t lm_search(LM_RECORD* lm, int32_t key);
//! Replaces the search text (at most 99 characters) and searches.
void lm_search_text_set(LM_RECORD* lm, const char* text);
//! Callback 19 with the search text, the search column and the flag; 1 unless refused.
int16_t lm_search_notify(LM_RECORD* lm, int16_t flag);
//! In a row-select list with a search column, a search text is emptied and the emptied text reported
//! (a left-button press or release in the list does this).
void lm_search_reset(LM_RECORD* lm);
//! The search text, empty before the first key.
const char* lm_search_text(LM_RECORD* lm);
