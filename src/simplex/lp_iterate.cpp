// lp_iterate.cpp - one simplex iteration: the ratio of a basis position, the application of a pivot
// or a bound flip, basis exchanges and refactorization statistics.
#include "simplex/lp_iterate.h"

#include <algorithm>
#include <cmath>

#include "factor/bfp/lp_BFP.h"
#include "model/lp_lib.h"
#include "model/lp_report.h"
#include "simplex/lp_pricePSE.h"

namespace {

using userabort_fn = MYBOOL (*)(lpmodel *lp, int message);

inline REAL total_iterations(const lpmodel *lp) {
  return (REAL)(lp->total_iter + lp->current_iter);
}

// The abort check of the caller's callbacks; no check is installed while the
// entry is empty.
bool user_aborts(lpmodel *lp, int message) {
  auto fn = reinterpret_cast<userabort_fn>(lp->internal.userabort);
  return fn != nullptr && fn(lp, message) != FALSE;
}

inline const char *bound_name(bool upper) {
  return upper ? "UPPER" : "LOWER";
}

}  // namespace

void compute_theta(lpmodel *lp, int rownr, LREAL *theta, MYBOOL isupbound, REAL HarrisScalar,
                   MYBOOL primal) {
  const LREAL x = lp->rhs[rownr];
  const REAL upper = lp->upbo[lp->basis_list[rownr]];
  const REAL eps = lp->epsb;
  const REAL margin = HarrisScalar * eps;
  const REAL inf = lp->infinity;
  LREAL pivot = *theta;
  LREAL numerator;

  if (primal) {
    if (pivot > 0) {
      // The basic variable falls towards its lower bound 0. The slack of a
      // row without a right-hand side (a free row) sits an "infinite"
      // distance above it and never blocks.
      const int var = lp->basis_list[rownr];
      if (var <= lp->rows && std::fabs(lp->orig_rhs[var]) >= inf) {
        *theta = inf;
        return;
      }
      numerator = x + margin;
    } else {
      // It rises towards its upper bound; no limit when there is none.
      if (upper >= inf) {
        *theta = -inf;
        return;
      }
      numerator = x - (upper + margin);
    }
  } else {
    // The dual ratio is measured on the column as the entering variable
    // moves: away from its upper bound the column is negated.
    if (isupbound) pivot = -pivot;
    if (x < eps) {
      numerator = x + margin;
    } else if (x <= upper - eps) {
      numerator = x;
    } else {
      if (upper >= inf) {
        *theta = pivot < 0 ? -inf : inf;
        return;
      }
      numerator = x - (upper + margin);
    }
  }

  if (std::fabs(numerator) < lp->epsmachine) numerator = 0;
  if (primal && (pivot > 0 ? numerator < 0 : numerator > 0)) {
    // The basic variable already lies beyond the bound it moves towards (it
    // is infeasible within the tolerance, or by more than the Harris margin):
    // it blocks at once. A negative ratio would move the entering variable
    // the wrong way, and its magnitude taken as the step carries the basic
    // values further out at every such pivot.
    numerator = 0;
  }
  if (pivot == 0) {
    // No finite ratio exists; callers screen such pivots, but the value must
    // never become a NaN.
    *theta = numerator < 0 ? -inf : inf;
    return;
  }
  *theta = numerator == 0 ? 0 : numerator / pivot;
}

MYBOOL check_degeneracy(lpmodel *lp, REAL *pcol, int *degencount) {
  int count = 0;
  LREAL sum = 0;
  for (int i = 1; i <= lp->rows; i++) {
    const LREAL x = lp->rhs[i];
    if (std::fabs(x) < lp->epsb) {
      sum += pcol[i];
      count++;
    } else if (std::fabs(lp->upbo[lp->basis_list[i]] - x) < lp->epsb) {
      sum -= pcol[i];
      count++;
    }
  }
  if (degencount != nullptr) *degencount = count;
  return (MYBOOL)(lp->rows == 0 || sum <= 0);
}

