// lp_solve_interim.cpp - a weak lin_solve for plain LPs, replaced by the driver's definition once that is linked in.
//
// It runs one simplex run from the current (or the slack) basis on the
// stored bounds and keeps the result as the best solution. Models that need
// the column transformations or the search (a column without a finite lower
// bound, integer, semicontinuous or SOS columns) are refused with
// SOLVE_NOT_RUN. No presolve, scaling or postsolve takes place.
#include <algorithm>

#include "factor/bfp/lp_BFP.h"
#include "mip/lp_SOS.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "simplex/lp_sensitivity.h"
#include "simplex/lp_simplex.h"
#include "simplex/lp_solution.h"
#include "support/lp_sort.h"
#include "support/lp_utils.h"

#define QUORIL_WEAK __attribute__((weak))

namespace {

void install_slack_basis(lpmodel *lp) {
  lp->basis_list[0] = 1;
  for (int i = 1; i <= lp->rows; i++) lp->basis_list[i] = i;
  for (int i = 0; i <= lp->total; i++) {
    lp->is_basic[i] = (MYBOOL)(i >= 1 && i <= lp->rows);
    lp->is_lower[i] = TRUE;
  }
  lp->basis_valid = TRUE;
  set_action(&lp->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE | PENDING_REINVERT);
}

bool plain_lp(const lpmodel *lp) {
  if (MIP_count(const_cast<lpmodel *>(lp)) > 0) return false;
  for (int j = 1; j <= lp->columns; j++)
    if (lp->orig_lowbo[lp->rows + j] <= -lp->infinity) return false;
  return true;
}

}  // namespace

QUORIL_WEAK int lin_solve(lpmodel *lp) {
  lp->lag_status = SOLVE_NOT_RUN;
  if (lp->columns == 0) {
    install_slack_basis(lp);
    lp->status = SOLVE_NOT_RUN;
    return SOLVE_NOT_RUN;
  }
  free_duals(lp);
  lp->time_solve_start = timeNow();
  lp->time_presolve_done = 0;
  lp->time_solve_end = 0;
  if (lp->bb_level > 1) return SOLVE_INFEASIBLE;

  const bool maxim = is_maxim(lp) != FALSE;
  lp->total_iter = 0;
  lp->total_bswap = 0;
  lp->total_nodes = 0;
  lp->bb_maxlevel = 1;
  lp->solutioncount = 0;
  lp->incumbent[0] = maxim ? -lp->infinity : lp->infinity;
  lp->bb_limitOF = maxim ? lp->infinity : -lp->infinity;
  lp->real_solution = lp->infinity;

  if (!plain_lp(lp)) {
    lp->status = SOLVE_NOT_RUN;
  } else {
    lp->time_presolve_done = timeNow();
    std::copy(lp->orig_upbo, lp->orig_upbo + lp->total + 1, lp->upbo);
    std::copy(lp->orig_lowbo, lp->orig_lowbo + lp->total + 1, lp->lowbo);
    lp->upbo_zerobased = FALSE;
    if (!lp->basis_valid || lp->basis_list[0] == 2) install_slack_basis(lp);
    set_action(&lp->pending_actions, PENDING_REBASE | PENDING_REINVERT);
    spx_run(lp);
    if (lp->status == SOLVE_OPTIMAL) {
      construct_solution(lp, nullptr);
      transfer_solution(lp, TRUE);
      lp->solutioncount = 1;
      if (lp->do_presolve & PRESOLVE_DUALS) construct_duals(lp);
      if (lp->do_presolve & PRESOLVE_SENSDUALS) {
        if (!construct_sensitivity_duals(lp) || !construct_sensitivity_obj(lp))
          report(lp, IMPORTANT, "postprocess: Unable to allocate working memory for duals.\n");
      }
    }
  }
  lp->time_solve_end = timeNow();
  return lp->status;
}
