// lp_sensitivity.cpp - dual values, reduced costs, right-hand-side and objective ranging from the
// final basis, and their getters.
#include "simplex/lp_sensitivity.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_lib.h"
#include "model/lp_results.h"
#include "presolve/lp_presolve_undo.h"
#include "scale/lp_scale.h"
#include "support/lp_utils.h"

namespace {

inline REAL negate(REAL x) {
  return x == 0 ? 0.0 : -x;
}

template <class T>
void release(lpmodel *lp, T **ptr) {
  if (*ptr != nullptr) allocFREE(lp, ptr);
}

void release_rhs_ranges(lpmodel *lp) {
  release(lp, &lp->limit_value);
  release(lp, &lp->dual_lower);
  release(lp, &lp->dual_upper);
}

void release_obj_ranges(lpmodel *lp) {
  release(lp, &lp->cost_lower);
  release(lp, &lp->cost_upper);
}

// The factorization belongs to the current basis.
bool basis_factorized(const lpmodel *lp) {
  return lp->basis_valid && !is_action(lp->pending_actions, PENDING_REINVERT);
}

// Distance from the working lower to the working upper bound of variable i
// (infinity when either is infinite). While the bounds are zero-based upbo
// already holds it for every variable with two finite bounds.
REAL working_range(const lpmodel *lp, int i) {
  const REAL u = lp->upbo[i], l = lp->lowbo[i];
  if (u >= lp->infinity || l <= -lp->infinity) return lp->infinity;
  return lp->upbo_zerobased ? u : u - l;
}

// The working upper bound of variable i itself.
REAL working_upper(const lpmodel *lp, int i) {
  const REAL u = lp->upbo[i], l = lp->lowbo[i];
  if (!lp->upbo_zerobased || u >= lp->infinity || l <= -lp->infinity) return u;
  return l + u;
}

// Basis position of variable var, 0 when it is not in the basis list.
int basis_position(const lpmodel *lp, int var) {
  for (int k = 1; k <= lp->rows; k++)
    if (lp->basis_list[k] == var) return k;
  return 0;
}

// Target list of the products: the non-basic variables of 1..total, slacks
// included when `slacks` (entry 0 the count).
std::vector<int> nonbasic_list(const lpmodel *lp, bool slacks) {
  std::vector<int> list(1, 0);
  list.reserve(lp->total + 1);
  for (int i = slacks ? 1 : lp->rows + 1; i <= lp->total; i++)
    if (!lp->is_basic[i]) list.push_back(i);
  list[0] = (int)list.size() - 1;
  return list;
}

// Reduced costs of the current basis in stored units and the stored
// (minimising) sign: d[v] = c_v - y a_v over the non-basic variables, a slack
// i giving -y_i, with y the simplex multipliers. Basic entries and d[0] are 0.
// d holds total + 1 entries.
void reduced_costs(lpmodel *lp, REAL *d) {
  std::fill(d, d + lp->total + 1, 0.0);
  bsolve(lp, 0, d, nullptr, 0, 1.0);
  // The slacks are listed too, so that both placements of the objective row
  // (in the basis or outside it) give the same signs.
  std::vector<int> target = nonbasic_list(lp, true);
  prod_xA(lp, target.data(), d, nullptr, 0, 1.0, d, nullptr, ROUND_REDUCEDCOSTS);
  d[0] = 0;
  for (int i = 1; i <= lp->total; i++)
    if (lp->is_basic[i]) d[i] = 0;
}

bool finite_vector(const REAL *v, int first, int last) {
  for (int k = first; k <= last; k++)
    if (!std::isfinite(v[k])) return false;
  return true;
}

// Dual values copied to their places before presolve; items without an
// original place (created after the index maps started) are left out.
bool map_unreduced_duals(lpmodel *lp) {
  const presolve_undo *u = lp->presolve_undo;
  if (!lp->varmap_locked || u == nullptr || u->current_to_orig == nullptr) return true;
  const int size = u->orig_rows + u->orig_columns + 1;
  if (!allocREAL(lp, &lp->unreduced_duals, size, ALLOC_RESIZE_CLEAR)) return false;
  for (int i = 1; i <= lp->total; i++) {
    const int k = u->current_to_orig[i];
    if (k <= 0) continue;
    const int pos = i <= lp->rows ? k : u->orig_rows + k;
    if ((i <= lp->rows && k > u->orig_rows) || pos >= size) {
      report(lp, SEVERE, "construct_duals: Invalid presolve variable mapping found\n");
      continue;
    }
    lp->unreduced_duals[pos] = lp->duals[i];
  }
  // Presolve fills in the rows and columns it removed.
  presolve_rebuildUndo(lp, FALSE);
  return true;
}

// A MIP whose search explored nodes has its duals only from the improved
// solutions; the final basis is not the optimal one.
bool sensitivity_unknown(lpmodel *lp) {
  return MIP_count(lp) > 0 && lp->total_nodes > 0;
}

// The dual values, computed on demand; `who` names the caller in messages.
bool ensure_duals(lpmodel *lp, const char *who) {
  if (lp->duals != nullptr) return true;
  if (sensitivity_unknown(lp)) {
    report(lp, CRITICAL, "%s: Sensitivity unknown\n", who);
    return false;
  }
  return construct_duals(lp) != FALSE;
}

bool ensure_rhs_ranges(lpmodel *lp, const char *who) {
  if (lp->dual_lower != nullptr && lp->dual_upper != nullptr && lp->limit_value != nullptr)
    return true;
  if (sensitivity_unknown(lp)) {
    report(lp, CRITICAL, "%s: Sensitivity unknown\n", who);
    return false;
  }
  return construct_sensitivity_duals(lp) != FALSE;
}

bool ensure_obj_ranges(lpmodel *lp, const char *who) {
  if (lp->cost_lower != nullptr && lp->cost_upper != nullptr) return true;
  if (sensitivity_unknown(lp)) {
    report(lp, CRITICAL, "%s: Sensitivity unknown\n", who);
    return false;
  }
  return construct_sensitivity_obj(lp) != FALSE;
}

bool have_basis(lpmodel *lp, const char *what) {
  if (lp->basis_valid) return true;
  report(lp, CRITICAL, "%s", what);
  return false;
}

}  // namespace

