// lp_matrix_lines.cpp - appending and replacing whole columns and rows of the
// sparse matrix, with rounding, sign reversal and scaling of the entries.
//
// Sign rules for the main matrix: a line that is a model column (a column in
// normal mode, a row in row-entry mode) reverses each entry whose model row
// is stored with changed sign; a line that is a model row receives its sign
// through the caller's multiplier when appended. The set operations always
// apply the changed-sign rule of the model row.
#include <algorithm>
#include <cstring>

#include "matrix/lp_matrix_detail.h"

using namespace quoril_matrix;

namespace {

// The (index, value) pairs of a line after the input rules: sparse input is
// sorted, dense input becomes its entries first..last.
struct LineInput {
  explicit LineInput(lpmodel *lp) : idx(lp), val(lp) {}
  ScratchBuffer<int> idx;
  ScratchBuffer<REAL> val;
  // Number of pairs in use. The filters below compact idx and val in place and lower this count,
  // so the buffers may be longer than it says.
  int count = 0;
};

// Dense entries first..last of values with magnitude above eps.
MYBOOL gather_dense(LineInput &in, const REAL *values, int first, int last, REAL eps) {
  // The range can be empty, as for a row of a matrix without columns (first 1, last 0), and the
  // clamp then turns the request into 0 elements.
  int n = std::max(last - first + 1, 0);
  if (!scratch_alloc(in.idx, n, false) || !scratch_alloc(in.val, n, false)) return FALSE;
  in.count = 0;
  for (int i = first; i <= last; i++) {
    if (std::fabs(values[i]) > eps) {
      in.idx[in.count] = i;
      in.val[in.count] = values[i];
      in.count++;
    }
  }
  return TRUE;
}

// Compares neighbours only, so the indices must already be sorted; sort_sparse puts equal ones
// side by side.
bool has_repeats(const LineInput &in) {
  for (int k = 1; k < in.count; k++)
    if (in.idx.data[k] == in.idx.data[k - 1]) return true;
  return false;
}

// The model's objective coefficient of column col in stored form.
REAL stored_objective(lpmodel *lp, int col, REAL value, bool doscale) {
  // The factor belongs to objective row 0 and column col. The sign is that of row 0, which is
  // reversed while maximising.
  if (doscale) value *= matrix_scale_factor(lp, 0, col);
  return apply_sign(matrix_row_is_chsign(lp, 0), value);
}

}  // namespace

namespace quoril_matrix {

// Replaces the block by shifting everything behind it by the change in length. With the block at
// 4..5 (start 4, end 6) and count 5, diff is 3: the old tail moves from position 6 to 9, and the
// ends of colnr and all later columns grow by 3. rows and values must not point into the matrix's
// own arrays, because the tail move may overwrite them before they are copied.
MYBOOL replace_column_block(sparsematrix *mat, int colnr, int count, const int *rows,
                            const REAL *values) {
  int start = mat->col_ends[colnr - 1];
  int end = mat->col_ends[colnr];
  int nz = mat_nonzeros(mat);
  int diff = count - (end - start);
  // The space is secured before anything moves, so a failure leaves the elements and col_ends as
  // they were. A shorter block needs no new space.
  if (diff > 0 && !ensure_mat_space(mat, diff)) return FALSE;
  int tail = nz - end;
  if (diff != 0 && tail > 0) {
    // Source and target overlap when the tail is longer than the shift, hence memmove. It also has
    // to come before the new entries are written, since a longer block runs into the old tail.
    std::memmove(mat->elem_row + end + diff, mat->elem_row + end, tail * sizeof(int));
    std::memmove(mat->elem_col + end + diff, mat->elem_col + end, tail * sizeof(int));
    std::memmove(mat->elem_value + end + diff, mat->elem_value + end, tail * sizeof(REAL));
  }
  for (int k = 0; k < count; k++) {
    mat->elem_row[start + k] = rows[k];
    mat->elem_col[start + k] = colnr;
    mat->elem_value[start + k] = values[k];
  }
  for (int j = colnr; j <= mat->columns; j++) mat->col_ends[j] += diff;
  mat->row_map_valid = FALSE;
  return TRUE;
}

}  // namespace quoril_matrix

