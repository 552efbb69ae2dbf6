// lp_matrix_access.cpp - single elements of the sparse matrix: search, set,
// add and append, and the row map with its accessors.
#include <cstring>

#include "matrix/lp_matrix_detail.h"

using namespace quoril_matrix;

namespace {

// Span below which the binary search turns into a linear scan.
constexpr int LINEAR_SEARCH_SPAN = 5;

typedef MYBOOL (*add_columnex_fn)(lpmodel *, int, REAL *, int *);

// Opens empty columns columns+1 .. upto. The main matrix grows through the
// model's column insertion so that every column array follows.
MYBOOL add_missing_columns(sparsematrix *mat, int upto) {
  lpmodel *lp = mat->lp;
  if (is_main(mat)) {
    // The model's insertion function adds model columns. In row-entry mode the matrix columns are
    // model rows, so growth through it is refused there.
    auto add = reinterpret_cast<add_columnex_fn>(lp->api.add_columnex);
    if (add == nullptr || mat->row_entry_mode) {
      report(lp, MSG_SEVERE, "mat_setvalue: Cannot add column %d to the model\n", upto);
      return FALSE;
    }
    REAL novalue = 0;
    int noindex = 0;
    // Each call has to raise this matrix's own count by exactly one. Testing the count as well as
    // the result stops the loop from spinning when a call succeeds without the matrix growing.
    while (mat->columns < upto) {
      int before = mat->columns;
      if (!add(lp, 0, &novalue, &noindex) || mat->columns != before + 1) return FALSE;
    }
    return TRUE;
  }
  if (upto > mat->columns_alloc && !inc_matcol_space(mat, upto - mat->columns)) return FALSE;
  int nz = mat_nonzeros(mat);
  // An empty column ends where it starts. With 7 stored elements, 3 columns and upto 5,
  // col_ends[4] and col_ends[5] both become 7.
  for (int j = mat->columns + 1; j <= upto; j++) mat->col_ends[j] = nz;
  mat->columns = upto;
  return TRUE;
}

// Removes the element at position pos of column colnr.
void remove_element(sparsematrix *mat, int colnr, int pos) {
  int nz = mat_nonzeros(mat);
  // Elements behind the gap. Removing position 4 of 10 moves 5 elements, the old positions 5 to 9,
  // down by one.
  int tail = nz - pos - 1;
  if (tail > 0) {
    std::memmove(mat->elem_row + pos, mat->elem_row + pos + 1, tail * sizeof(int));
    std::memmove(mat->elem_col + pos, mat->elem_col + pos + 1, tail * sizeof(int));
    std::memmove(mat->elem_value + pos, mat->elem_value + pos + 1, tail * sizeof(REAL));
  }
  // The start of colnr is col_ends[colnr - 1] and stays put. Its own end and those of later
  // columns drop by one, and the row map goes stale because it lists element positions that have
  // just shifted.
  for (int j = colnr; j <= mat->columns; j++) mat->col_ends[j]--;
  mat->row_map_valid = FALSE;
}

// Inserts (row, colnr, value) at position pos (capacity already ensured).
void insert_element(sparsematrix *mat, int row, int colnr, int pos, REAL value) {
  int nz = mat_nonzeros(mat);
  int tail = nz - pos;
  if (tail > 0) {
    std::memmove(mat->elem_row + pos + 1, mat->elem_row + pos, tail * sizeof(int));
    std::memmove(mat->elem_col + pos + 1, mat->elem_col + pos, tail * sizeof(int));
    std::memmove(mat->elem_value + pos + 1, mat->elem_value + pos, tail * sizeof(REAL));
  }
  mat->elem_row[pos] = row;
  mat->elem_col[pos] = colnr;
  mat->elem_value[pos] = value;
  // The position alone can't tell which column owns the new element, since one column's end is the
  // next one's start. Raising the ends from colnr onward assigns it to colnr.
  for (int j = colnr; j <= mat->columns; j++) mat->col_ends[j]++;
  mat->row_map_valid = FALSE;
}

}  // namespace

