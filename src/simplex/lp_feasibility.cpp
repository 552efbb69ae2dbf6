// lp_feasibility.cpp - primal and dual feasibility measures of the current basis, degeneracy tests
// and the search for basic fixed variables.
#include <cmath>
#include <vector>

#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_lib.h"
#include "model/lp_report.h"
#include "simplex/lp_iterate.h"
#include "simplex/lp_primal.h"
#include "support/lp_utils.h"

namespace {

// Variables of the reduced-cost scans: slacks, structural and artificial
// columns that are not basic.
constexpr int SCAN_NONBASIC_ALL =
    SCAN_USERVARS | SCAN_SLACKVARS | SCAN_ARTIFICIALVARS | USE_NONBASICVARS;
// Every structural column, basic or not.
constexpr int SCAN_ALL_COLUMNS = SCAN_USERVARS | USE_BASICVARS | USE_NONBASICVARS;

// Work vectors from the model's pool, released on every path.
class PoolVector {
 public:
  PoolVector(lpmodel *lp, int count, int unitsize)
      : pool_(lp->work_pool),
        ptr_(count > 0 ? mempool_obtainVector(lp->work_pool, count, unitsize) : nullptr) {}
  ~PoolVector() {
    if (ptr_ != nullptr) mempool_releaseVector(pool_, ptr_, FALSE);
  }
  PoolVector(const PoolVector &) = delete;
  PoolVector &operator=(const PoolVector &) = delete;
  template <class T>
  T *as() const {
    return static_cast<T *>(ptr_);
  }

 private:
  workarraysrec *pool_;
  void *ptr_;
};

// Range of variable varnr in the current bound form.
inline REAL range_of(const lpmodel *lp, int varnr) {
  if (varnr <= lp->rows || lp->upbo_zerobased) return lp->upbo[varnr];
  return lp->upbo[varnr] - lp->lowbo[varnr];
}

// The variable's reduced cost signed towards improvement: negative values
// improve the objective when the variable leaves its bound.
inline REAL signed_cost(const lpmodel *lp, int varnr, REAL d) {
  return lp->is_lower[varnr] ? d : -d;
}

}  // namespace

MYBOOL is_fixedvar(lpmodel *lp, int varnr) {
  return (MYBOOL)(range_of(lp, varnr) < lp->epsb);
}

MYBOOL isBasisVarFeasible(lpmodel *lp, REAL tol, int basis_row) {
  const LREAL x = lp->rhs[basis_row];
  const REAL upper = lp->upbo[lp->basis_list[basis_row]];
  return (MYBOOL)(x >= -tol && x <= upper + tol);
}

MYBOOL isDegenerateBasis(lpmodel *lp, int basis_row) {
  const LREAL x = lp->rhs[basis_row];
  const REAL upper = lp->upbo[lp->basis_list[basis_row]];
  return (MYBOOL)(std::fabs(x) < lp->epsb || std::fabs(upper - x) < lp->epsb);
}

REAL compute_violation(lpmodel *lp, int row_nr) {
  const REAL x = (REAL)lp->rhs[row_nr];
  if (std::fabs(x) < lp->epsb) return 0;
  if (x < 0) return x;
  const REAL excess = x - lp->upbo[lp->basis_list[row_nr]];
  return excess >= lp->epsb ? excess : 0;
}

int findBasicFixedvar(lpmodel *lp, int afternr, MYBOOL slacksonly) {
  int delta = 1;
  if (afternr < 0) {
    delta = -1;
    afternr = -afternr;
  }
  for (int i = afternr + delta; i >= 1 && i <= lp->rows; i += delta) {
    const int varnr = lp->basis_list[i];
    if (varnr <= lp->rows) {
      if (varnr < 0) {
        report(lp, IMPORTANT, "is_constr_type: Row %d out of range\n", varnr);
        continue;
      }
      // An equality row: both low bits of its type set.
      if (varnr > 0 && (lp->row_type[varnr] & ROWTYPE_CONSTRAINT) == ROWTYPE_EQ) return i;
    } else if (!slacksonly && is_fixedvar(lp, varnr)) {
      return i;
    }
  }
  return 0;
}

MYBOOL isPrimalFeasible(lpmodel *lp, REAL tol, int *infeasibles) {
  if (infeasibles != nullptr) infeasibles[0] = 0;
  MYBOOL feasible = TRUE;
  for (int i = 1; i <= lp->rows; i++) {
    const LREAL x = lp->rhs[i];
    const REAL upper = lp->upbo[lp->basis_list[i]];
    // Written so that a NaN value counts as a violation.
    if (x >= -tol && x <= upper + tol) continue;
    feasible = FALSE;
    if (infeasibles == nullptr) break;
    infeasibles[++infeasibles[0]] = i;
  }
  return feasible;
}

