// lp_matrix_transform.cpp - whole-matrix operations: transposition, line
// counts, merging columns from another matrix, extraction of a submatrix and
// the replacement of columns by a presolve work matrix.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "matrix/lp_matrix_detail.h"
#include "support/lp_linklist.h"

using namespace quoril_matrix;

namespace {

typedef char *(*get_name_fn)(lpmodel *, int);

// Name of model row (isrow) or column index for messages: the model's names
// when its naming layer is present, else the default form.
const char *line_name(lpmodel *lp, bool isrow, int index, char *buffer, size_t size) {
  if (lp != nullptr) {
    auto fn = reinterpret_cast<get_name_fn>(isrow ? lp->api.get_row_name : lp->api.get_col_name);
    if (fn != nullptr) {
      const char *name = fn(lp, index);
      if (name != nullptr) return name;
    }
  }
  std::snprintf(buffer, size, isrow ? "R%d" : "C%d", index);
  return buffer;
}

inline bool passes(const linklist *map, int index, MYBOOL negate) {
  return map == nullptr || (isActiveLink(map, index) != FALSE) != (negate != FALSE);
}

// Copies element src of `from` to the end of column colnr of `to` (capacity
// ensured by the caller).
inline void push_element(sparsematrix *to, int colnr, int row, REAL value) {
  int pos = to->col_ends[colnr];
  to->elem_row[pos] = row;
  to->elem_col[pos] = colnr;
  to->elem_value[pos] = value;
  to->col_ends[colnr] = pos + 1;
}

}  // namespace

MYBOOL mat_transpose(sparsematrix *mat) {
  if (mat == nullptr) return FALSE;
  lpmodel *lp = mat->lp;
  if (mat->col_marks != nullptr) {
    report(lp, MSG_SEVERE, "mat_transpose: Columns await compaction\n");
    return FALSE;
  }
  if (!mat_validate(mat)) return FALSE;
  const int nz = mat_nonzeros(mat);
  // Rows 1..rows become columns 1..rows; row 0 would have to become a column
  // 0, which does not exist, so its elements make the transposition fail.
  if (mat->row_ends[0] > 0) {
    report(lp, MSG_SEVERE, "mat_transpose: Row 0 holds %d elements, which have no column\n",
           mat->row_ends[0]);
    return FALSE;
  }
  // The new row_tags (per new row, i.e. per old column) are resized first so
  // that a failure leaves the matrix unchanged.
  if (mat->row_tags != nullptr) {
    int oldsize = mat->rows_alloc + 1;
    int newsize = mat->columns_alloc + 1;
    if (!allocINT(lp, &mat->row_tags, newsize, ALLOC_RESIZE)) return FALSE;
    if (newsize > oldsize) std::fill(mat->row_tags + oldsize, mat->row_tags + newsize, 0);
  }
  if (nz > 0) {
    ScratchBuffer<int> newrow(lp);
    ScratchBuffer<int> newcol(lp);
    ScratchBuffer<REAL> newval(lp);
    if (!scratch_alloc(newrow, nz, false) || !scratch_alloc(newcol, nz, false) ||
        !scratch_alloc(newval, nz, false))
      return FALSE;
    // Row-map order: row by row, inside a row by increasing column, so each
    // new column lists its new rows (the old columns) in increasing order.
    for (int i = 1; i <= mat->rows; i++) {
      for (int k = mat->row_ends[i - 1]; k < mat->row_ends[i]; k++) {
        int pos = mat->row_order[k];
        newrow[k] = mat->elem_col[pos];
        newcol[k] = i;
        newval[k] = mat->elem_value[pos];
      }
    }
    std::memcpy(mat->elem_row, newrow.data, nz * sizeof(int));
    std::memcpy(mat->elem_col, newcol.data, nz * sizeof(int));
    std::memcpy(mat->elem_value, newval.data, nz * sizeof(REAL));
  }
  // The cumulative row counts are the new column ends (row 0 is empty); the
  // slots beyond the new column count stay empty.
  for (int i = mat->rows + 1; i <= mat->rows_alloc; i++) mat->row_ends[i] = nz;
  std::swap(mat->col_ends, mat->row_ends);
  std::swap(mat->rows, mat->columns);
  std::swap(mat->rows_alloc, mat->columns_alloc);
  std::swap(mat->col_maxabs, mat->row_maxabs);
  mat->row_map_valid = FALSE;
  mat->row_entry_mode = mat->row_entry_mode ? FALSE : TRUE;
  return TRUE;
}

