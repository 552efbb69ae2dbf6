// lp_price_interim.cpp - weak definitions of the ratio of a basis position, the fixed-variable test and the refactorization age that pricing uses, replaced by the iteration unit's definitions.
#include <cmath>

#include "factor/bfp/lp_BFP.h"
#include "model/lp_model.h"
#include "simplex/lp_iterate.h"

#define QUORIL_WEAK __attribute__((weak))

// Updates since the last refactorization below this count as recent.
constexpr int REFACT_RECENT_LIMIT = 20;

QUORIL_WEAK void compute_theta(lpmodel *lp, int rownr, LREAL *theta, MYBOOL isupbound,
                               REAL HarrisScalar, MYBOOL primal) {
  const REAL x = lp->rhs[rownr];
  const REAL u = lp->upbo[lp->basis_list[rownr]];
  const REAL eps = lp->epsb;
  const REAL margin = HarrisScalar * eps;
  REAL pivot = *theta;
  REAL num;
  if (primal) {
    if (pivot > 0) {
      num = x + margin;
    } else {
      if (u >= lp->infinity) {
        *theta = -lp->infinity;
        return;
      }
      num = x - (u + margin);
    }
  } else {
    if (isupbound) {
      pivot = -pivot;
      *theta = pivot;
    }
    if (x < eps) {
      num = x + margin;
    } else if (x <= u - eps) {
      num = x;
    } else if (u >= lp->infinity) {
      *theta = pivot < 0 ? -lp->infinity : lp->infinity;
      return;
    } else {
      num = x - (u + margin);
    }
  }
  if (std::fabs(num) < lp->epsmachine) num = 0;
  if (pivot == 0)
    *theta = num < 0 ? -lp->infinity : lp->infinity;
  else
    *theta = num / pivot;
}

QUORIL_WEAK MYBOOL is_fixedvar(lpmodel *lp, int varnr) {
  if (varnr > lp->rows && !lp->upbo_zerobased)
    return (MYBOOL)(lp->upbo[varnr] - lp->lowbo[varnr] < lp->epsb);
  return (MYBOOL)(lp->upbo[varnr] < lp->epsb);
}

QUORIL_WEAK MYBOOL refactRecent(lpmodel *lp) {
  if (lp->bfp == nullptr || lp->bfp->bfp_pivotcount == nullptr) return AUTOMATIC;
  const int pivots = lp->bfp->bfp_pivotcount(lp);
  if (pivots == 0) return AUTOMATIC;
  return (MYBOOL)(pivots < REFACT_RECENT_LIMIT);
}
