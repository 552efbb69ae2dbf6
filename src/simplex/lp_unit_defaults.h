// lp_unit_defaults.h - solve steps whose units are not built yet: the Lagrangean relaxation.
//
// The driver (lin_solve) calls lag_solve, and presolve its row and column
// reductions (declared in presolve/lp_presolve.h), directly. Until a unit exists,
// simplex/lp_unit_defaults.cpp supplies a weak default for each of its routines that changes
// nothing and lets the solve go on as if the step had found nothing to do. A unit that lands
// defines its routines with exactly these signatures (it includes this header or lp_presolve.h, so
// a mismatch is a compile error or an unused overload that review catches) and deletes its defaults
// from lp_unit_defaults.cpp in the same change: in the static library the linker takes the first
// definition it meets, and a weak default found first would silently stand in for the real routine.
#pragma once

#include "model/lp_types.h"

// Lagrangean relaxation of the model's Lagrangean constraints after an
// optimal root solve, with start_bound the upper reference value and at most
// num_iter subgradient iterations. Result: the final lag_status. Default:
// reports at level IMPORTANT that the Lagrangean constraints were not used and
// returns the status of the root solve unchanged.
int lag_solve(lpmodel *lp, REAL start_bound, int num_iter);
