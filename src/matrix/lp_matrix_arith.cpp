// lp_matrix_arith.cpp - arithmetic on the sparse matrix: row and column
// multiples, column products into dense vectors, dense expansion of a column,
// magnitude statistics and the comparison of two rows.
#include <algorithm>

#include "matrix/lp_matrix_detail.h"
#include "model/lp_lib.h"

using namespace quoril_matrix;

namespace {

typedef REAL (*get_OF_active_fn)(lpmodel *, int, REAL);

// Product that never yields -0 (a stored zero times a negative factor).
inline REAL times(REAL value, REAL factor) {
  REAL r = value * factor;
  return r == 0 ? 0.0 : r;
}

// The objective coefficient of model column colnr as the simplex sees it,
// times mult: the entry point of the iteration layer when it is present, else
// the override objective or orig_obj.
REAL active_objective(lpmodel *lp, int colnr, REAL mult) {
  auto fn = reinterpret_cast<get_OF_active_fn>(lp->internal.get_OF_active);
  if (fn != nullptr) return fn(lp, lp->rows + colnr, mult);
  const REAL *obj = lp->obj != nullptr ? lp->obj : lp->orig_obj;
  return obj == nullptr ? 0.0 : times(obj[colnr], mult);
}

}  // namespace

MYBOOL mat_multrow(sparsematrix *mat, int row_nr, REAL mult) {
  if (mat == nullptr) return FALSE;
  lpmodel *lp = mat->lp;
  if (row_nr < 0 || row_nr > mat->rows) {
    report(lp, MSG_IMPORTANT, "mat_multrow: Row %d out of range\n", row_nr);
    return FALSE;
  }
  if (!std::isfinite(mult)) {
    report(lp, MSG_IMPORTANT, "mat_multrow: Invalid factor for row %d\n", row_nr);
    return FALSE;
  }
  if (!mat_validate(mat)) return FALSE;
  int start = row_nr == 0 ? 0 : mat->row_ends[row_nr - 1];
  int end = mat->row_ends[row_nr];
  for (int k = start; k < end; k++) {
    int pos = mat->row_order[k];
    mat->elem_value[pos] = times(mat->elem_value[pos], mult);
  }
  // The objective row of the main matrix is kept in orig_obj.
  if (row_nr == 0 && is_main(mat) && !mat->row_entry_mode && lp->orig_obj != nullptr)
    for (int j = 1; j <= mat->columns; j++) lp->orig_obj[j] = times(lp->orig_obj[j], mult);
  return TRUE;
}

MYBOOL mat_multcol(sparsematrix *mat, int col_nr, REAL mult) {
  if (mat == nullptr) return FALSE;
  lpmodel *lp = mat->lp;
  if (col_nr < 1 || col_nr > mat->columns) {
    report(lp, MSG_IMPORTANT, "mult_column: Column %d out of range\n", col_nr);
    return FALSE;
  }
  if (mult == 1.0) return TRUE;
  if (!std::isfinite(mult)) {
    report(lp, MSG_IMPORTANT, "mult_column: Invalid factor for column %d\n", col_nr);
    return FALSE;
  }
  for (int k = mat->col_ends[col_nr - 1]; k < mat->col_ends[col_nr]; k++)
    mat->elem_value[k] = times(mat->elem_value[k], mult);
  if (is_main(mat) && !mat->row_entry_mode) {
    if (lp->orig_obj != nullptr) lp->orig_obj[col_nr] = times(lp->orig_obj[col_nr], mult);
    sparsematrix *lag = lp->lag_matrix;
    if (lp->Lrows > 0 && lag != nullptr && col_nr <= lag->columns) mat_multcol(lag, col_nr, mult);
  }
  return TRUE;
}

void mat_multadd(sparsematrix *mat, REAL *lhsvector, int varnr, REAL mult) {
  if (mat == nullptr || lhsvector == nullptr) return;
  lpmodel *lp = mat->lp;
  // The combined index of the main matrix follows the model; any other
  // matrix uses its own row count.
  const int rows = is_main(mat) ? lp->rows : mat->rows;
  if (varnr < 1 || varnr > rows + mat->columns) {
    report(lp, MSG_IMPORTANT, "mat_multadd: Variable %d out of range\n", varnr);
    return;
  }
  if (varnr <= rows) {
    lhsvector[varnr] += mult;  // a slack: the unit column of its row
    return;
  }
  const int colnr = varnr - rows;
  if (is_main(mat)) lhsvector[0] += active_objective(lp, colnr, mult);
  for (int k = mat->col_ends[colnr - 1]; k < mat->col_ends[colnr]; k++) {
    int i = mat->elem_row[k];
    if (i >= 0 && i <= mat->rows) lhsvector[i] += mult * mat->elem_value[k];
  }
}

