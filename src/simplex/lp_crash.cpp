// lp_crash.cpp - starting bases: slack basis, caller bases, crash bases and guessed bases.
#include "simplex/lp_crash.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_varmap.h"
#include "quoril.h"
#include "simplex/lp_iterate.h"
#include "simplex/lp_price.h"
#include "support/lp_utils.h"

namespace {

// Elements below this share of the largest magnitude (of the matrix, or of
// the row being crashed) are too small to pivot on in the most-feasible crash.
constexpr REAL kCrashRelativePivot = 0.167;
// Weight of one large element against the row and column weights: a row or
// column with fewer large elements is preferred over a better-weighted one.
constexpr int kCrashCountWeight = 10;

// The model's arrays describe a model whose row or column count presolve has
// changed since the caller built it: a caller's basis vector does not fit.
bool reduced_by_presolve(lpmodel *lp) {
  return lp->varmap_locked &&
         (get_Norig_rows(lp) != lp->rows || get_Norig_columns(lp) != lp->columns);
}

bool has_basis_arrays(const lpmodel *lp) {
  return lp->basis_list != nullptr && lp->is_basic != nullptr && lp->is_lower != nullptr;
}

// A variable crashed into the basis is flagged at its lower bound, as every
// basic variable is: one still flagged at its upper bound from a caller's
// basis would have its column taken negated.
inline void basic_at_lower(lpmodel *lp, int varnr) {
  lp->is_lower[varnr] = TRUE;
}

// Reports a failed work allocation as the allocation helpers do.
void report_nomemory(lpmodel *lp, const char *what, long long count) {
  report(lp, CRITICAL, "alloc of %lld '%s' failed\n", count, what);
  lp->status = SOLVE_NO_MEMORY;
}

// The basis arrays and flags of a model, copied so that an operation can
// build on scratch space and commit only a complete, checked basis.
struct BasisCopy {
  std::vector<int> list;      // 0..rows
  std::vector<MYBOOL> basic;  // 0..total
  std::vector<MYBOOL> lower;  // 0..total
};

void install(lpmodel *lp, const BasisCopy &b) {
  std::copy(b.list.begin(), b.list.end(), lp->basis_list);
  std::copy(b.basic.begin(), b.basic.end(), lp->is_basic);
  std::copy(b.lower.begin(), b.lower.end(), lp->is_lower);
}

// TRUE when list[1..rows] names `rows` distinct variables of 1..total, each
// flagged in basic[], and nothing else is flagged.
bool consistent(int rows, int total, const BasisCopy &b) {
  for (int p = 1; p <= rows; p++) {
    const int k = b.list[p];
    if (k < 1 || k > total || !b.basic[k]) return false;
  }
  int count = 0;
  for (int k = 1; k <= total; k++)
    if (b.basic[k]) count++;
  return count == rows;
}

// ---------------------------------------------------------------------------
// Most-feasible crash.
// ---------------------------------------------------------------------------
// Row weights: equalities are the hardest to satisfy with a slack, then rows
// with a finite range, then ordinary rows. The stored right-hand side stands
// for the row's basic value (the basic values are not computed before the
// first solve); a row whose right-hand side is infinite is left out.
int row_weight(lpmodel *lp, int i) {
  if (is_constr_type(lp, i, EQ)) return 3;
  if (lp->orig_upbo[i] < lp->infinity) return 2;
  if (std::fabs(lp->orig_rhs[i]) < lp->infinity) return 1;
  return 0;
}

// Column weights: free columns are best kept basic, then columns without an
// upper bound, then columns with a proper range; fixed columns never enter.
int column_weight(lpmodel *lp, int j) {
  const REAL lower = lp->orig_lowbo[lp->rows + j], upper = lp->orig_upbo[lp->rows + j];
  if (lower <= -lp->infinity && upper >= lp->infinity) return 3;
  if (upper >= lp->infinity) return 2;
  if (upper - lower > lp->epsmachine) return 1;
  return 0;
}

void crash_mostfeasible(lpmodel *lp) {
  sparsematrix *mat = lp->matrix;
  const int rows = lp->rows, columns = lp->columns;
  const int *erow = mat->elem_row;
  const int *ecol = mat->elem_col;
  const REAL *evalue = mat->elem_value;

  // Element counts and largest magnitudes per row and column; entry 0 of the
  // row arrays (the objective row) is never used.
  std::vector<int> rowcount(rows + 1, 0), colcount(columns + 1, 0);
  std::vector<REAL> rowmax(rows + 1, 0.0), colmax(columns + 1, 0.0);
  REAL wmax = 0;
  for (int j = 1; j <= columns; j++) {
    for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j]; k++) {
      const int i = erow[k];
      if (i < 1 || i > rows) continue;
      const REAL a = std::fabs(evalue[k]);
      rowcount[i]++;
      colcount[j]++;
      rowmax[i] = std::max(rowmax[i], a);
      colmax[j] = std::max(colmax[j], a);
      wmax = std::max(wmax, a);
    }
  }
  // Keep only the large elements in the counts.
  const REAL wlimit = kCrashRelativePivot * wmax;
  for (int j = 1; j <= columns; j++) {
    for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j]; k++) {
      const int i = erow[k];
      if (i < 1 || i > rows) continue;
      if (std::fabs(evalue[k]) < wlimit) {
        rowcount[i]--;
        colcount[j]--;
      }
    }
  }

  std::vector<int> rowweight(rows + 1, 0), colweight(columns + 1, 0);
  std::vector<char> rowcand(rows + 1, 0), colcand(columns + 1, 0);
  for (int i = 1; i <= rows; i++) {
    rowweight[i] = row_weight(lp, i);
    rowcand[i] = rowweight[i] > 0;
  }
  for (int j = 1; j <= columns; j++) {
    colweight[j] = column_weight(lp, j);
    // A column that is basic already (a caller's basis) must not enter twice.
    colcand[j] = colweight[j] > 0 && !lp->is_basic[rows + j];
  }

  for (int pass = 0; pass < rows; pass++) {
    // The most constrained row with the fewest large elements.
    int r = 0, rscore = 0;
    for (int i = 1; i <= rows; i++) {
      if (!rowcand[i]) continue;
      const int s = rowweight[i] - kCrashCountWeight * rowcount[i];
      if (r == 0 || s > rscore) r = i, rscore = s;
    }
    if (r == 0) break;
    rowcand[r] = 0;
    int start, end;
    if (!mat_indexrange(mat, r, TRUE, &start, &end) || start == end) break;

    for (int p = start; p < end; p++) {
      const int k = mat->row_order[p];
      if (std::fabs(evalue[k]) >= wlimit) colcount[ecol[k]]--;
    }
    // Among the row's large elements, the column with the best weight, a
    // sign that moves the objective the right way, and few large elements.
    const REAL rlimit = kCrashRelativePivot * rowmax[r];
    int c = 0, cscore = 0;
    for (int p = start; p < end; p++) {
      const int k = mat->row_order[p];
      const int j = ecol[k];
      const REAL a = evalue[k];
      if (!colcand[j] || std::fabs(a) < rlimit) continue;
      const REAL cost = lp->orig_obj[j];
      const int sign = (cost < 0 && a >= 0) ? -1 : ((cost >= 0 && a < 0) ? 1 : 0);
      const int s = colweight[j] + sign - kCrashCountWeight * colcount[j];
      if (c == 0 || s > cscore) c = j, cscore = s;
    }
    if (c == 0) break;

    colcand[c] = 0;
    for (int k = mat->col_ends[c - 1]; k < mat->col_ends[c]; k++) {
      const int i = erow[k];
      if (i >= 1 && i <= rows && std::fabs(evalue[k]) >= wlimit) rowcount[i]--;
    }
    set_basisvar(lp, r, rows + c);
    basic_at_lower(lp, rows + c);
  }
}