namespace quoril_matrix {

// Bisects the strictly increasing rows of one column. Neither index is checked, so callers test
// the range first. An empty column has hi = lo - 1, skips both loops and reports its start as the
// insertion position.
int column_search(const sparsematrix *mat, int col, int row, int *insertpos) {
  int lo = mat->col_ends[col - 1];
  int hi = mat->col_ends[col] - 1;
  // Rows before lo stay smaller than the target and rows after hi greater, so lo ends at the
  // insertion position. For rows 1 3 4 7 9 12 15 at positions 10 to 16 and target 8, mid is 13
  // with row 7, lo becomes 14, and the scan stops there at row 9.
  while (hi - lo > LINEAR_SEARCH_SPAN) {
    int mid = lo + (hi - lo) / 2;
    int r = mat->elem_row[mid];
    if (r == row) return mid;
    if (r < row)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  for (; lo <= hi; lo++) {
    int r = mat->elem_row[lo];
    if (r == row) return lo;
    if (r > row) break;
  }
  if (insertpos != nullptr) *insertpos = lo;
  return -2;
}

}  // namespace quoril_matrix

int mat_findelm(sparsematrix *mat, int row, int column) {
  if (mat == nullptr) return -1;
  if (column < 1 || column > mat->columns) {
    report(mat->lp, MSG_IMPORTANT, "mat_findelm: Column %d out of range\n", column);
    return -1;
  }
  if (row < 0 || row > mat->rows) {
    report(mat->lp, MSG_IMPORTANT, "mat_findelm: Row %d out of range\n", row);
    return -1;
  }
  return column_search(mat, column, row, nullptr);
}

int mat_findins(sparsematrix *mat, int row, int column, int *insertpos, MYBOOL validate) {
  if (mat == nullptr) return -1;
  if (column < 1 || column > (validate ? mat->columns : mat->columns_alloc)) {
    report(mat->lp, MSG_IMPORTANT, "mat_findins: Column %d out of range\n", column);
    return -1;
  }
  if (row < 0 || row > mat->rows) {
    report(mat->lp, MSG_IMPORTANT, "mat_findins: Row %d out of range\n", row);
    return -1;
  }
  if (column > mat->columns) {
    // Columns beyond the count are empty; they start where storage ends.
    if (insertpos != nullptr) *insertpos = mat_nonzeros(mat);
    return -2;
  }
  // A local position keeps the caller's *insertpos untouched when the element is found.
  int pos = 0;
  int found = column_search(mat, column, row, &pos);
  if (found < 0 && insertpos != nullptr) *insertpos = pos;
  return found;
}

REAL mat_getitem(sparsematrix *mat, int row, int column) {
  int pos = mat_findelm(mat, row, column);
  // Absent and out-of-range elements both read as 0. For the main matrix, sign change and scaling
  // are not undone.
  return pos >= 0 ? mat->elem_value[pos] : 0.0;
}

int mat_findcolumn(sparsematrix *mat, int matindex) {
  if (mat == nullptr || matindex < 0 || matindex >= mat_nonzeros(mat)) return -1;
  int lo = 1;
  int hi = mat->columns;
  // First column whose end lies beyond the position.
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    // The strict comparison passes over empty columns. With ends 0 3 3 8 and position 3, column 2
    // also ends at 3 and is skipped, giving column 3.
    if (mat->col_ends[mid] > matindex)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

MYBOOL mat_setvalue(sparsematrix *mat, int Row, int Column, REAL Value, MYBOOL doscale) {
  if (mat == nullptr) return FALSE;
  lpmodel *lp = mat->lp;
  const bool main = is_main(mat);
  // NaN would slip through the magnitude test below, because comparisons with it are false.
  if (!std::isfinite(Value)) {
    report(lp, MSG_IMPORTANT, "mat_setvalue: Invalid value for row %d, column %d\n", Row, Column);
    return FALSE;
  }
  // Only storage uses the swapped pair. Row and Column keep the model orientation, which the sign
  // and scale lookups need.
  int matrow = Row, matcol = Column;
  if (mat->row_entry_mode) {
    matrow = Column;
    matcol = Row;
  }
  if (matcol < 1) {
    report(lp, MSG_IMPORTANT, "mat_findins: Column %d out of range\n", matcol);
    return FALSE;
  }
  if (matrow < 0 || matrow > mat->rows) {
    report(lp, MSG_IMPORTANT, "mat_findins: Row %d out of range\n", matrow);
    return FALSE;
  }
  // Whether to keep or delete is decided on the unscaled value, so scaling a coefficient down
  // can't make it vanish.
  REAL value = std::fabs(Value) < mat->zero_eps ? 0.0 : round_value(mat, Value);
  REAL stored = value;
  if (main) {
    stored = apply_sign(matrix_row_is_chsign(lp, Row), stored);
    if (doscale) stored *= matrix_scale_factor(lp, Row, Column);
  }

  // Columns beyond the count are opened only when a non-zero is stored; the
  // main matrix grows through the model, any other matrix reserves here.
  bool beyond = matcol > mat->columns;
  if (beyond && !main && !inc_matcol_space(mat, matcol - mat->columns)) return FALSE;

  if (main && !mat->row_entry_mode && matrow == 0) {
    // The objective row of the main matrix lives in orig_obj.
    if (beyond && (value == 0 || !add_missing_columns(mat, matcol))) return value == 0;
    lp->orig_obj[matcol] = stored;
  } else {
    int inspos = mat_nonzeros(mat);
    int found = beyond ? -2 : mat_findins(mat, matrow, matcol, &inspos, TRUE);
    if (found >= 0) {
      if (value != 0)
        mat->elem_value[found] = stored;
      else
        remove_element(mat, matcol, found);
    } else if (value != 0) {
      // Space is secured before columns are opened, so running out of memory here leaves no new
      // empty columns behind.
      if (!ensure_mat_space(mat, 1)) return FALSE;
      if (beyond) {
        if (!add_missing_columns(mat, matcol)) return FALSE;
        inspos = mat->col_ends[matcol - 1];
      }
      insert_element(mat, matrow, matcol, inspos, stored);
    }
  }
  if (main)
    lp->pending_actions |= MAT_PENDING_REBASE | MAT_PENDING_RECOMPUTE | MAT_PENDING_REINVERT;

  // A free variable split in two keeps the negated coefficient in its partner.
  if (main && !mat->row_entry_mode && lp->var_is_free != nullptr && Column <= lp->columns) {
    int partner = lp->var_is_free[Column];
    // The call passes the caller's unscaled value, so the partner gets its own scale factor.
    // Setting 2.5 in a column whose partner is 8 also stores -2.5, before sign and scaling, in
    // column 8. A failure here is returned although the first column has already changed.
    if (partner > 0 && partner != Column)
      return mat_setvalue(mat, Row, partner, flip_sign(Value), doscale);
  }
  return TRUE;
}

MYBOOL mat_setitem(sparsematrix *mat, int row, int column, REAL value) {
  return mat_setvalue(mat, row, column, value, FALSE);
}

MYBOOL mat_additem(sparsematrix *mat, int row, int column, REAL delta) {
  if (mat == nullptr) return FALSE;
  int matrow = row, matcol = column;
  if (mat->row_entry_mode) {
    matrow = column;
    matcol = row;
  }
  REAL current = 0;
  if (matcol >= 1 && matcol <= mat->columns && matrow >= 0 && matrow <= mat->rows) {
    // Searching directly avoids a second range message, as mat_setitem reports bad indices itself.
    int pos = column_search(mat, matcol, matrow, nullptr);
    if (pos >= 0) {
      current = mat->elem_value[pos];
      // mat_setvalue applies the row's sign again, so the sum is formed in the caller's sign. A
      // stored -4 in a sign-changed row plus delta 1 gives 5, stored as -5. Scale factors are left
      // alone on both sides, so delta counts in scaled units.
      if (is_main(mat)) current = apply_sign(matrix_row_is_chsign(mat->lp, row), current);
    }
  }
  return mat_setitem(mat, row, column, current + delta);
}

MYBOOL mat_appendvalue(sparsematrix *mat, int Row, REAL Value) {
  if (mat == nullptr) return FALSE;
  if (Row < 0 || Row > mat->rows) {
    report(mat->lp, MSG_SEVERE, "mat_appendvalue: Invalid row index %d specified\n", Row);
    return FALSE;
  }
  if (mat->columns < 1 || !std::isfinite(Value)) return FALSE;
  if (!ensure_mat_space(mat, 1)) return FALSE;
  // The last column ends where storage ends, so nothing moves and only its own end rises. Rows
  // must arrive in increasing order for column_search to work, and the value must already be in
  // stored form.
  int pos = mat_nonzeros(mat);
  mat->elem_row[pos] = Row;
  mat->elem_col[pos] = mat->columns;
  mat->elem_value[pos] = round_value(mat, Value);
  mat->col_ends[mat->columns]++;
  mat->row_map_valid = FALSE;
  return TRUE;
}

MYBOOL mat_validate(sparsematrix *mat) {
  if (mat == nullptr) return FALSE;
  if (mat->row_map_valid) return TRUE;
  lpmodel *lp = mat->lp;
  if (mat->rows >= mat->rows_alloc && !inc_matrow_space(mat, 0)) return FALSE;
  int rows = mat->rows;
  int *ends = mat->row_ends;
  for (int i = 0; i <= rows; i++) ends[i] = 0;
  for (int j = 1; j <= mat->columns; j++) {
    for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j]; k++) {
      int i = mat->elem_row[k];
      // Elements marked -1 for removal are caught here too, so the map can't be built until they
      // are compacted.
      if (i < 0 || i > rows) {
        report(lp, MSG_SEVERE,
               "mat_validate: Matrix value storage error row %d [0..%d], column %d [1..%d]\n", i,
               rows, j, mat->columns);
        if (lp != nullptr) lp->status = -5;
        return FALSE;
      }
      ends[i]++;
    }
  }
  // Turns counts into cumulative ends: counts 1 2 0 3 become 1 3 3 6, and the empty row 2 gets an
  // empty range.
  for (int i = 1; i <= rows; i++) ends[i] += ends[i - 1];