int performiteration(lpmodel *lp, int rownr, int varin, LREAL theta, MYBOOL primal,
                     MYBOOL allowminor, REAL *prow, int *nzprow) {
  if (user_aborts(lp, NOTIFY_ITERATION)) return 0;

  // A position outside the basis (or a variable outside the index space)
  // means the ratio test worked on corrupted values.
  if (rownr < 1 || rownr > lp->rows || varin < 1 || varin > lp->total) {
    if (lp->trace) report(lp, IMPORTANT, "performiteration: Numeric instability encountered!\n");
    lp->status = SOLVE_NUMERIC_FAILURE;
    return 0;
  }

  const int varout = lp->basis_list[rownr];
  if (!lp->is_lower[varout])
    report(lp, SEVERE,
           "performiteration: Leaving variable %d was at its upper bound at iter %.0f\n", varout,
           total_iterations(lp));

  lp->current_iter++;
  const bool enteringFromUB = !lp->is_lower[varin];
  const REAL enteringUB = lp->upbo[varin];
  const REAL leavingUB = lp->upbo[varout];
  const bool enteringIsFixed = std::fabs(enteringUB) < lp->epsb;
  const bool leavingIsFixed = std::fabs(leavingUB) < lp->epsb;
  if (enteringUB < 0)
    report(lp, SEVERE, "performiteration: Negative range for entering variable %d at iter %.0f\n",
           varin, total_iterations(lp));
  if (leavingUB < 0)
    report(lp, SEVERE, "performiteration: Negative range for leaving variable %d at iter %.0f\n",
           varout, total_iterations(lp));

  bfp_entries *bfp = lp->bfp;
  bool minor = false;
  bool leavingToUB = false;

  if (allowminor && !enteringIsFixed && enteringUB - theta < -lp->epsd) {
    // The step would carry the entering variable past its own other bound:
    // it flips to that bound and the basis stays as it is.
    minor = true;
    theta = std::min((LREAL)std::fabs(theta), (LREAL)enteringUB);
    bfp->bfp_pivotRHS(lp, theta, nullptr);
    lp->is_lower[varin] = !lp->is_lower[varin];
    lp->current_bswap++;
  } else {
    updatePricer(lp, rownr, varin, bfp->bfp_pivotvector(lp), prow, nzprow);
    bfp->bfp_pivotRHS(lp, theta, nullptr);

    // The leaving variable rests at the bound it has reached; a fixed one
    // always at its lower bound.
    leavingToUB = !leavingIsFixed && lp->rhs[rownr] > 0.5 * leavingUB;
    lp->is_lower[varout] = leavingToUB ? FALSE : TRUE;

    LREAL value = theta;
    if (enteringFromUB) {
      value = enteringUB - theta;
      lp->is_lower[varin] = TRUE;
    }
    if (std::fabs(value) < lp->epsb) value = 0;
    lp->rhs[rownr] = value;

    set_basisvar(lp, rownr, varin);
    // The factorization kept the column signed by the entering variable's
    // bound; the basis holds it unsigned. A failed update leaves the factors
    // stale, so a refactorization is asked for.
    if (!bfp->bfp_finishupdate(lp, enteringFromUB ? TRUE : FALSE))
      set_action(&lp->pending_actions, PENDING_REINVERT);
  }

  const REAL iter = total_iterations(lp);
  if (lp->verbosity > NORMAL && lp->int_count == 0 && lp->sc_count == 0 && lp->sos_vars == 0) {
    const long long every = lp->rows < 20 ? 2 : lp->rows / 10;
    if (every > 0 && lp->current_iter % every == 0)
      report(lp, NORMAL, "Objective value %18.12g at iter %10.0f.\n", (REAL)lp->rhs[0], iter);
  }

  if (lp->trace) {
    if (minor) {
      report(lp, NORMAL,
             "I:%5.0f - minor - %5d ignored,          %5d flips  from %s with THETA=%g and "
             "OBJ=%g\n",
             iter, varout, varin, bound_name(enteringFromUB), (REAL)theta, (REAL)lp->rhs[0]);
      if (!lp->is_lower[varin])
        report(lp, DETAILED,
               "performiteration: Variable %d changed to its upper bound at iter %.0f (to %g)\n",
               varin, iter, enteringUB);
      else
        report(lp, DETAILED,
               "performiteration: Variable %d changed to its lower bound at iter %.0f (from %g)\n",
               varin, iter, enteringUB);
    } else {
      report(lp, NORMAL,
             "I:%5.0f - MAJOR - %5d leaves to %s,  %5d enters from %s with THETA=%g and OBJ=%g\n",
             iter, varout, bound_name(leavingToUB), varin, bound_name(enteringFromUB), (REAL)theta,
             (REAL)lp->rhs[0]);
      report(lp, NORMAL, "performiteration: Variable %d entered basis at iter %.0f at %18.12g\n",
             varin, iter, (REAL)lp->rhs[rownr]);
    }
    if (primal)
      report(lp, NORMAL,
             "performiteration: Current objective function value at iter %.0f is %18.12g\n", iter,
             (REAL)lp->rhs[0]);
    else
      report(lp, NORMAL, "performiteration: Feasibility gap at iter %.0f is %18.12g\n", iter,
             compute_feasibilitygap(lp, TRUE, TRUE));
  }
  return minor ? 2 : 0;
}