// ---------------------------------------------------------------------------
// Least-degenerate crash.
// ---------------------------------------------------------------------------
void crash_leastdegenerate(lpmodel *lp) {
  sparsematrix *mat = lp->matrix;
  const int rows = lp->rows, columns = lp->columns;
  const int *erow = mat->elem_row;
  const int *ecol = mat->elem_col;
  const REAL *evalue = mat->elem_value;

  // Working right-hand sides b[0..rows]; a row with b != 0 is "covered" by
  // the elements that the column counts below refer to.
  std::vector<REAL> b(lp->orig_rhs, lp->orig_rhs + rows + 1);
  std::vector<char> rowcand(rows + 1, 1), colcand(columns + 1, 0);
  // nzcount[j]: elements of candidate column j in rows with b != 0, kept up
  // to date whenever a row's b changes between zero and non-zero.
  std::vector<int> nzcount(columns + 1, 0);
  int remaining = 0;
  for (int j = 1; j <= columns; j++) {
    colcand[j] = !lp->is_basic[rows + j];
    if (!colcand[j]) continue;
    remaining++;
    for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j]; k++) {
      const int i = erow[k];
      if (i >= 1 && i <= rows && b[i] != 0) nzcount[j]++;
    }
  }
  auto set_b = [&](int i, REAL value) {
    const bool was = b[i] != 0, now = value != 0;
    b[i] = value;
    if (was == now) return;
    int start, end;
    if (!mat_indexrange(mat, i, TRUE, &start, &end)) return;
    for (int p = start; p < end; p++) nzcount[ecol[mat->row_order[p]]] += now ? 1 : -1;
  };

  std::vector<REAL> w;
  while (remaining > 0) {
    // The candidate column covering the most rows with non-zero right-hand
    // sides; then the longer column; then the earlier one.
    int c = 0, best = 0, bestlen = 0;
    for (int j = 1; j <= columns; j++) {
      if (!colcand[j] || nzcount[j] <= 0) continue;
      const int len = mat_collength(mat, j);
      if (c == 0 || nzcount[j] > best || (nzcount[j] == best && len > bestlen))
        c = j, best = nzcount[j], bestlen = len;
    }
    if (c == 0) break;  // no candidate column touches a non-zero right-hand side

    // Ratios of the column's rows, and the largest element in a candidate row.
    const int first = mat->col_ends[c - 1], last = mat->col_ends[c];
    w.assign(static_cast<std::size_t>(last - first), 0.0);
    int pivot = 0;
    REAL m = 0;
    for (int k = first; k < last; k++) {
      const int i = erow[k];
      if (i < 1 || i > rows) continue;
      const REAL a = evalue[k];
      w[k - first] = b[i] / a;
      if (rowcand[i] && std::fabs(a) > m) pivot = i, m = std::fabs(a);
    }
    if (pivot > 0) {
      for (int k = first; k < last; k++) {
        const int i = erow[k];
        if (i >= 1 && i <= rows) set_b(i, b[i] - m * w[k - first]);
      }
      set_b(pivot, m);
      set_basisvar(lp, pivot, rows + c);
      basic_at_lower(lp, rows + c);
      rowcand[pivot] = 0;
    }
    colcand[c] = 0;
    nzcount[c] = 0;
    remaining--;
  }
}

