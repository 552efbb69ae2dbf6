// lp_lib.h - internal operations of the model record that other units use:
// capacity growth, count changes, the row sign rule and the action-bit words.
#pragma once

#include "model/lp_model.h"

// Bits of `pending_actions`: work the simplex must redo at its next start.
constexpr int PENDING_REBASE = 2;     // bounds changed: rebuild the basis values
constexpr int PENDING_RECOMPUTE = 4;  // right-hand sides or objective changed
constexpr int PENDING_REINVERT = 16;  // matrix or sense changed: refactorize
constexpr int PENDING_ITERATE = 64;   // a pivot has been chosen and must be applied

// Machine epsilon option after reset_params: the floor of epsel, epsb, epsd.
constexpr REAL DEF_EPSMACHINE = 2.22e-16;

// Capacity growth. Each keeps the counts (`rows`, `columns`, `Lrows` aside)
// unchanged, grows the matrix first and then every model array of that
// dimension to the model capacity + 1 entries, and fails (FALSE, `status` -2)
// when an allocation fails; arrays resized before the failure keep their size.
//
// inc_row_space / inc_col_space ensure room for `rows` + deltarows rows or
// `columns` + deltacols columns; new row entries hold type 0 and right-hand
// side 0, new column entries objective 0, no kind, branching mode
// BRANCH_DEFAULT and natural priority. Both end in inc_rowcol_space.
MYBOOL inc_row_space(lpmodel *lp, int deltarows);
MYBOOL inc_col_space(lpmodel *lp, int deltacols);
// Grows the combined-index arrays by `delta` entries: new entries have upper
// bound `infinity`, lower bound 0, solution values 0, not basic, at lower
// bound, scale factor 1. After a solve the dual and sensitivity results are
// released first (their length no longer matches).
MYBOOL inc_rowcol_space(lpmodel *lp, int delta, MYBOOL isrows);
// Frees the dual values and sensitivity ranges (`duals`, `unreduced_duals`, `dual_lower`,
// `dual_upper`, `cost_lower`, `cost_upper`, `limit_value`; each left null) and clears
// `print_duals_ready`: they are over the old combined index and lose their meaning once its length
// or order changes.
void release_dual_results(lpmodel *lp);
// Grows the Lagrangean arrays by deltarows rows and raises `Lrows` by exactly
// that much; unless ignoreMAT, `lag_matrix` grows with them (created empty
// with `columns` columns when absent). deltarows <= 0 only brings the
// Lagrangean matrix's column capacity up to `columns_alloc`.
MYBOOL inc_lag_space(lpmodel *lp, int deltarows, MYBOOL ignoreMAT);
// Raise `rows` / `columns` and the matching matrix dimension (swapped in
// row-entry mode); `total` is left to the insertion routines.
void inc_rows(lpmodel *lp, int delta);
void inc_columns(lpmodel *lp, int delta);

// Row 0..rows is stored with reversed sign: a greater-or-equal row, or the
// objective while maximising (low two bits of row_type equal 2).
MYBOOL is_chsign(lpmodel *lp, int rownr);

// set_infinite with init FALSE. With init TRUE (a new model) every orig_upbo
// entry 0..total, the objective bound and the break value are set outright.
void set_infiniteex(lpmodel *lp, REAL infinity, MYBOOL init);

// Action-bit words such as `pending_actions`.
void set_action(int *actionvar, int actionmask);
void clear_action(int *actionvar, int actionmask);
MYBOOL is_action(int actionvar, int testmask);

// Fills both entry tables of a new record with the operations that exist.
void fill_entry_tables(lpmodel *lp);