int mat_checkcounts(sparsematrix *mat, int *rownum, int *colnum, MYBOOL freeonexit) {
  if (mat == nullptr) return 0;
  lpmodel *lp = mat->lp;
  // Lists allocated here have no way back to the caller and are always
  // released; the caller's lists are released with freeonexit.
  ScratchBuffer<int> ownrows(lp), owncols(lp);
  if (rownum == nullptr) {
    if (!scratch_alloc(ownrows, mat->rows + 1, true)) return 0;
    rownum = ownrows.data;
  } else {
    std::fill(rownum, rownum + mat->rows + 1, 0);
  }
  if (colnum == nullptr) {
    if (!scratch_alloc(owncols, mat->columns + 1, true)) return 0;
    colnum = owncols.data;
  } else {
    std::fill(colnum, colnum + mat->columns + 1, 0);
  }
  for (int j = 1; j <= mat->columns; j++) {
    for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j]; k++) {
      int i = mat->elem_row[k];
      if (i < 0 || i > mat->rows) continue;  // marked for removal
      colnum[j]++;
      rownum[i]++;
    }
  }
  int reported = 0;
  const bool tracing =
      lp != nullptr && lp->do_presolve != PRESOLVE_NONE && (lp->trace || lp->verbosity >= 5);
  if (tracing) {
    // In row-entry mode the matrix columns are the model's rows.
    const bool swapped = mat->row_entry_mode != FALSE;
    char buffer[32];
    for (int j = 1; j <= mat->columns; j++) {
      if (colnum[j] != 0) continue;
      const char *name = line_name(lp, swapped, j, buffer, sizeof(buffer));
      if (swapped)
        report(lp, MSG_FULL, "mat_checkcounts: Constraint %s empty\n", name);
      else
        report(lp, MSG_FULL, "mat_checkcounts: Variable %s is not used in any constraints\n", name);
      reported++;
    }
    for (int i = 1; i <= mat->rows; i++) {
      if (rownum[i] != 0) continue;
      const char *name = line_name(lp, !swapped, i, buffer, sizeof(buffer));
      if (swapped)
        report(lp, MSG_FULL, "mat_checkcounts: Variable %s is not used in any constraints\n", name);
      else
        report(lp, MSG_FULL, "mat_checkcounts: Constraint %s empty\n", name);
      reported++;
    }
  }
  if (freeonexit) {
    if (ownrows.data == nullptr) allocFREE(lp, &rownum);
    if (owncols.data == nullptr) allocFREE(lp, &colnum);
  }
  return reported;
}

MYBOOL mat_mergemat(sparsematrix *target, sparsematrix *source, MYBOOL usecolmap) {
  if (target == nullptr || source == nullptr) return FALSE;
  lpmodel *lp = target->lp;
  if (source->rows > target->rows) {
    report(lp, MSG_IMPORTANT, "mat_mergemat: Source has %d rows, the target only %d\n",
           source->rows, target->rows);
    return FALSE;
  }
  if (usecolmap && source->col_tags == nullptr) {
    report(lp, MSG_IMPORTANT, "mat_mergemat: Source has no column tags\n");
    return FALSE;
  }
  const int count = usecolmap ? std::min(source->col_tags[0], source->columns) : source->columns;
  ScratchBuffer<REAL> column(lp);
  if (!scratch_alloc(column, target->rows + 1, true)) return FALSE;
  // A main-matrix source gives its values with the caller's sign, which the
  // target's set operation reverses again where its rows need it.
  const MYBOOL signedA = is_main(source) ? TRUE : FALSE;
  for (int k = 1; k <= count; k++) {
    int dest = usecolmap ? source->col_tags[k] : k;
    if (mat_expandcolumn(source, k, column.data, nullptr, signedA) < 0) return FALSE;
    std::fill(column.data + source->rows + 1, column.data + target->rows + 1, 0.0);
    if (!mat_setcol(target, dest, target->rows, column.data, nullptr, FALSE, FALSE)) return FALSE;
  }
  return TRUE;
}