// Score of a guessed value x against its bounds [lower, upper]: positive for
// a violation (its size), otherwise not above 0 and the lower the further x
// lies inside its bounds, so that the most interior variables sort first.
REAL guess_score(lpmodel *lp, REAL x, REAL lower, REAL upper) {
  if (x - upper > lp->epsb) return x - upper;
  if (lower - x > lp->epsb) return lower - x;
  const bool noup = upper >= lp->infinity, nolow = lower <= -lp->infinity;
  if (noup && nolow) return 0;
  if (noup) return lower - x;
  if (nolow) return x - upper;
  return -std::max(upper - x, x - lower);
}

// Whether non-basic variable v with guessed value x is marked at its lower
// bound. A column is at its lower bound when x does not exceed it (by more
// than epsb) or when it has no finite upper bound to rest at. A row's slack
// is at its lower bound (0) when the activity x sits at the right-hand side:
// the upper end of a less-or-equal row, the lower end of a row stored with
// changed sign; a row without a finite range has no other end to rest at.
bool rests_at_lower(lpmodel *lp, int v, REAL x) {
  if (v > lp->rows) {
    const int j = v - lp->rows;
    return x <= get_lowbo(lp, j) + lp->epsb || get_upbo(lp, j) >= lp->infinity;
  }
  if (lp->orig_upbo[v] >= lp->infinity) return true;
  const REAL slack = is_chsign(lp, v) ? x - get_rh_lower(lp, v) : get_rh_upper(lp, v) - x;
  return slack <= lp->epsb;
}

}  // namespace