// Fills the last column, number mat->columns, so the caller must have raised the column count
// already. Returns the number of elements stored, without the objective coefficient of the main
// matrix; 0 also stands for rejected input, and -1 for a repeated row index.
int mat_appendcol(sparsematrix *mat, int count, const REAL *column, const int *rowno, REAL mult,
                  MYBOOL checkrowmode) {
  if (mat == nullptr) return 0;
  // In row-entry mode the matrix is held transposed, so a model column is a matrix row. Passing
  // FALSE keeps the other function from handing the call straight back.
  if (checkrowmode && mat->row_entry_mode)
    return mat_appendrow(mat, count, column, rowno, mult, FALSE);
  lpmodel *lp = mat->lp;
  int colnr = mat->columns;
  if (colnr < 1 || colnr > mat->columns_alloc) {
    report(lp, MSG_SEVERE, "mat_appendcol: Column %d is outside the column capacity %d\n", colnr,
           mat->columns_alloc);
    return 0;
  }
  if (count < 0 || (count > 0 && column == nullptr)) return 0;
  const bool sparse = rowno != nullptr;
  const bool main = is_main(mat);
  const bool rowentry = mat->row_entry_mode != FALSE;
  // Sparse input has count values from position 0. Dense input is indexed by row up to and
  // including count, so the array needs count + 1 slots; slot 0 is not read in row-entry mode.
  if (column != nullptr &&
      !values_finite(lp, "mat_appendcol", column, sparse ? 0 : (rowentry ? 1 : 0),
                     sparse ? count - 1 : count))
    return 0;
  // The accepted row numbers strictly increase within 0..rows, so rows + 1 elements is the most
  // the loop below can write, and it needs no capacity test of its own.
  if (!ensure_mat_space(mat, (long long)mat->rows + 1)) return 0;

  LineInput in(lp);
  if (sparse) {
    if (!sort_sparse(lp, count, rowno, column, in.idx, in.val)) return 0;
    in.count = count;
    if (count > 0 && in.idx[0] < 0) return 0;
  } else if (column != nullptr) {
    // Stops at the last row of this matrix. Dense entries past it do not become elements here; for
    // the main matrix they may go to the Lagrangean rows further down.
    if (!gather_dense(in, column, rowentry ? 1 : 0, std::min(count, mat->rows), mat->zero_eps))
      return 0;
  }

  int start = mat->col_ends[colnr - 1];
  int pos = start;
  int prev = -1;
  bool has_obj = false;
  REAL obj = 0;
  for (int k = 0; k < in.count; k++) {
    int i = in.idx[k];
    REAL value = in.val[k];
    // Negligible values are skipped before the index tests, so a tiny entry neither counts as a
    // repeat nor ends the loop.
    if (std::fabs(value) <= mat->zero_eps) continue;
    // The indices ascend, so everything after this entry lies past the last row too and is dropped
    // without an error.
    if (i > mat->rows) break;
    // At this point col_ends and orig_obj are still untouched, so the elements already written lie
    // outside the column's recorded block. prev starts at -1 to let row 0 through.
    if (i <= prev) return -1;
    prev = i;
    value = round_value(mat, value) * mult;
    if (main) {
      if (rowentry) {
        if (i == 0) continue;  // no model column 0
        // Here the matrix column is model row colnr and i is a model column, hence the swapped
        // arguments. No sign is applied, because mult already carries it.
        value *= matrix_scale_factor(lp, colnr, i);
      } else {
        value = apply_sign(matrix_row_is_chsign(lp, i), value);
        value *= matrix_scale_factor(lp, i, colnr);
        // The objective coefficient is set aside without advancing pos, so it takes no element
        // slot and is missing from the returned count.
        if (i == 0) {
          has_obj = true;
          obj = value;
          continue;
        }
      }
    }
    mat->elem_row[pos] = i;
    mat->elem_col[pos] = colnr;
    mat->elem_value[pos] = value;
    pos++;
  }
  mat->col_ends[colnr] = pos;
  mat->row_map_valid = FALSE;
  if (main && !rowentry) {
    // Dense input always carries an objective entry, and column[0] is read directly because
    // gather_dense drops it when it is small. Sparse input without a usable entry for row 0 leaves
    // orig_obj[colnr] unchanged.
    if (!sparse && column != nullptr)
      lp->orig_obj[colnr] =
          apply_sign(matrix_row_is_chsign(lp, 0),
                     round_value(mat, column[0]) * mult * matrix_scale_factor(lp, 0, colnr));
    else if (has_obj)
      lp->orig_obj[colnr] = obj;
  }

  // Entries beyond the last row of a dense column of the main matrix belong
  // to the Lagrangean rows 1..count-rows.
  if (main && !rowentry && !sparse && lp->Lrows > 0 && lp->lag_matrix != nullptr &&
      count > mat->rows) {
    // With 3 rows and count 5, entries 4 and 5 become Lagrangean rows 1 and 2. Slot 0 of the
    // cleared buffer stays zero and is therefore filtered out. The nested call also writes to the
    // last column of its matrix, so that column must exist; as it is not the main matrix, neither
    // sign nor scale is applied there.
    int lagcount = count - mat->rows;
    ScratchBuffer<REAL> lag(lp);
    if (!scratch_alloc(lag, lagcount + 1, true)) return pos - start;
    for (int k = 1; k <= lagcount; k++) lag[k] = column[mat->rows + k];
    mat_appendcol(lp->lag_matrix, lagcount, lag.data, nullptr, mult, FALSE);
  }
  return pos - start;
}

