// lp_basis_products.cpp - refactorization, solves with the basis, pivot-row and reduced-cost
// products, and the basis columns handed to the factorization package.
#include "matrix/lp_basis_products.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "factor/bfp/lp_BFP.h"
#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_price_types.h"
#include "model/lp_varmap.h"
#include "support/lp_utils.h"

namespace {

// Message kind of the abort callback asked while refactorizing.
constexpr int MSG_INVERT = 4;
// Below this refactorization frequency the factorization is taken to be unstable.
constexpr REAL MIN_REFACTFREQUENCY = 5.0;

using get_OF_active_fn = REAL (*)(lpmodel *lp, int varnr, REAL mult);
using userabort_fn = MYBOOL (*)(lpmodel *lp, int message);

inline REAL total_iterations(const lpmodel *lp) {
  return (REAL)(lp->total_iter + lp->current_iter);
}

// The objective coefficient of combined index varnr (a column) in force in
// the current phase, times mult; the primal unit's rule when it is installed,
// else the override vector or the stored objective.
REAL objective_in_force(lpmodel *lp, int varnr, REAL mult) {
  auto fn = reinterpret_cast<get_OF_active_fn>(lp->internal.get_OF_active);
  if (fn != nullptr) return fn(lp, varnr, mult);
  const int colnr = varnr - lp->rows;
  if (colnr < 1 || colnr > lp->columns) return 0;
  const REAL *obj = lp->obj != nullptr ? lp->obj : lp->orig_obj;
  const REAL value = obj[colnr] * mult;
  return value == 0 ? 0.0 : value;
}

// The objective in force read straight from the override vector: while it
// exists it is what the primal unit's rule returns for every column (with
// mult 1), so the products can skip the call per column. Null when absent.
inline const REAL *objective_override(const lpmodel *lp) {
  return lp->internal.get_OF_active != nullptr ? lp->obj : nullptr;
}

// objective_in_force(lp, varnr, 1.0) for a structural varnr, through the
// override vector when there is one.
inline REAL objective_of(lpmodel *lp, const REAL *override, int varnr) {
  return override != nullptr ? override[varnr - lp->rows] : objective_in_force(lp, varnr, 1.0);
}

bool user_aborts(lpmodel *lp, int message) {
  auto fn = reinterpret_cast<userabort_fn>(lp->internal.userabort);
  return fn != nullptr && fn(lp, message);
}

inline bool obj_in_basis(const lpmodel *lp) {
  return lp->obj_in_basis != FALSE;
}

// Default target list of the products: the scan set (with the partial block
// only in reduced-cost mode while partial pricing is on and no full scan is
// asked for) into a pool vector of total + 1 entries. Null on failure.
int *default_target(lpmodel *lp, int plainset, int blockset, int roundmode) {
  int *target = static_cast<int *>(mempool_obtainVector(lp->work_pool, lp->total + 1, sizeof(int)));
  if (target == nullptr) return nullptr;
  const bool block = (roundmode & ROUND_REDUCEDCOSTS) != 0 && is_piv_mode(lp, PRICE_PARTIAL) &&
                     !is_piv_mode(lp, PRICE_FULLSCAN);
  if (!get_colIndexA(lp, block ? blockset : plainset, target, FALSE)) {
    mempool_releaseVector(lp->work_pool, target, FALSE);
    return nullptr;
  }
  return target;
}

// Product of a row vector with the column of variable varnr of [I A]:
// input[varnr] for a slack; for a structural column the sum over its
// elements, restricted to the rows of nzinput when given (both ascending), and
// ofvalue (input[0] x scale) x c_j while the objective row takes part
// (override: objective_override(lp)).
inline REAL column_product(lpmodel *lp, int varnr, const REAL *input, const int *nzinput,
                           REAL ofvalue, const REAL *override) {
  if (varnr <= lp->rows) return input[varnr];
  sparsematrix *mat = lp->matrix;
  const int colnr = varnr - lp->rows;
  REAL v = ofvalue != 0 ? ofvalue * objective_of(lp, override, varnr) : 0;
  int k = mat->col_ends[colnr - 1];
  const int end = mat->col_ends[colnr];
  if (nzinput == nullptr) {
    for (; k < end; k++) v += input[mat->elem_row[k]] * mat->elem_value[k];
    return v;
  }
  // Merge of the column's rows with the listed rows.
  int n = 1;
  const int count = nzinput[0];
  while (k < end && n <= count) {
    const int row = mat->elem_row[k];
    const int listed = nzinput[n];
    if (row < listed)
      k++;
    else if (row > listed)
      n++;
    else {
      v += input[row] * mat->elem_value[k];
      k++;
      n++;
    }
  }
  return v;
}

// A reduced cost improves the objective when its sign lets the variable move
// away from its bound: negative at the lower bound, positive at the upper one.
inline bool improving(const lpmodel *lp, int varnr, REAL d) {
  return lp->is_lower[varnr] ? d < 0 : d > 0;
}

// Largest magnitude over the listed (or all target) entries; in reduced-cost
// mode only over entries with an improving sign.
REAL largest_entry(lpmodel *lp, const int *target, const REAL *vec, const int *nzlist, bool rc) {
  REAL largest = 0;
  const int *list = nzlist != nullptr ? nzlist : target;
  for (int n = 1; n <= list[0]; n++) {
    const int j = list[n];
    const REAL v = vec[j];
    if (rc && !improving(lp, j, v)) continue;
    largest = std::max(largest, std::fabs(v));
  }
  return largest;
}

// Rounding mode 2: entries below tol x reference become 0 and leave the list.
void drop_relative(REAL *vec, int *nzlist, REAL limit) {
  int kept = 0;
  for (int n = 1; n <= nzlist[0]; n++) {
    const int j = nzlist[n];
    if (std::fabs(vec[j]) < limit)
      vec[j] = 0;
    else
      nzlist[++kept] = j;
  }
  nzlist[0] = kept;
}

int count_nonzeros(const int *target, const REAL *vec) {
  int n = 0;
  for (int k = 1; k <= target[0]; k++)
    if (vec[target[k]] != 0) n++;
  return n;
}

// Column of basis position i (0 the objective's own column while it is in the
// basis) as factorized, densely in col[0..rows].
void basis_column(lpmodel *lp, int pos, REAL *col) {
  const int var = pos == 0 ? 0 : lp->basis_list[pos];
  if (var > lp->rows) {
    obtain_column(lp, var, col, nullptr, nullptr);
    return;
  }
  std::fill(col, col + lp->rows + 1, 0.0);
  col[var] = 1;
}

// Basis position of variable var (1..rows), 0 when it is not basic.
int basis_position(const lpmodel *lp, int var) {
  for (int i = lp->rows; i >= 1; i--)
    if (lp->basis_list[i] == var) return i;
  return 0;
}

inline REAL refact_frequency(lpmodel *lp, MYBOOL final) {
  return get_refactfrequency(lp, final);
}

}  // namespace

