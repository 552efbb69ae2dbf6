// lp_driver.h - the solve driver: preparation of the model for the simplex, the whole solve, and
// the undoing of the preparation.
//
// Road of a solve: lin_solve -> spx_solve -> presolve -> preprocess ->
// run_BB (whose node solver runs spx_run) -> postprocess -> postsolve ->
// run statistics. lin_solve is declared in simplex/lp_simplex.h.
//
// Column transformations in force between preprocess and postprocess,
// recorded in the split map var_is_free (columns_alloc + 1 entries, created
// zeroed when first needed):
//   var_is_free[j] == -j        column j is sign-reversed: its matrix column
//                               (objective included) is negated and its
//                               stored bounds are [-upper, -lower];
//   var_is_free[j] == k > 0 and column j is split: j keeps the positive part
//   var_is_free[k] == -j        with lower bound 0, the appended column k (a
//                               negated copy of j) carries the negative part
//                               with bounds [0, -lower];
//   var_is_free[j] == 0         column j is unchanged.
// Members of special ordered sets are split too: the set branching takes a
// member as non-zero when either part is and fixes both parts at zero.
// A semicontinuous column whose (transformed) lower bound l is positive has
// sc_bound[j] = l and lower bound 0 while prepared (the threshold branch and
// bound works with); a non-positive lower bound makes the restriction
// vacuous and sc_bound[j] is 0 while prepared. The caller's lower bound and
// sc_bound entry are saved (sc_saved_lowbo / sc_saved_bound) and put back
// exactly by postprocess, so that bounds and kinds read back as they were set.
#pragma once

#include "model/lp_model.h"

// The solve proper: counters reset, presolve, preparation, matrix check,
// branch and bound, undoing of the preparation, postsolve and the run
// statistics. Returns the status, also left in `status`.
int spx_solve(lpmodel *lp);

// Puts the model into the form the simplex needs (pricing set-up, column
// transformations above, GUB detection, work vectors). TRUE at once when the
// model is already prepared; FALSE only when memory runs out (the model is
// then marked prepared if any column was transformed, so that postprocess
// can still undo it).
MYBOOL preprocess(lpmodel *lp);
// Undoes preprocess on the model and on the incumbent (column values in the
// caller's sign, split parts merged, extra columns removed, bounds and
// semicontinuous entries restored), computing dual values first when they
// are asked for. FALSE when the model was not prepared.
MYBOOL postprocess(lpmodel *lp);

// Hook without effect on the solve: 10 inside a search (depth > 1),
// otherwise resets the dual limit to the worst value and returns 8.
int heuristics(lpmodel *lp);