void free_duals(lpmodel *lp) {
  release(lp, &lp->duals);
  release(lp, &lp->unreduced_duals);
  release_rhs_ranges(lp);
  release_obj_ranges(lp);
}

MYBOOL construct_duals(lpmodel *lp) {
  if (lp->duals != nullptr) free_duals(lp);
  if (is_action(lp->pending_actions, PENDING_REBASE | PENDING_REINVERT) || !lp->basis_valid)
    return FALSE;
  if (!allocREAL(lp, &lp->duals, lp->total + 1, ALLOC_CLEAR)) return FALSE;
  REAL *duals = lp->duals;
  reduced_costs(lp, duals);

  // Stored rows hold -y_i. A row's dual value is d(objective)/d(rhs): y_i for
  // a row stored as given while minimising; a row stored negated (>=) or a
  // maximised objective each reverse it once.
  const bool maxim = is_maxim(lp) != FALSE;
  for (int i = 1; i <= lp->rows; i++) {
    if (lp->is_basic[i])
      duals[i] = 0;
    else if (maxim == (is_chsign(lp, i) != FALSE))
      duals[i] = negate(duals[i]);
  }
  if (maxim)
    for (int j = lp->rows + 1; j <= lp->total; j++) duals[j] = negate(duals[j]);

  // To the caller's units: a row dual scales with r_i / r0, a reduced cost
  // with 1 / (s_j r0).
  const REAL r0 = lp->scaling_used && lp->scalars != nullptr ? lp->scalars[0] : 1.0;
  for (int i = 1; i <= lp->total; i++) {
    REAL v = scaled_value(lp, duals[i] / r0, i);
    if (std::fabs(v) < lp->epsb) v = 0;
    duals[i] = v;
  }

  if (results_by_orig_index(lp) && !map_unreduced_duals(lp)) {
    free_duals(lp);
    return FALSE;
  }
  return TRUE;
}

