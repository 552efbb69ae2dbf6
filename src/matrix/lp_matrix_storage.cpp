// lp_matrix_storage.cpp - creation, release and capacity growth of the sparse
// matrix, its counts, and the helpers shared by the other matrix sources.
#include <algorithm>
#include <cstdlib>

#include "matrix/lp_matrix_detail.h"

namespace quoril_matrix {

namespace {

// Largest capacity whose arrays (capacity + 1 entries) still have a 32-bit count.
constexpr long long MAX_CAPACITY = INT_MAX - 1LL;

// floor(delta * f) with f = min(1.33, 1.5^(|delta| / (count + delta + 1))),
// evaluated in floating point so that large counts cannot wrap.
long long growth_step(long long count, long long delta) {
  long long denom = count + delta + 1;
  // The cap also serves as the factor when a negative delta makes the denominator zero or
  // negative. With count 99 and delta 100 the exponent is 100 / 200, f is about 1.22 and the step
  // is 122; with count 0 and delta 10 the power is about 1.45, so the cap of 1.33 gives 13.
  double f = RESIZEDELTA_MAX;
  if (denom > 0)
    f = std::min(RESIZEDELTA_MAX, std::pow(1.5, std::fabs((double)delta) / (double)denom));
  return (long long)std::floor((double)delta * f);
}

// Reports a capacity request beyond the 32-bit range as an allocation failure.
MYBOOL capacity_overflow(sparsematrix *mat, const char *who, long long count, long long delta) {
  report(mat->lp, 1, "%s: Capacity for %lld + %lld entries exceeds the 32-bit range\n", who, count,
         delta);
  // The same status that mat_create sets when memory runs out, so both failures look alike to
  // whoever reads it.
  if (mat->lp != nullptr) mat->lp->status = -2;
  return FALSE;
}

// New dimension capacity by the growth rule, clamped to MAX_CAPACITY; -1 when
// even the needed count does not fit.
long long grown_capacity(long long count, long long alloc, long long delta) {
  long long need = count + delta;
  long long grow = std::max<long long>(DELTAROWALLOC, growth_step(count, delta));
  long long capacity = std::max(alloc + grow, need);
  // Only the growth margin may be cut here: a request whose bare need still fits gets the largest
  // capacity instead of failing.
  if (capacity > MAX_CAPACITY) {
    if (need > MAX_CAPACITY) return -1;
    capacity = MAX_CAPACITY;
  }
  return capacity;
}

template <class T>
void release(lpmodel *lp, T **ptr) {
  if (*ptr != nullptr) allocFREE(lp, ptr);
}

}  // namespace

// Undoes scaling first and the row's sign second. Both are looked up by the model position from
// model_rowcol, not by the matrix position. Matrices other than the main one hold their values
// unscaled and unsigned, so these come back as stored.
REAL caller_value(const sparsematrix *mat, int matrow, int matcol, REAL stored) {
  if (!is_main(mat)) return stored;
  int row, col;
  model_rowcol(mat, matrow, matcol, &row, &col);
  REAL value = stored / matrix_scale_factor(mat->lp, row, col);
  return apply_sign(matrix_row_is_chsign(mat->lp, row), value);
}

MYBOOL ensure_mat_space(sparsematrix *mat, long long delta) {
  if (delta > INT_MAX) return capacity_overflow(mat, "inc_mat_space", mat_nonzeros(mat), delta);
  // Raised to at least 1 because inc_mat_space takes 0 or less as a request for its default
  // margin.
  return inc_mat_space(mat, (int)std::max<long long>(delta, 1));
}

// Derives elem_col from col_ends alone, so a removal mark of -1 in elem_col within columns
// 1..ncols is overwritten too.
void refresh_elem_col(sparsematrix *mat, int ncols) {
  for (int j = 1; j <= ncols; j++)
    for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j]; k++) mat->elem_col[k] = j;
}

// Both ends are inclusive and an empty range passes. The check stops at the first NaN or infinity,
// so one message is reported at most.
bool values_finite(lpmodel *lp, const char *who, const REAL *values, int first, int last) {
  for (int i = first; i <= last; i++) {
    if (!std::isfinite(values[i])) {
      report(lp, MSG_IMPORTANT, "%s: Invalid value at entry %d\n", who, i);
      return false;
    }
  }
  return true;
}

