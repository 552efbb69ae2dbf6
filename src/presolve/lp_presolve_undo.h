// lp_presolve_undo.h - the model's presolve undo record: the index maps between
// current and original rows and columns and the values presolve moved out.
//
// Index maps (in force while lp->varmap_locked):
//   current_to_orig[i], i = 1..total (current combined index): the original
//     row number of a row, the original column number (1-based among columns)
//     of a column; 0 for an item created after the maps started; negative while
//     a deletion is pending (-original number, or -(i + orig_rows +
//     orig_columns) for an item without one).
//   orig_to_current[k], k = 1..orig_rows + orig_columns (original combined
//     index): the current row number, or the current column number (1-based
//     among columns); 0 once deleted.
// Entry 0 of both maps is 0 (the objective row keeps its place).
// Both maps hold map_alloc + 1 entries; the record grows them on demand to the
// model's combined capacity.
#pragma once

#include "model/lp_types.h"

struct presolve_undo {
  lpmodel *lp;
  int orig_rows, orig_columns, orig_total;  // dimensions when the maps started
  int *current_to_orig;
  int *orig_to_current;
  int map_alloc;    // highest index both maps can hold
  REAL *fixed_rhs;  // per original row 0..orig_rows, or null
  REAL *fixed_obj;  // per original column 1..orig_columns, or null
  MYBOOL removed_obj_nonzero;
  undoladder *deleted_ladder, *primal_ladder, *dual_ladder;  // null until used
  // Reconstruction entries recorded by presolve (addUndoPresolve), primal
  // and dual; null until used. Each entry is a target t, a constant beta
  // and terms (i, alpha): after solving, t = beta - sum alpha * v_i with v_i
  // the value of original column i, or of row i - orig_columns beyond the
  // columns. Entries are evaluated from the last to the first.
  struct presolve_recon *primal_recon, *dual_recon;
};

// Creates an empty record owned by the model, releasing any previous one.
// FALSE (status -2) when memory runs out.
MYBOOL presolve_createUndo(lpmodel *lp);
// Releases the record and its arrays; lp->presolve_undo becomes null.
void presolve_freeUndo(lpmodel *lp);
// The record, created on first use; null (status -2) when memory runs out.
presolve_undo *presolve_getUndo(lpmodel *lp);
// Grows both maps (and the value arrays that exist) to hold indices up to the
// model's combined capacity `total_alloc`; new entries are 0.
MYBOOL inc_presolve_space(lpmodel *lp);
// Identity maps over rows 0..rows and columns 1..columns; with setorig the
// original dimensions become rows and columns and the reconstruction entries
// (which use the previous original numbers) are dropped.
MYBOOL presolve_fillUndo(lpmodel *lp, int orig_rows, int orig_cols, MYBOOL setorig);
// Stores the original dimensions (no map change).
MYBOOL presolve_setOrig(lpmodel *lp, int orig_rows, int orig_cols);

// Appends a reconstruction entry for target (primal: an original column,
// dual: an original row) with constant beta and, when index > 0 and alpha
// is non-zero, one term. FALSE (status -2) when memory runs out.
MYBOOL addUndoPresolve(lpmodel *lp, MYBOOL isprimal, int target, REAL beta, REAL alpha, int index);
// Adds one term to the last entry; FALSE without an entry.
MYBOOL appendUndoPresolve(lpmodel *lp, MYBOOL isprimal, REAL alpha, int index);
// Evaluates the entries into unreduced_solution (primal: column t at
// orig_rows + t) or unreduced_duals (dual: row t), from the last to the first;
// a result of magnitude at most epsel leaves the target's value unchanged.
// Terms that name a row (index beyond the original columns) take that
// row's value, which is then cleared. The entries are kept, so that every
// freshly filled vector is rebuilt the same way. FALSE when the target vector
// does not exist.
MYBOOL presolve_rebuildUndo(lpmodel *lp, MYBOOL isprimal);
// Number of recorded entries.
int presolve_undocount(lpmodel *lp, MYBOOL isprimal);