// ---------------------------------------------------------------------------
// Refactorization.
// ---------------------------------------------------------------------------

MYBOOL invert(lpmodel *lp, MYBOOL shiftbounds, MYBOOL final) {
  // A storage error in the matrix is an internal failure: the validation's
  // status (-5) reaches the caller unchanged.
  if (!mat_validate(lp->matrix)) return FALSE;

  if (lp->invB == nullptr) {
    if (!lp->bfp->bfp_init(lp, lp->rows, 0, nullptr)) return FALSE;
  } else {
    lp->bfp->bfp_preparefactorization(lp);
  }
  if (user_aborts(lp, MSG_INVERT)) return FALSE;

  if (lp->trace)
    report(lp, DETAILED, "invert: Iter %10g, fact-length %7d, OF %18.12g.\n", total_iterations(lp),
           lp->bfp->bfp_colcount(lp), (double)lp->rhs[0]);

  MYBOOL *usedpos = nullptr;
  if (!allocMYBOOL(lp, &usedpos, lp->total + 1, ALLOC_CLEAR)) {
    lp->bb_break = TRUE;
    return FALSE;
  }

  if (!verify_basis(lp))
    report(lp, SEVERE, "invert: Invalid basis detected (iter %g).\n", total_iterations(lp));

  // A package that cannot take a structural basis starts from the slacks.
  bool anyuser = false;
  for (int i = 1; i <= lp->rows && !anyuser; i++) anyuser = lp->basis_list[i] > lp->rows;
  if (anyuser && lp->bfp->bfp_canresetbasis(lp)) {
    for (int i = 1; i <= lp->rows; i++) {
      const int k = lp->basis_list[i];
      if (k > lp->rows) lp->is_basic[k] = FALSE;
      lp->basis_list[i] = i;
      lp->is_basic[i] = TRUE;
    }
  }

  usedpos[0] = TRUE;
  int usercolumns = 0, basisnz = 0;
  for (int i = 1; i <= lp->rows; i++) {
    const int k = lp->basis_list[i];
    if (k < 1 || k > lp->total) continue;
    usedpos[k] = TRUE;
    if (k > lp->rows) {
      usercolumns++;
      const int colnr = k - lp->rows;
      basisnz += lp->matrix->col_ends[colnr] - lp->matrix->col_ends[colnr - 1] +
                 (is_OF_nz(lp, colnr) ? 1 : 0);
    }
  }

  const int repairs = lp->bfp->bfp_factorize(lp, usercolumns, basisnz, usedpos, final);
  allocFREE(lp, &usedpos);

  // A negative result means the package could not factorize the basis at all:
  // its factors are unusable and the basic values are left alone.
  if (repairs >= 0 && !user_aborts(lp, MSG_INVERT)) {
    lp->bfp->bfp_finishfactorization(lp);
    recompute_solution(lp, shiftbounds);
    restartPricer(lp, PRICER_KEEPMODE);
  }

  // The running frequency is at least the update limit, so it can only fall
  // below the minimum through the limit itself: a limit chosen below the
  // minimum (set_maxpivot 1..4) says nothing about the numerics and is not
  // judged.
  if (lp->bfp->bfp_pivotmax(lp) >= MIN_REFACTFREQUENCY &&
      refact_frequency(lp, FALSE) < MIN_REFACTFREQUENCY) {
    report(lp, NORMAL, "invert: Refactorization frequency %.1g indicates numeric instability.\n",
           refact_frequency(lp, TRUE));
    lp->status = SOLVE_NUMERIC_FAILURE;
  }
  return (MYBOOL)(repairs == 0);
}