// A count of 0 still requests one entry, so callers need no special case for empty lists.
MYBOOL scratch_alloc(ScratchBuffer<int> &buf, int count, bool clear) {
  return allocINT(buf.lp, &buf.data, std::max(count, 1), clear ? ALLOC_CLEAR : ALLOC_NEW);
}

MYBOOL scratch_alloc(ScratchBuffer<REAL> &buf, int count, bool clear) {
  return allocREAL(buf.lp, &buf.data, std::max(count, 1), clear ? ALLOC_CLEAR : ALLOC_NEW);
}

// Leaves the input arrays as they are and fills idx and val with copies in ascending index order.
// Duplicates are kept, not merged.
MYBOOL sort_sparse(lpmodel *lp, int count, const int *index, const REAL *value,
                   ScratchBuffer<int> &idx, ScratchBuffer<REAL> &val) {
  if (!scratch_alloc(idx, count, false) || !scratch_alloc(val, count, false)) return FALSE;
  bool sorted = true;
  for (int i = 0; i < count; i++) {
    // Equal neighbours count as sorted, which keeps duplicates in their given order on the short
    // path as well.
    if (i > 0 && index[i] < index[i - 1]) sorted = false;
  }
  if (sorted) {
    std::copy(index, index + count, idx.data);
    std::copy(value, value + count, val.data);
    return TRUE;
  }
  ScratchBuffer<int> perm(lp);
  if (!scratch_alloc(perm, count, false)) return FALSE;
  for (int i = 0; i < count; i++) perm[i] = i;
  // std::sort is not stable, so ties are broken by position. Indices 3, 1, 3 give the permutation
  // 1, 0, 2, and the two entries for index 3 keep their order.
  std::sort(perm.data, perm.data + count, [index](int a, int b) {
    return index[a] < index[b] || (index[a] == index[b] && a < b);
  });
  for (int i = 0; i < count; i++) {
    idx[i] = index[perm[i]];
    val[i] = value[perm[i]];
  }
  return TRUE;
}

}  // namespace quoril_matrix

using namespace quoril_matrix;

sparsematrix *mat_create(lpmodel *lp, int rows, int columns, REAL zero_eps) {
  if (rows < 0 || columns < 0) {
    report(lp, MSG_IMPORTANT, "mat_create: Invalid dimensions %d x %d\n", rows, columns);
    return nullptr;
  }
  // Zeroed memory matters: counts and capacities start at 0 and the array pointers at null, which
  // lets mat_free release a half-built matrix.
  sparsematrix *mat = static_cast<sparsematrix *>(std::calloc(1, sizeof(sparsematrix)));
  if (mat == nullptr) {
    report(lp, 1, "mat_create: Out of memory\n");
    if (lp != nullptr) lp->status = -2;
    return nullptr;
  }
  mat->lp = lp;
  mat->zero_eps = zero_eps;
  // The counts are still 0 here, so the full dimensions are passed as increments. Setting
  // mat->rows or mat->columns earlier would count them twice.
  if (!inc_matrow_space(mat, rows) || !inc_matcol_space(mat, columns)) {
    mat_free(&mat);
    return nullptr;
  }
  mat->rows = rows;
  mat->columns = columns;
  // Comes after the counts are set, since a request of 0 sizes the element storage from the larger
  // dimension plus 1.
  if (!inc_mat_space(mat, 0)) {
    mat_free(&mat);
    return nullptr;
  }
  return mat;
}

// Clears the caller's pointer, so a second call through the same pointer does nothing.
void mat_free(sparsematrix **matrix) {
  if (matrix == nullptr || *matrix == nullptr) return;
  sparsematrix *mat = *matrix;
  lpmodel *lp = mat->lp;
  release(lp, &mat->elem_col);
  release(lp, &mat->elem_row);
  release(lp, &mat->elem_value);
  release(lp, &mat->col_ends);
  release(lp, &mat->col_tags);
  release(lp, &mat->row_order);
  release(lp, &mat->row_ends);
  release(lp, &mat->row_tags);
  release(lp, &mat->col_maxabs);
  release(lp, &mat->row_maxabs);
  release(lp, &mat->col_marks);
  std::free(mat);
  *matrix = nullptr;
}

