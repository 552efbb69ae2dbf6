// lp_solution.cpp - solution vectors from the simplex state, the accepted solution, solution checks
// and the basic values.
#include "simplex/lp_solution.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "factor/bfp/lp_BFP.h"
#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_lib.h"
#include "presolve/lp_presolve_undo.h"
#include "quoril.h"
#include "scale/lp_scale.h"
#include "simplex/lp_primal.h"
#include "simplex/lp_stallmonitor.h"
#include "support/lp_utils.h"

namespace {

// -x without producing -0.
inline REAL negate(REAL x) {
  return x == 0 ? 0.0 : -x;
}

inline bool is_infinite_value(const lpmodel *lp, REAL x) {
  return std::fabs(x) >= lp->infinity;
}

// The original number (1..orig_rows) of current row i while the index maps
// are in force, i itself otherwise; 0 for a row without one (created after
// the maps started, or pending deletion).
int orig_row_number(const lpmodel *lp, int i) {
  const presolve_undo *u = lp->presolve_undo;
  if (!lp->varmap_locked || u == nullptr || u->current_to_orig == nullptr) return i;
  const int k = u->current_to_orig[i];
  return (k >= 1 && k <= u->orig_rows) ? k : 0;
}

// The activity presolve moved out of row i (columns it fixed and removed),
// in stored units and internal sign; 0 when there is none.
REAL fixed_activity(const lpmodel *lp, int i) {
  const presolve_undo *u = lp->presolve_undo;
  if (u == nullptr || u->fixed_rhs == nullptr) return 0;
  const int k = orig_row_number(lp, i);
  if (k < 1 || k > u->orig_rows) return 0;
  return u->fixed_rhs[k];
}

// A presolve option that maps results back to the caller's rows and columns.
inline bool presolve_maps_results(const lpmodel *lp) {
  return (lp->do_presolve & (PRESOLVE_DUALS - 1)) != 0;
}

// Value of a variable resting at a bound, with an infinite bound counting as
// 0 (a free variable rests at 0).
inline REAL resting_value(const lpmodel *lp, REAL bound) {
  return is_infinite_value(lp, bound) ? 0.0 : bound;
}

// The objective is integral: every coefficient within epsint of an integer.
bool integer_objective(lpmodel *lp) {
  const REAL eps = lp->epsint;
  for (int j = 1; j <= lp->columns; j++) {
    const REAL c = std::fabs(unscaled_mat(lp, lp->orig_obj[j], 0, j)) + eps / 2;
    if (c - std::floor(c) > eps) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Building the solution of the current basis.
// ---------------------------------------------------------------------------

void construct_solution(lpmodel *lp, REAL *target) {
  REAL *sol = target != nullptr ? target : lp->work_solution;
  if (sol == nullptr) return;
  const int rows = lp->rows;
  const REAL inf = lp->infinity;

  // Objective constant and the row activities of removed columns.
  sol[0] = unscaled_value(lp, negate(lp->orig_rhs[0]), 0);
  for (int i = 1; i <= rows; i++) sol[i] = unscaled_value(lp, fixed_activity(lp, i), i);

  // Column values: lower bound, plus the range when resting at the upper
  // bound; basic values (measured from the lower bound) follow below.
  for (int i = rows + 1; i <= lp->total; i++) {
    const REAL l = resting_value(lp, lp->lowbo[i]);
    REAL x = l;
    if (!lp->is_basic[i] && !lp->is_lower[i] && lp->upbo[i] < inf) {
      const bool ranged = lp->upbo_zerobased && lp->lowbo[i] > -inf;
      x = ranged ? l + lp->upbo[i] : lp->upbo[i];
    }
    sol[i] = x;
  }
  for (int k = 1; k <= rows; k++) {
    const int v = lp->basis_list[k];
    if (v > rows && v <= lp->total) sol[v] += lp->rhs[k];
  }
  for (int i = rows + 1; i <= lp->total; i++) sol[i] = unscaled_value(lp, sol[i], i);

  // Objective and row activities from the unscaled stored coefficients.
  sparsematrix *mat = lp->matrix;
  for (int j = 1; j <= lp->columns; j++) {
    const REAL x = sol[rows + j];
    if (x == 0) continue;
    sol[0] += x * unscaled_mat(lp, lp->orig_obj[j], 0, j);
    for (int pos = mat->col_ends[j - 1]; pos < mat->col_ends[j]; pos++) {
      const int r = mat->elem_row[pos];
      if (r < 1 || r > rows) continue;
      sol[r] += x * unscaled_mat(lp, mat->elem_value[pos], r, j);
    }
  }

  // Clean tiny activities and give negated rows (and a maximised
  // objective) their caller sign.
  for (int i = 0; i <= rows; i++) {
    if (std::fabs(sol[i]) < lp->epsb) sol[i] = 0;
    if (is_chsign(lp, i)) sol[i] = negate(sol[i]);
  }
  if (target != nullptr) return;

  // Search bookkeeping. The root relaxation is the first LP of a solve.
  const bool maxim = is_maxim(lp) != FALSE;
  if (is_infinite_value(lp, lp->real_solution)) {
    lp->bb_workOF = lp->rhs[0];
    lp->real_solution = sol[0];
    const bool tighter = maxim ? sol[0] < lp->bb_limitOF : sol[0] > lp->bb_limitOF;
    if (is_infinite_value(lp, lp->bb_limitOF) || tighter) lp->bb_limitOF = sol[0];
  }

  if (lp->int_count > 0 && lp->int_count == lp->columns && lp->wasPreprocessed &&
      mat_validate(lp->matrix) && integer_objective(lp)) {
    // An all-integer model with an integer objective reaches only objective
    // values a whole number away from its constant; the constant is taken as
    // stored (negated while minimising), so that the bound is rounded in the
    // objective's own frame: min c.x + k >= ceil(R - k) + k.
    const REAL K = unscaled_value(lp, lp->orig_rhs[0], 0);
    const REAL R = lp->real_solution;
    if (!is_infinite_value(lp, R)) {
      if (maxim)
        lp->bb_limitOF = -(std::floor((K - R) + 1 - lp->epsb) - K);
      else
        lp->bb_limitOF = std::floor(K + R + 1 - lp->epsb) - K;
    }
  }

  if (lp->int_count > 0 && lp->incumbent != nullptr) {
    // The incumbent already beats every value the search can still reach.
    REAL e = (lp->incumbent[0] - lp->bb_limitOF) / (std::fabs(lp->bb_limitOF) + 1);
    if (maxim) e = -e;
    if (e < -lp->epsb) {
      lp->status = SOLVE_INFEASIBLE;
      lp->bb_break = TRUE;
    }
  }
}

// ---------------------------------------------------------------------------
// Accepting a solution.
// ---------------------------------------------------------------------------

MYBOOL size_unreduced_solution(lpmodel *lp, int size, MYBOOL clear) {
  if (size < 1) size = 1;
  const int have = lp->unreduced_solution != nullptr ? lp->unreduced_alloc : 0;
  if (have < size) {
    if (!allocREAL(lp, &lp->unreduced_solution, size, ALLOC_RESIZE)) return FALSE;
    lp->unreduced_alloc = size;
    std::fill(lp->unreduced_solution + have, lp->unreduced_solution + size, 0.0);
  }
  if (clear) std::fill(lp->unreduced_solution, lp->unreduced_solution + lp->unreduced_alloc, 0.0);
  return TRUE;
}

namespace {

MYBOOL ensure_unreduced(lpmodel *lp, const presolve_undo *u) {
  return size_unreduced_solution(lp, u->orig_rows + u->orig_columns + 1, FALSE);
}

// Stores incumbent[rows + j] at the column's original place.
void transfer_column(lpmodel *lp, const presolve_undo *u, int j) {
  const int k = u->current_to_orig[lp->rows + j];
  if (k == 0) return;  // created after the maps started: no original place
  if (k < 0 || k > u->orig_columns) {
    report(lp, SEVERE,
           "transfer_solution: Invalid mapping of column index %d to original index '%d'\n", j, k);
    return;
  }
  lp->unreduced_solution[u->orig_rows + k] = lp->incumbent[lp->rows + j];
}

bool maps_in_force(const lpmodel *lp) {
  const presolve_undo *u = lp->presolve_undo;
  return lp->varmap_locked && presolve_maps_results(lp) && u != nullptr &&
         u->current_to_orig != nullptr;
}

}  // namespace

void transfer_solution(lpmodel *lp, MYBOOL dofinal) {
  if (lp->incumbent == nullptr || lp->work_solution == nullptr) return;
  std::copy(lp->work_solution, lp->work_solution + lp->total + 1, lp->incumbent);

  // Integer columns carry the rounding noise of the scaled arithmetic; only
  // values that are integral within epsint are snapped (a value accepted
  // without being integral, at the depth limit for instance, stays).
  if (is_integerscaling(lp) && lp->int_count > 0) {
    for (int j = 1; j <= lp->columns; j++) {
      if (!(lp->var_type[j] & ISINTEGER)) continue;
      REAL &x = lp->incumbent[lp->rows + j];
      const REAL nearest = std::floor(x + 0.5);
      if (std::fabs(x - nearest) <= lp->epsint) x = nearest;
    }
  }

  if (!dofinal || !maps_in_force(lp)) return;
  const presolve_undo *u = lp->presolve_undo;
  if (!ensure_unreduced(lp, u)) return;
  lp->unreduced_solution[0] = lp->incumbent[0];
  for (int i = 1; i <= lp->rows; i++) {
    const int k = u->current_to_orig[i];
    if (k == 0) continue;  // created after the maps started: no original place
    if (k < 0 || k > u->orig_rows) {
      report(lp, SEVERE,
             "transfer_solution: Invalid mapping of row index %d to original index '%d'\n", i, k);
      continue;
    }
    lp->unreduced_solution[k] = lp->incumbent[i];
  }
  for (int j = 1; j <= lp->columns; j++) transfer_column(lp, u, j);
}

void transfer_solution_var(lpmodel *lp, int uservar) {
  if (uservar < 1 || uservar > lp->columns || lp->incumbent == nullptr || !maps_in_force(lp))
    return;
  const presolve_undo *u = lp->presolve_undo;
  if (!ensure_unreduced(lp, u)) return;
  transfer_column(lp, u, uservar);
}

// ---------------------------------------------------------------------------
// Checking a solution.
// ---------------------------------------------------------------------------

namespace {

constexpr int kMaxDetailLines = 10;

// Running error measures of check_solution: the largest absolute and the
// largest relative deviation in the violating direction, and the number of
// violations beyond the tolerance.
struct Deviations {
  REAL maxabs = 0, maxrel = 0;
  int errors = 0;
  void note(REAL absdev, REAL reldev) {
    maxabs = std::max(maxabs, std::fabs(absdev));
    maxrel = std::max(maxrel, std::fabs(reldev));
  }
};

}  // namespace

int check_solution(lpmodel *lp, int lastcolumn, REAL *solution, REAL *upbo, REAL *lowbo,
                   REAL tolerance) {
  if (solution == nullptr || upbo == nullptr) {
    report(lp, IMPORTANT, "check_solution: No solution or bounds to check\n");
    return SOLVE_NUMERIC_FAILURE;
  }
  const int rows = lp->rows;
  lastcolumn = std::max(0, std::min(lastcolumn, lp->columns));
  const REAL total_iter = (REAL)(lp->total_iter + lp->current_iter);

  report(lp, NORMAL, " \n");
  if (MIP_count(lp) == 0) {
    report(lp, NORMAL, "Optimal solution  %18.12g after %10.0f iter.\n", solution[0], total_iter);
  } else {
    const REAL limit = lp->bb_limitOF;
    const REAL gap = lp->work_solution != nullptr
                         ? 100 * std::fabs(lp->work_solution[0] - limit) / (std::fabs(limit) + 1)
                         : 0.0;
    report(lp, NORMAL, "%sOptimal solution %18.12g after %10.0f iter, %9.0f nodes (gap %.1f%%).\n",
           lp->bb_break ? "-" : "+", solution[0], total_iter, (REAL)lp->total_nodes, gap);
  }

  // Sums of the positive and of the negative terms of each row: their
  // difference scales the row's deviations.
  REAL *plus = nullptr, *minus = nullptr;
  if (!allocREAL(lp, &plus, rows + 1, ALLOC_CLEAR) ||
      !allocREAL(lp, &minus, rows + 1, ALLOC_CLEAR)) {
    allocFREE(lp, &plus);
    return SOLVE_NO_MEMORY;
  }
  sparsematrix *mat = lp->matrix;
  for (int j = 1; j <= lp->columns; j++) {
    const REAL x = solution[rows + j];
    for (int pos = mat->col_ends[j - 1]; pos < mat->col_ends[j]; pos++) {
      const int r = mat->elem_row[pos];
      if (r < 1 || r > rows) continue;
      const REAL v = unscaled_mat(lp, mat->elem_value[pos], r, j) * x;
      if (v > 0)
        plus[r] += v;
      else
        minus[r] += v;
    }
  }

  Deviations dev;
  const REAL inf = lp->infinity;

  // Column bounds, relative to 1 + |bound|.
  for (int j = 1; j <= lastcolumn; j++) {
    const int i = rows + j;
    const REAL x = solution[i];
    const REAL l = lowbo != nullptr ? unscaled_value(lp, lowbo[i], i) : 0.0;
    const REAL u = unscaled_value(lp, upbo[i], i);
    const bool semicont = (lp->var_type[j] & ISSEMI) != 0;

    REAL d = (x - l) / (std::fabs(l) + 1);
    if (d < 0) {
      // A semicontinuous column switched off sits at 0, below its lower bound.
      if (semicont && x < l / 2)
        dev.note(x, x);
      else
        dev.note(x - l, d);
      if (!semicont && d < -tolerance) {
        if (dev.errors < kMaxDetailLines)
          report(lp, IMPORTANT,
                 "check_solution: Variable   %s = %18.12g is below its lower bound %18.12g\n",
                 get_col_name(lp, j), x, l);
        dev.errors++;
      }
    }
    d = (x - u) / (std::fabs(u) + 1);
    if (d > 0) {
      // A sign-reversed semicontinuous column (negative upper bound) switched
      // off sits at 0, above its upper bound: measured from 0 it deviates
      // only when it is positive.
      if (semicont && u < 0 && x > u / 2) {
        dev.note(x, x);
        d = x;
      } else {
        dev.note(x - u, d);
      }
      if (d > tolerance) {
        if (dev.errors < kMaxDetailLines)
          report(lp, IMPORTANT,
                 "check_solution: Variable   %s = %18.12g is above its upper bound %18.12g\n",
                 get_col_name(lp, j), x, u);
        dev.errors++;
      }
    }
  }

  // Row limits in the caller's sign: [rhs - range, rhs] for a row stored
  // as it was given, [-rhs, -rhs + range] for a negated (>=) row; the
  // activity of removed columns is added back to the right-hand side.
  for (int r = 1; r <= rows; r++) {
    const REAL h = lp->orig_rhs[r], fixed = fixed_activity(lp, r);
    if (is_infinite_value(lp, h) || is_infinite_value(lp, fixed)) continue;
    const REAL value = unscaled_value(lp, h, r) + unscaled_value(lp, fixed, r);
    const REAL range = std::fabs(unscaled_value(lp, upbo[r], r));
    const bool rangeless = range >= inf;
    const bool chsign = is_chsign(lp, r) != FALSE;
    const bool has_upper = !(chsign && rangeless), has_lower = !(!chsign && rangeless);
    const REAL upper = chsign ? range - value : value;
    const REAL lower = chsign ? negate(value) : value - range;

    REAL s = plus[r] - minus[r];
    if (s < lp->epsel) s = 1;
    const REAL a = solution[r];
    auto reldev = [s](REAL act, REAL limit) {
      return ((act + 1) / s - (limit + 1) / s) / (std::fabs((limit + 1) / s) + 1);
    };
    const bool equality = (lp->row_type[r] & ROWTYPE_CONSTRAINT) == ROWTYPE_EQ;

    if (has_upper) {
      const REAL d = reldev(a, upper);
      if (d > 0) {
        dev.note(a - upper, d);
        if (d > tolerance) {
          if (dev.errors < kMaxDetailLines)
            report(lp, IMPORTANT,
                   "check_solution: Constraint %s = %18.12g is above its %s %18.12g\n",
                   get_row_name(lp, r), a, equality ? "equality of" : "upper bound", upper);
          dev.errors++;
        }
      }
    }
    if (has_lower) {
      const REAL d = reldev(a, lower);
      if (d < 0) {
        dev.note(a - lower, d);
        if (d < -tolerance) {
          if (dev.errors < kMaxDetailLines)
            report(lp, IMPORTANT,
                   "check_solution: Constraint %s = %18.12g is below its %s %18.12g\n",
                   get_row_name(lp, r), a, equality ? "equality of" : "lower bound", lower);
          dev.errors++;
        }
      }
    }
  }
  allocFREE(lp, &plus);
  allocFREE(lp, &minus);

  if (dev.errors > 0) {
    report(lp, IMPORTANT, "\nSeriously low accuracy found ||*|| = %g (rel. error %g)\n", dev.maxabs,
           dev.maxrel);
    return SOLVE_NUMERIC_FAILURE;
  }
  if (dev.maxabs > 1e-7)
    report(lp, NORMAL, "\nMarginal numeric accuracy ||*|| = %g (rel. error %g)\n", dev.maxabs,
           dev.maxrel);
  else if (dev.maxabs > 1e-9)
    report(lp, NORMAL, "\nReasonable numeric accuracy ||*|| = %g (rel. error %g)\n", dev.maxabs,
           dev.maxrel);
  else if (dev.maxabs > 1e-11)
    report(lp, NORMAL, "\nVery good numeric accuracy ||*|| = %g\n", dev.maxabs);
  else
    report(lp, NORMAL, "\nExcellent numeric accuracy ||*|| = %g\n", dev.maxabs);
  return SOLVE_OPTIMAL;
}

// ---------------------------------------------------------------------------
// Basic values.
// ---------------------------------------------------------------------------

void initialize_solution(lpmodel *lp, MYBOOL shiftbounds) {
  const REAL inf = lp->infinity;
  if (lp->bb_bounds != nullptr) {
    if (shiftbounds == BOUNDS_SHIFT) {
      if (lp->upbo_zerobased)
        report(lp, SEVERE,
               "initialize_solution: The upper bounds are already zero-based at refactorization "
               "%d\n",
               lp->bfp != nullptr ? lp->bfp->bfp_refactcount(lp, 0) : 0);
    } else if (!lp->upbo_zerobased) {
      report(lp, SEVERE,
             "initialize_solution: The upper bounds are not zero-based at refactorization %d\n",
             lp->bfp != nullptr ? lp->bfp->bfp_refactcount(lp, 0) : 0);
    }
  }
  if (shiftbounds > BOUNDS_RESTORE)
    report(lp, SEVERE, "initialize_solution: Invalid option value '%d'\n", (int)shiftbounds);

  for (int i = 0; i <= lp->rows; i++) lp->rhs[i] = lp->orig_rhs[i];
  if (lp->stall_monitor != nullptr && lp->stall_monitor->stalled &&
      is_anti_degen(lp, ANTIDEGEN_RHSPERTURB)) {
    // Perturbed right-hand sides break ties between degenerate vertices; an
    // equality only moves within the zero tolerance.
    for (int i = 1; i <= lp->rows; i++) {
      const bool eq = (lp->row_type[i] & ROWTYPE_CONSTRAINT) == ROWTYPE_EQ;
      lp->rhs[i] += rand_uniform(lp, eq ? lp->epsel : lp->epsperturb);
    }
  }

  sparsematrix *mat = lp->matrix;
  for (int i = 1; i <= lp->total; i++) {
    REAL u = lp->upbo[i];
    const REAL l = lp->lowbo[i];
    const bool finite = l > -inf && u < inf;
    if (shiftbounds == BOUNDS_SHIFT) {
      if (finite) {
        lp->upbo[i] = u - l;
        if (lp->upbo[i] < 0)
          report(lp, SEVERE,
                 "initialize_solution: Invalid rebounding; variable %d at refact %d, iter %.0f\n",
                 i, lp->bfp != nullptr ? lp->bfp->bfp_refactcount(lp, 0) : 0,
                 (REAL)(lp->total_iter + lp->current_iter));
      }
    } else if (shiftbounds == BOUNDS_ZEROBASED) {
      if (finite) u += l;
    } else if (shiftbounds == BOUNDS_RESTORE) {
      if (finite) lp->upbo[i] = u + l;
      continue;
    }
    // A basic variable's value is measured from its lower bound.
    const REAL v = resting_value(lp, (lp->is_basic[i] || lp->is_lower[i]) ? l : u);
    if (v == 0) continue;
    if (i <= lp->rows) {
      lp->rhs[i] -= v;
      continue;
    }
    const int j = i - lp->rows;
    lp->rhs[0] -= get_OF_active(lp, i, v);
    for (int pos = mat->col_ends[j - 1]; pos < mat->col_ends[j]; pos++) {
      const int r = mat->elem_row[pos];
      if (r >= 0) lp->rhs[r] -= mat->elem_value[pos] * v;
    }
  }

  REAL big = 0;
  for (int i = 0; i <= lp->rows; i++) big = std::max(big, (REAL)std::fabs(lp->rhs[i]));
  lp->rhsmax = big;
  if (shiftbounds == BOUNDS_SHIFT) {
    lp->upbo_zerobased = TRUE;
    clear_action(&lp->pending_actions, PENDING_REBASE);
  } else if (shiftbounds == BOUNDS_RESTORE) {
    lp->upbo_zerobased = FALSE;
  }
}

void recompute_solution(lpmodel *lp, MYBOOL shiftbounds) {
  initialize_solution(lp, shiftbounds);
  if (lp->bfp != nullptr && lp->invB != nullptr) lp->bfp->bfp_ftran_normal(lp, lp->rhs, nullptr);
  if (!lp->obj_in_basis) {
    for (int i = 1; i <= lp->rows; i++) {
      const int k = lp->basis_list[i];
      if (k > lp->rows) lp->rhs[0] -= get_OF_active(lp, k, lp->rhs[i]);
    }
  }
  for (int i = 0; i <= lp->rows; i++)
    if (std::fabs(lp->rhs[i]) < lp->epsel) lp->rhs[i] = 0;
  clear_action(&lp->pending_actions, PENDING_RECOMPUTE);
}

// ---------------------------------------------------------------------------
// Exported checks.
// ---------------------------------------------------------------------------

extern "C" {

QUORIL_API MYBOOL is_feasible(lpmodel *lp, REAL *values, REAL threshold) {
  if (lp == nullptr) return FALSE;
  if (values == nullptr) {
    report(lp, IMPORTANT, "is_feasible: No values given\n");
    return FALSE;
  }
  const int rows = lp->rows;
  for (int j = 1; j <= lp->columns; j++) {
    const int i = rows + j;
    const REAL x = values[j];
    if (std::isnan(x)) {
      report(lp, IMPORTANT, "is_feasible: Value of column %d is not a number\n", j);
      return FALSE;
    }
    const bool semicont_off = (lp->var_type[j] & ISSEMI) != 0 && x == 0;
    if (semicont_off) continue;
    if (x < unscaled_value(lp, lp->orig_lowbo[i], i) || x > unscaled_value(lp, lp->orig_upbo[i], i))
      return FALSE;
  }

  REAL *activity = static_cast<REAL *>(mempool_obtainVector(lp->work_pool, rows + 1, sizeof(REAL)));
  if (activity == nullptr) return FALSE;
  std::fill(activity, activity + rows + 1, 0.0);
  sparsematrix *mat = lp->matrix;
  for (int j = 1; j <= lp->columns; j++) {
    const REAL x = values[j];
    for (int pos = mat->col_ends[j - 1]; pos < mat->col_ends[j]; pos++) {
      const int r = mat->elem_row[pos];
      if (r >= 1 && r <= rows) activity[r] += unscaled_mat(lp, mat->elem_value[pos], r, j) * x;
    }
  }
  // Internally every row reads rhs - range <= activity <= rhs: the slack
  // d = rhs - activity lies in [0, range].
  MYBOOL ok = TRUE;
  for (int r = 1; r <= rows && ok; r++) {
    REAL d = unscaled_value(lp, lp->orig_rhs[r], r) - activity[r];
    if (std::fabs(d) < threshold) d = 0;
    const REAL range = unscaled_value(lp, lp->orig_upbo[r], r);
    if (d < 0 || (range < lp->infinity && d - range > threshold)) ok = FALSE;
  }
  mempool_releaseVector(lp->work_pool, activity, FALSE);
  return ok;
}

QUORIL_API int verify_solution(lpmodel *lp, MYBOOL reinvert, const char *info) {
  if (lp == nullptr) return -1;
  const int rows = lp->rows;
  std::vector<LREAL> oldrhs(lp->rhs, lp->rhs + rows + 1);
  std::vector<int> oldbasis(lp->basis_list, lp->basis_list + rows + 1);

  if (reinvert) {
    invert(lp, BOUNDS_ZEROBASED, FALSE);
  } else {
    recompute_solution(lp, BOUNDS_ZEROBASED);
  }

  // Position of each variable in the basis now (refactorizing may reorder).
  std::vector<int> newpos;
  if (reinvert) {
    newpos.assign(lp->total + 1, 0);
    for (int i = 1; i <= rows; i++) newpos[lp->basis_list[i]] = i;
  }

  int errors = 0, worst = -1;
  REAL worstdiff = 0;
  for (int i = 1; i <= rows; i++) {
    const int k = reinvert ? newpos[oldbasis[i]] : i;
    if (k == 0) {
      errors++;
      continue;
    }
    const REAL now = lp->rhs[k];
    const REAL diff = std::fabs((oldrhs[i] - now) / (std::fabs(now) + 1));
    if (diff > lp->epsb) {
      errors++;
      if (diff > worstdiff) {
        worstdiff = diff;
        worst = k;
      }
    }
  }
  REAL ofdiff = (oldrhs[0] - lp->rhs[0]) / (std::fabs(lp->rhs[0]) + 1);
  if (std::fabs(ofdiff) < lp->epspivot)
    ofdiff = 0;
  else
    errors++;
  if (errors > 0)
    report(lp, IMPORTANT, "verify_solution: Iter %.0f %s - %d errors; OF %g, Max @row %d %g\n",
           (REAL)(lp->total_iter + lp->current_iter), info != nullptr ? info : "", errors, ofdiff,
           worst, worstdiff);

  if (!reinvert) std::copy(oldrhs.begin(), oldrhs.end(), lp->rhs);
  return worst;
}

}  // extern "C"
