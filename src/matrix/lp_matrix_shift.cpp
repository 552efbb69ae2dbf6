// lp_matrix_shift.cpp - renumbering, removal and compaction of rows and columns of the sparse
// matrix.
//
// Two ways of removing lines exist. Immediate removal compacts the storage at
// once. Marking (a negative base or a map of survivors) only flags the
// elements, elem_row = -1 (and elem_col = -1 for columns), and leaves the
// positions where they are, so that several removals can be gathered and the
// storage compacted once afterwards (mat_rowcompact, mat_colcompact,
// mat_zerocompact). Until then the row map cannot be built. The counts
// `rows` / `columns` are always changed by the caller.
#include <algorithm>
#include <cstring>

#include "matrix/lp_matrix_detail.h"
#include "presolve/lp_presolve_undo.h"
#include "support/lp_linklist.h"

using namespace quoril_matrix;

namespace {

inline void move_element(sparsematrix *mat, int dst, int src) {
  mat->elem_row[dst] = mat->elem_row[src];
  mat->elem_col[dst] = mat->elem_col[src];
  mat->elem_value[dst] = mat->elem_value[src];
}

// Keeps, in order, the elements of columns 1..ncols for which keep(position)
// holds and rewrites col_ends. keep may renumber the element it is given.
// Result: the number of elements removed.
template <class Keep>
int compact_columns(sparsematrix *mat, int ncols, Keep keep) {
  int dst = 0;
  int removed = 0;
  int start = 0;
  for (int j = 1; j <= ncols; j++) {
    const int end = mat->col_ends[j];
    for (int k = start; k < end; k++) {
      if (!keep(k)) {
        removed++;
        continue;
      }
      if (dst < k) move_element(mat, dst, k);
      dst++;
    }
    start = end;
    mat->col_ends[j] = dst;
  }
  mat->row_map_valid = FALSE;
  return removed;
}

inline bool is_small(const sparsematrix *mat, REAL value) {
  return value == 0 || std::fabs(value) < mat->zero_eps;
}

// The block |base| .. |base| + |delta| - 1 limited to the lines 1..count that
// exist; FALSE (reported) when |base| is not one of them.
bool removal_block(sparsematrix *mat, const char *who, const char *what, int base, int delta,
                   int count, int *first, int *last) {
  long long b = base < 0 ? -(long long)base : base;
  if (b < 1 || b > count) {
    report(mat->lp, MSG_IMPORTANT, "%s: %s %lld out of range\n", who, what, b);
    return false;
  }
  long long end = b - (long long)delta - 1;
  *first = (int)b;
  *last = (int)std::min<long long>(end, count);
  return true;
}

// Makes col_marks cover columns 1..last (new entries unmarked).
bool cover_columns(sparsematrix *mat, int last) {
  int covered = mat->col_marks != nullptr ? mat->col_marks[0] : 0;
  if (mat->col_marks != nullptr && covered >= last) return true;
  if (!allocINT(mat->lp, &mat->col_marks, last + 1, ALLOC_RESIZE)) return false;
  std::fill(mat->col_marks + covered + 1, mat->col_marks + last + 1, 0);
  mat->col_marks[0] = last;
  return true;
}

inline bool column_marked(const sparsematrix *mat, int j) {
  return mat->col_marks != nullptr && j <= mat->col_marks[0] && mat->col_marks[j] != 0;
}

// Column j of the main matrix has a pending deletion in the model's index
// maps (current_to_orig negative at combined index prev_rows + j).
bool column_deleted_in_maps(const sparsematrix *mat, int prev_rows, int j) {
  const lpmodel *lp = mat->lp;
  if (!is_main(mat) || !lp->varmap_locked || lp->presolve_undo == nullptr) return false;
  const presolve_undo *undo = lp->presolve_undo;
  long long index = (long long)prev_rows + j;
  if (undo->current_to_orig == nullptr || prev_rows < 0 || index > undo->map_alloc) return false;
  return undo->current_to_orig[index] < 0;
}

// Marks the elements of column j for removal; returns their number.
int mark_column_elements(sparsematrix *mat, int j) {
  int n = 0;
  for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j]; k++) {
    if (mat->elem_row[k] >= 0) n++;
    mat->elem_row[k] = -1;
    mat->elem_col[k] = -1;
  }
  return n;
}

}  // namespace

