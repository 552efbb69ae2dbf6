// lp_price.cpp - candidate rules and the four pivot selection routines of the simplex.
#include "simplex/lp_price.h"

#include <cmath>
#include <vector>

#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_report.h"
#include "simplex/lp_iterate.h"
#include "simplex/lp_pricePSE.h"
#include "simplex/lp_primal.h"
#include "simplex/lp_simplex.h"
#include "support/lp_utils.h"

namespace {

// Values of magnitude below this are compared absolutely, larger ones
// relative to the current value (1 + |current|).
constexpr REAL RELDIFF_LIMIT = 10.0;
// Randomised scores are scaled by a factor in [1 - RANDOM_SPREAD, 1].
constexpr REAL RANDOM_SPREAD = 0.1;
// Probability that a randomised tie goes to the higher index.
constexpr REAL RANDOM_TIEPROB = 0.1;
// Fixed basic variables are favoured when forced out: their score (dual
// pricing) or pivot (primal ratio test) is enlarged by these factors.
constexpr REAL FORCEOUT_TRUE_FACTOR = 10.0;

// Positive when the candidate is the larger. The candidate's magnitude switches the scaling on,
// but the divisor comes from the current value: 20 against 19 gives 1 / (1 + 19) = 0.05, while 9
// against 8 stays 1.
inline REAL rel_diff(REAL candidate, REAL current) {
  REAL d = candidate - current;
  if (std::fabs(candidate) >= RELDIFF_LIMIT) d /= 1 + std::fabs(current);
  return d;
}

// Entry 0 of the list is its length. The items are whatever the caller scans: variable indices in
// colprim, basis positions in rowdual.
inline MYBOOL is_rejected(const lpmodel *lp, int item) {
  const int *list = lp->rejectpivot;
  if (list == nullptr) return FALSE;
  for (int k = 1; k <= list[0]; k++)
    if (list[k] == item) return TRUE;
  return FALSE;
}

// A draw of 0.5 gives 0.95, so a score loses at most a tenth of its size and clearly better
// candidates still win.
inline REAL random_factor(lpmodel *lp) {
  return 1 - RANDOM_SPREAD + RANDOM_SPREAD * rand_uniform(lp, 1.0);
}

// Tie-break on variable indices: in a rightwards scan the lower index wins,
// leftwards the higher one (so the candidate met first keeps its place);
// randomised, the lower index wins with probability 1 - RANDOM_TIEPROB.
int index_tiebreak(lpmodel *lp, int currentvarno, int candidatevarno, MYBOOL randomize) {
  // The result is 1 when the candidate replaces the current choice and -1 when the current one
  // stays, as in the compare functions below.
  if (randomize) {
    REAL r = rand_uniform(lp, 1.0);
    if (candidatevarno < currentvarno) return r > RANDOM_TIEPROB ? 1 : -1;
    return r <= RANDOM_TIEPROB ? 1 : -1;
  }
  // price_leftwards is written by makePriceLoop, so the scan must be set up before candidates are
  // compared.
  if (lp->price_leftwards) return candidatevarno >= currentvarno ? 1 : -1;
  return candidatevarno < currentvarno ? 1 : -1;
}

// Basic variable of basis position pos, or pos itself when out of range
// (an empty candidate).
inline int basic_var(const lpmodel *lp, int pos) {
  return (pos >= 1 && pos <= lp->rows) ? lp->basis_list[pos] : pos;
}

// Index list scan in the current direction over positions 1..count.
struct ScanRange {
  int first, last, step;
  bool done(int k) const { return step > 0 ? k > last : k < last; }
};
// An empty list (first 1, last 0) ends at once in both directions: rightwards 1 > 0, and leftwards
// the swapped start 0 lies below the swapped end 1.
ScanRange make_scan(lpmodel *lp, int first, int last) {
  ScanRange s{first, last, 1};
  makePriceLoop(lp, &s.first, &s.last, &s.step);
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Candidate rules.
// ---------------------------------------------------------------------------

namespace {

// The pricing and ratio-test rules, inlined into the scans that apply them to
// every candidate of a row or column.
inline MYBOOL valid_improvement(const pricerec *candidate) {
  return (MYBOOL)(candidate->index > 0 && std::fabs(candidate->pivot) > candidate->lp->epsel);
}

inline int compare_improvement(const pricerec *current, const pricerec *candidate) {
  lpmodel *lp = candidate->lp;
  int curvar = current->index, candvar = candidate->index;
  if (candidate->is_dual) {
    curvar = basic_var(lp, curvar);
    candvar = basic_var(lp, candvar);
  }
  if (lp->price_rule != PRICER_FIRSTINDEX) {
    REAL d = rel_diff(candidate->pivot, current->pivot);
    if (candidate->is_dual) d = -d;
    // Scores within epsel of each other are a tie, whichever is larger.
    if (d > lp->epsel) return 1;
    if (d < -lp->epsel) return -1;
  }
  return index_tiebreak(lp, curvar, candvar, is_piv_mode(lp, PRICE_RANDOMIZE));
}

inline MYBOOL find_improvement(pricerec *current, pricerec *candidate, MYBOOL collectMP,
                               int *candidatecount) {
  if (!valid_improvement(candidate)) return FALSE;
  lpmodel *lp = candidate->lp;
  if (candidatecount != nullptr) (*candidatecount)++;
  if (collectMP && lp->price_candidates != nullptr &&
      addCandidateVar(candidate, lp->price_candidates, compareImprovementQS, FALSE) < 0)
    return FALSE;
  if (current->index == 0 || compare_improvement(current, candidate) > 0) {
    *current = *candidate;
    return (MYBOOL)(!candidate->is_dual && lp->price_rule == PRICER_FIRSTINDEX);
  }
  return FALSE;
}

inline MYBOOL valid_substitution(const pricerec *candidate) {
  const lpmodel *lp = candidate->lp;
  if (candidate->index <= 0) return FALSE;
  const REAL t = candidate->is_dual ? std::fabs(candidate->theta) : candidate->theta;
  const REAL p = std::fabs(candidate->pivot);
  // NaN scores and ratios fail every comparison below and are passed over.
  if (p >= lp->infinity) return (MYBOOL)(t < lp->infinity);
  return (MYBOOL)(t < lp->infinity && p >= candidate->epspivot);
}

inline int compare_substitution(const pricerec *current, const pricerec *candidate) {
  lpmodel *lp = candidate->lp;
  REAL curtheta = current->theta, candtheta = candidate->theta;
  int curvar = current->index, candvar = candidate->index;
  if (candidate->is_dual) {
    curtheta = std::fabs(curtheta);
    candtheta = std::fabs(candtheta);
  } else {
    curvar = basic_var(lp, curvar);
    candvar = basic_var(lp, candvar);
  }
  const REAL d = rel_diff(candtheta, curtheta);
  if (d > lp->epsb) return -1;
  if (d < -lp->epsb) return 1;

  const REAL curpivot = std::fabs(current->pivot), candpivot = std::fabs(candidate->pivot);
  if (lp->price_rule == PRICER_FIRSTINDEX) {
    if (candpivot >= candidate->epspivot && curpivot < candidate->epspivot) return 1;
  } else {
    const REAL p = candpivot - curpivot;
    if (p > lp->epsb) return 1;
    if (p < -lp->epsb) return -1;
  }
  if (d < 0) return 1;
  return index_tiebreak(lp, curvar, candvar, is_piv_mode(lp, PRICE_RANDOMIZE));
}

}  // namespace

int compareImprovementVar(const pricerec *current, const pricerec *candidate) {
  return compare_improvement(current, candidate);
}

int compareSubstitutionVar(const pricerec *current, const pricerec *candidate) {
  return compare_substitution(current, candidate);
}

int compareBoundFlipVar(const pricerec *current, const pricerec *candidate) {
  lpmodel *lp = candidate->lp;
  int curvar = current->index, candvar = candidate->index;
  if (!current->is_dual) {
    curvar = basic_var(lp, curvar);
    candvar = basic_var(lp, candvar);
  }
  REAL curtheta = current->theta, candtheta = candidate->theta;
  if (candidate->is_dual) {
    curtheta = std::fabs(curtheta);
    candtheta = std::fabs(candtheta);
  }
  // Unlike rel_diff, the current ratio alone decides whether to scale. For current 9 and candidate
  // 19 the difference stays 10, where rel_diff would give 10 / (1 + 9) = 1.
  REAL d = candtheta - curtheta;
  if (std::fabs(curtheta) >= RELDIFF_LIMIT) d /= 1 + std::fabs(curtheta);
  if (d > lp->epsb) return -1;
  if (d < -lp->epsb) return 1;

  const REAL curpivot = std::fabs(current->pivot), candpivot = std::fabs(candidate->pivot);
  if (candpivot > curpivot + lp->epsb) return 1;
  if (candpivot < curpivot - lp->epsb) return -1;

  // The smaller bound gives the shorter flip.
  const REAL curbound = lp->upbo[curvar], candbound = lp->upbo[candvar];
  if (curbound < candbound) return -1;
  if (curbound > candbound) return 1;

  if (d < 0) return 1;
  // The same variable on both sides compares as equal, a result the other two rules do not give.
  // The index tie-break is never randomised here, so a repeated comparison gives the same order.
  if (curvar == candvar) return 0;
  return index_tiebreak(lp, curvar, candvar, FALSE);
}

// Adapter for sorted candidate lists, whose entries point to the records instead of holding them.
int compareImprovementQS(const candidate_ref *current, const candidate_ref *candidate) {
  return compareImprovementVar(current->ref, candidate->ref);
}

// Orders by the bound-flip rule, with its extra comparison of upper bounds, and not by
// compareSubstitutionVar.
int compareSubstitutionQS(const candidate_ref *current, const candidate_ref *candidate) {
  return compareBoundFlipVar(current->ref, candidate->ref);
}

MYBOOL validImprovementVar(const pricerec *candidate) {
  return valid_improvement(candidate);
}

MYBOOL validSubstitutionVar(const pricerec *candidate) {
  return valid_substitution(candidate);
}

MYBOOL findImprovementVar(pricerec *current, pricerec *candidate, MYBOOL collectMP,
                          int *candidatecount) {
  return find_improvement(current, candidate, collectMP, candidatecount);
}

MYBOOL findSubstitutionVar(pricerec *current, pricerec *candidate, int *candidatecount) {
  if (!valid_substitution(candidate)) return FALSE;
  if (candidatecount != nullptr) (*candidatecount)++;
  if (current->index == 0 || compare_substitution(current, candidate) > 0) *current = *candidate;
  return FALSE;
}

// Swaps the ends for a leftward scan, so callers step from *start to *end by *delta in both cases:
// 1..5 becomes 5 down to 1 with delta -1. PRICE_LOOPLEFT takes precedence; the alternating mode
// goes left when total_iter is even.
void makePriceLoop(lpmodel *lp, int *start, int *end, int *delta) {
  const MYBOOL left = is_piv_mode(lp, PRICE_LOOPLEFT) ||
                      (is_piv_mode(lp, PRICE_LOOPALTERNATE) && (lp->total_iter % 2) == 0);
  if (left) {
    int tmp = *start;
    *start = *end;
    *end = tmp;
    *delta = -1;
  } else {
    *delta = 1;
  }
  // Kept in the model for index_tiebreak, which must favour the end at which the scan began.
  lp->price_leftwards = left;
}

// ---------------------------------------------------------------------------
// Reduced costs and the factorization accuracy check.
// ---------------------------------------------------------------------------

MYBOOL serious_facterror(lpmodel *lp, REAL *bvector, int maxcols, REAL tolerance) {
  // A null vector means the objective row kept in reduced_cost_work. If that was never allocated
  // there is nothing to check and no error is reported.
  if (bvector == nullptr) bvector = lp->reduced_cost_work;
  if (bvector == nullptr) return FALSE;
  const sparsematrix *mat = lp->matrix;
  int nc = 0;
  REAL sum = 0, maxerr = 0;
  for (int i = 1; i <= lp->rows && nc <= maxcols; i++) {
    // Structural columns are numbered after the rows, so j below 1 is a basic slack and is
    // skipped.
    const int j = lp->basis_list[i] - lp->rows;
    if (j < 1) continue;
    nc++;
    // A basic column's reduced cost is zero for an exact factorization.
    REAL r = get_OF_active(lp, lp->rows + j, 1.0);
    // The entries of column j lie from col_ends[j - 1] up to, but not including, col_ends[j].
    for (int pos = mat->col_ends[j - 1]; pos < mat->col_ends[j]; pos++)
      r += mat->elem_value[pos] * bvector[mat->elem_row[pos]];
    sum += r;
    maxerr = std::max(maxerr, std::fabs(r));
    if (sum / nc > tolerance / 100 && maxerr < tolerance / 100) break;
  }
  // The largest residual is judged relative to the largest matrix entry: a residual of 5e-8 with
  // max_abs 100 counts as 5e-10 and passes a tolerance of 1e-9. A max_abs of 0 leaves it unscaled.
  const REAL scale = mat->max_abs > 0 ? mat->max_abs : 1.0;
  return (MYBOOL)(maxerr / scale >= tolerance);
}

void compute_reducedcosts(lpmodel *lp, MYBOOL isdual, int row_nr, int *coltarget, MYBOOL dosolve,
                          REAL *prow, int *nzprow, REAL *drow, int *nzdrow, int roundmode) {
  roundmode |= ROUND_REDUCEDCOSTS;
  // The dual form needs two rows at once, the pivot row of row_nr in prow and the reduced costs in
  // drow, so a joint solve delivers both. dosolve has no effect on this form.
  if (isdual) {
    bsolve_xA2(lp, coltarget, row_nr, prow, lp->epsel, nzprow, 0, drow, lp->epsel, nzdrow,
               roundmode);
    return;
  }
  // The primal keeps the solved objective row apart from the reduced costs
  // when later sweeps (multiple pricing) or the artificial columns need it.
  REAL *bVector = drow;
  // prod_xA writes its result to drow, so a solved row held there is lost after one product. The
  // separate vector survives and allows a later call with dosolve FALSE. If its allocation fails,
  // drow is left unchanged.
  if (lp->price_candidates != nullptr || lp->P1extraDim != 0) {
    if (lp->reduced_cost_work == nullptr &&
        !allocREAL(lp, &lp->reduced_cost_work, lp->rows_alloc + 1, ALLOC_CLEAR))
      return;
    bVector = lp->reduced_cost_work;
  }
  if (dosolve) {
    bsolve(lp, 0, bVector, nullptr, lp->epsmachine, 1.0);
    // The accuracy check runs only on the objective row and is skipped shortly after a
    // refactorization. A bad result merely queues the refactorization; this call still goes on
    // with the vector it has.
    if (row_nr == 0 && (lp->improve & IMPROVE_SOLUTION) && !refactRecent(lp) &&
        serious_facterror(lp, bVector, lp->rows, lp->epsel))
      set_action(&lp->pending_actions, PENDING_REINVERT);
  }
  // coltarget restricts the product to chosen columns, which is how colprim prices only its stored
  // subset.
  prod_xA(lp, coltarget, bVector, nullptr, lp->epsel, 1.0, drow, nzdrow, roundmode);
}

// ---------------------------------------------------------------------------
// Primal pricing.
// ---------------------------------------------------------------------------

int colprim(lpmodel *lp, REAL *drow, int *nzdrow, MYBOOL skipupdate, int partialloop,
            int *candidatecount, MYBOOL updateinfeas, REAL *xviol) {
  lp->price_rule = get_piv_rule(lp);
  int ncount = 0;
  if (candidatecount == nullptr) candidatecount = &ncount;
  *candidatecount = 0;

  candidate_list *multi =
      (lp->price_candidates != nullptr && lp->price_candidates->size > 0 && isPrimalSimplex(lp))
          ? lp->price_candidates
          : nullptr;
  pricerec current{0, 0, lp->epspivot, 0, lp, FALSE};
  REAL sinfeas = 0, xmax = 0;

  for (int sweep = 1;; sweep++) {
    MYBOOL collect = FALSE;
    int *target = nullptr;
    if (multi != nullptr) {
      // An empty list always collects, whatever its limit.
      if (multi->used < multi->limit || multi->used == 0) {
        multi_restart(multi);
        collect = TRUE;
      } else {
        target = multi->index_set;
      }
    }
    if (!skipupdate)
      compute_reducedcosts(lp, FALSE, 0, target, (MYBOOL)(sweep < 2 || partialloop > 1), nullptr,
                           nullptr, drow, nzdrow, 0);

    current = pricerec{0, 0, lp->epspivot, 0, lp, FALSE};
    sinfeas = 0;
    xmax = 0;
    *candidatecount = 0;
    const ScanRange scan = make_scan(lp, 1, nzdrow[0]);
    for (int k = scan.first; !scan.done(k); k += scan.step) {
      const int i = nzdrow[k];
      // A range below epsb makes the variable fixed to the iteration, which
      // never flips it to its other bound: entering, it would be placed at
      // whatever value the ratio test gives.
      if (is_rejected(lp, i) || is_fixedvar(lp, i)) continue;
      // f > 0 when moving i away from its bound improves the objective.
      const REAL f = lp->is_lower[i] ? -drow[i] : drow[i];
      if (!(f > lp->epsd)) continue;
      sinfeas += f;
      xmax = std::max(xmax, f);
      REAL score = f;
      if (std::fabs(f) > lp->epssolution) score /= getPricer(lp, i, FALSE);
      if (is_piv_mode(lp, PRICE_RANDOMIZE)) score *= random_factor(lp);
      pricerec candidate{0, score, lp->epspivot, i, lp, FALSE};
      if (findImprovementVar(&current, &candidate, collect, candidatecount)) break;
    }

    if (multi == nullptr) break;
    if (collect) {
      if (!multi->is_sorted) {
        if (multi_sort(multi, compareImprovementQS)) multi->needs_recompute = TRUE;
        multi->is_sorted = TRUE;
      }
      multi_collectSet(multi);
      multi->retried = 0;
      if (current.index > 0) multi_removevar(multi, current.index);
      break;
    }
    if (current.index > 0) {
      multi->retried = 0;
      multi_removevar(multi, current.index);
      break;
    }
    if (multi->retried) {
      multi->retried = 0;
      break;
    }
    // The stored subset is exhausted: collect afresh over all columns once.
    multi->used = 0;
    multi->retried = 1;
  }

  if (xviol != nullptr) *xviol = xmax;
  if (updateinfeas) lp->infeasibility_sum = std::fabs(sinfeas);
  if (lp->trace) {
    if (current.index == 0)
      report(lp, DETAILED, "colprim: No positive reduced costs found, optimality!\n");
    else
      report(lp, DETAILED, "colprim: Column %d reduced cost = %18.12g\n", current.index,
             current.pivot);
  }
  return current.index;
}

// ---------------------------------------------------------------------------
// Primal ratio test.
// ---------------------------------------------------------------------------

int rowprim(lpmodel *lp, int colnr, LREAL *theta, REAL *pcol, int *nzpcol, MYBOOL forceoutEQ,
            REAL *xviolated) {
  lp->price_rule = get_piv_rule(lp);
  const MYBOOL isupper = (MYBOOL)!lp->is_lower[colnr];
  const int rows = lp->rows;

  // Only rows with a pivot entry above epsel take part.
  int *list = nzpcol;
  const bool pooled = list == nullptr;
  if (pooled) {
    list = static_cast<int *>(mempool_obtainVector(lp->work_pool, rows + 1, sizeof(int)));
    if (list == nullptr) return 0;
  }
  REAL xmax = 0;
  int n = 0;
  for (int i = 1; i <= rows; i++) {
    const REAL a = std::fabs(pcol[i]);
    if (a > lp->epsel) {
      list[++n] = i;
      xmax = std::max(xmax, a);
    } else if (lp->trace) {
      report(lp, FULL, "rowprim: Row %d with pivot %18.12g rejected as too small\n", i, pcol[i]);
    }
  }
  list[0] = n;
  if (xviolated != nullptr) *xviolated = xmax;

  const MYBOOL twopass = is_piv_mode(lp, PRICE_HARRISTWOPASS);
  // True ratios of the rows taking part in a Harris second pass.
  std::vector<LREAL> trueratio(twopass ? rows + 1 : 0);
  pricerec current{0, 0, lp->epspivot, 0, lp, FALSE};
  REAL epsvalue = lp->epspivot;
  int excluded_row = 0;
  REAL excluded_pcol = 0;
  bool flipped = false;

  for (int attempt = 0; attempt < 2; attempt++) {
    LREAL hbound = lp->infinity;
    for (int pass = twopass ? 1 : 2; pass <= 2; pass++) {
      current = pricerec{0, 0, epsvalue, 0, lp, FALSE};
      const ScanRange scan = make_scan(lp, 1, n);
      for (int k = scan.first; !scan.done(k); k += scan.step) {
        const int i = list[k];
        const REAL p = pcol[i];
        const bool fixedbasic = lp->upbo[lp->basis_list[i]] < lp->epsb;
        REAL margin = 0;
        if (pass == 1) margin = fixedbasic ? epsvalue / 10 : epsvalue;
        LREAL ratio = p;
        compute_theta(lp, i, &ratio, isupper, margin / lp->epsb, TRUE);
        if (std::fabs(ratio) >= lp->infinity) {
          excluded_row = i;
          excluded_pcol = p;
          continue;
        }
        pricerec candidate{(REAL)ratio, p, epsvalue, i, lp, FALSE};
        if (pass == 2 && twopass) {
          // Rows within the first pass's step compete on pivot size alone.
          if (ratio > hbound) continue;
          trueratio[i] = ratio;
          candidate.theta = 1;
        }
        if (forceoutEQ && fixedbasic)
          candidate.pivot *= (forceoutEQ == AUTOMATIC) ? 1 + lp->epspivot : FORCEOUT_TRUE_FACTOR;
        if (valid_substitution(&candidate) &&
            (current.index == 0 || compare_substitution(&current, &candidate) > 0))
          current = candidate;
        if (forceoutEQ && current.index == i) current.pivot = p;
      }
      if (pass == 1) hbound = current.index > 0 ? current.theta : lp->infinity;
    }
    if (twopass && current.index > 0) current.theta = trueratio[current.index];
    if (current.index > 0) break;

    if (lp->upbo[colnr] < lp->infinity) {
      // Nothing blocks before the entering variable reaches its other bound:
      // it flips there. The basic values move along the column by the whole
      // range here, so that the flip never depends on the iteration being
      // allowed to make bound flips.
      const REAL range = lp->upbo[colnr];
      lp->is_lower[colnr] = (MYBOOL)!lp->is_lower[colnr];
      lp->rhs[0] += range * pcol[0];
      for (int i = 1; i <= rows; i++)
        if (pcol[i] != 0) lp->rhs[i] -= range * pcol[i];
      flipped = true;
      break;
    }
    // Unbounded so far: accept smaller pivots once.
    epsvalue /= 10;
  }

  if (current.index > 0) {
    if (current.theta >= lp->infinity)
      report(lp, IMPORTANT, "rowprim: Numeric instability pcol[%d] = %g, rhs[%d] = %g, upbo = %g\n",
             excluded_row, excluded_pcol, current.index, (double)lp->rhs[current.index],
             lp->upbo[lp->basis_list[current.index]]);
    if (lp->trace)
      report(lp, DETAILED, "row_prim: %d, pivot size = %18.12g\n", current.index, current.pivot);
  }
  if (theta != nullptr) *theta = flipped ? lp->upbo[colnr] : std::fabs(current.theta);
  if (pooled) mempool_releaseVector(lp->work_pool, list, FALSE);
  return current.index;
}

// ---------------------------------------------------------------------------
// Dual pricing.
// ---------------------------------------------------------------------------

int rowdual(lpmodel *lp, REAL *rhvec, MYBOOL forceoutEQ, MYBOOL updateinfeas, REAL *xviol) {
  // Stored here too: a dual loop prices before its first ratio test, and a
  // rule left from an earlier run (or none yet) must not decide the scores.
  lp->price_rule = get_piv_rule(lp);
  if (rhvec == nullptr) rhvec = lp->rhs;
  int first = 1, last = lp->rows;
  if (!is_piv_mode(lp, PRICE_FULLSCAN)) {
    first = partial_blockStart(lp, TRUE);
    last = partial_blockEnd(lp, TRUE);
  }
  pricerec current{0, -lp->epsd, lp->epspivot, 0, lp, TRUE};
  REAL sinfeas = 0, gmin = 0;
  int ninfeas = 0;
  // A positive weight gives the divisor getPricer would; anything else is
  // left to getPricer and its reports.
  const REAL *weights = dualPricerWeights(lp);
  auto divisor = [&](int i) {
    const int var = lp->basis_list[i];
    if (weights != nullptr && var >= 1 && var <= lp->total && weights[var] > 0)
      return std::sqrt(weights[var]);
    return getPricer(lp, i, TRUE);
  };

  const ScanRange scan = make_scan(lp, first, last);
  for (int i = scan.first; !scan.done(i); i += scan.step) {
    if (is_rejected(lp, i)) continue;
    const REAL u = lp->upbo[lp->basis_list[i]];
    REAL g = rhvec[i];
    if (g > u) g = u - g;  // negative: the excess over the upper bound
    const bool fixed = u < lp->epsd;
    if (!(g < -lp->epsd) && !(forceoutEQ == TRUE && fixed)) continue;

    ninfeas++;
    sinfeas += g;
    gmin = std::min(gmin, g);
    if (fixed) {
      if (forceoutEQ == TRUE) {
        current.index = i;
        current.pivot = -1;
        break;
      }
      g *= (forceoutEQ == AUTOMATIC) ? 10.0 : 1 + lp->epspivot;
    }
    REAL score = g;
    if (std::fabs(g) > lp->epssolution) score /= divisor(i);
    if (is_piv_mode(lp, PRICE_RANDOMIZE)) score *= random_factor(lp);
    pricerec candidate{0, score, lp->epspivot, i, lp, TRUE};
    find_improvement(&current, &candidate, FALSE, nullptr);
  }

  if (updateinfeas) lp->infeasibility_sum = std::fabs(sinfeas);
  if (xviol != nullptr) *xviol = std::fabs(gmin);
  if (lp->trace) {
    report(lp, NORMAL, "rowdual: Infeasibility sum %18.12g in %7d constraints.\n", sinfeas,
           ninfeas);
    if (current.index > 0)
      report(lp, DETAILED, "rowdual: rhs[%d] = %18.12g\n", current.index,
             (double)lp->rhs[current.index]);
    else
      report(lp, FULL, "rowdual: Optimality - No primal infeasibilities found\n");
  }
  return current.index;
}

// ---------------------------------------------------------------------------
// Dual ratio test.
// ---------------------------------------------------------------------------

int coldual(lpmodel *lp, int row_nr, REAL *prow, int *nzprow, REAL *drow, int *nzdrow,
            MYBOOL dualphase1, MYBOOL skipupdate, int *candidatecount, REAL *xviol) {
  (void)dualphase1;
  int ncount = 0;
  if (candidatecount == nullptr) candidatecount = &ncount;
  *candidatecount = 0;
  if (xviol != nullptr) *xviol = 0;
  if (row_nr < 1 || row_nr > lp->rows) {
    report(lp, SEVERE, "coldual: Invalid leaving row %d at iter %.0f\n", row_nr,
           (double)(lp->total_iter + lp->current_iter));
    return 0;
  }
  if (!skipupdate)
    compute_reducedcosts(lp, TRUE, row_nr, nullptr, TRUE, prow, nzprow, drow, nzdrow, 0);

  // w = +1: the basic variable lies below 0; w = -1: above its upper bound.
  REAL g = lp->rhs[row_nr];
  REAL w = 0;
  if (g <= 0) {
    w = 1;
  } else {
    const REAL u = lp->upbo[lp->basis_list[row_nr]];
    if (u < lp->infinity) {
      g -= u;
      if (std::fabs(g) < lp->epsel) g = 0;
      if (g > 0) w = -1;
    }
  }
  if (w == 0) {
    if (lp->rhs[row_nr] >= lp->infinity) {
      report(lp, IMPORTANT,
             "coldual: Large basic solution value %g at iter %.0f indicates numerical "
             "instability\n",
             (double)lp->rhs[row_nr], (double)(lp->total_iter + lp->current_iter));
      lp->status = SOLVE_NUMERIC_FAILURE;
      return 0;
    }
    if (skipupdate)
      report(lp, DETAILED, "coldual: Inaccurate bound-flip accuracy at iter %.0f\n",
             (double)(lp->total_iter + lp->current_iter));
    else
      report(lp, SEVERE, "coldual: Leaving variable %d does not violate bounds at iter %.0f\n",
             row_nr, (double)(lp->total_iter + lp->current_iter));
    return -1;
  }

  lp->price_rule = get_piv_rule(lp);
  // Keep the variables whose move away from their bound pushes the leaving
  // variable back towards its violated bound.
  int n = 0;
  REAL kmax = 0;
  const int count = nzprow[0];
  if (lp->trace) {
    for (int k = 1; k <= count; k++) {
      const int j = nzprow[k];
      const REAL kval = w * prow[j] * (lp->is_lower[j] ? 1 : -1);
      if (kval < -lp->epsel) {
        kmax = std::max(kmax, -kval);
        nzprow[++n] = j;
      } else {
        report(lp, FULL, "coldual: Candidate variable prow[%d] rejected with %g too small\n", j,
               kval);
      }
    }
  } else {
    // The same selection without branches on the signs, which follow no
    // pattern: every entry is written to the next free place and kept there
    // when it qualifies (that place never lies beyond the one just read). A
    // rejected entry offers 0 to the largest value, which is never below 0.
    const REAL limit = -lp->epsel;
    const MYBOOL *is_lower = lp->is_lower;
    for (int k = 1; k <= count; k++) {
      const int j = nzprow[k];
      const REAL kval = w * prow[j] * (REAL)(2 * (is_lower[j] != 0) - 1);
      const bool keep = kval < limit;
      const REAL offer = keep ? -kval : 0.0;
      kmax = std::max(kmax, offer);
      nzprow[n + 1] = j;
      n += keep;
    }
  }
  nzprow[0] = n;
  if (xviol != nullptr) *xviol = kmax;

  pricerec current{lp->infinity, 0, lp->epspivot, 0, lp, TRUE};
  const ScanRange scan = make_scan(lp, 1, n);
  for (int k = scan.first; !scan.done(k); k += scan.step) {
    const int j = nzprow[k];
    const REAL p = w * prow[j];
    pricerec candidate{-drow[j] / p, p, lp->epspivot, j, lp, TRUE};
    if (!valid_substitution(&candidate)) continue;
    (*candidatecount)++;
    if (current.index == 0 || compare_substitution(&current, &candidate) > 0) current = candidate;
  }
  if (lp->trace && current.index > 0)
    report(lp, NORMAL,
           "coldual: Entering column %d, reduced cost %g, pivot value %g, "
           "bound swaps %d\n",
           current.index, drow[current.index], prow[current.index], 0);
  return current.index;
}

// ---------------------------------------------------------------------------
// Replacement column and dual reduced-cost update.
// ---------------------------------------------------------------------------

int find_rowReplacement(lpmodel *lp, int rownr, REAL *prow, int *nzprow) {
  const int saved = lp->piv_strategy;
  // The replacement must be sought among all columns, so partial pricing is switched off for this
  // one computation and the caller's strategy is restored right after it.
  lp->piv_strategy |= PRICE_FULLSCAN;
  compute_reducedcosts(lp, TRUE, rownr, nullptr, TRUE, prow, nzprow, nullptr, nullptr, 0);
  lp->piv_strategy = saved;

  // Artificial columns sit at the end of the index range and must not be chosen as replacements.
  const int limit = lp->total - std::abs(lp->P1extraDim);
  int best = 0;
  // An entry at rounding-noise size cannot take over the position: the
  // exchange would leave a singular basis. Only entries above the pivot
  // tolerance count, so a dependent row gets 0.
  REAL bestval = lp->epspivot;
  // Basic and fixed variables are passed over. The strict comparison keeps the variable met first
  // when two entries have equal size.
  auto consider = [&](int i) {
    if (i < 1 || i > limit || lp->is_basic[i] || is_fixedvar(lp, i)) return;
    const REAL a = std::fabs(prow[i]);
    if (a > bestval) {
      bestval = a;
      best = i;
    }
  };
  if (nzprow != nullptr)
    for (int k = 1; k <= nzprow[0]; k++) consider(nzprow[k]);
  else
    for (int i = 1; i <= limit; i++) consider(i);
  // 0 means that no eligible variable has an entry above the pivot tolerance in this row.
  return best;
}

void update_reducedcosts(lpmodel *lp, MYBOOL isdual, int leave_nr, int enter_nr, REAL *prow,
                         REAL *drow) {
  // Only dual reduced costs can be updated from a pivot row; for the primal drow stays as it was.
  if (!isdual) {
    report(lp, SEVERE, "update_reducedcosts: Cannot update primal reduced costs!\n");
    return;
  }
  // A zero pivot would make the step below a division by zero, so the call ends with drow
  // unchanged.
  if (enter_nr < 1 || enter_nr > lp->total || prow[enter_nr] == 0) {
    report(lp, SEVERE, "update_reducedcosts: Invalid entering variable %d\n", enter_nr);
    return;
  }
  // The step that brings the entering variable's reduced cost to zero. With drow 6 and prow 2 it
  // is -3, so another non-basic variable with cost 5 and row entry 1 moves to 5 - 3 = 2.
  const REAL hold = -drow[enter_nr] / prow[enter_nr];
  for (int i = 1; i <= lp->total; i++) {
    // Tested before the basic flag, so the leaving variable receives its new cost whether or not
    // the basis exchange has been recorded yet. Its pivot row entry is 1, which makes the cost
    // equal to the step.
    if (i == leave_nr) {
      drow[i] = hold;
    } else if (!lp->is_basic[i]) {
      drow[i] += hold * prow[i];
      // Cancellation residue is set to exactly zero so that it does not pass for a small reduced
      // cost of either sign.
      if (std::fabs(drow[i]) < lp->epsmachine) drow[i] = 0;
    }
  }
}