  // cursor[i] is the next free slot of row i in row_order.
  ScratchBuffer<int> cursor(lp);
  if (!scratch_alloc(cursor, rows + 1, false)) return FALSE;
  cursor[0] = 0;
  for (int i = 1; i <= rows; i++) cursor[i] = ends[i - 1];
  // Visiting columns in ascending order is what puts the positions inside each row in column
  // order. elem_col is rewritten from col_ends, so stale entries do no harm.
  for (int j = 1; j <= mat->columns; j++) {
    for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j]; k++) {
      mat->elem_col[k] = j;
      mat->row_order[cursor[mat->elem_row[k]]++] = k;
    }
  }
  // Set only once everything is filled, so an earlier failure leaves the partly written map marked
  // invalid.
  mat->row_map_valid = TRUE;
  if (is_main(mat)) lp->matrix_rowmap_built = TRUE;
  return TRUE;
}

MYBOOL mat_indexrange(sparsematrix *mat, int index, MYBOOL isrow, int *startpos, int *endpos) {
  if (mat == nullptr || startpos == nullptr || endpos == nullptr) return FALSE;
  if (isrow) {
    // Row ranges index row_order, not the elements, so the map must be built first. An empty line
    // yields equal start and end.
    if (index < 0 || index > mat->rows || !mat_validate(mat)) return FALSE;
    *startpos = index == 0 ? 0 : mat->row_ends[index - 1];
    *endpos = mat->row_ends[index];
  } else {
    if (index < 1 || index > mat->columns) return FALSE;
    *startpos = mat->col_ends[index - 1];
    *endpos = mat->col_ends[index];
  }
  return TRUE;
}