MYBOOL inc_matrow_space(sparsematrix *mat, int deltarows) {
  if (mat == nullptr) return FALSE;
  long long rows = mat->rows;
  // The strict comparison keeps a spare slot: 10 rows plus 5 fit a capacity of 16 but not one of
  // 15.
  if (rows + deltarows < mat->rows_alloc && mat->row_ends != nullptr) return TRUE;
  long long capacity = grown_capacity(rows, mat->rows_alloc, deltarows);
  if (capacity < 0) return capacity_overflow(mat, "inc_matrow_space", rows, deltarows);
  // Arrays hold capacity + 1 entries because index 0 is used. On first allocation the old size is
  // 0, so that entry 0 is initialised as well.
  int oldsize = mat->row_ends == nullptr ? 0 : mat->rows_alloc + 1;
  int newsize = (int)capacity + 1;
  lpmodel *lp = mat->lp;
  if (!allocINT(lp, &mat->row_ends, newsize, ALLOC_RESIZE)) return FALSE;
  std::fill(mat->row_ends + oldsize, mat->row_ends + newsize, 0);
  if (mat->row_tags != nullptr) {
    if (!allocINT(lp, &mat->row_tags, newsize, ALLOC_RESIZE)) return FALSE;
    std::fill(mat->row_tags + oldsize, mat->row_tags + newsize, 0);
  }
  if (mat->row_maxabs != nullptr) {
    if (!allocREAL(lp, &mat->row_maxabs, newsize, ALLOC_RESIZE)) return FALSE;
    std::fill(mat->row_maxabs + oldsize, mat->row_maxabs + newsize, 0.0);
  }
  // Raised only after each array has grown, so a failure on the way leaves the old, smaller
  // capacity on record.
  mat->rows_alloc = (int)capacity;
  // The new row_ends entries are 0 rather than the running total, so the row map has to be rebuilt
  // before they are read.
  mat->row_map_valid = FALSE;
  return TRUE;
}

MYBOOL inc_matcol_space(sparsematrix *mat, int deltacols) {
  if (mat == nullptr) return FALSE;
  long long columns = mat->columns;
  if (columns + deltacols < mat->columns_alloc && mat->col_ends != nullptr) return TRUE;
  long long capacity = grown_capacity(columns, mat->columns_alloc, deltacols);
  if (capacity < 0) return capacity_overflow(mat, "inc_matcol_space", columns, deltacols);
  bool first = mat->col_ends == nullptr;
  int oldsize = first ? 0 : mat->columns_alloc + 1;
  int newsize = (int)capacity + 1;
  lpmodel *lp = mat->lp;
  if (!allocINT(lp, &mat->col_ends, newsize, ALLOC_RESIZE)) return FALSE;
  // New columns are empty: their ends repeat the end of the last used column.
  int lastend = 0;
  // mat_nonzeros reads the end of the last column; a 0 here would make the matrix look empty as
  // soon as the caller raises the column count.
  if (!first) lastend = mat->col_ends[std::min(mat->columns, mat->columns_alloc)];
  std::fill(mat->col_ends + oldsize, mat->col_ends + newsize, lastend);
  if (mat->col_maxabs != nullptr) {
    if (!allocREAL(lp, &mat->col_maxabs, newsize, ALLOC_RESIZE)) return FALSE;
    std::fill(mat->col_maxabs + oldsize, mat->col_maxabs + newsize, 0.0);
  }
  mat->columns_alloc = (int)capacity;
  return TRUE;
}

MYBOOL inc_mat_space(sparsematrix *mat, int mindelta) {
  if (mat == nullptr) return FALSE;
  long long delta = mindelta;
  if (delta <= 0) delta = (long long)std::max(mat->rows, mat->columns) + 1;
  long long nz = mat_nonzeros(mat);
  long long need = std::max(delta, growth_step(nz, delta));
  if (mat->mat_alloc > 0) need += nz;
  if (need < mat->mat_alloc) return TRUE;
  if (need >= INT_MAX) return capacity_overflow(mat, "inc_mat_space", nz, delta);
  // Grows by a fraction of itself until it exceeds the need. The 64-bit sum may pass INT_MAX, but
  // clamping still leaves more than the need, which was checked to be below INT_MAX.
  long long capacity = std::max<long long>(mat->mat_alloc, MAT_START_SIZE);
  while (capacity <= need) capacity += capacity / RESIZEFACTOR;
  capacity = std::min<long long>(capacity, INT_MAX);
  lpmodel *lp = mat->lp;
  int size = (int)capacity;
  // row_order holds one position per element, so it shares the capacity of the three element
  // arrays.
  if (!allocINT(lp, &mat->elem_row, size, ALLOC_RESIZE) ||
      !allocINT(lp, &mat->elem_col, size, ALLOC_RESIZE) ||
      !allocREAL(lp, &mat->elem_value, size, ALLOC_RESIZE) ||
      !allocINT(lp, &mat->row_order, size, ALLOC_RESIZE))
    return FALSE;
  mat->mat_alloc = size;
  return TRUE;
}