MYBOOL construct_sensitivity_duals(lpmodel *lp) {
  release_rhs_ranges(lp);
  if (!basis_factorized(lp)) return FALSE;
  std::vector<REAL> p;
  if (!allocREAL(lp, &lp->limit_value, lp->columns + 1, ALLOC_CLEAR) ||
      !allocREAL(lp, &lp->dual_lower, lp->total + 1, ALLOC_CLEAR) ||
      !allocREAL(lp, &lp->dual_upper, lp->total + 1, ALLOC_CLEAR)) {
    release_rhs_ranges(lp);
    return FALSE;
  }
  p.assign(lp->rows + 1, 0.0);

  const REAL inf = lp->infinity;
  const REAL eps = lp->epsmachine;
  for (int i = 1; i <= lp->total; i++) {
    REAL lower_step = inf, upper_step = inf, limit_step = inf;
    if (!lp->is_basic[i]) {
      // p = B^-1 a_i, signed so that moving i away from its bound by t moves
      // the basic variable at position k by -t p[k].
      std::fill(p.begin(), p.end(), 0.0);
      if (!fsolve(lp, i, p.data(), nullptr, eps, 1.0, FALSE) ||
          !finite_vector(p.data(), 0, lp->rows)) {
        release_rhs_ranges(lp);
        return FALSE;
      }
      const bool at_zero = i > lp->rows && std::fabs(lp->work_solution[i]) < eps;
      // Steps q are in the caller's units; so is the bound they are held to.
      const REAL lower = unscaled_value(lp, lp->lowbo[i], i);
      REAL a = inf, b = inf;  // steps away from the bound (a) and towards it (b)
      auto note_limit = [&](REAL q) {
        if (at_zero && q >= lower && q < limit_step) limit_step = q;
      };
      for (int k = 1; k <= lp->rows; k++) {
        const REAL pk = p[k];
        if (std::fabs(pk) <= eps) continue;
        const REAL x = (REAL)lp->rhs[k];
        const REAL u = working_range(lp, lp->basis_list[k]);
        REAL q = unscaled_value(lp, x / pk, i);
        if (q >= 0 && pk > 0) a = std::min(a, q);
        if (q <= 0 && pk < 0 && -q < b) b = -q;
        note_limit(q);
        if (u < inf) {
          q = unscaled_value(lp, (x - u) / pk, i);
          if (q >= 0 && pk < 0) a = std::min(a, q);
          if (q <= 0 && pk > 0 && -q < b) b = -q;
          note_limit(q);
        }
      }
      lower_step = b;
      upper_step = a;
      if (!lp->is_lower[i]) std::swap(lower_step, upper_step);
      // A slack measures rhs minus activity: for a row stored as given its
      // steps point the other way.
      if (i <= lp->rows && !is_chsign(lp, i)) std::swap(lower_step, upper_step);
    }

    const REAL x = lp->work_solution[i];
    lp->dual_lower[i] = lower_step >= inf ? -inf : x - lower_step;
    lp->dual_upper[i] = upper_step >= inf ? inf : x + upper_step;

    if (i > lp->rows) {
      REAL &limit = lp->limit_value[i - lp->rows];
      if (limit_step >= inf) {
        limit = -inf;
      } else {
        const REAL u = unscaled_value(lp, working_range(lp, i), i);
        REAL step = lp->is_lower[i] ? limit_step : u - limit_step;
        if (u < inf) step = std::min(step, u);
        limit = unscaled_value(lp, lp->lowbo[i], i) + step;
      }
    }
  }
  lp->dual_lower[0] = lp->dual_upper[0] = 0;
  lp->limit_value[0] = 0;
  return TRUE;
}