// Adds the elements of the last row, number mat->rows, which the caller must have counted in
// already. The results match mat_appendcol: elements stored, 0 also for rejected input, -1 for a
// repeated index.
int mat_appendrow(sparsematrix *mat, int count, const REAL *row, const int *colno, REAL mult,
                  MYBOOL checkrowmode) {
  if (mat == nullptr) return 0;
  if (checkrowmode && mat->row_entry_mode)
    return mat_appendcol(mat, count, row, colno, mult, FALSE);
  lpmodel *lp = mat->lp;
  int rownr = mat->rows;
  if (count < 0 || (count > 0 && row == nullptr)) return 0;
  const bool sparse = colno != nullptr;
  const bool main = is_main(mat);
  // In row-entry mode a model column arrives here; its entry 0 is the
  // objective coefficient.
  const bool column_line = main && mat->row_entry_mode;
  if (row != nullptr && !values_finite(lp, "mat_appendrow", row, sparse ? 0 : (column_line ? 0 : 1),
                                       sparse ? count - 1 : count))
    return 0;

  LineInput in(lp);
  bool has_obj = false;
  REAL obj = 0;
  if (sparse) {
    if (!sort_sparse(lp, count, colno, row, in.idx, in.val)) return 0;
    in.count = count;
    int first = 0;
    // After sorting, an objective entry can only come first. It is taken out here so that the
    // range test below can demand indices of at least 1; a second index 0 fails that test.
    if (column_line && count > 0 && in.idx[0] == 0) {
      has_obj = true;
      obj = in.val[0];
      first = 1;
    }
    if (first < count && (in.idx[first] < 1 || in.idx[count - 1] > mat->columns)) return 0;
    if (has_repeats(in)) return -1;
    // Keep the entries with magnitude above zero_eps, in order.
    int n = 0;
    for (int k = first; k < count; k++) {
      if (std::fabs(in.val[k]) > mat->zero_eps) {
        // n never passes k, so compacting in place does not overwrite a pair that is still to be
        // read.
        in.idx[n] = in.idx[k];
        in.val[n] = in.val[k];
        n++;
      }
    }
    in.count = n;
  } else if (row != nullptr) {
    if (column_line) {
      has_obj = true;
      obj = row[0];
    }
    if (!gather_dense(in, row, 1, std::min(count, mat->columns), mat->zero_eps)) return 0;
  }
  // Last point of failure: nothing in the matrix has changed before it, and the merge below cannot
  // fail.
  if (!ensure_mat_space(mat, in.count)) return 0;

  // Stored values of the new entries.
  for (int k = 0; k < in.count; k++) {
    int j = in.idx[k];
    REAL value = round_value(mat, in.val[k]) * mult;
    if (main) {
      if (column_line) {
        // The line is model column rownr and j is a model row, so each entry takes the sign of its
        // own row. In the other branch the whole line is one model row, whose sign comes with
        // mult.
        value = apply_sign(matrix_row_is_chsign(lp, j), value);
        value *= matrix_scale_factor(lp, j, rownr);
      } else {
        value *= matrix_scale_factor(lp, rownr, j);
      }
    }
    in.val[k] = value;
  }

  // The new row has the largest row number, so each receiving column gets its
  // element at the end of its block; blocks move up by the number of new
  // elements in earlier columns. k counts the new elements in columns <= j.
  int k = in.count;
  // Runs from the last column down so that each block moves into space already vacated and
  // col_ends[j - 1] still holds its old value. With ends 0,2,3,5 and new entries in columns 1 and
  // 3, column 3 puts its element at 6 and moves up by 1, column 2 moves up by 1, and column 1 puts
  // its element at 2, giving ends 0,3,4,7. Once k is 0, the remaining columns keep their places.
  for (int j = mat->columns; j >= 1 && k > 0; j--) {
    int start = mat->col_ends[j - 1];
    int end = mat->col_ends[j];
    int newend = end + k;
    if (in.idx[k - 1] == j) {
      mat->elem_row[end + k - 1] = rownr;
      mat->elem_col[end + k - 1] = j;
      mat->elem_value[end + k - 1] = in.val[k - 1];
      k--;
    }
    if (k > 0 && end > start) {
      std::memmove(mat->elem_row + start + k, mat->elem_row + start, (end - start) * sizeof(int));
      std::memmove(mat->elem_col + start + k, mat->elem_col + start, (end - start) * sizeof(int));
      std::memmove(mat->elem_value + start + k, mat->elem_value + start,
                   (end - start) * sizeof(REAL));
    }
    mat->col_ends[j] = newend;
  }
  mat->row_map_valid = FALSE;
  if (has_obj && rownr >= 1)
    lp->orig_obj[rownr] = stored_objective(lp, rownr, round_value(mat, obj) * mult, true);
  return in.count;
}