// ---------------------------------------------------------------------------
// Solves.
// ---------------------------------------------------------------------------

void ftran(lpmodel *lp, REAL *rhsvector, int *nzidx) {
  lp->bfp->bfp_ftran_normal(lp, rhsvector, nzidx);
}

void btran(lpmodel *lp, REAL *rhsvector, int *nzidx) {
  lp->bfp->bfp_btran_normal(lp, rhsvector, nzidx);
}

MYBOOL fsolve(lpmodel *lp, int varin, REAL *pcol, int *nzidx, REAL roundzero, REAL ofscalar,
              MYBOOL prepareupdate) {
  (void)roundzero;
  if (varin > 0) obtain_column(lp, varin, pcol, nullptr, nullptr);
  pcol[0] *= ofscalar;
  if (prepareupdate)
    lp->bfp->bfp_ftran_prepare(lp, pcol, nzidx);
  else
    lp->bfp->bfp_ftran_normal(lp, pcol, nzidx);
  return TRUE;
}

MYBOOL bsolve(lpmodel *lp, int row_nr, REAL *rhsvector, int *nzidx, REAL roundzero, REAL ofscalar) {
  (void)roundzero;
  if (row_nr >= 0) obtain_column(lp, row_nr, rhsvector, nullptr, nullptr);
  rhsvector[0] *= ofscalar;
  lp->bfp->bfp_btran_normal(lp, rhsvector, nzidx);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Products with the columns of [I A].
// ---------------------------------------------------------------------------

int prod_xA(lpmodel *lp, int *coltarget, REAL *input, int *nzinput, REAL roundzero, REAL ofscalar,
            REAL *output, int *nzoutput, int roundmode) {
  int *target = coltarget;
  if (target == nullptr) {
    target = default_target(lp, SCAN_NONBASIC_ACTIVE, SCAN_NONBASIC_BLOCK, roundmode);
    if (target == nullptr) return -1;
  }
  const bool rc = (roundmode & ROUND_REDUCEDCOSTS) != 0;

  if (nzoutput == nullptr) {
    if (output == input)
      std::fill(output + lp->rows + 1, output + lp->total + 1, 0.0);
    else
      std::fill(output, output + lp->total + 1, 0.0);
  }

  // The objective row takes part through its own basis column.
  REAL ofvalue = 0;
  if (obj_in_basis(lp) && input[0] != 0 &&
      (nzinput == nullptr || (nzinput[0] > 0 && nzinput[1] == 0)))
    ofvalue = input[0] * ofscalar;

  const REAL *override = objective_override(lp);
  int count = 0;
  for (int n = 1; n <= target[0]; n++) {
    const int j = target[n];
    REAL v = column_product(lp, j, input, nzinput, ofvalue, override);
    if ((roundmode & ROUND_ZEROS) && std::fabs(v) < roundzero) v = 0;
    output[j] = v;
    // Whether a product is zero follows no pattern: j goes to the next free
    // place of the list, which keeps it when the product is nonzero (that
    // place never lies beyond the target position just read).
    if (nzoutput != nullptr) nzoutput[count + 1] = j;
    count += v != 0;
  }
  if (nzoutput != nullptr) nzoutput[0] = count;

  // Without the objective row in the basis the products are y a_j; the
  // reduced costs follow from the objective in force.
  if (rc && !obj_in_basis(lp)) {
    count = get_basisOF(lp, target, output, nzoutput);
    if (nzoutput == nullptr) count = count_nonzeros(target, output);
  }

  if ((roundmode & ROUND_RELATIVE) && nzoutput != nullptr && roundzero > 0) {
    REAL largest = largest_entry(lp, target, output, nzoutput, rc);
    if (rc) largest = std::max(1.0, largest);
    drop_relative(output, nzoutput, roundzero * largest);
    count = nzoutput[0];
  }

  if (target != coltarget) mempool_releaseVector(lp->work_pool, target, FALSE);
  return count;
}

MYBOOL prod_xA2(lpmodel *lp, int *coltarget, REAL *prow, REAL prowtol, int *nzprow, REAL *drow,
                REAL drowtol, int *nzdrow, REAL ofscalar, int roundmode) {
  int *target = coltarget;
  if (target == nullptr) {
    target = default_target(lp, SCAN_NONBASIC_ACTIVE, SCAN_NONBASIC_BLOCK,
                            roundmode | ROUND_REDUCEDCOSTS);
    if (target == nullptr) return FALSE;
  }
  const bool inbasis = obj_in_basis(lp);
  const REAL pof = inbasis ? prow[0] * ofscalar : 0;
  const REAL dof = inbasis ? drow[0] * ofscalar : 0;

  if (nzprow == nullptr) std::fill(prow + lp->rows + 1, prow + lp->total + 1, 0.0);
  if (nzdrow == nullptr) std::fill(drow + lp->rows + 1, drow + lp->total + 1, 0.0);

  // Both products in one pass over each column, each summed in the order of
  // column_product.
  const sparsematrix *mat = lp->matrix;
  const int *col_ends = mat->col_ends;
  const int *elem_row = mat->elem_row;
  const REAL *elem_value = mat->elem_value;
  const REAL *override = objective_override(lp);
  const int rows = lp->rows;
  int pcount = 0, dcount = 0;
  for (int n = 1; n <= target[0]; n++) {
    const int j = target[n];
    REAL p, d;
    if (j <= rows) {
      p = prow[j];
      d = drow[j];
    } else {
      const REAL c = pof != 0 || dof != 0 ? objective_of(lp, override, j) : 0;
      p = pof != 0 ? pof * c : 0;
      d = dof != 0 ? dof * c : 0;
      for (int k = col_ends[j - rows - 1], end = col_ends[j - rows]; k < end; k++) {
        const int row = elem_row[k];
        const REAL value = elem_value[k];
        p += prow[row] * value;
        d += drow[row] * value;
      }
    }
    if (roundmode & ROUND_ZEROS) {
      if (std::fabs(p) < prowtol) p = 0;
      if (std::fabs(d) < drowtol) d = 0;
    }
    prow[j] = p;
    drow[j] = d;
    // The lists grow without branches, as in prod_xA.
    if (nzprow != nullptr) nzprow[pcount + 1] = j;
    if (nzdrow != nullptr) nzdrow[dcount + 1] = j;
    pcount += p != 0;
    dcount += d != 0;
  }
  if (nzprow != nullptr) nzprow[0] = pcount;
  if (nzdrow != nullptr) nzdrow[0] = dcount;

  if (!inbasis) get_basisOF(lp, target, drow, nzdrow);

  if (roundmode & ROUND_RELATIVE) {
    if (nzprow != nullptr && prowtol > 0)
      drop_relative(prow, nzprow, prowtol * largest_entry(lp, target, prow, nzprow, false));
    if (nzdrow != nullptr && drowtol > 0)
      drop_relative(drow, nzdrow,
                    drowtol * std::max(1.0, largest_entry(lp, target, drow, nzdrow, true)));
  }

  if (target != coltarget) mempool_releaseVector(lp->work_pool, target, FALSE);
  return TRUE;
}

int bsolve_xA2(lpmodel *lp, int *coltarget, int row_nr1, REAL *vector1, REAL roundzero1,
               int *nzvector1, int row_nr2, REAL *vector2, REAL roundzero2, int *nzvector2,
               int roundmode) {
  const int last1 = nzvector1 != nullptr ? lp->rows : lp->total;
  std::fill(vector1, vector1 + last1 + 1, 0.0);
  vector1[row_nr1] = 1;

  if (vector2 == nullptr) {
    lp->bfp->bfp_btran_normal(lp, vector1, nullptr);
    return prod_xA(lp, coltarget, vector1, nullptr, roundzero1, 0.0, vector1, nzvector1, roundmode);
  }

  const int last2 = nzvector2 != nullptr ? lp->rows : lp->total;
  std::fill(vector2, vector2 + last2 + 1, 0.0);
  if (row_nr2 >= 1 || obj_in_basis(lp))
    vector2[row_nr2] = 1;
  else
    get_basisOF(lp, nullptr, vector2, nullptr);
  lp->bfp->bfp_btran_double(lp, vector1, nullptr, vector2, nullptr);
  return prod_xA2(lp, coltarget, vector1, roundzero1, nzvector1, vector2, roundzero2, nzvector2,
                  1.0, roundmode);
}

MYBOOL prod_Ax(lpmodel *lp, int *coltarget, REAL *input, int *nzinput, REAL roundzero,
               REAL ofscalar, REAL *output, int *nzoutput, int roundmode) {
  (void)nzinput;
  (void)nzoutput;
  (void)roundmode;
  int *target = coltarget;
  if (target == nullptr) {
    target = static_cast<int *>(mempool_obtainVector(lp->work_pool, lp->total + 1, sizeof(int)));
    const int set = is_piv_mode(lp, PRICE_PARTIAL) ? SCAN_BASIC_BLOCK : SCAN_BASIC_ACTIVE;
    if (target == nullptr) return FALSE;
    if (!get_colIndexA(lp, set, target, FALSE)) {
      mempool_releaseVector(lp->work_pool, target, FALSE);
      return FALSE;
    }
  }
  // Each basic column is weighted by the input entry of its basis position.
  REAL *col = static_cast<REAL *>(mempool_obtainVector(lp->work_pool, lp->rows + 1, sizeof(REAL)));
  if (col == nullptr) {
    if (target != coltarget) mempool_releaseVector(lp->work_pool, target, FALSE);
    return FALSE;
  }
  for (int n = 1; n <= target[0]; n++) {
    const int var = target[n];
    const int pos = basis_position(lp, var);
    if (pos == 0 || input[pos] == 0) continue;
    basis_column(lp, pos, col);
    const REAL w = ofscalar * input[pos];
    for (int i = 0; i <= lp->rows; i++) output[i] += w * col[i];
  }
  for (int i = 1; i <= lp->rows; i++)
    if (std::fabs(output[i]) < roundzero) output[i] = 0;
  mempool_releaseVector(lp->work_pool, col, FALSE);
  if (target != coltarget) mempool_releaseVector(lp->work_pool, target, FALSE);
  return TRUE;
}

namespace {

// w = B x over the package's rows (0 included while the objective is in the
// basis), x indexed by basis position.
void basis_times(lpmodel *lp, const REAL *x, REAL *w, REAL *col) {
  std::fill(w, w + lp->rows + 1, 0.0);
  for (int pos = obj_in_basis(lp) ? 0 : 1; pos <= lp->rows; pos++) {
    if (x[pos] == 0) continue;
    basis_column(lp, pos, col);
    for (int i = 0; i <= lp->rows; i++) w[i] += x[pos] * col[i];
  }
  if (!obj_in_basis(lp)) w[0] = 0;
}

// t[pos] = y . (basis column of pos).
void times_basis(lpmodel *lp, const REAL *y, REAL *t, REAL *col) {
  const int first = obj_in_basis(lp) ? 0 : 1;
  t[0] = 0;
  for (int pos = first; pos <= lp->rows; pos++) {
    basis_column(lp, pos, col);
    REAL v = 0;
    for (int i = first; i <= lp->rows; i++) v += y[i] * col[i];
    t[pos] = v;
  }
}

MYBOOL refine(lpmodel *lp, REAL *vec, int *nzidx, REAL roundzero, bool forward) {
  const int n = lp->rows + 1;
  REAL *rhs = nullptr, *work = nullptr, *col = nullptr;
  if (!allocREAL(lp, &rhs, n, ALLOC_NEW) || !allocREAL(lp, &work, n, ALLOC_NEW) ||
      !allocREAL(lp, &col, n, ALLOC_NEW)) {
    if (forward)
      ftran(lp, vec, nzidx);
    else
      btran(lp, vec, nzidx);
    if (rhs) allocFREE(lp, &rhs);
    if (work) allocFREE(lp, &work);
    if (col) allocFREE(lp, &col);
    return FALSE;
  }
  std::memcpy(rhs, vec, sizeof(REAL) * n);
  if (!obj_in_basis(lp)) rhs[0] = 0;
  if (forward) {
    ftran(lp, vec, nzidx);
    basis_times(lp, vec, work, col);
  } else {
    btran(lp, vec, nzidx);
    times_basis(lp, vec, work, col);
  }
  // Residual of the right-hand side, then its correction.
  REAL largest = 0;
  for (int i = 0; i < n; i++) work[i] = rhs[i] - work[i];
  if (!obj_in_basis(lp)) work[0] = 0;
  if (forward)
    ftran(lp, work, nullptr);
  else
    btran(lp, work, nullptr);
  for (int i = 0; i < n; i++) largest = std::max(largest, std::fabs(work[i]));
  if (largest > lp->epsmachine) {
    report(
        lp, DETAILED,
        forward ? "Iterative FTRAN correction metric %g" : "Iterative BTRAN correction metric %g",
        largest);
    for (int i = 0; i < n; i++) {
      vec[i] += work[i];
      if (std::fabs(vec[i]) < roundzero) vec[i] = 0;
    }
  }
  allocFREE(lp, &rhs);
  allocFREE(lp, &work);
  allocFREE(lp, &col);
  return TRUE;
}

}  // namespace

MYBOOL fimprove(lpmodel *lp, REAL *pcol, int *nzidx, REAL roundzero) {
  return refine(lp, pcol, nzidx, roundzero, true);
}

MYBOOL bimprove(lpmodel *lp, REAL *rhsvector, int *nzidx, REAL roundzero) {
  return refine(lp, rhsvector, nzidx, roundzero, false);
}

// ---------------------------------------------------------------------------
// Columns.
// ---------------------------------------------------------------------------

int obtain_column(lpmodel *lp, int varin, REAL *pcol, int *nzlist, int *maxabs) {
  const REAL mult = lp->is_lower[varin] ? 1.0 : -1.0;
  if (varin > lp->rows) return expand_column(lp, varin - lp->rows, pcol, nzlist, mult, maxabs);

  if (varin == 0 && !obj_in_basis(lp)) {
    // The basic objective coefficients by basis position.
    int count = 0, largest = -1;
    REAL big = 0;
    pcol[0] = 0;
    for (int i = 1; i <= lp->rows; i++) {
      const int k = lp->basis_list[i];
      const REAL c = k > lp->rows ? objective_in_force(lp, k, 1.0) : 0;
      pcol[i] = c;
      if (c == 0) continue;
      count++;
      if (nzlist != nullptr) nzlist[count] = i;
      if (std::fabs(c) > big) {
        big = std::fabs(c);
        largest = i;
      }
    }
    if (nzlist != nullptr) nzlist[0] = count;
    if (maxabs != nullptr) *maxabs = largest;
    return count;
  }
  return singleton_column(lp, varin, pcol, nzlist, mult, maxabs);
}

int expand_column(lpmodel *lp, int colnr, REAL *column, int *nzlist, REAL mult, int *maxabs) {
  sparsematrix *mat = lp->matrix;
  const int start = mat->col_ends[colnr - 1];
  const int end = mat->col_ends[colnr];
  int count = 0, largest = -1;
  REAL big = 0;
  const REAL ofvalue = obj_in_basis(lp) ? objective_in_force(lp, lp->rows + colnr, mult) : 0;

  if (nzlist == nullptr) {
    std::fill(column, column + lp->rows + 1, 0.0);
    if (ofvalue != 0) {
      column[0] = ofvalue;
      count++;
      big = std::fabs(ofvalue);
      largest = 0;
    }
    for (int k = start; k < end; k++) {
      const int row = mat->elem_row[k];
      const REAL v = mat->elem_value[k] * mult;
      column[row] = v;
      count++;
      if (std::fabs(v) > big) {
        big = std::fabs(v);
        largest = row;
      }
    }
  } else {
    if (ofvalue != 0) {
      count++;
      column[count] = ofvalue;
      nzlist[count] = 0;
      big = std::fabs(ofvalue);
      largest = count;
    }
    for (int k = start; k < end; k++) {
      const REAL v = mat->elem_value[k] * mult;
      count++;
      column[count] = v;
      nzlist[count] = mat->elem_row[k];
      if (std::fabs(v) > big) {
        big = std::fabs(v);
        largest = count;
      }
    }
    nzlist[0] = count;
  }
  if (maxabs != nullptr) *maxabs = largest;
  return count;
}

int singleton_column(lpmodel *lp, int row_nr, REAL *column, int *nzlist, REAL value, int *maxabs) {
  if (nzlist == nullptr) {
    std::fill(column, column + lp->rows + 1, 0.0);
    column[row_nr] = value;
  } else {
    column[1] = value;
    nzlist[1] = row_nr;
    nzlist[0] = 1;
  }
  if (maxabs != nullptr) *maxabs = row_nr;
  return 1;
}

int get_basiscolumn(lpmodel *lp, int j, int rn[], REAL bj[]) {
  const int offset = lp->bfp->bfp_rowoffset(lp);
  const int shift = lp->bfp->bfp_indexbase(lp) - 1 + offset;
  int k = j - offset;
  if (k >= 1 && !lp->bfp->bfp_isSetI(lp)) k = lp->basis_list[k];
  if (k > lp->rows) {
    const int count = obtain_column(lp, k, bj, rn, nullptr);
    for (int n = 1; n <= count; n++) rn[n] += shift;
    return count;
  }
  rn[1] = k + shift;
  bj[1] = 1.0;
  return 1;
}

int get_basisOF(lpmodel *lp, int *coltarget, REAL *crow, int *colno) {
  int count = 0;
  const REAL *override = objective_override(lp);
  if (coltarget == nullptr) {
    crow[0] = 0;
    for (int i = 1; i <= lp->rows; i++) {
      const int k = lp->basis_list[i];
      const REAL c = k > lp->rows ? objective_of(lp, override, k) : 0;
      crow[i] = c;
      if (c == 0) continue;
      count++;
      if (colno != nullptr) colno[count] = i;
    }
  } else {
    for (int n = 1; n <= coltarget[0]; n++) {
      const int j = coltarget[n];
      const REAL c = j > lp->rows ? objective_of(lp, override, j) : 0;
      REAL d = c - crow[j];
      if (d == 0) d = 0;  // never -0
      crow[j] = d;
      if (std::fabs(d) > lp->epsel) {
        count++;
        if (colno != nullptr) colno[count] = j;
      }
    }
  }
  if (colno != nullptr) colno[0] = count;
  return count;
}

MYBOOL is_OF_nz(lpmodel *lp, int colnr) {
  return (MYBOOL)(lp->orig_obj[colnr] != 0);
}

// ---------------------------------------------------------------------------
// Packed vectors.
// ---------------------------------------------------------------------------

MYBOOL vec_compress(const REAL *densevector, int startpos, int endpos, REAL epsilon, REAL *nzvector,
                    int *nzindex) {
  if (densevector == nullptr || nzindex == nullptr || startpos > endpos) return FALSE;
  int n = 0;
  for (int i = startpos; i <= endpos; i++) {
    if (std::fabs(densevector[i]) <= epsilon) continue;
    if (nzvector != nullptr) nzvector[n] = densevector[i];
    n++;
    nzindex[n] = i;
  }
  nzindex[0] = n;
  return TRUE;
}

MYBOOL vec_expand(const REAL *nzvector, const int *nzindex, REAL *densevector, int startpos,
                  int endpos) {
  if (nzvector == nullptr || nzindex == nullptr || densevector == nullptr || startpos > endpos)
    return FALSE;
  int n = nzindex[0];
  for (int i = endpos; i >= startpos; i--) {
    while (n > 0 && nzindex[n] > i) n--;
    if (n > 0 && nzindex[n] == i) {
      densevector[i] = nzvector[n - 1];
      n--;
    } else {
      densevector[i] = 0;
    }
  }
  return TRUE;
}
