// lp_price_longstep.cpp - step and objective bookkeeping of the long-step (bound-flipping) dual
// ratio test over a candidate list.
//
// For a leaving row with infeasibility s0 > 0 the dual objective along the
// dual step t >= 0 is concave and piecewise linear: it starts with slope s0
// and, each time t passes the ratio theta_j of a candidate j, the slope falls
// by |pivot_j| * range_j (the candidate's reduced cost changes sign, so its
// variable moves to its other bound, which takes that much off the leaving
// row's infeasibility). A candidate with an infinite range cannot move to
// another bound: the slope becomes -infinity there. The maximiser is the
// breakpoint where the slope stops being positive; the candidates before it
// in ratio order are flipped and the one at it enters the basis.
#include <algorithm>
#include <cmath>

#include "model/lp_report.h"
#include "simplex/lp_price.h"
#include "support/lp_utils.h"

namespace {

// Long-step order: ratio ascending, then |pivot| descending (the stable
// pivot first among equal ratios), then index ascending. A strict order, so
// the walk sees the ratios non-decreasing. +1 when candidate goes before
// current (the convention of the other sort comparators).
int compareLongStepQS(const candidate_ref *current, const candidate_ref *candidate) {
  const pricerec *a = current->ref;
  const pricerec *b = candidate->ref;
  if (b->theta < a->theta) return 1;
  if (b->theta > a->theta) return -1;
  const REAL pa = std::fabs(a->pivot), pb = std::fabs(b->pivot);
  if (pb > pa) return 1;
  if (pb < pa) return -1;
  if (b->index < a->index) return 1;
  if (b->index > a->index) return -1;
  return 0;
}

inline bool has_values(const candidate_list *multi) {
  return multi != nullptr && multi->value_list != nullptr && multi->bound_list != nullptr;
}

inline REAL slot_bound(const candidate_list *multi, int k) {
  return multi->bound_list[multi->sorted[k].ref - multi->store];
}

void ensure_sorted(candidate_list *multi) {
  if (multi->is_sorted) return;
  multi_sort(multi, compareLongStepQS);
  multi->is_sorted = TRUE;
}

// Chooses the entering position among the walked ones. The walk's last
// position k maximises the objective; an earlier position m whose ratio is
// so close that its reduced cost would be within epsd of zero at step
// theta_k, (theta_k - theta_m) * |pivot_m| <= epsd, gives up at most that
// much and is taken when its pivot is larger (the later one on equal
// pivots). Stepping back never loses dual feasibility: every candidate after
// m keeps a ratio of at least theta_m. When the pivot so chosen is below its
// own tolerance, the latest earlier position with an acceptable pivot is
// taken instead (the objective does not fall when stepping back).
void choose_entering(candidate_list *multi) {
  multi->entering = 0;
  const int k = multi->walked;
  if (k < 1) return;
  const lpmodel *lp = multi->lp;
  const REAL tk = multi->sorted[k - 1].ref->theta;
  int best = k;
  REAL bestpivot = std::fabs(multi->sorted[k - 1].ref->pivot);
  for (int m = k - 1; m >= 1; m--) {
    const pricerec *c = multi->sorted[m - 1].ref;
    const REAL p = std::fabs(c->pivot);
    if ((tk - c->theta) * p > lp->epsd) break;
    if (p > bestpivot) {
      best = m;
      bestpivot = p;
    }
  }
  if (bestpivot < multi->sorted[best - 1].ref->epspivot) {
    for (int m = best - 1; m >= 1; m--) {
      const pricerec *c = multi->sorted[m - 1].ref;
      if (std::fabs(c->pivot) >= c->epspivot) {
        best = m;
        break;
      }
    }
  }
  multi->entering = best;
}

void ensure_current(candidate_list *multi) {
  if (multi->needs_recompute || !multi->is_sorted) multi_recompute(multi);
}

}  // namespace