int mat_expandcolumn(sparsematrix *mat, int colnr, REAL *column, int *nzlist, MYBOOL signedA) {
  if (mat == nullptr || column == nullptr) return -1;
  lpmodel *lp = mat->lp;
  if (colnr < 1 || colnr > mat->columns) {
    report(lp, MSG_IMPORTANT, "mat_expandcolumn: Column %d out of range\n", colnr);
    return -1;
  }
  const bool main = is_main(mat);
  std::fill(column, column + mat->rows + 1, 0.0);
  if (main && !mat->row_entry_mode && lp->orig_obj != nullptr) column[0] = lp->orig_obj[colnr];
  // nzlist lists the matrix elements only; entry 0 of the output may hold
  // the objective coefficient without being listed.
  int n = 0;
  for (int k = mat->col_ends[colnr - 1]; k < mat->col_ends[colnr]; k++) {
    int i = mat->elem_row[k];
    if (i < 0 || i > mat->rows) continue;  // marked for removal
    column[i] = mat->elem_value[k];
    n++;
    if (nzlist != nullptr) nzlist[n] = i;
  }
  if (nzlist != nullptr) nzlist[0] = n;
  if (signedA && main) {
    if (mat->row_entry_mode) {
      // The column is model row colnr: one sign for all of it.
      if (matrix_row_is_chsign(lp, colnr))
        for (int i = 0; i <= mat->rows; i++) column[i] = flip_sign(column[i]);
    } else {
      for (int i = 0; i <= mat->rows; i++)
        if (matrix_row_is_chsign(lp, i)) column[i] = flip_sign(column[i]);
    }
  }
  return n;
}

MYBOOL mat_computemax(sparsematrix *mat) {
  if (mat == nullptr) return FALSE;
  lpmodel *lp = mat->lp;
  if (!allocREAL(lp, &mat->col_maxabs, mat->columns_alloc + 1, ALLOC_RESIZE_CLEAR) ||
      !allocREAL(lp, &mat->row_maxabs, mat->rows_alloc + 1, ALLOC_RESIZE_CLEAR))
    return FALSE;
  const REAL epsmachine = lp != nullptr ? lp->epsmachine : DEF_EPSMACHINE;
  int below = 0;
  bool any = false;
  REAL smallest = 0;
  for (int j = 1; j <= mat->columns; j++) {
    for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j]; k++) {
      int i = mat->elem_row[k];
      if (i < 0 || i > mat->rows) continue;  // marked for removal
      REAL a = std::fabs(mat->elem_value[k]);
      mat->col_maxabs[j] = std::max(mat->col_maxabs[j], a);
      mat->row_maxabs[i] = std::max(mat->row_maxabs[i], a);
      smallest = any ? std::min(smallest, a) : a;
      any = true;
      if (a < epsmachine) below++;
    }
  }
  REAL largest = 0;
  for (int i = 0; i <= mat->rows; i++) largest = std::max(largest, mat->row_maxabs[i]);
  mat->row_maxabs[0] = largest;
  mat->col_maxabs[0] = largest;
  mat->max_abs = largest;
  if (smallest != 0) {
    mat->dyn_range = largest / smallest;
    if (below > 0)
      report(lp, MSG_IMPORTANT, "%d matrix coefficients below machine precision were found.\n",
             below);
  } else {
    report(lp, MSG_SEVERE, "%d matrix contains zero-valued coefficients.\n", below);
    mat->dyn_range = lp != nullptr ? lp->infinity : DEF_INFINITY;
  }
  return TRUE;
}

MYBOOL mat_equalRows(sparsematrix *mat, int baserow, int comprow) {
  if (mat == nullptr) return FALSE;
  if (baserow < 0 || baserow > mat->rows || comprow < 0 || comprow > mat->rows) {
    report(mat->lp, MSG_IMPORTANT, "mat_equalRows: Row %d out of range\n",
           (baserow < 0 || baserow > mat->rows) ? baserow : comprow);
    return FALSE;
  }
  if (!mat_validate(mat)) return FALSE;
  int b0, b1, c0, c1;
  mat_indexrange(mat, baserow, TRUE, &b0, &b1);
  mat_indexrange(mat, comprow, TRUE, &c0, &c1);
  if (b1 - b0 != c1 - c0) return FALSE;
  const REAL eps = mat->lp != nullptr ? mat->lp->epsb : 0.0;
  for (; b0 < b1; b0++, c0++) {
    int pb = mat->row_order[b0];
    int pc = mat->row_order[c0];
    int col = mat->elem_col[pb];
    if (col != mat->elem_col[pc]) return FALSE;
    REAL vb = caller_value(mat, baserow, col, mat->elem_value[pb]);
    REAL vc = caller_value(mat, comprow, col, mat->elem_value[pc]);
    if (std::fabs(vb - vc) > eps) return FALSE;
  }
  return TRUE;
}