MYBOOL crash_basis(lpmodel *lp) {
  if (lp == nullptr || !has_basis_arrays(lp)) return FALSE;
  if (lp->basis_valid)
    lp->basis_list[0] = 0;
  else
    default_basis(lp);

  if (lp->row_blocks != nullptr) lp->row_blocks->block_now = 1;
  if (lp->column_blocks != nullptr && lp->crashmode != CRASH_NONE &&
      lp->column_blocks->block_count > 1)
    lp->column_blocks->block_now = 2;

  if (lp->crashmode != CRASH_MOSTFEASIBLE && lp->crashmode != CRASH_LEASTDEGENERATE) return TRUE;
  if (lp->rows == 0 || lp->matrix == nullptr || !mat_validate(lp->matrix)) return TRUE;
  try {
    if (lp->crashmode == CRASH_MOSTFEASIBLE) {
      report(lp, NORMAL, "crash_basis: 'Most feasible' basis crashing selected\n");
      crash_mostfeasible(lp);
    } else {
      report(lp, NORMAL, "crash_basis: 'Least degenerate' basis crashing selected\n");
      crash_leastdegenerate(lp);
    }
  } catch (const std::bad_alloc &) {
    report_nomemory(lp, "INT", static_cast<long long>(lp->total) + 1);
    return FALSE;
  }
  set_action(&lp->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE | PENDING_REINVERT);
  return TRUE;
}

MYBOOL is_slackbasis(lpmodel *lp) {
  if (lp == nullptr || !lp->basis_valid || !has_basis_arrays(lp)) return FALSE;
  std::vector<char> seen(static_cast<std::size_t>(lp->rows) + 1, 0);
  int slacks = 0, inconsistent = 0;
  for (int p = 1; p <= lp->rows; p++) {
    const int k = lp->basis_list[p];
    if (k < 1 || k > lp->rows) continue;
    if (seen[k])
      inconsistent++;
    else
      slacks++;
    seen[k] = 1;
  }
  if (inconsistent > 0)
    report(lp, SEVERE, "is_slackbasis: %d inconsistencies found in slack basis\n", inconsistent);
  return slacks == lp->rows ? TRUE : FALSE;
}

