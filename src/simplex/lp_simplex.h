// lp_simplex.h - the simplex driver: phase and hand-over control of one simplex run.
#pragma once

#include "model/lp_model.h"

// Bits of `simplex_mode` (the same bit values as the SIMPLEX_ type constants:
// SIMPLEX_PRIMAL_PRIMAL 5 = 1 + 4, SIMPLEX_DUAL_PRIMAL 6 = 2 + 4, ...).
// SIMPLEX_DYNAMIC is the "no phase" value a model is created with and that a
// run starts from.
constexpr int SIMPLEX_Phase1_PRIMAL = 1;
constexpr int SIMPLEX_Phase1_DUAL = 2;
constexpr int SIMPLEX_Phase2_PRIMAL = 4;
constexpr int SIMPLEX_Phase2_DUAL = 8;
constexpr int SIMPLEX_DYNAMIC = 16;

// The primal simplex is running (phase 1 or 2).
inline MYBOOL isPrimalSimplex(const lpmodel *lp) {
  return (MYBOOL)((lp->simplex_mode & (SIMPLEX_Phase1_PRIMAL | SIMPLEX_Phase2_PRIMAL)) != 0);
}
// A phase-1 simplex (primal or dual) is running.
inline MYBOOL isPhase1(const lpmodel *lp) {
  return (MYBOOL)((lp->simplex_mode & (SIMPLEX_Phase1_PRIMAL | SIMPLEX_Phase1_DUAL)) != 0);
}

// Guard of a simplex loop against cycling. The stall monitor counts a stall
// only while neither the objective nor the pricing's infeasibility sum
// moves; in a degenerate cycle the infeasibility sum changes with every basis
// while the objective stays, so the loops also watch the objective alone:
// after `limit` major iterations without a relative change of at least epsb
// the pricing is randomized (PRICE_RANDOMIZE) for the rest of the loop, which
// breaks the cycle. The stall monitor puts the saved pivoting word back when
// the loop ends. When the objective still does not move for many more such
// stretches under randomized pricing, the loop ends with SOLVE_DEGENERATE.
struct cycle_guard {
  REAL obj_ref = 0;
  int stuck = 0;
  int limit = 0;
  int recovered = 0;  // consecutive iterations whose basis update needed a refactorization
  // Flat stretches of `limit` iterations under randomized pricing.
  int randomized_rounds = 0;
};
void cycle_guard_init(lpmodel *lp, cycle_guard *guard);
// Called after every major iteration. Ends the loop with SOLVE_SINGULAR when
// every one of many consecutive basis updates failed and was recovered by
// refactorizing: the repairs then swap the same columns in and out without
// end (the driver's singular-basis recovery takes over, and gives up after
// its retries), and with SOLVE_DEGENERATE when randomized pricing leaves the
// objective flat for many stretches.
void cycle_guard_check(lpmodel *lp, cycle_guard *guard, const char *loopname);

// The abort check of the loops and the driver: the model's userabort entry
// when one is installed, otherwise the time-out and the abort callback
// (SOLVE_TIMEOUT / SOLVE_USER_ABORT). TRUE when the run must stop; `status`
// then holds the reason, otherwise it is left unchanged.
MYBOOL simplex_userabort(lpmodel *lp, int message);

// One simplex run on the current bounds and basis: refactorizes when asked,
// runs the dual and primal loops in the order of the simplex type, hands over
// between them on SOLVE_SWITCH_PRIMAL / SOLVE_SWITCH_DUAL and recovers from
// singular bases (SOLVE_SINGULAR, up to 9 retries) and lost feasibility
// (SOLVE_LOST_FEASIBILITY, up to 9 retries in recovery mode). The result is
// also left in `status`; the internal codes 20-22 never leave the run, 23 only
// under ANTIDEGEN_LOSTFEAS at the root (or with ANTIDEGEN_DURINGBB).
// The working bounds must be zero-based or a rebase must be pending.
int spx_run(lpmodel *lp);

// The body of `solve`: clears the previous dual values, stamps the start
// time and runs the whole solve (presolve, preparation, branch and bound,
// postsolve). Returns the status, also left in `status`; -1 for a model
// without columns, 2 when called from inside a running search.
int lin_solve(lpmodel *lp);