MYBOOL multi_valueInit(candidate_list *multi, REAL step_base, REAL obj_base) {
  if (multi == nullptr) return FALSE;
  lpmodel *lp = multi->lp;
  if (!has_values(multi)) {
    report(lp, IMPORTANT, "multi_valueInit: The candidate list has no value list\n");
    return FALSE;
  }
  if (!std::isfinite(step_base) || step_base < 0 || !std::isfinite(obj_base)) {
    report(lp, IMPORTANT, "multi_valueInit: Invalid starting slope %g or objective %g\n",
           (double)step_base, (double)obj_base);
    return FALSE;
  }
  multi->step_base = multi->step_last = step_base;
  multi->obj_base = multi->obj_last = obj_base;
  multi->epszero = lp->epsb;
  multi->maxpivot = 0;
  multi->maxbound = 0;
  multi->walked = 0;
  multi->entering = 0;
  multi->is_truncated = FALSE;
  multi->value_list[0] = obj_base;
  multi->needs_recompute = TRUE;
  return TRUE;
}

int collectMinorVar(pricerec *candidate, candidate_list *multi, REAL range) {
  if (candidate == nullptr || multi == nullptr) return -1;
  lpmodel *lp = multi->lp;
  if (!has_values(multi) || multi->size == 0) {
    report(lp, IMPORTANT, "collectMinorVar: The candidate list has no value list\n");
    return -1;
  }
  if (candidate->index <= 0 || std::isnan(candidate->theta) || !std::isfinite(candidate->pivot) ||
      std::isnan(range) || range < 0) {
    report(lp, IMPORTANT, "collectMinorVar: Invalid candidate %d (ratio %g, pivot %g, range %g)\n",
           candidate->index, (double)candidate->theta, (double)candidate->pivot, (double)range);
    return -1;
  }
  // Dual ratios are compared by magnitude: a slightly wrong-signed reduced
  // cost gives a ratio of -0 or a tiny negative value that is met at once.
  pricerec c = *candidate;
  c.theta = std::fabs(c.theta);
  c.is_dual = TRUE;
  if (c.theta >= lp->infinity) return -1;
  // Nothing beyond an unbounded candidate can be reached.
  if (multi->truncinf && c.theta > multi->theta_inf) return -1;

  const int p = addCandidateVar(&c, multi, compareLongStepQS, TRUE);
  if (p < 0) return -1;
  multi->bound_list[multi->sorted[p].ref - multi->store] = range;
  if (range >= lp->infinity && c.theta < multi->theta_inf) multi->theta_inf = c.theta;
  multi->needs_recompute = TRUE;
  multi->entering = 0;
  return p + 1;
}

int multi_recompute(candidate_list *multi) {
  if (!has_values(multi)) return -1;
  const lpmodel *lp = multi->lp;
  ensure_sorted(multi);

  REAL slope = multi->step_base;
  REAL obj = multi->obj_base;
  REAL prev = 0;
  multi->value_list[0] = obj;
  multi->maxpivot = 0;
  multi->maxbound = 0;
  multi->walked = 0;
  multi->is_truncated = FALSE;
  for (int k = 0; k < multi->used; k++) {
    const pricerec *c = multi->sorted[k].ref;
    obj += slope * (c->theta - prev);
    prev = c->theta;
    multi->value_list[k + 1] = obj;
    const REAL p = std::fabs(c->pivot);
    if (p > multi->maxpivot) multi->maxpivot = p;
    const REAL range = slot_bound(multi, k);
    if (range >= lp->infinity) {
      slope = -lp->infinity;
    } else {
      if (range > multi->maxbound) multi->maxbound = range;
      slope -= p * range;
    }
    multi->sorted[k].step = slope;
    multi->walked = k + 1;
    if (slope <= multi->epszero) {
      multi->is_truncated = TRUE;
      break;
    }
  }
  multi->step_last = slope;
  multi->obj_last = obj;
  multi->needs_recompute = FALSE;
  choose_entering(multi);
  return multi->walked;
}

REAL *multi_valueList(candidate_list *multi) {
  if (!has_values(multi)) return nullptr;
  ensure_current(multi);
  return multi->value_list;
}

int multi_enteringvar(candidate_list *multi) {
  if (!has_values(multi) || multi->used == 0) return 0;
  ensure_current(multi);
  if (multi->entering == 0) choose_entering(multi);
  return multi->entering > 0 ? multi->sorted[multi->entering - 1].ref->index : 0;
}

REAL multi_enteringtheta(candidate_list *multi) {
  if (multi_enteringvar(multi) == 0) return 0;
  return multi->sorted[multi->entering - 1].ref->theta;
}

int multi_truncatingvar(candidate_list *multi) {
  if (!has_values(multi) || multi->used == 0) return 0;
  ensure_current(multi);
  return multi->is_truncated ? multi->sorted[multi->walked - 1].ref->index : 0;
}