extern "C" {

void default_basis(lpmodel *lp) {
  if (lp == nullptr || !has_basis_arrays(lp)) return;
  for (int i = 1; i <= lp->rows; i++) lp->basis_list[i] = i;
  for (int i = 0; i <= lp->total; i++) {
    lp->is_basic[i] = (MYBOOL)(i >= 1 && i <= lp->rows);
    lp->is_lower[i] = TRUE;
  }
  lp->basis_list[0] = 1;
  set_action(&lp->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE | PENDING_REINVERT);
  lp->basis_valid = TRUE;
}

void reset_basis(lpmodel *lp) {
  if (lp != nullptr) lp->basis_valid = FALSE;
}

MYBOOL set_basis(lpmodel *lp, const int *bascolumn, MYBOOL nonbasic) {
  if (lp == nullptr || bascolumn == nullptr || !has_basis_arrays(lp)) return FALSE;
  if (reduced_by_presolve(lp)) return FALSE;
  const int rows = lp->rows, total = lp->total;
  try {
    // The new basis is built apart and installed only once it is complete and
    // consistent: a refused vector leaves the model's basis as it was.
    BasisCopy b;
    b.list.assign(static_cast<std::size_t>(rows) + 1, 0);
    b.basic.assign(static_cast<std::size_t>(total) + 1, FALSE);
    b.lower.assign(static_cast<std::size_t>(total) + 1, TRUE);
    const int n = nonbasic ? total : rows;
    for (int i = 1; i <= n; i++) {
      const long long v = bascolumn[i];
      const long long k = v < 0 ? -v : v;
      if (k < 1 || k > total) return FALSE;
      if (i <= rows) {
        b.list[i] = static_cast<int>(k);
        b.basic[k] = TRUE;
      } else if (v > 0 && lp->orig_upbo[k] < lp->infinity) {
        // A variable cannot rest at an infinite upper bound: without a finite
        // one it stays at its lower bound.
        b.lower[k] = FALSE;
      }
    }
    if (!consistent(rows, total, b)) return FALSE;
    install(lp, b);
  } catch (const std::bad_alloc &) {
    report_nomemory(lp, "MYBOOL", static_cast<long long>(total) + 1);
    return FALSE;
  }
  lp->basis_valid = TRUE;
  set_action(&lp->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE | PENDING_REINVERT);
  lp->basis_list[0] = 0;
  return TRUE;
}

MYBOOL get_basis(lpmodel *lp, int *bascolumn, MYBOOL nonbasic) {
  if (lp == nullptr || bascolumn == nullptr || !has_basis_arrays(lp)) return FALSE;
  if (!lp->basis_valid || reduced_by_presolve(lp)) return FALSE;
  const int rows = lp->rows, total = lp->total;
  bascolumn[0] = 0;
  for (int i = 1; i <= rows; i++) {
    const int k = lp->basis_list[i];
    bascolumn[i] = (k >= 0 && k <= total && lp->is_lower[k]) ? -k : k;
  }
  if (nonbasic) {
    int pos = rows + 1;
    for (int j = 1; j <= total && pos <= total; j++) {
      if (lp->is_basic[j]) continue;
      bascolumn[pos++] = lp->is_lower[j] ? -j : j;
    }
  }
  return TRUE;
}

MYBOOL guess_basis(lpmodel *lp, const REAL *guessvector, int *basisvector) {
  if (lp == nullptr || guessvector == nullptr || basisvector == nullptr) return FALSE;
  if (lp->matrix == nullptr || !mat_validate(lp->matrix)) return FALSE;
  const int rows = lp->rows, columns = lp->columns, total = lp->total;
  for (int j = 1; j <= columns; j++)
    if (!std::isfinite(guessvector[j])) {
      report(lp, IMPORTANT, "guess_basis: Guessed value of column %d is not a finite number\n", j);
      return FALSE;
    }
  try {
    // Values of every variable: row activities in the caller's signs and
    // units, then the guessed column values.
    std::vector<REAL> value(static_cast<std::size_t>(total) + 1, 0.0);
    std::vector<REAL> column(static_cast<std::size_t>(rows) + 1, 0.0);
    std::vector<int> nzrow(static_cast<std::size_t>(rows) + 1, 0);
    for (int j = 1; j <= columns; j++) {
      const REAL x = guessvector[j];
      value[rows + j] = x;
      if (x == 0) continue;
      const int n = get_columnex(lp, j, column.data(), nzrow.data());
      for (int k = 0; k < n; k++)
        if (nzrow[k] >= 1 && nzrow[k] <= rows) value[nzrow[k]] += column[k] * x;
    }

    std::vector<REAL> score(static_cast<std::size_t>(total) + 1, 0.0);
    for (int v = 1; v <= total; v++) {
      const bool isrow = v <= rows;
      const REAL lower = isrow ? get_rh_lower(lp, v) : get_lowbo(lp, v - rows);
      const REAL upper = isrow ? get_rh_upper(lp, v) : get_upbo(lp, v - rows);
      score[v] = guess_score(lp, value[v], lower, upper);
    }

    // Ascending scores, ties in index order: the first rows variables lie
    // furthest inside their bounds and become basic.
    std::vector<int> order(static_cast<std::size_t>(total));
    for (int v = 1; v <= total; v++) order[v - 1] = v;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return score[a] < score[b]; });
    basisvector[0] = 0;
    for (int i = 1; i <= total; i++) {
      const int v = order[i - 1];
      basisvector[i] = v;
      if (i > rows && rests_at_lower(lp, v, value[v])) basisvector[i] = -v;
    }
  } catch (const std::bad_alloc &) {
    report_nomemory(lp, "REAL", static_cast<long long>(total) + 1);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