int mat_shiftrows(sparsematrix *mat, int base, int delta, linklist *varmap) {
  if (mat == nullptr || delta == 0) return 0;
  lpmodel *lp = mat->lp;
  const int nz = mat_nonzeros(mat);
  const int rows = mat->rows;

  if (delta > 0) {
    if (base < 0 || base > rows + 1) {
      report(lp, MSG_IMPORTANT, "mat_shiftrows: Row %d out of range\n", base);
      return -1;
    }
    if (!inc_matrow_space(mat, delta)) return -1;
    for (int k = 0; k < nz; k++)
      if (mat->elem_row[k] >= base) mat->elem_row[k] += delta;
    for (int i = base; i < base + delta; i++) mat->row_ends[i] = 0;
    mat->row_map_valid = FALSE;
    return 0;
  }

  if (varmap != nullptr) {
    // Survivors are renumbered consecutively in their order; row 0 stays.
    ScratchBuffer<int> newrow(lp);
    if (!scratch_alloc(newrow, rows + 1, false)) return -1;
    newrow[0] = 0;
    for (int i = 1, n = 0; i <= rows; i++) newrow[i] = isActiveLink(varmap, i) ? ++n : -1;
    int marked = 0;
    for (int k = 0; k < nz; k++) {
      int r = mat->elem_row[k];
      if (r < 0 || r > rows) continue;
      if (newrow[r] < 0) marked++;
      mat->elem_row[k] = newrow[r];
    }
    mat->row_map_valid = FALSE;
    return marked;
  }

  int first, last;
  if (!removal_block(mat, "mat_shiftrows", "Row", base, delta, rows, &first, &last)) return -1;
  const int width = last - first + 1;
  if (base < 0) {
    int marked = 0;
    for (int k = 0; k < nz; k++) {
      int r = mat->elem_row[k];
      if (r >= first && r <= last) {
        mat->elem_row[k] = -1;
        marked++;
      } else if (r > last) {
        mat->elem_row[k] = r - width;
      }
    }
    mat->row_map_valid = FALSE;
    return marked;
  }
  return compact_columns(mat, mat->columns, [mat, first, last, width](int k) {
    int r = mat->elem_row[k];
    if (r >= first && r <= last) return false;
    if (r > last) mat->elem_row[k] = r - width;
    return true;
  });
}