int multi_getvar(candidate_list *multi, int item) {
  if (multi == nullptr) return 0;
  if (item < 1 || item > multi->used) {
    report(multi->lp, IMPORTANT, "multi_getvar: Position %d out of range 1..%d\n", item,
           multi->used);
    return 0;
  }
  ensure_sorted(multi);
  return multi->sorted[item - 1].ref->index;
}

// ---------------------------------------------------------------------------
// Self-check on fixed candidate sets with hand-computed answers.
// ---------------------------------------------------------------------------

namespace {

struct TestCandidate {
  int index;
  REAL theta, pivot, range;  // range < 0 stands for an infinite range
};

struct TestSet {
  REAL step_base, obj_base;
  TestCandidate cand[6];
  int count;
  int entering;  // expected entering variable
  REAL theta;    // expected step
  REAL forecast;  // expected objective at the entering breakpoint
  int truncating;
};

// 1: slopes 10, 8, 5, 1, -1; the walk ends at variable 4 (ratio 5) with
//    objective 100 + 10 + 8 + 5 + 2 = 125; variable 5 lies beyond.
// 2: variable 2 has an infinite range at ratio 1.5, so variable 4 (ratio 2)
//    is not collected; objective 3 + 2 + 1.5.
// 3: variables 7 and 8 tie within the dual tolerance; 8 ends the walk but 7
//    has the larger pivot and enters at ratio 2 (objective 2).
constexpr TestSet kTestSets[] = {
    {10, 100, {{3, 3, 4, 1}, {5, 6, 1, 1}, {1, 1, -2, 1}, {4, 5, 1, 2}, {2, 2, 1, 3}}, 5,
     4, 5, 125, 4},
    {6, 0, {{1, 0.5, 1, 2}, {2, 1.5, -3, -1}, {4, 2, 1, 1}, {3, 1, 1, 1}}, 4, 2, 1.5, 6.5, 2},
    {1, 0, {{8, 2 + 1e-12, 0.5, 10}, {7, 2, -3, 0.1}}, 2, 7, 2, 2, 8},
};
constexpr int kTestSetCount = sizeof(kTestSets) / sizeof(kTestSets[0]);

}  // namespace

MYBOOL longdual_testset(lpmodel *lp, int which) {
  if (lp == nullptr) return FALSE;
  if (which < 1 || which > kTestSetCount) {
    report(lp, IMPORTANT, "longdual_testset: No test set %d (1..%d)\n", which, kTestSetCount);
    return FALSE;
  }
  const TestSet &ts = kTestSets[which - 1];
  if (lp->longsteps == nullptr) lp->longsteps = multi_create(lp, TRUE);
  candidate_list *multi = lp->longsteps;
  if (multi == nullptr) return FALSE;
  multi->truncinf = TRUE;
  if ((multi->size < ts.count + 1 || !has_values(multi)) &&
      !multi_resize(multi, std::max(multi->size, ts.count + 1), 1, TRUE, FALSE))
    return FALSE;
  multi_restart(multi);
  if (!multi_valueInit(multi, ts.step_base, ts.obj_base)) return FALSE;
  for (int k = 0; k < ts.count; k++) {
    const TestCandidate &tc = ts.cand[k];
    pricerec c{tc.theta, tc.pivot, lp->epspivot, tc.index, lp, TRUE};
    collectMinorVar(&c, multi, tc.range < 0 ? lp->infinity : tc.range);
  }
  const int entering = multi_enteringvar(multi);
  const REAL theta = multi_enteringtheta(multi);
  const REAL forecast = multi->value_list[multi->entering];
  const int truncating = multi_truncatingvar(multi);
  const REAL tol = 1e-9;
  if (entering != ts.entering || std::fabs(theta - ts.theta) > tol ||
      std::fabs(forecast - ts.forecast) > tol * (1 + std::fabs(ts.forecast)) ||
      truncating != ts.truncating) {
    report(lp, SEVERE,
           "longdual_testset: Set %d gave entering %d, step %g, objective %g, truncating %d; "
           "expected %d, %g, %g, %d\n",
           which, entering, (double)theta, (double)forecast, truncating, ts.entering,
           (double)ts.theta, (double)ts.forecast, ts.truncating);
    return FALSE;
  }
  return TRUE;
}
