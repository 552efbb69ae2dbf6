// lp_simplex_interim.cpp - weak definitions of the basic-value recomputation and the refactorization frequency, replaced by the full units' definitions.
#include "simplex/lp_simplex_interim.h"

#include <algorithm>
#include <cmath>

#include "factor/bfp/lp_BFP.h"
#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"

// Rebuilds the basic variables' values from the right-hand sides, bounds and basis factors, and
// gives a pivot count per refactorization. recompute_solution has initialize_solution move the
// resting variables' contributions into rhs, then solves with the factors in place, so these must
// already describe basis_list.
#define QUORIL_WEAK __attribute__((weak))

namespace {

using get_OF_active_fn = REAL (*)(lpmodel *lp, int varnr, REAL mult);

// An installed callback takes precedence over the stored coefficients; varnr must be a column's
// combined index, above rows.
REAL objective_in_force(lpmodel *lp, int varnr, REAL mult) {
  auto fn = reinterpret_cast<get_OF_active_fn>(lp->internal.get_OF_active);
  if (fn != nullptr) return fn(lp, varnr, mult);
  const REAL *obj = lp->obj != nullptr ? lp->obj : lp->orig_obj;
  return obj[varnr - lp->rows] * mult;
}

}  // namespace

QUORIL_WEAK void initialize_solution(lpmodel *lp, MYBOOL shiftbounds) {
  const REAL inf = lp->infinity;
  for (int i = 0; i <= lp->rows; i++) lp->rhs[i] = lp->orig_rhs[i];
  sparsematrix *mat = lp->matrix;
  for (int i = 1; i <= lp->total; i++) {
    REAL u = lp->upbo[i];
    const REAL l = lp->lowbo[i];
    const bool finite = l > -inf && u < inf;
    if (shiftbounds == INITSOL_SHIFTZERO) {
      // The local u keeps the true upper bound: with bounds 2 and 5, upbo becomes 3 while a
      // variable at its upper bound still contributes 5.
      if (finite) lp->upbo[i] = u - l;
    } else if (shiftbounds == INITSOL_USEZERO) {
      if (finite) u += l;
    } else {
      if (finite) lp->upbo[i] = u + l;
      // Restoring bounds leaves rhs at the plain right-hand sides.
      continue;
    }
    if (lp->is_basic[i]) continue;
    const REAL v = lp->is_lower[i] ? l : u;
    if (v == 0) continue;
    if (i <= lp->rows) {
      lp->rhs[i] -= v;
      continue;
    }
    const int colnr = i - lp->rows;
    lp->rhs[0] -= objective_in_force(lp, i, 1.0) * v;
    for (int k = mat->col_ends[colnr - 1]; k < mat->col_ends[colnr]; k++)
      lp->rhs[mat->elem_row[k]] -= mat->elem_value[k] * v;
  }
  REAL big = 0;
  for (int i = 0; i <= lp->rows; i++) big = std::max(big, (REAL)std::fabs(lp->rhs[i]));
  lp->rhsmax = big;
  if (shiftbounds == INITSOL_SHIFTZERO) clear_action(&lp->pending_actions, PENDING_REBASE);
}

QUORIL_WEAK void recompute_solution(lpmodel *lp, MYBOOL shiftbounds) {
  initialize_solution(lp, shiftbounds);
  lp->bfp->bfp_ftran_normal(lp, lp->rhs, nullptr);
  // Must follow the solve, because rhs[i] now holds the value of the variable basic in position i,
  // which its cost multiplies.
  if (!lp->obj_in_basis) {
    for (int i = 1; i <= lp->rows; i++) {
      const int k = lp->basis_list[i];
      if (k > lp->rows) lp->rhs[0] -= objective_in_force(lp, k, 1.0) * lp->rhs[i];
    }
  }
  for (int i = 0; i <= lp->rows; i++)
    if (std::fabs(lp->rhs[i]) < lp->epsel) lp->rhs[i] = 0;
  clear_action(&lp->pending_actions, PENDING_RECOMPUTE);
}

QUORIL_WEAK REAL get_refactfrequency(lpmodel *lp, MYBOOL final) {
  const REAL major =
      (REAL)(lp->total_iter + lp->current_iter - lp->total_bswap - lp->current_bswap);
  // Iterations less bound swaps, averaged over refactorizations: 120 with 20 swaps and 4
  // refactorizations give 25; max avoids dividing by zero.
  if (final) return major / std::max(1, lp->bfp->bfp_refactcount(lp, 0));
  const REAL limit = lp->bfp->bfp_pivotmax(lp);
  return lp->bb_totalnodes > 0 ? limit : limit + major;
}