MYBOOL construct_sensitivity_obj(lpmodel *lp) {
  release_obj_ranges(lp);
  if (!basis_factorized(lp)) return FALSE;
  if (!allocREAL(lp, &lp->cost_lower, lp->columns + 1, ALLOC_CLEAR) ||
      !allocREAL(lp, &lp->cost_upper, lp->columns + 1, ALLOC_CLEAR)) {
    release_obj_ranges(lp);
    return FALSE;
  }
  std::vector<REAL> d(lp->total + 1, 0.0), cost(lp->columns + 1, 0.0), r(lp->total + 1, 0.0);
  if (!get_row(lp, 0, cost.data())) {
    release_obj_ranges(lp);
    return FALSE;
  }
  reduced_costs(lp, d.data());
  std::vector<int> structural = nonbasic_list(lp, false);

  const REAL inf = lp->infinity;
  const REAL eps = lp->epsmachine;
  const bool maxim = is_maxim(lp) != FALSE;
  for (int j = 1; j <= lp->columns; j++) {
    const int v = lp->rows + j;
    REAL from = -inf, till = inf;
    if (!lp->is_basic[v]) {
      // A fixed column keeps the whole line.
      if (working_range(lp, v) > 0) {
        REAL delta = unscaled_mat(lp, d[v], 0, j);
        if (maxim) delta = negate(delta);
        if (maxim == (lp->is_lower[v] != FALSE))
          till = cost[j] - delta;
        else
          from = cost[j] - delta;
      }
    } else if (const int k = basis_position(lp, v); k > 0) {
      // Row k of B^-1 [I A]: how each non-basic reduced cost moves per unit
      // change of c_j. bsolve signs the unit vector by the at-lower flag of
      // index k, which s undoes.
      std::fill(r.begin(), r.end(), 0.0);
      bsolve(lp, k, r.data(), nullptr, 0, 1.0);
      prod_xA(lp, structural.data(), r.data(), nullptr, 0, 1.0, r.data(), nullptr, 0);
      if (!finite_vector(r.data(), 0, lp->total)) {
        release_obj_ranges(lp);
        return FALSE;
      }
      const REAL s = lp->is_lower[k] ? 1.0 : -1.0;
      REAL m1 = inf, m2 = inf;  // largest increase / decrease
      for (int i = 1; i <= lp->total; i++) {
        if (lp->is_basic[i] || working_range(lp, i) <= 0 || std::fabs(r[i]) <= eps) continue;
        // Reduced costs carry rounding noise: one within the dual feasibility
        // tolerance of 0 is degenerate and limits the range at once.
        const bool optimal_sign = lp->is_lower[i] ? -d[i] < lp->epsd : d[i] < lp->epsd;
        if (!optimal_sign) continue;
        const REAL ratio = unscaled_mat(lp, std::fabs(d[i] / r[i]), 0, j);
        REAL direction = r[i] * s;
        if (!lp->is_lower[i]) direction = -direction;
        if (direction >= 0)
          m1 = std::min(m1, ratio);
        else
          m2 = std::min(m2, ratio);
      }
      if (maxim == (lp->is_lower[v] != FALSE)) std::swap(m1, m2);
      if (m2 < inf) from = cost[j] - m2;
      if (m1 < inf) till = cost[j] + m1;

      // A basic column resting at a bound (degenerate) keeps its value in the
      // direction that would push it further out.
      const REAL x = lp->work_solution[v];
      const REAL l = unscaled_value(lp, lp->lowbo[v], v);
      const REAL u = unscaled_value(lp, working_upper(lp, v), v);
      const bool at_lower = x - l < eps, at_upper = u - x < eps;
      if (!maxim) {
        if (at_lower) till = inf;
        if (at_upper) from = -inf;
      } else {
        if (at_lower) from = -inf;
        if (at_upper) till = inf;
      }
    }
    lp->cost_lower[j] = from;
    lp->cost_upper[j] = till;
  }
  lp->cost_lower[0] = lp->cost_upper[0] = 0;
  return TRUE;
}

