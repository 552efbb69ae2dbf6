// lp_sensitivity.h - dual values, reduced costs and sensitivity ranges from the final basis.
//
// Arrays of the model computed here (lp_model.h; all REAL, null until
// computed, released together by free_duals), in the caller's units and signs:
//   duals         total + 1: entry i (1..rows) the dual value of row i, the
//                 change of the objective per unit increase of its right-hand
//                 side; entry rows + j the reduced cost of column j; entry 0
//                 unused (0). A basic row or column has 0.
//   unreduced_duals    orig_rows + orig_columns + 1: the same by the index before
//                 presolve (only with a presolve option and the index maps).
//   dual_lower,    total + 1: for a non-basic row or column, the lowest and
//   dual_upper     highest activity (column value) over which its dual value
//                 holds; -infinity / infinity for basic ones and for
//                 directions without a limit.
//   limit_value  columns + 1: the column's working lower bound plus the
//                 largest step it can make from its bound before a basic
//                 variable reaches a bound; -infinity for basic columns and
//                 unlimited steps.
//   cost_lower,      columns + 1: the range of the column's objective
//   cost_upper       coefficient over which the current basis stays optimal.
// A pivot entry counts as non-zero above the model's machine epsilon.
#pragma once

#include "model/lp_model.h"

// Dual values and reduced costs of the current basis into `duals` (and
// `unreduced_duals` under presolve). Drops every array of this unit first. FALSE
// (nothing computed) when a rebase or refactorization is pending, the basis
// is not valid, or memory runs out.
MYBOOL construct_duals(lpmodel *lp);
// Releases duals, unreduced_duals, dual_lower, dual_upper, limit_value, cost_lower and
// cost_upper.
void free_duals(lpmodel *lp);
// The right-hand-side ranges (dual_lower, dual_upper) and the limit values
// (limit_value) of the current basis. FALSE when the basis is not valid, a
// refactorization is pending, memory runs out or a column solve fails; the
// three arrays are then released, never left partly computed.
MYBOOL construct_sensitivity_duals(lpmodel *lp);
// The objective ranges (cost_lower, cost_upper) of the current basis; FALSE (both
// released) under the same conditions.
MYBOOL construct_sensitivity_obj(lpmodel *lp);
