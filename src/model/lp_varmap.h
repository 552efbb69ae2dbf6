// lp_varmap.h - insertion and deletion of rows and columns across every model
// array, basis maintenance, and the index maps between current and original
// rows and columns.
//
// Combined index as everywhere: 0 the objective, 1..rows the rows, rows + j
// column j. A deletion is described either by a block (base, delta < 0) or by
// a keep-map: a linklist over the items of one dimension (rows 1..rows, or
// columns 1..columns) whose active entries survive. A negative base selects
// mark-only deletion for presolve: matrix elements and map entries are marked
// and compacted later (mat_rowcompact / mat_colcompact, varmap_compact); the
// public operations never use it.
#pragma once

#include "model/lp_model.h"
#include "support/lp_linklist.h"

// ---------------------------------------------------------------------------
// Array shifting.
// ---------------------------------------------------------------------------
// Opens delta > 0 rows before `base` (1..rows + 1) or closes rows (delta < 0:
// the block base..base - delta - 1, limited to existing rows, or the rows that
// are inactive in usedmap) in the row arrays, the matrix, the basis and the
// combined arrays; `rows` and `total` change accordingly. New rows have type
// 0, right-hand side 0 and range infinity. FALSE for arguments out of range
// (nothing is changed then).
MYBOOL shift_rowdata(lpmodel *lp, int base, int delta, linklist *usedmap);
// The same for columns (base 1..columns + 1). New columns have objective 0, no
// kind, priority equal to their own number, branching mode BRANCH_DEFAULT and
// bounds [0, infinity]. Deleted integer and semicontinuous columns lower the
// kind counts; the priority list, the split map and the SOS sets are
// renumbered. Releases the dual results first.
MYBOOL shift_coldata(lpmodel *lp, int base, int delta, linklist *usedmap);
// Combined-index arrays only (bounds, is_lower, scale factors, solutions);
// `total` changes by the number of entries opened or closed. With a map,
// item k of the map is combined index base - 1 + k.
MYBOOL shift_rowcoldata(lpmodel *lp, int base, int delta, linklist *usedmap, MYBOOL isrows);
// Keeps basis_list and is_basic consistent with an insertion or deletion at
// combined index base (same conventions); nothing while basis_list[0] == 2
// (no basis maintained). After a deletion the basis has exactly the new
// number of rows entries again: deleted basic variables are replaced by
// nonbasic slacks (non-equality rows first), surplus ones leave the basis.
MYBOOL shift_basis(lpmodel *lp, int base, int delta, linklist *usedmap, MYBOOL isrows);

// TRUE when a maintained basis (basis_list[0] != 2) is consistent: every
// basis_list entry 1..rows names a basic variable of 1..total and exactly
// rows variables are basic. Always TRUE without a maintained basis.
MYBOOL verify_basis(lpmodel *lp);

// ---------------------------------------------------------------------------
// Index maps (kept in lp->presolve_undo, see presolve/lp_presolve_undo.h).
// ---------------------------------------------------------------------------
// Starts the maps as identities of the current model and sets varmap_locked.
MYBOOL varmap_lock(lpmodel *lp);
// Original counts 0 and the maps off.
void varmap_clear(lpmodel *lp);
// TRUE when the maps are off, or nothing was deleted or added since they
// started (so that they may be switched off without losing anything).
MYBOOL varmap_canunlock(lpmodel *lp);
// While the maps are in force: opens delta entries of 0 (no original number)
// in current_to_orig at combined index base (rows: base <= rows + 1; columns:
// rows + the first new column); current numbers stored in orig_to_current
// follow the insertion.
void varmap_add(lpmodel *lp, int base, int delta, MYBOOL isrows);
// Records a deletion before the model arrays are shifted: a block at combined
// index base (delta < 0; a negative base marks the block as pending), or with
// a keep-map the inactive items of the map (pending; item k is combined index
// base - 1 + k). Marks the model as reduced. Without maps in force nothing is
// recorded unless names are in use, in which case the maps are started first.
void varmap_delete(lpmodel *lp, int base, int delta, linklist *varmap);
// Removes pending (negative) entries from current_to_orig, clears their
// orig_to_current entries and renumbers the survivors. prev_rows / prev_cols
// are the counts that current_to_orig still describes.
void varmap_compact(lpmodel *lp, int prev_rows, int prev_cols);
// Checks one original index (all for varno < 1) in both directions; reports
// a mismatch at level 2 and returns FALSE.
MYBOOL varmap_validate(lpmodel *lp, int varno);
// While the maps are not in force the original counts follow the model.
void varmap_follow(lpmodel *lp);
