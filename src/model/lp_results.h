// lp_results.h - the solve entry, status codes and texts, and the readers of the results.
//
// The exported operations are declared in quoril.h; this header holds what
// other units share with them.
//
// Solution vectors read here (lp_model.h): `incumbent` (total_alloc + 1
// entries, the best solution found; entry 0 the objective value, 1..rows the
// row activities, rows + j column j, caller units and signs) and
// `unreduced_solution` (orig_rows + orig_columns + 1 entries, the same over
// the rows and columns as the caller built them before presolve; null until a
// presolved solve fills it).
#pragma once

#include "model/lp_model.h"

// A presolve option that maps results back to the caller's rows and columns
// (any bit below PRESOLVE_DUALS).
inline bool results_by_orig_index(const lpmodel *lp) {
  return (lp->do_presolve & (PRESOLVE_DUALS - 1)) != 0;
}

// Current combined index (1..total) of original index `index` (1..orig_rows:
// a row, orig_rows + j: column j, both as built before presolve); the index
// itself while the index maps are not in force. 0 for a row or column that
// has been deleted or when the map points outside the model.
int current_from_orig_index(lpmodel *lp, int index);