// Replaces a whole column. Input is checked and converted in scratch buffers first, so a rejected
// call leaves the stored column and its objective coefficient alone. Unlike the append functions
// it takes no multiplier and refuses sparse rows beyond the last one.
MYBOOL mat_setcol(sparsematrix *mat, int colno, int count, const REAL *column, const int *rowno,
                  MYBOOL doscale, MYBOOL checkrowmode) {
  if (mat == nullptr) return FALSE;
  if (checkrowmode && mat->row_entry_mode)
    return mat_setrow(mat, colno, count, column, rowno, doscale, FALSE);
  lpmodel *lp = mat->lp;
  if (colno < 1 || colno > mat->columns) {
    report(lp, MSG_IMPORTANT, "mat_setcol: Column %d out of range\n", colno);
    return FALSE;
  }
  if (count < 0 || (count > 0 && column == nullptr)) return FALSE;
  const bool sparse = rowno != nullptr;
  const bool main = is_main(mat);
  const bool rowentry = mat->row_entry_mode != FALSE;
  if (column != nullptr && !values_finite(lp, "mat_setcol", column, 0, sparse ? count - 1 : count))
    return FALSE;

  LineInput in(lp);
  if (sparse) {
    // Distinct rows 0..rows allow at most rows + 1 entries, so a longer list must contain a repeat
    // or a bad index.
    if (count > mat->rows + 1) return FALSE;
    if (!sort_sparse(lp, count, rowno, column, in.idx, in.val)) return FALSE;
    in.count = count;
    if (count > 0 && (in.idx[0] < 0 || in.idx[count - 1] > mat->rows)) return FALSE;
    if (has_repeats(in)) return FALSE;
  } else if (column != nullptr) {
    if (!gather_dense(in, column, 0, std::min(count, mat->rows), mat->zero_eps)) return FALSE;
  }

  bool has_obj = false;
  REAL obj = 0;
  int n = 0;
  for (int k = 0; k < in.count; k++) {
    int i = in.idx[k];
    REAL value = round_value(mat, in.val[k]);
    if (main) {
      int row, col;
      // In row-entry mode row is colno for every entry, so the whole line gets one sign; otherwise
      // the sign follows each entry's own row.
      model_rowcol(mat, i, colno, &row, &col);
      if (rowentry && i == 0) continue;  // no model column 0
      value = apply_sign(matrix_row_is_chsign(lp, row), value);
      if (doscale) value *= matrix_scale_factor(lp, row, col);
      if (!rowentry && i == 0) {
        has_obj = true;
        obj = value;
        continue;
      }
    }
    in.idx[n] = i;
    in.val[n] = value;
    n++;
  }
  if (!replace_column_block(mat, colno, n, in.idx.data, in.val.data)) return FALSE;
  // Replacement is complete: a column given without an objective entry gets coefficient 0. This is
  // written only after the block was replaced successfully.
  if (main && !rowentry) lp->orig_obj[colno] = has_obj ? obj : 0.0;
  return TRUE;
}