// Only shrinks: each capacity is the smaller of the present one and count + extra + 1. With 10
// rows, rowextra 5 and a capacity of 100 it becomes 16, so adding 5 rows later needs no
// reallocation.
MYBOOL mat_memopt(sparsematrix *mat, int rowextra, int colextra, int nzextra) {
  if (mat == nullptr || rowextra < 0 || colextra < 0 || nzextra < 0) return FALSE;
  lpmodel *lp = mat->lp;
  int rowcap = (int)std::min<long long>(mat->rows_alloc, (long long)mat->rows + rowextra + 1);
  int colcap = (int)std::min<long long>(mat->columns_alloc, (long long)mat->columns + colextra + 1);
  int matcap = (int)std::min<long long>(mat->mat_alloc, (long long)mat_nonzeros(mat) + nzextra + 1);

  if (rowcap < mat->rows_alloc) {
    if (!allocINT(lp, &mat->row_ends, rowcap + 1, ALLOC_RESIZE)) return FALSE;
    if (mat->row_tags != nullptr && !allocINT(lp, &mat->row_tags, rowcap + 1, ALLOC_RESIZE))
      return FALSE;
    if (mat->row_maxabs != nullptr && !allocREAL(lp, &mat->row_maxabs, rowcap + 1, ALLOC_RESIZE))
      return FALSE;
    // Recorded per dimension, so a failure in a later group does not undo or misstate this one.
    mat->rows_alloc = rowcap;
  }
  if (colcap < mat->columns_alloc) {
    if (!allocINT(lp, &mat->col_ends, colcap + 1, ALLOC_RESIZE)) return FALSE;
    if (mat->col_maxabs != nullptr && !allocREAL(lp, &mat->col_maxabs, colcap + 1, ALLOC_RESIZE))
      return FALSE;
    mat->columns_alloc = colcap;
  }
  if (matcap < mat->mat_alloc) {
    if (!allocINT(lp, &mat->elem_row, matcap, ALLOC_RESIZE) ||
        !allocINT(lp, &mat->elem_col, matcap, ALLOC_RESIZE) ||
        !allocREAL(lp, &mat->elem_value, matcap, ALLOC_RESIZE) ||
        !allocINT(lp, &mat->row_order, matcap, ALLOC_RESIZE))
      return FALSE;
    mat->mat_alloc = matcap;
  }
  return TRUE;
}

// Elements marked for removal still count until the storage is compacted, because only col_ends is
// consulted.
int mat_nonzeros(sparsematrix *mat) {
  if (mat == nullptr || mat->col_ends == nullptr) return 0;
  return mat->col_ends[mat->columns];
}

// With col_ends 0, 2, 2, 5, column 2 has length 0 and column 3 has length 3. Test for -1
// separately, as it means an invalid column, not an empty one.
int mat_collength(sparsematrix *mat, int colnr) {
  if (mat == nullptr || colnr < 1 || colnr > mat->columns) return -1;
  return mat->col_ends[colnr] - mat->col_ends[colnr - 1];
}

int mat_rowlength(sparsematrix *mat, int rownr) {
  // The range tests come first, so a bad index never triggers mat_validate. A result of -1 can
  // also mean that the row map could not be validated.
  if (mat == nullptr || rownr < 0 || rownr > mat->rows || !mat_validate(mat)) return -1;
  // Row 0 starts at position 0 and has no predecessor entry. With row_ends 1, 4, row 0 has 1
  // element and row 1 has 3.
  return rownr == 0 ? mat->row_ends[0] : mat->row_ends[rownr] - mat->row_ends[rownr - 1];
}

int mat_nz_unused(sparsematrix *mat) {
  if (mat == nullptr) return 0;
  return mat->mat_alloc - mat_nonzeros(mat);
}