REAL *mat_get_data(lpmodel *lp, int matindex, MYBOOL isrow, int **rownr, int **colnr) {
  if (lp == nullptr || lp->matrix == nullptr) return nullptr;
  sparsematrix *mat = lp->matrix;
  if (matindex < 0 || matindex >= mat_nonzeros(mat)) return nullptr;
  // Only row positions and column numbers depend on the map, so a plain value or row lookup
  // doesn't build it.
  if ((isrow || colnr != nullptr) && !mat_validate(mat)) return nullptr;
  if (isrow) matindex = mat->row_order[matindex];
  // The results point into the live arrays and go stale once elements are shifted or the arrays
  // are resized.
  if (rownr != nullptr) *rownr = mat->elem_row + matindex;
  if (colnr != nullptr) *colnr = mat->elem_col + matindex;
  return mat->elem_value + matindex;
}

MYBOOL mat_set_rowmap(sparsematrix *mat, int pos, int matindex) {
  if (mat == nullptr) return FALSE;
  int nz = mat_nonzeros(mat);
  if (pos < 0 || pos >= nz || matindex < 0 || matindex >= nz) return FALSE;
  // Neither row_ends nor the validity flag changes, so the caller must keep row_order a complete
  // listing with each element in its row's range.
  mat->row_order[pos] = matindex;
  return TRUE;
}