int mat_shiftcols(sparsematrix *mat, int base, int delta, linklist *varmap) {
  if (mat == nullptr || delta == 0) return 0;
  lpmodel *lp = mat->lp;
  const int columns = mat->columns;

  if (delta > 0) {
    if (base < 1 || base > columns + 1) {
      report(lp, MSG_IMPORTANT, "mat_shiftcols: Column %d out of range\n", base);
      return -1;
    }
    if (!inc_matcol_space(mat, delta)) return -1;
    // The new columns base .. base+delta-1 are empty blocks at the old start
    // of column base; the columns from base on move up by delta.
    for (int j = columns; j >= base; j--) mat->col_ends[j + delta] = mat->col_ends[j];
    for (int j = base; j < base + delta; j++) mat->col_ends[j] = mat->col_ends[base - 1];
    const int nz = mat->col_ends[columns + delta];
    for (int k = mat->col_ends[base - 1]; k < nz; k++)
      if (mat->elem_col[k] > 0) mat->elem_col[k] += delta;
    if (mat->col_marks != nullptr && mat->col_marks[0] >= base) {
      int covered = mat->col_marks[0];
      if (!allocINT(lp, &mat->col_marks, covered + delta + 1, ALLOC_RESIZE)) return -1;
      for (int j = covered; j >= base; j--) mat->col_marks[j + delta] = mat->col_marks[j];
      for (int j = base; j < base + delta; j++) mat->col_marks[j] = 0;
      mat->col_marks[0] = covered + delta;
    }
    mat->row_map_valid = FALSE;
    return 0;
  }

  if (varmap != nullptr) {
    if (!cover_columns(mat, columns)) return -1;
    int marked = 0;
    for (int j = 1, n = 0; j <= columns; j++) {
      if (isActiveLink(varmap, j)) {
        ++n;
        for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j]; k++) mat->elem_col[k] = n;
      } else {
        mat->col_marks[j] = 1;
        marked += mark_column_elements(mat, j);
      }
    }
    mat->row_map_valid = FALSE;
    return marked;
  }

  int first, last;
  if (!removal_block(mat, "mat_shiftcols", "Column", base, delta, columns, &first, &last))
    return -1;
  if (base < 0) {
    if (!cover_columns(mat, last)) return -1;
    int marked = 0;
    for (int j = first; j <= last; j++) {
      mat->col_marks[j] = 1;
      marked += mark_column_elements(mat, j);
    }
    mat->row_map_valid = FALSE;
    return marked;
  }

  // Immediate removal: the storage behind the block moves down.
  const int width = last - first + 1;
  const int from = mat->col_ends[first - 1];
  const int to = mat->col_ends[last];
  const int removed = to - from;
  const int nz = mat->col_ends[columns];
  const int tail = nz - to;
  if (removed > 0 && tail > 0) {
    std::memmove(mat->elem_row + from, mat->elem_row + to, tail * sizeof(int));
    std::memmove(mat->elem_col + from, mat->elem_col + to, tail * sizeof(int));
    std::memmove(mat->elem_value + from, mat->elem_value + to, tail * sizeof(REAL));
  }
  for (int k = from; k < from + tail; k++)
    if (mat->elem_col[k] > 0) mat->elem_col[k] -= width;
  for (int j = last + 1; j <= columns; j++) mat->col_ends[j - width] = mat->col_ends[j] - removed;
  // The slots given up stay empty until the caller lowers the count.
  for (int j = columns - width + 1; j <= columns; j++) mat->col_ends[j] = nz - removed;
  if (mat->col_marks != nullptr) {
    int covered = mat->col_marks[0];
    for (int j = last + 1; j <= covered; j++) mat->col_marks[j - width] = mat->col_marks[j];
    mat->col_marks[0] = std::max(first - 1, covered - width);
  }
  mat->row_map_valid = FALSE;
  return removed;
}

int mat_zerocompact(sparsematrix *mat) {
  if (mat == nullptr) return 0;
  return compact_columns(mat, mat->columns, [mat](int k) {
    return mat->elem_row[k] >= 0 && !is_small(mat, mat->elem_value[k]);
  });
}

int mat_rowcompact(sparsematrix *mat, MYBOOL dozeros) {
  if (mat == nullptr) return 0;
  return compact_columns(mat, mat->columns, [mat, dozeros](int k) {
    return mat->elem_row[k] >= 0 && !(dozeros && is_small(mat, mat->elem_value[k]));
  });
}

int mat_colcompact(sparsematrix *mat, int prev_rows, int prev_cols) {
  if (mat == nullptr) return 0;
  if (prev_cols < 0 || prev_cols > mat->columns_alloc) {
    report(mat->lp, MSG_IMPORTANT, "mat_colcompact: Column count %d out of range\n", prev_cols);
    return -1;
  }
  int dst = 0;
  int removed = 0;
  int start = 0;
  int newcol = 0;
  for (int j = 1; j <= prev_cols; j++) {
    const int end = mat->col_ends[j];
    // A column goes when it was marked as a whole or carries marked elements.
    bool dropped = column_marked(mat, j) || column_deleted_in_maps(mat, prev_rows, j);
    for (int k = start; k < end && !dropped; k++) dropped = mat->elem_col[k] < 0;
    if (dropped) {
      removed += end - start;
    } else {
      newcol++;
      for (int k = start; k < end; k++) {
        if (dst < k) move_element(mat, dst, k);
        mat->elem_col[dst] = newcol;
        dst++;
      }
      mat->col_ends[newcol] = dst;
    }
    start = end;
  }
  // Slots of the dropped columns are left empty for the caller's new count.
  for (int j = newcol + 1; j <= prev_cols; j++) mat->col_ends[j] = dst;
  if (mat->col_marks != nullptr) allocFREE(mat->lp, &mat->col_marks);
  mat->row_map_valid = FALSE;
  return removed;
}