// Replaces a whole row. Since elements are stored by column, the row's entries are spread over
// many blocks, and the storage is rebuilt in scratch arrays and then copied back. The objective
// row of the main matrix takes a shorter path through orig_obj.
MYBOOL mat_setrow(sparsematrix *mat, int rowno, int count, const REAL *row, const int *colno,
                  MYBOOL doscale, MYBOOL checkrowmode) {
  if (mat == nullptr) return FALSE;
  if (checkrowmode && mat->row_entry_mode)
    return mat_setcol(mat, rowno, count, row, colno, doscale, FALSE);
  lpmodel *lp = mat->lp;
  if (rowno < 0 || rowno > mat->rows) {
    report(lp, MSG_IMPORTANT, "mat_setrow: Row %d out of range\n", rowno);
    return FALSE;
  }
  if (count < 0 || (count > 0 && row == nullptr)) return FALSE;
  const bool sparse = colno != nullptr;
  const bool main = is_main(mat);
  const bool column_line = main && mat->row_entry_mode;  // a model column
  const bool objective_row = main && !mat->row_entry_mode && rowno == 0;
  if (row != nullptr && !values_finite(lp, "mat_setrow", row, sparse ? 0 : (column_line ? 0 : 1),
                                       sparse ? count - 1 : count))
    return FALSE;
  if (column_line && rowno == 0) return FALSE;  // no model column 0

  LineInput in(lp);
  bool has_obj = false;
  REAL obj = 0;
  int first = 0;
  if (sparse) {
    if (!sort_sparse(lp, count, colno, row, in.idx, in.val)) return FALSE;
    in.count = count;
    if (column_line && count > 0 && in.idx[0] == 0) {
      has_obj = true;
      obj = in.val[0];
      first = 1;
    }
    if (first < count && (in.idx[first] < 1 || in.idx[count - 1] > mat->columns)) return FALSE;
    if (has_repeats(in)) return FALSE;
  } else if (row != nullptr) {
    if (column_line) {
      has_obj = true;
      obj = row[0];
    }
    if (!gather_dense(in, row, 1, std::min(count, mat->columns), mat->zero_eps)) return FALSE;
  }

  // Stored form of the new entries in[first..count-1].
  int n = 0;
  // Starting at first skips an objective entry taken out above, and the pairs behind it slide down
  // to begin at 0.
  for (int k = first; k < in.count; k++) {
    int j = in.idx[k];
    REAL value = round_value(mat, in.val[k]);
    if (main) {
      int mrow, mcol;
      model_rowcol(mat, rowno, j, &mrow, &mcol);
      value = apply_sign(matrix_row_is_chsign(lp, mrow), value);
      if (doscale) value *= matrix_scale_factor(lp, mrow, mcol);
    }
    in.idx[n] = j;
    in.val[n] = value;
    n++;
  }

  if (objective_row) {
    // Clearing first gives 0 to the columns that the new row does not name. No matrix element
    // changes, so the row map stays as it is.
    for (int j = 1; j <= mat->columns; j++) lp->orig_obj[j] = 0;
    for (int k = 0; k < n; k++) lp->orig_obj[in.idx[k]] = in.val[k];
    return TRUE;
  }

  // Rebuild the storage with the row's element at its sorted place in every
  // column.
  int nz = mat_nonzeros(mat);
  // Counts the elements the row has now to get the exact new size: 10 elements, 3 of them in this
  // row, and 2 new entries give 9. Capacity is requested only when the total grows.
  int oldcount = 0;
  for (int j = 1; j <= mat->columns; j++)
    if (column_search(mat, j, rowno, nullptr) >= 0) oldcount++;
  long long newnz = (long long)nz - oldcount + n;
  if (newnz > nz && !ensure_mat_space(mat, newnz - nz)) return FALSE;
  ScratchBuffer<int> newrow(lp);
  ScratchBuffer<REAL> newval(lp);
  ScratchBuffer<int> newends(lp);
  if (!scratch_alloc(newrow, (int)newnz, false) || !scratch_alloc(newval, (int)newnz, false) ||
      !scratch_alloc(newends, mat->columns + 1, false))
    return FALSE;
  int pos = 0;
  int k = 0;
  newends[0] = 0;
  for (int j = 1; j <= mat->columns; j++) {
    // placed starts out true when the new row has no entry in column j. The indices are sorted,
    // distinct and within 1..columns, so k only has to be compared with the current column.
    bool placed = !(k < n && in.idx[k] == j);
    for (int p = mat->col_ends[j - 1]; p < mat->col_ends[j]; p++) {
      int i = mat->elem_row[p];
      // The new element goes in before the first larger row number, and the old element of the row
      // is dropped. For rows 1,3,5 and rowno 3, the 1 is copied, the old 3 skipped, and the new 3
      // written just before the 5.
      if (!placed && i > rowno) {
        newrow[pos] = rowno;
        newval[pos++] = in.val[k++];
        placed = true;
      }
      if (i == rowno) continue;
      newrow[pos] = i;
      newval[pos++] = mat->elem_value[p];
    }
    // No larger row number was found, or the column was empty, so the element closes the block.
    if (!placed) {
      newrow[pos] = rowno;
      newval[pos++] = in.val[k++];
    }
    newends[j] = pos;
  }
  std::copy(newrow.data, newrow.data + pos, mat->elem_row);
  std::copy(newval.data, newval.data + pos, mat->elem_value);
  std::copy(newends.data, newends.data + mat->columns + 1, mat->col_ends);
  // Must follow the copy of col_ends, from which the column numbers are derived.
  refresh_elem_col(mat, mat->columns);
  mat->row_map_valid = FALSE;
  // has_obj is set only for a model column of the main matrix, where rowno is the model column
  // number. Sparse input without index 0 leaves the coefficient as it was.
  if (has_obj) lp->orig_obj[rowno] = stored_objective(lp, rowno, round_value(mat, obj), doscale);
  return TRUE;
}