extern "C" int set_basisvar(lpmodel *lp, int basisPos, int enteringCol) {
  // Positions and variables outside their ranges are reported and leave the
  // basis untouched: storing them would write outside the basis arrays.
  if (basisPos < 1 || basisPos > lp->rows) {
    report(lp, SEVERE, "set_basisvar: Invalid leaving basis position %d specified at iter %.0f\n",
           basisPos, total_iterations(lp));
    return 0;
  }
  const int leavingCol = lp->basis_list[basisPos];
  const bool leavingValid = leavingCol >= 1 && leavingCol <= lp->total;
  if (!leavingValid)
    report(lp, SEVERE, "set_basisvar: Invalid leaving column %d referenced at iter %.0f\n",
           leavingCol, total_iterations(lp));
  if (enteringCol < 1 || enteringCol > lp->total) {
    report(lp, SEVERE, "set_basisvar: Invalid entering column %d specified at iter %.0f\n",
           enteringCol, total_iterations(lp));
    return 0;
  }

  // The basis is no longer the default slack basis.
  lp->basis_list[0] = 0;
  lp->basis_list[basisPos] = enteringCol;
  if (leavingValid) lp->is_basic[leavingCol] = FALSE;
  lp->is_basic[enteringCol] = TRUE;
  if (lp->bb_basis != nullptr) lp->bb_basis->pivots++;
  return leavingCol;
}

void replaceBasisVar(lpmodel *lp, int rownr, int var, int *var_basic, MYBOOL *is_basic) {
  const int out = var_basic[rownr];
  var_basic[rownr] = var;
  if (out >= 0 && out <= lp->total) is_basic[out] = FALSE;
  is_basic[var] = TRUE;
}

int findBasisPos(lpmodel *lp, int varnr, int *var_basic) {
  if (var_basic == nullptr) var_basic = lp->basis_list;
  for (int i = lp->rows; i >= 1; i--)
    if (var_basic[i] == varnr) return i;
  return 0;
}

int findNonBasicSlack(lpmodel *lp, MYBOOL *is_basic) {
  for (int i = lp->rows; i >= 1; i--)
    if (!is_basic[i]) return i;
  return 0;
}

REAL get_refactfrequency(lpmodel *lp, MYBOOL final) {
  const long long majors = lp->total_iter + lp->current_iter - lp->total_bswap - lp->current_bswap;
  if (final) {
    const int refacts = std::max(1, lp->bfp->bfp_refactcount(lp, 0));
    return (REAL)majors / refacts;
  }
  REAL frequency = lp->bfp->bfp_pivotmax(lp);
  if (lp->total_nodes <= 0) frequency += (REAL)majors;
  return frequency;
}

MYBOOL refactRecent(lpmodel *lp) {
  const int updates = lp->bfp->bfp_pivotcount(lp);
  if (updates == 0) return AUTOMATIC;
  return updates < 20 ? TRUE : FALSE;
}