sparsematrix *mat_extractmat(sparsematrix *mat, linklist *rowmap, linklist *colmap, MYBOOL negate) {
  if (mat == nullptr) return nullptr;
  sparsematrix *newmat = mat_create(mat->lp, mat->rows, mat->columns, mat->zero_eps);
  if (newmat == nullptr) return nullptr;
  if (!ensure_mat_space(newmat, mat_nonzeros(mat))) {
    mat_free(&newmat);
    return nullptr;
  }
  newmat->row_entry_mode = mat->row_entry_mode;
  for (int j = 1; j <= mat->columns; j++) {
    newmat->col_ends[j] = newmat->col_ends[j - 1];
    if (!passes(colmap, j, negate)) continue;
    for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j]; k++) {
      int i = mat->elem_row[k];
      if (i < 0 || i > mat->rows) continue;
      // Row 0 has no membership state in the row list and always passes.
      if (i > 0 && !passes(rowmap, i, negate)) continue;
      push_element(newmat, j, i, mat->elem_value[k]);
    }
  }
  return newmat;
}

int mat_mapreplace(sparsematrix *mat, linklist *rowmap, linklist *colmap, sparsematrix *insmat) {
  if (mat == nullptr) return -1;
  lpmodel *lp = mat->lp;

  if (insmat != nullptr) {
    // Column k of insmat (stored form, rows 0..rows) replaces column
    // col_tags[k]; a target named twice keeps the later column. A row-0
    // entry of a column of the main matrix goes to orig_obj.
    if (insmat->col_tags == nullptr) {
      report(lp, MSG_SEVERE, "mat_mapreplace: Replacement matrix has no column tags\n");
      return -1;
    }
    const bool main = is_main(mat) && !mat->row_entry_mode;
    const int count = std::min(insmat->col_tags[0], insmat->columns);
    ScratchBuffer<int> rows(lp);
    ScratchBuffer<REAL> values(lp);
    if (!scratch_alloc(rows, insmat->rows + 1, false) ||
        !scratch_alloc(values, insmat->rows + 1, false))
      return -1;
    int written = 0;
    for (int k = 1; k <= count; k++) {
      int dest = insmat->col_tags[k];
      if (dest < 1 || dest > mat->columns) {
        report(lp, MSG_SEVERE, "mat_mapreplace: Column %d out of range\n", dest);
        return -1;
      }
      int n = 0;
      REAL obj = 0;
      for (int p = insmat->col_ends[k - 1]; p < insmat->col_ends[k]; p++) {
        int i = insmat->elem_row[p];
        if (i < 0) continue;
        if (i > mat->rows) {
          report(lp, MSG_SEVERE, "mat_mapreplace: Row %d out of range\n", i);
          return -1;
        }
        if (i == 0 && main) {
          obj = insmat->elem_value[p];
          continue;
        }
        rows[n] = i;
        values[n] = insmat->elem_value[p];
        n++;
      }
      if (!replace_column_block(mat, dest, n, rows.data, values.data)) return -1;
      if (main && lp->orig_obj != nullptr) lp->orig_obj[dest] = obj;
      written += n;
    }
    if (main) lp->pending_actions |= MAT_PENDING_REINVERT;
    return written;
  }

  // Removal: rows and columns inactive in their maps go, the survivors are
  // renumbered consecutively and the matrix counts follow.
  ScratchBuffer<int> newrow(lp);
  if (!scratch_alloc(newrow, mat->rows + 1, false)) return -1;
  newrow[0] = 0;
  int nrows = 0;
  for (int i = 1; i <= mat->rows; i++) newrow[i] = passes(rowmap, i, FALSE) ? ++nrows : -1;
  int dst = 0, removed = 0, start = 0, ncols = 0;
  const int oldcols = mat->columns;
  for (int j = 1; j <= oldcols; j++) {
    const int end = mat->col_ends[j];
    const bool keepcol = passes(colmap, j, FALSE);
    if (keepcol) ncols++;
    for (int k = start; k < end; k++) {
      int i = mat->elem_row[k];
      if (!keepcol || i < 0 || i > mat->rows || newrow[i] < 0) {
        removed++;
        continue;
      }
      mat->elem_row[dst] = newrow[i];
      mat->elem_col[dst] = ncols;
      mat->elem_value[dst] = mat->elem_value[k];
      dst++;
    }
    start = end;
    if (keepcol) mat->col_ends[ncols] = dst;
  }
  for (int j = ncols + 1; j <= oldcols; j++) mat->col_ends[j] = dst;
  mat->rows = nrows;
  mat->columns = ncols;
  mat->row_map_valid = FALSE;
  return removed;
}