extern "C" {

MYBOOL get_ptr_sensitivity_rhs(lpmodel *lp, REAL **duals, REAL **dual_lower, REAL **dual_upper) {
  const char *who = "get_ptr_sensitivity_rhs";
  if (!have_basis(lp, "get_ptr_sensitivity_rhs: Not a valid basis\n")) return FALSE;
  if (duals != nullptr) {
    if (!ensure_duals(lp, who)) return FALSE;
    *duals = lp->duals + 1;
  }
  if (dual_lower != nullptr || dual_upper != nullptr) {
    if (!ensure_rhs_ranges(lp, who)) return FALSE;
    if (dual_lower != nullptr) *dual_lower = lp->dual_lower + 1;
    if (dual_upper != nullptr) *dual_upper = lp->dual_upper + 1;
  }
  return TRUE;
}

MYBOOL get_sensitivity_rhs(lpmodel *lp, REAL *duals, REAL *dual_lower, REAL *dual_upper) {
  if (!have_basis(lp, "get_sensitivity_rhs: Not a valid basis\n")) return FALSE;
  REAL *pd = nullptr, *pf = nullptr, *pt = nullptr;
  if (!get_ptr_sensitivity_rhs(lp, duals != nullptr ? &pd : nullptr,
                               dual_lower != nullptr ? &pf : nullptr,
                               dual_upper != nullptr ? &pt : nullptr))
    return FALSE;
  const int n = lp->total;
  if (duals != nullptr) std::memcpy(duals, pd, n * sizeof(REAL));
  if (dual_lower != nullptr) std::memcpy(dual_lower, pf, n * sizeof(REAL));
  if (dual_upper != nullptr) std::memcpy(dual_upper, pt, n * sizeof(REAL));
  return TRUE;
}

MYBOOL get_ptr_dual_solution(lpmodel *lp, REAL **rc) {
  if (rc == nullptr)
    return (MYBOOL)(lp->basis_valid && (MIP_count(lp) == 0 || lp->total_nodes > 0));
  if (!have_basis(lp, "get_ptr_dual_solution: Not a valid basis")) return FALSE;
  if (!ensure_duals(lp, "get_ptr_dual_solution")) return FALSE;
  *rc = lp->duals;
  return TRUE;
}

MYBOOL get_dual_solution(lpmodel *lp, REAL *rc) {
  if (!have_basis(lp, "get_dual_solution: Not a valid basis")) return FALSE;
  if (rc == nullptr) {
    report(lp, IMPORTANT, "get_dual_solution: No destination given\n");
    return FALSE;
  }
  if (!ensure_duals(lp, "get_dual_solution")) return FALSE;
  std::memcpy(rc, lp->duals, (lp->total + 1) * sizeof(REAL));
  return TRUE;
}

REAL get_var_dualresult(lpmodel *lp, int index) {
  const int limit = get_Norig_rows(lp) + get_Norig_columns(lp);
  if (index < 0 || index > limit) {
    report(lp, IMPORTANT, "get_var_dualresult: Index %d out of range\n", index);
    return 0;
  }
  if (index == 0) return lp->incumbent[0];
  if (lp->unreduced_duals == nullptr && !ensure_duals(lp, "get_var_dualresult")) return 0;
  // unreduced_duals is indexed like `index`; duals by the current rows and columns.
  if (lp->unreduced_duals != nullptr) return lp->unreduced_duals[index];
  const int k = current_from_orig_index(lp, index);
  return k > 0 ? lp->duals[k] : 0;
}

MYBOOL get_ptr_sensitivity_objex(lpmodel *lp, REAL **cost_lower, REAL **cost_upper,
                                 REAL **limit_value, REAL **unused_values) {
  const char *who = "get_ptr_sensitivity_objex";
  if (!have_basis(lp, "get_ptr_sensitivity_objex: Not a valid basis\n")) return FALSE;
  if (cost_lower != nullptr || cost_upper != nullptr) {
    if (!ensure_obj_ranges(lp, who)) return FALSE;
    if (cost_lower != nullptr) *cost_lower = lp->cost_lower + 1;
    if (cost_upper != nullptr) *cost_upper = lp->cost_upper + 1;
  }
  if (limit_value != nullptr) {
    if (!ensure_rhs_ranges(lp, who)) return FALSE;
    *limit_value = lp->limit_value + 1;
  }
  if (unused_values != nullptr) *unused_values = nullptr;
  return TRUE;
}

MYBOOL get_ptr_sensitivity_obj(lpmodel *lp, REAL **cost_lower, REAL **cost_upper) {
  return get_ptr_sensitivity_objex(lp, cost_lower, cost_upper, nullptr, nullptr);
}

MYBOOL get_sensitivity_objex(lpmodel *lp, REAL *cost_lower, REAL *cost_upper, REAL *limit_value,
                             REAL *unused_values) {
  (void)unused_values;
  if (!have_basis(lp, "get_sensitivity_objex: Not a valid basis\n")) return FALSE;
  REAL *pf = nullptr, *pt = nullptr, *pv = nullptr;
  if (!get_ptr_sensitivity_objex(lp, cost_lower != nullptr ? &pf : nullptr,
                                 cost_upper != nullptr ? &pt : nullptr,
                                 limit_value != nullptr ? &pv : nullptr, nullptr))
    return FALSE;
  const int n = lp->columns;
  if (cost_lower != nullptr) std::memcpy(cost_lower, pf, n * sizeof(REAL));
  if (cost_upper != nullptr) std::memcpy(cost_upper, pt, n * sizeof(REAL));
  if (limit_value != nullptr) std::memcpy(limit_value, pv, n * sizeof(REAL));
  return TRUE;
}

MYBOOL get_sensitivity_obj(lpmodel *lp, REAL *cost_lower, REAL *cost_upper) {
  return get_sensitivity_objex(lp, cost_lower, cost_upper, nullptr, nullptr);
}

MYBOOL get_lambda(lpmodel *lp, REAL *lambda) {
  if (!lp->basis_valid || get_Lrows(lp) == 0 || lp->lag_multipliers == nullptr) {
    report(lp, CRITICAL, "get_lambda: Not a valid basis");
    return FALSE;
  }
  if (lambda == nullptr) {
    report(lp, IMPORTANT, "get_lambda: No destination given\n");
    return FALSE;
  }
  std::memcpy(lambda, lp->lag_multipliers + 1, get_Lrows(lp) * sizeof(REAL));
  return TRUE;
}

MYBOOL get_ptr_lambda(lpmodel *lp, REAL **lambda) {
  if (lambda != nullptr) *lambda = lp->lag_multipliers;
  return TRUE;
}

}  // extern "C"
