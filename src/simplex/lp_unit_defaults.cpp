// lp_unit_defaults.cpp - weak do-nothing defaults of the solve steps not built yet.
//
// Each default is the answer "nothing found, go on": presolve passes return
// RUNNING without touching the record or the counters, the Lagrangean step
// keeps the root result.
// Delete a routine's default here in the change that adds its unit (see
// lp_unit_defaults.h for why).
#include "simplex/lp_unit_defaults.h"

#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "presolve/lp_presolve.h"

#define QUORIL_WEAK __attribute__((weak))

// ---------------------------------------------------------------------------
// Lagrangean relaxation.
// ---------------------------------------------------------------------------

QUORIL_WEAK int lag_solve(lpmodel *lp, REAL, int) {
  report(lp, IMPORTANT,
         "lag_solve: Lagrangean relaxation is not available; %d constraint%s ignored\n",
         get_Lrows(lp), get_Lrows(lp) == 1 ? "" : "s");
  return lp->status;
}

// ---------------------------------------------------------------------------
// Row and column reductions of presolve.
// ---------------------------------------------------------------------------

QUORIL_WEAK void presolve_updatesums(presolverec *) {}
QUORIL_WEAK int presolve_preparerows(presolverec *, int *, int *) {
  return SOLVE_RUNNING;
}
QUORIL_WEAK int presolve_rows(presolverec *, int *, int *, int *, int *, int *) {
  return SOLVE_RUNNING;
}
QUORIL_WEAK int presolve_columns(presolverec *, int *, int *, int *, int *, int *) {
  return SOLVE_RUNNING;
}
QUORIL_WEAK int presolve_redundantSOS(presolverec *, int *, int *) {
  return SOLVE_RUNNING;
}
QUORIL_WEAK int presolve_mergerows(presolverec *, int *, int *) {
  return SOLVE_RUNNING;
}
QUORIL_WEAK int presolve_rowdominance(presolverec *, int *, int *, int *, int *) {
  return SOLVE_RUNNING;
}
QUORIL_WEAK int presolve_SOS1(presolverec *, int *, int *, int *, int *, int *) {
  return SOLVE_RUNNING;
}
QUORIL_WEAK int presolve_coldominance01(presolverec *, int *, int *, int *) {
  return SOLVE_RUNNING;
}
QUORIL_WEAK int presolve_aggregate(presolverec *, int *, int *, int *) {
  return SOLVE_RUNNING;
}
QUORIL_WEAK int presolve_freeandslacks(presolverec *, int *, int *, int *, int *) {
  return SOLVE_RUNNING;
}
// The number of rows removed.
QUORIL_WEAK int presolve_singularities(presolverec *, int *, int *, int *, int *) {
  return 0;
}
QUORIL_WEAK int presolve_elimeq2(presolverec *, int *, int *, int *, int *) {
  return SOLVE_RUNNING;
}
QUORIL_WEAK int presolve_makesparser(presolverec *, int *, int *, int *, int *) {
  return SOLVE_RUNNING;
}
// FALSE would declare an equality infeasible.
QUORIL_WEAK MYBOOL presolve_reduceGCD(presolverec *, int *, int *, int *) {
  return TRUE;
}
QUORIL_WEAK int presolve_knapsack(presolverec *, int *) {
  return SOLVE_RUNNING;
}
// No value found: an empty column stays in the model.
QUORIL_WEAK MYBOOL presolve_colfixdual(presolverec *, int, REAL *, int *) {
  return FALSE;
}
// Only reached after presolve_colfixdual found a value; nothing is fixed.
QUORIL_WEAK MYBOOL presolve_colfix(presolverec *, int, REAL, int, int *) {
  return TRUE;
}
// The number of relaxed columns.
QUORIL_WEAK int presolve_makefree(presolverec *) {
  return 0;
}