REAL compute_dualslacks(lpmodel *lp, int target, REAL **dvalues, int **nzdvalues, MYBOOL dosum) {
  if (is_action(lp->pending_actions, PENDING_REINVERT | PENDING_REBASE) || !lp->basis_valid)
    return 0;
  if (target == 0) target = SCAN_NONBASIC_ALL;

  const int n = lp->total + 1;
  PoolVector own_values(lp, (dvalues != nullptr && *dvalues != nullptr) ? 0 : n, sizeof(REAL));
  PoolVector own_list(lp, (nzdvalues != nullptr && *nzdvalues != nullptr) ? 0 : n, sizeof(int));
  PoolVector targets(lp, n, sizeof(int));
  REAL *d = (dvalues != nullptr && *dvalues != nullptr) ? *dvalues : own_values.as<REAL>();
  int *nz = (nzdvalues != nullptr && *nzdvalues != nullptr) ? *nzdvalues : own_list.as<int>();
  int *coltarget = targets.as<int>();
  if (d == nullptr || nz == nullptr || coltarget == nullptr) return 0;

  if (!get_colIndexA(lp, target, coltarget, FALSE)) return 0;
  // y = c_B B^-1 from the objective row, then d_j = c_j - y a_j.
  bsolve(lp, 0, d, nullptr, lp->epsmachine, 1.0);
  nz[0] = 0;
  prod_xA(lp, coltarget, d, nullptr, lp->epsmachine, 1.0, d, nz, ROUND_ZEROS | ROUND_REDUCEDCOSTS);

  REAL result = 0;
  for (int k = 1; k <= nz[0]; k++) {
    const int varnr = nz[k];
    const REAL g = signed_cost(lp, varnr, d[varnr]);
    if (g >= 0) continue;
    if (dosum)
      result -= g;
    else if (g < result)
      result = g;
  }
  return result;
}

MYBOOL isDualFeasible(lpmodel *lp, REAL tol, int *boundflips, int *infeasibles,
                      REAL *feasibilitygap) {
  int flips = 0;
  int recorded = 0;
  MYBOOL counts_feasible = TRUE;
  REAL measure = 0;
  if (infeasibles != nullptr) infeasibles[0] = 0;

  if (boundflips == nullptr && infeasibles == nullptr) {
    measure = compute_dualslacks(lp, SCAN_NONBASIC_ALL, nullptr, nullptr, FALSE);
  } else {
    const int n = lp->total + 1;
    PoolVector values(lp, n, sizeof(REAL));
    PoolVector list(lp, n, sizeof(int));
    REAL *d = values.as<REAL>();
    int *nz = list.as<int>();
    if (d == nullptr || nz == nullptr) return FALSE;
    nz[0] = 0;
    measure = compute_dualslacks(lp, SCAN_NONBASIC_ALL, &d, &nz, FALSE);

    const REAL negrange = std::fabs(lp->negrange);
    for (int k = 1; k <= nz[0]; k++) {
      const int varnr = nz[k];
      if (signed_cost(lp, varnr, d[varnr]) > -tol) continue;
      const bool is_free = lp->lowbo[varnr] <= -lp->infinity && lp->upbo[varnr] >= lp->infinity;
      if (is_free || is_fixedvar(lp, varnr)) continue;
      // Only a boxed variable can be flipped to its other bound; near the
      // root a wide box is left to the simplex instead.
      const bool record = boundflips == nullptr ||
                          (lp->bb_level < 2 && range_of(lp, varnr) > negrange) ||
                          (lp->is_lower[varnr] && lp->upbo[varnr] >= lp->infinity);
      if (record) {
        recorded++;
        if (infeasibles != nullptr) infeasibles[++infeasibles[0]] = varnr;
      } else {
        lp->is_lower[varnr] = !lp->is_lower[varnr];
        flips++;
      }
    }
    if (flips > 0) set_action(&lp->pending_actions, PENDING_RECOMPUTE);
    counts_feasible = (MYBOOL)(recorded == 0);
    if (counts_feasible && flips > 0) measure = 0;
  }

  // A structural column without constraint entries moves freely: when its
  // cost points away from its bound it belongs at the other bound, and when
  // that bound is infinite the objective is unbounded. Such a column is
  // never moved to an infinite bound; the verdict is left in `status` for
  // the caller, and the basis does not count as dual feasible. Members of
  // special ordered sets are no exception: the node bounds already hold the
  // set's branching, and a member left at the wrong bound ends the LP short
  // of its optimum.
  for (int j = 1; j <= lp->columns; j++) {
    if (!is_misplaced_empty_column(lp, j)) continue;
    const int varnr = lp->rows + j;
    const bool target_infinite =
        lp->is_lower[varnr] ? lp->upbo[varnr] >= lp->infinity : lp->lowbo[varnr] <= -lp->infinity;
    if (target_infinite) {
      lp->status = SOLVE_UNBOUNDED;
      counts_feasible = FALSE;
      break;
    }
    lp->is_lower[varnr] = !lp->is_lower[varnr];
    flips++;
    set_action(&lp->pending_actions, PENDING_RECOMPUTE);
  }

  if (boundflips != nullptr) *boundflips = flips;
  if (std::fabs(measure) < tol) measure = 0;
  if (feasibilitygap != nullptr) *feasibilitygap = measure;
  return (MYBOOL)(counts_feasible && measure == 0);
}

bool is_misplaced_empty_column(lpmodel *lp, int j) {
  const int varnr = lp->rows + j;
  if (lp->is_basic[varnr] || mat_collength(lp->matrix, j) != 0) return false;
  const REAL cost = get_OF_active(lp, varnr, 1.0);
  return cost * (lp->is_lower[varnr] ? -1 : 1) > 0;
}

extern "C" REAL compute_feasibilitygap(lpmodel *lp, MYBOOL isdual, MYBOOL dosum) {
  if (lp == nullptr) return 0;
  if (!isdual) return compute_dualslacks(lp, SCAN_ALL_COLUMNS, nullptr, nullptr, dosum);

  // Primal infeasibility of the basis for the dual simplex: each position's
  // violation (below 0 or above its upper bound) by magnitude.
  REAL gap = 0;
  for (int i = 1; i <= lp->rows; i++) {
    const REAL x = (REAL)lp->rhs[i];
    const REAL upper = lp->upbo[lp->basis_list[i]];
    REAL violation = 0;
    if (x < 0)
      violation = -x;
    else if (x > upper)
      violation = x - upper;
    if (dosum)
      gap += violation;
    else if (violation > gap)
      gap = violation;
  }
  return gap;
}
