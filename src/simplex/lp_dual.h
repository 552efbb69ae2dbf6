// lp_dual.h - the dual simplex loop.
#pragma once

#include "model/lp_model.h"

// The dual simplex on the current basis: keeps the reduced costs dual
// feasible and removes primal infeasibilities one leaving row at a time.
// dualfeasible tells whether the basis is dual feasible for the true costs;
// a non-zero dualoffset runs the offset form of dual phase 1 (every cost
// shifted by the offset through set_OF_p1extra), after which the loop
// removes the offset and either continues or ends with SOLVE_SWITCH_PRIMAL.
// dualinfeasibles is not used (callers pass null).
// The outcome is in `status`: SOLVE_OPTIMAL, SOLVE_INFEASIBLE,
// SOLVE_SWITCH_PRIMAL, SOLVE_LOST_FEASIBILITY, SOLVE_FATHOMED,
// SOLVE_DEGENERATE, SOLVE_NUMERIC_FAILURE, SOLVE_SINGULAR,
// SOLVE_INTERNAL_ERROR (an out-of-range pivot pair, which ends the loop at
// once), SOLVE_USER_ABORT or SOLVE_TIMEOUT. FALSE when the set-up failed
// (memory, a stall monitor still attached) or the loop ended infeasible,
// fathomed or after a numeric or internal failure. Every exit releases the
// loop's vectors, removes an offset still in force and detaches the monitor.
MYBOOL dualloop(lpmodel *lp, MYBOOL dualfeasible, int dualinfeasibles[], REAL dualoffset);
