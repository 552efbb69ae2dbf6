// lp_rowcol.cpp - rows, columns and the objective: adding, replacing, reading
// and deleting them in dense, sparse and text form, single coefficients and
// row-entry mode.
#include "model/lp_rowcol.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_names.h"
#include "model/lp_varmap.h"
#include "scale/lp_scale.h"
#include "support/lp_linklist.h"
#include "support/lp_utils.h"

namespace {

// Negation that never produces -0.
inline REAL negated(REAL value) {
  // The comparison also holds for -0.0, so a stored negative zero comes back as plain 0 too.
  return value == 0 ? 0 : -value;
}

// The caller's coefficient for a stored one: sign of the row restored,
// scale factors removed.
REAL caller_coef(lpmodel *lp, REAL stored, int rownr, int colnr) {
  // The steps undo stored_objective in reverse order: sign first, then scale. For row 0 this gives
  // back the caller's number only while is_chsign answers for row 0 as is_maxim does for the
  // model.
  if (is_chsign(lp, rownr)) stored = negated(stored);
  return unscaled_mat(lp, stored, rownr, colnr);
}

// Stored objective coefficient of column colnr for a caller value.
REAL stored_objective(lpmodel *lp, int colnr, REAL value) {
  // Rounding comes before scaling, so zero_eps is applied to the number in the caller's units and
  // does not depend on the scale factor of the column.
  value = roundToPrecision(value, lp->matrix->zero_eps);
  value = scaled_mat(lp, value, 0, colnr);
  return is_maxim(lp) ? negated(value) : value;
}

// While this holds the matrix is stored transposed: its columns are the model's rows. Code that
// reads col_ends or elem_row directly must therefore refuse to run in this mode or swap the two
// indices.
bool in_row_entry_mode(const lpmodel *lp) {
  return lp->matrix->row_entry_mode != FALSE;
}

// Validation of a caller's line before anything changes. Sparse input: count
// pairs with indices in lo..hi, each index at most once, finite values.
// Dense input: entries lo..hi finite. A null value array is accepted only as
// an empty line (count 0 sparse, or dense when allow_null_dense).
bool check_sparse(lpmodel *lp, const char *who, int count, const REAL *values, const int *index,
                  int lo, int hi) {
  if (count < 0) {
    report(lp, IMPORTANT, "%s: Invalid count %d\n", who, count);
    return false;
  }
  // Tested before the null check, so a count of 0 with null arrays is accepted as an empty line.
  if (count == 0) return true;
  if (values == nullptr || index == nullptr) {
    report(lp, IMPORTANT, "%s: Missing value or index array for %d entries\n", who, count);
    return false;
  }
  // With lo 1 and hi 3 there are three positions, so four entries cannot all be valid; the loop
  // only decides which message fits. In a model without columns (lo 1, hi 0) there are 0
  // positions, so every positive count ends here, before the array below is sized from hi - lo.
  if (count > hi - lo + 1) {
    // More entries than positions: some index repeats or lies out of range.
    for (int k = 0; k < count; k++)
      if (index[k] < lo || index[k] > hi) {
        report(lp, IMPORTANT, "%s: Index %d out of range (entry %d)\n", who, index[k], k);
        return false;
      }
    report(lp, IMPORTANT, "%s: Repeated index in %d entries\n", who, count);
    return false;
  }
  // One flag per allowed index, stored at i - lo, so the same code serves columns (lo 1) and rows
  // with the objective (lo 0). For lo 1 and hi 5, index 5 uses slot 4 of 5.
  std::vector<MYBOOL> seen(static_cast<std::size_t>(hi - lo) + 1, FALSE);
  for (int k = 0; k < count; k++) {
    const int i = index[k];
    if (i < lo || i > hi) {
      report(lp, IMPORTANT, "%s: Index %d out of range (entry %d)\n", who, i, k);
      return false;
    }
    if (seen[i - lo]) {
      report(lp, IMPORTANT, "%s: Repeated index %d (entry %d)\n", who, i, k);
      return false;
    }
    seen[i - lo] = TRUE;
    if (!std::isfinite(values[k])) {
      report(lp, IMPORTANT, "%s: Invalid value at entry %d\n", who, k);
      return false;
    }
  }
  return true;
}

bool check_dense(lpmodel *lp, const char *who, const REAL *values, int lo, int hi) {
  // A null array passes here. Operations that cannot do without values, such as set_rowex and
  // set_columnex, reject null themselves before they call this.
  if (values == nullptr) return true;
  for (int i = lo; i <= hi; i++)
    if (!std::isfinite(values[i])) {
      report(lp, IMPORTANT, "%s: Invalid value at entry %d\n", who, i);
      return false;
    }
  return true;
}

bool check_number(lpmodel *lp, const char *who, REAL value) {
  // Only NaN is refused. An infinite right-hand side is legal input, since append_row clamps it to
  // the model's own infinity.
  if (std::isnan(value)) {
    report(lp, IMPORTANT, "%s: Invalid value (NaN)\n", who);
    return false;
  }
  return true;
}

// Counts as the index maps see them when they are not in force.
void follow_counts(lpmodel *lp) {
  varmap_follow(lp);
}

void check_basis_after(lpmodel *lp, const char *message, int a, int b) {
  // A bad basis after a deletion is only reported. The deletion stands and the calling operation
  // still returns TRUE.
  if (!verify_basis(lp)) report(lp, SEVERE, message, a, b);
}

// The extra column of a split free variable: its split entry is -j for its
// original column j.
bool is_split_extra(const lpmodel *lp, int colnr) {
  // The original column holds the positive index of its extra column and the extra column holds
  // the negated index of the original. If column 2 is split with extra column 7, entry 2 is 7 and
  // entry 7 is -2, so only 7 qualifies. An entry of -4 at column 4 itself points to no other
  // column and does not count.
  return lp->var_is_free != nullptr && lp->var_is_free[colnr] < 0 &&
         -lp->var_is_free[colnr] != colnr;
}

// Names of deleted items leave the name lists before the maps record the
// deletion (the name code keeps original names for the maps).
void drop_row_names(lpmodel *lp, int rownr, int count, linklist *map) {
  // The current row count is passed as the length of the name list, so this must run before
  // shift_rowdata lowers lp->rows.
  if (lp->names_used)
    del_varnameex(lp, lp->row_names, lp->rows, lp->row_name_hash, rownr, count, map);
}
void drop_col_names(lpmodel *lp, int colnr, int count, linklist *map) {
  if (lp->names_used)
    del_varnameex(lp, lp->col_names, lp->columns, lp->col_name_hash, colnr, count, map);
}

// Appends one row that has passed validation.
MYBOOL append_row(lpmodel *lp, int count, const REAL *row, const int *colno, int constr_type,
                  REAL rh) {
  // The order matters: space first, then the map entry, then shift_rowdata, which raises lp->rows.
  // That is why the new row is called rows + 1 up to that call and plain rows after it.
  if (!inc_row_space(lp, 1)) return FALSE;
  varmap_add(lp, lp->rows + 1, 1, TRUE);
  if (!shift_rowdata(lp, lp->rows + 1, 1, nullptr)) {
    report(lp, SEVERE, "add_constraintex: Could not open row %d\n", lp->rows + 1);
    return FALSE;
  }
  const int rownr = lp->rows;
  // A GE row is stored with its signs turned, as a row bounded from above. Leaving scaling aside,
  // 2x + 3y >= 6 is kept as -2x - 3y with right-hand side -6; the coefficients get their sign from
  // the -1.0 passed to mat_appendrow, and caller_coef turns them back on reading.
  const bool chsign = (constr_type & ROWTYPE_CONSTRAINT) == ROWTYPE_GE;
  // The row's upper bound is the width of its range: 0 pins the activity to the right-hand side,
  // infinity leaves the other side open. The equalities counter must follow row_type, because the
  // delete operations lower it for each EQ row they remove.
  if ((constr_type & ROWTYPE_CONSTRAINT) == ROWTYPE_EQ) {
    lp->orig_upbo[rownr] = 0;
    lp->upbo[rownr] = 0;
    lp->equalities++;
  } else {
    lp->orig_upbo[rownr] = lp->infinity;
    lp->upbo[rownr] = lp->infinity;
  }
  lp->row_type[rownr] = constr_type;
  // Clamped before scaling, so anything at or beyond the model's infinity becomes exactly that
  // infinity. If lp->infinity is 1e30, a right-hand side of -5e30 enters as -1e30.
  if (std::fabs(rh) >= lp->infinity) rh = rh < 0 ? -lp->infinity : lp->infinity;
  rh = scaled_value(lp, rh, rownr);
  lp->orig_rhs[rownr] = chsign ? negated(rh) : rh;

  // In dense form the count is not the length: all of 1..columns is read, and a non-null array is
  // stored even when count is 0. In sparse form a count of 0 leaves the new row empty.
  if (count > 0 || (colno == nullptr && row != nullptr)) {
    const int n = colno == nullptr ? lp->columns : count;
    if (mat_appendrow(lp->matrix, n, row, colno, chsign ? -1.0 : 1.0, TRUE) < 0) {
      report(lp, SEVERE, "add_constraintex: Could not store the coefficients of row %d\n", rownr);
      return FALSE;
    }
  }
  follow_counts(lp);
  const sparsematrix *mat = lp->matrix;
  // In row-entry mode the transposed matrix keeps the model's rows as its columns, so that is the
  // count to compare. The check catches a matrix that did not grow along with the model.
  const int matrows = in_row_entry_mode(lp) ? mat->columns : mat->rows;
  if (matrows != lp->rows) {
    report(lp, SEVERE, "add_constraintex: Row count mismatch %d vs %d\n", matrows, lp->rows);
    return FALSE;
  }
  if (!verify_basis(lp)) {
    report(lp, SEVERE, "add_constraintex: Invalid basis detected for row %d\n", lp->rows);
    return FALSE;
  }
  return TRUE;
}

// Appends one column that has passed validation.
MYBOOL append_column(lpmodel *lp, int count, const REAL *column, const int *rowno) {
  if (!inc_col_space(lp, 1)) return FALSE;
  // Columns follow the rows in the combined numbering. With 3 rows and 4 columns, total is 7 and
  // the new fifth column gets index 8, which is 3 + 5.
  varmap_add(lp, lp->total + 1, 1, FALSE);
  if (!shift_coldata(lp, lp->columns + 1, 1, nullptr)) {
    report(lp, SEVERE, "add_columnex: Could not open column %d\n", lp->columns + 1);
    return FALSE;
  }
  // As for rows, a dense array is read whole whatever count says. Here n is the highest row index,
  // and the array also has the objective coefficient at entry 0.
  if (count > 0 || (rowno == nullptr && column != nullptr)) {
    const int n = rowno == nullptr ? lp->rows : count;
    if (mat_appendcol(lp->matrix, n, column, rowno, 1.0, TRUE) < 0) {
      report(lp, SEVERE,
             "add_columnex: Data column %d supplied in non-ascending row index order.\n",
             lp->columns);
      return FALSE;
    }
  }
  follow_counts(lp);
  const sparsematrix *mat = lp->matrix;
  const int matcols = in_row_entry_mode(lp) ? mat->rows : mat->columns;
  if (matcols != lp->columns) {
    report(lp, SEVERE, "add_columnex: Column count mismatch %d vs %d\n", matcols, lp->columns);
    return FALSE;
  }
  if (lp->P1extraDim == 0 && !verify_basis(lp)) {
    report(lp, SEVERE, "add_columnex: Invalid basis detected for column %d\n", lp->columns);
    return FALSE;
  }
  return TRUE;
}

// Deletes one column (and, first, its split extra column) after validation.
MYBOOL remove_column(lpmodel *lp, int colnr) {
  // A positive entry means colnr is a split original, so its extra column goes first through one
  // recursive call. That call sees a negative entry, clears the original's mark and recurses no
  // further.
  if (lp->var_is_free != nullptr) {
    const int partner = lp->var_is_free[colnr];
    if (partner > 0 && partner != colnr && partner <= lp->columns) {
      if (!remove_column(lp, partner)) return FALSE;
      // Removing a column in front of this one moves it down by one. With original 6 and extra
      // column 3, the original is column 5 once 3 has gone.
      if (partner < colnr) colnr--;
    } else if (partner < 0 && -partner != colnr && -partner <= lp->columns) {
      lp->var_is_free[-partner] = 0;  // the original column is no longer split
    }
  }
  // colnr must already be corrected for the removed partner here, because the names, the maps and
  // the data are all addressed with it.
  drop_col_names(lp, colnr, 1, nullptr);
  varmap_delete(lp, lp->rows + colnr, -1, nullptr);
  if (!shift_coldata(lp, colnr, -1, nullptr)) return FALSE;
  follow_counts(lp);
  return TRUE;
}

// Sets the objective from validated input (see set_obj_fnex).
void store_objective(lpmodel *lp, int count, const REAL *row, const int *colno) {
  // Sparse input replaces the whole objective: every entry, 0 included, is cleared before the
  // listed ones are written. Dense input writes 1..n only, so entry 0 and the columns after n keep
  // their values. With 5 columns and a count of 3, columns 4 and 5 stay as they were.
  if (colno != nullptr) {
    for (int j = 0; j <= lp->columns; j++) lp->orig_obj[j] = 0;
    for (int k = 0; k < count; k++) lp->orig_obj[colno[k]] = stored_objective(lp, colno[k], row[k]);
  } else {
    const int n = count <= 0 ? lp->columns : count;
    for (int j = 1; j <= n; j++) lp->orig_obj[j] = stored_objective(lp, j, row[j]);
  }
  // Values computed from the old objective are now stale; the flag asks for them to be recomputed
  // later instead of doing it here.
  set_action(&lp->pending_actions, PENDING_RECOMPUTE);
}

}  // namespace

// Each strtod call skips leading white space and reports where it stopped, and the next number is
// read from there. Text after the last wanted number is not looked at: "3 -2.5 4" with a count of
// 2 yields 3 and -2.5 and succeeds.
MYBOOL rowcol_read_numbers(lpmodel *lp, const char *who, const char *text, REAL *values, int first,
                           int count, bool quoted) {
  const char *p = text != nullptr ? text : "";
  for (int k = 0; k < count; k++) {
    char *end = nullptr;
    errno = 0;
    const REAL v = std::strtod(p, &end);
    // When nothing can be converted, strtod leaves end at p. The finiteness test also refuses
    // "inf", "nan" and numbers too large for the type, which strtod returns as infinity.
    if (end == p || !std::isfinite(v)) {
      while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') p++;
      // p still stands where the failed number began and the loop above has dropped the blanks, so
      // the message starts at the offending text. For "3 x 5" it shows "x 5".
      report(lp, IMPORTANT, quoted ? "%s: Bad string '%s'\n" : "%s: Bad string %s\n", who, p);
      lp->status = SOLVE_BAD_INPUT;
      return FALSE;
    }
    values[first + k] = v;
    p = end;
  }
  return TRUE;
}

extern "C" {

// ---------------------------------------------------------------------------
// Rows.
// ---------------------------------------------------------------------------

MYBOOL add_constraintex(lpmodel *lp, int count, const REAL *row, const int *colno, int constr_type,
                        REAL rh) {
  if (constr_type < LE || constr_type > EQ) {
    report(lp, IMPORTANT, "add_constraintex: Invalid %d constraint type\n", constr_type);
    return FALSE;
  }
  if (!check_number(lp, "add_constraintex", rh)) return FALSE;
  if (colno != nullptr) {
    if (!check_sparse(lp, "add_constraintex", count, row, colno, 1, lp->columns)) return FALSE;
  } else {
    if (count < 0) {
      report(lp, IMPORTANT, "add_constraintex: Invalid count %d\n", count);
      return FALSE;
    }
    if (!check_dense(lp, "add_constraintex", row, 1, lp->columns)) return FALSE;
  }
  // An allocation failure while appending is turned into a status and FALSE here, because a C
  // caller has no way to catch the exception.
  try {
    return append_row(lp, count, row, colno, constr_type, rh);
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "add_constraintex: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

MYBOOL add_constraint(lpmodel *lp, const REAL *row, int constr_type, REAL rh) {
  // The null index array selects the dense form, so row is read at 1..columns and entry 0 is
  // ignored.
  return add_constraintex(lp, lp->columns, row, nullptr, constr_type, rh);
}

MYBOOL str_add_constraint(lpmodel *lp, const char *row_string, int constr_type, REAL rh) {
  try {
    // One slot more than there are columns, because the dense form starts at entry 1; slot 0 stays
    // unused.
    std::vector<REAL> row(static_cast<std::size_t>(lp->columns) + 1, 0.0);
    if (!rowcol_read_numbers(lp, "str_add_constraint", row_string, row.data(), 1, lp->columns,
                             true))
      return FALSE;
    return add_constraint(lp, row.data(), constr_type, rh);
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "str_add_constraint: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

MYBOOL append_rows(lpmodel *lp, int deltarows) {
  // A negative count has to be stopped here, since shift_rowdata takes a negative amount as a
  // deletion.
  if (deltarows < 0) {
    report(lp, IMPORTANT, "append_rows: Invalid count %d\n", deltarows);
    return FALSE;
  }
  if (deltarows == 0) return TRUE;
  if (!inc_row_space(lp, deltarows)) return FALSE;
  varmap_add(lp, lp->rows + 1, deltarows, TRUE);
  // No type, bound or right-hand side is written for these rows; they keep whatever shift_rowdata
  // gives a newly opened row.
  if (!shift_rowdata(lp, lp->rows + 1, deltarows, nullptr)) return FALSE;
  follow_counts(lp);
  return TRUE;
}

MYBOOL set_rowex(lpmodel *lp, int rownr, int count, const REAL *row, const int *colno) {
  if (rownr < 0 || rownr > lp->rows) {
    report(lp, IMPORTANT, "set_rowex: Row %d out of range\n", rownr);
    return FALSE;
  }
  // The caller's count is passed on unchanged, and for a dense objective it limits how many
  // columns are written. For the other rows a dense count is replaced by the number of columns
  // below.
  if (rownr == 0) return set_obj_fnex(lp, count, row, colno);
  if (colno != nullptr) {
    if (!check_sparse(lp, "set_rowex", count, row, colno, 1, lp->columns)) return FALSE;
  } else {
    if (row == nullptr) {
      report(lp, IMPORTANT, "set_rowex: Missing value array\n");
      return FALSE;
    }
    if (!check_dense(lp, "set_rowex", row, 1, lp->columns)) return FALSE;
    count = lp->columns;
  }
  return mat_setrow(lp->matrix, rownr, count, row, colno, TRUE, TRUE);
}

MYBOOL set_row(lpmodel *lp, int rownr, const REAL *row) {
  if (rownr < 0 || rownr > lp->rows) {
    report(lp, IMPORTANT, "set_row: Row %d out of range\n", rownr);
    return FALSE;
  }
  if (rownr == 0) return set_obj_fn(lp, row);
  return set_rowex(lp, rownr, lp->columns, row, nullptr);
}

// Returns the number of entries found, or -1 on failure. Without colno, values land at their
// column index; with it, they are packed from 0. A row with 5 in column 1 and 7 in column 3 gives
// row[1] = 5 and row[3] = 7, or row = 5, 7 with colno = 1, 3, and both forms return 2.
int get_rowex(lpmodel *lp, int rownr, REAL *row, int *colno) {
  if (rownr < 0 || rownr > lp->rows) {
    report(lp, IMPORTANT, "get_rowex: Row %d out of range\n", rownr);
    return -1;
  }
  if (in_row_entry_mode(lp)) {
    report(lp, IMPORTANT, "get_rowex: Cannot return a matrix row while in row entry mode.\n");
    return -1;
  }
  if (row == nullptr) {
    report(lp, IMPORTANT, "get_rowex: Missing value array\n");
    return -1;
  }
  int n = 0;
  // The objective is kept in orig_obj and not in the matrix, so it is read column by column
  // through get_mat and only nonzero values are counted.
  if (rownr == 0) {
    for (int j = 1; j <= lp->columns; j++) {
      const REAL a = get_mat(lp, 0, j);
      if (colno == nullptr) {
        row[j] = a;
        if (a != 0) n++;
      } else if (a != 0) {
        row[n] = a;
        colno[n] = j;
        n++;
      }
    }
    return n;
  }
  sparsematrix *mat = lp->matrix;
  if (colno == nullptr)
    for (int j = 0; j <= lp->columns; j++) row[j] = 0;
  int start = 0, end = 0;
  // Sets start and end to the half-open range of the row's elements in row order. The positions
  // are valid only with the row-order flag, which both calls in the loop pass as TRUE.
  if (!mat_indexrange(mat, rownr, TRUE, &start, &end)) return -1;
  for (int k = start; k < end; k++) {
    int *colnr = nullptr;
    const REAL a = get_mat_byindex(lp, k, TRUE, TRUE);
    mat_get_data(lp, k, TRUE, nullptr, &colnr);
    if (colno == nullptr) {
      row[*colnr] = a;
    } else {
      row[n] = a;
      colno[n] = *colnr;
    }
    n++;
  }
  return n;
}

MYBOOL get_row(lpmodel *lp, int rownr, REAL *row) {
  // An empty row gives a count of 0, which is a success; only -1 means failure.
  return get_rowex(lp, rownr, row, nullptr) >= 0;
}

MYBOOL del_constraint(lpmodel *lp, int rownr) {
  // A negative number (mark-only deletion) is presolve's internal path and
  // is not accepted here: it would leave the model uncompacted.
  if (rownr < 1 || rownr > lp->rows) {
    report(lp, IMPORTANT, "del_constraint: Attempt to delete non-existing constraint %d\n", rownr);
    return FALSE;
  }
  if (in_row_entry_mode(lp)) {
    report(lp, IMPORTANT, "del_constraint: Cannot delete constraint while in row entry mode.\n");
    return FALSE;
  }
  // Must be read before shift_rowdata, which closes the gap and puts another row's type at this
  // index.
  if ((lp->row_type[rownr] & ROWTYPE_CONSTRAINT) == ROWTYPE_EQ && lp->equalities > 0)
    lp->equalities--;
  drop_row_names(lp, rownr, 1, nullptr);
  varmap_delete(lp, rownr, -1, nullptr);
  if (!shift_rowdata(lp, rownr, -1, nullptr)) return FALSE;
  follow_counts(lp);
  check_basis_after(lp, "del_constraint: Invalid basis detected at row %d\n", rownr, 0);
  return TRUE;
}

MYBOOL del_constraintex(lpmodel *lp, linklist *rowmap) {
  // The map has one link per current row, and the rows whose link is inactive are the ones
  // deleted. A map of another size would not describe this model.
  if (rowmap == nullptr || rowmap->size != lp->rows) {
    report(lp, IMPORTANT, "del_constraintex: Invalid row map (size %d for %d rows)\n",
           rowmap == nullptr ? -1 : rowmap->size, lp->rows);
    return FALSE;
  }
  if (in_row_entry_mode(lp)) {
    report(lp, IMPORTANT, "del_constraintex: Cannot delete constraints while in row entry mode.\n");
    return FALSE;
  }
  if (countInactiveLink(rowmap) == 0) return TRUE;
  try {
    // The equality count is settled while row_type still has the old numbering, before
    // shift_rowdata moves the rows.
    for (int i = 1; i <= lp->rows; i++) {
      if (isActiveLink(rowmap, i)) continue;
      if ((lp->row_type[i] & ROWTYPE_CONSTRAINT) != ROWTYPE_EQ) continue;
      if (lp->equalities > 0)
        lp->equalities--;
      else
        report(lp, SEVERE, "del_constraintex: Invalid count of equality constraints\n");
    }
    // shift_rowdata lowers lp->rows, but varmap_compact needs the count from before the deletion,
    // so it is saved here.
    const int prev_rows = lp->rows;
    drop_row_names(lp, 0, 0, rowmap);
    varmap_delete(lp, 1, -countInactiveLink(rowmap), rowmap);
    if (!shift_rowdata(lp, 1, -1, rowmap)) return FALSE;
    // The pending map entries are resolved at once so that the maps describe
    // the model as it now is.
    varmap_compact(lp, prev_rows, lp->columns);
    follow_counts(lp);
    if (!verify_basis(lp)) report(lp, SEVERE, "del_constraintex: Invalid basis detected\n");
    return TRUE;
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "del_constraintex: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

// ---------------------------------------------------------------------------
// Columns.
// ---------------------------------------------------------------------------

MYBOOL add_columnex(lpmodel *lp, int count, const REAL *column, const int *rowno) {
  if (rowno != nullptr) {
    if (count < 0) {
      report(lp, IMPORTANT, "add_columnex: Invalid count %d\n", count);
      return FALSE;
    }
    // A null value array is accepted with a count of 0 and then adds an empty column.
    if (count > 0 && (column == nullptr)) {
      report(lp, IMPORTANT, "add_columnex: Missing value array for %d entries\n", count);
      return FALSE;
    }
    // Repeated row indices would store two elements at one position.
    std::vector<MYBOOL> seen(static_cast<std::size_t>(lp->rows) + 1, FALSE);
    for (int k = 0; k < count; k++) {
      const int i = rowno[k];
      if (i < 0 || i > lp->rows) {
        report(lp, IMPORTANT, "add_columnex: Invalid row index %d (entry %d)\n", i, k);
        return FALSE;
      }
      // Only a repeat fails in this loop. Rows 3, 1 pass it although they descend, while 3, 1, 3
      // stops at entry 2.
      if (seen[i]) {
        report(lp, SEVERE,
               "add_columnex: Data column %d supplied in non-ascending row index order.\n",
               lp->columns + 1);
        return FALSE;
      }
      seen[i] = TRUE;
      if (!std::isfinite(column[k])) {
        report(lp, IMPORTANT, "add_columnex: Invalid value at entry %d\n", k);
        return FALSE;
      }
    }
  } else {
    if (count < 0) {
      report(lp, IMPORTANT, "add_columnex: Invalid count %d\n", count);
      return FALSE;
    }
    if (!check_dense(lp, "add_columnex", column, 0, lp->rows)) return FALSE;
  }
  try {
    return append_column(lp, count, column, rowno);
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "add_columnex: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

MYBOOL add_column(lpmodel *lp, const REAL *column) {
  // Checked before del_splitvars, so that bad values are refused while the model is still
  // untouched.
  if (!check_dense(lp, "add_column", column, 0, lp->rows)) return FALSE;
  // Merging split columns back can lower lp->columns, and the new column is numbered after that.
  // add_columnex called directly leaves split columns alone.
  del_splitvars(lp);
  return add_columnex(lp, lp->rows, column, nullptr);
}

MYBOOL str_add_column(lpmodel *lp, const char *col_string) {
  try {
    std::vector<REAL> column(static_cast<std::size_t>(lp->rows) + 1, 0.0);
    // Reads rows + 1 numbers from entry 0, the objective coefficient first. With 2 rows, "5 1 -2"
    // means 5 in the objective, 1 in row 1 and -2 in row 2.
    if (!rowcol_read_numbers(lp, "str_add_column", col_string, column.data(), 0, lp->rows + 1,
                             true))
      return FALSE;
    return add_column(lp, column.data());
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "str_add_column: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

MYBOOL append_columns(lpmodel *lp, int deltacols) {
  if (deltacols < 0) {
    report(lp, IMPORTANT, "append_columns: Invalid count %d\n", deltacols);
    return FALSE;
  }
  if (deltacols == 0) return TRUE;
  if (!inc_col_space(lp, deltacols)) return FALSE;
  varmap_add(lp, lp->total + 1, deltacols, FALSE);
  if (!shift_coldata(lp, lp->columns + 1, deltacols, nullptr)) return FALSE;
  follow_counts(lp);
  return TRUE;
}

MYBOOL set_columnex(lpmodel *lp, int colnr, int count, const REAL *column, const int *rowno) {
  if (colnr < 1 || colnr > lp->columns) {
    report(lp, IMPORTANT, "set_columnex: Column %d out of range\n", colnr);
    return FALSE;
  }
  if (rowno != nullptr) {
    // The lower limit is 0 here, unlike for rows, because a column may carry its objective
    // coefficient as row 0.
    if (!check_sparse(lp, "set_columnex", count, column, rowno, 0, lp->rows)) return FALSE;
  } else {
    if (column == nullptr) {
      report(lp, IMPORTANT, "set_columnex: Missing value array\n");
      return FALSE;
    }
    if (!check_dense(lp, "set_columnex", column, 0, lp->rows)) return FALSE;
    // This is the highest row index and not the number of entries, since the dense array runs from
    // 0 to rows.
    count = lp->rows;
  }
  return mat_setcol(lp->matrix, colnr, count, column, rowno, TRUE, TRUE);
}

MYBOOL set_column(lpmodel *lp, int colnr, const REAL *column) {
  if (colnr < 1 || colnr > lp->columns) {
    report(lp, IMPORTANT, "set_column: Column %d out of range\n", colnr);
    return FALSE;
  }
  return set_columnex(lp, colnr, lp->rows, column, nullptr);
}

int get_columnex(lpmodel *lp, int colnr, REAL *column, int *nzrow) {
  if (colnr < 1 || colnr > lp->columns) {
    report(lp, IMPORTANT, "get_columnex: Column %d out of range\n", colnr);
    return -1;
  }
  if (in_row_entry_mode(lp)) {
    report(lp, IMPORTANT, "get_columnex: Cannot return a column while in row entry mode\n");
    return -1;
  }
  if (column == nullptr) {
    report(lp, IMPORTANT, "get_columnex: Missing value array\n");
    return -1;
  }
  const sparsematrix *mat = lp->matrix;
  // The objective coefficient is not among the matrix elements, so it is fetched separately and
  // placed first, at entry 0 or as a pair with row 0.
  const REAL obj = get_mat(lp, 0, colnr);
  int n = 0;
  if (nzrow == nullptr) {
    for (int i = 0; i <= lp->rows; i++) column[i] = 0;
    column[0] = obj;
    if (obj != 0) n++;
  } else if (obj != 0) {
    column[n] = obj;
    nzrow[n] = 0;
    n++;
  }
  // Column j owns the positions from col_ends[j - 1] up to but not including col_ends[j]. With
  // col_ends 0, 2, 5, column 2 has positions 2, 3 and 4. This holds only outside row-entry mode,
  // which was refused above.
  for (int k = mat->col_ends[colnr - 1]; k < mat->col_ends[colnr]; k++) {
    const int i = mat->elem_row[k];
    const REAL a = caller_coef(lp, mat->elem_value[k], i, colnr);
    if (nzrow == nullptr) {
      column[i] = a;
      n++;
    } else if (a != 0) {
      column[n] = a;
      nzrow[n] = i;
      n++;
    }
  }
  return n;
}

MYBOOL get_column(lpmodel *lp, int colnr, REAL *column) {
  return get_columnex(lp, colnr, column, nullptr) >= 0;
}

MYBOOL del_column(lpmodel *lp, int colnr) {
  if (colnr < 1 || colnr > lp->columns) {
    report(lp, IMPORTANT, "del_column: Column %d out of range\n", colnr);
    return FALSE;
  }
  if (in_row_entry_mode(lp)) {
    report(lp, IMPORTANT, "del_column: Cannot delete column while in row entry mode.\n");
    return FALSE;
  }
  // Deleting a split original takes its extra column too, so the column count can fall by two.
  if (!remove_column(lp, colnr)) return FALSE;
  check_basis_after(lp, "del_column: Invalid basis detected at column %d (%d)\n", colnr,
                    lp->columns);
  return TRUE;
}

MYBOOL del_columnex(lpmodel *lp, linklist *colmap) {
  if (colmap == nullptr || colmap->size != lp->columns) {
    report(lp, IMPORTANT, "del_columnex: Invalid column map (size %d for %d columns)\n",
           colmap == nullptr ? -1 : colmap->size, lp->columns);
    return FALSE;
  }
  if (in_row_entry_mode(lp)) {
    report(lp, IMPORTANT, "del_columnex: Cannot delete columns while in row entry mode.\n");
    return FALSE;
  }
  if (countInactiveLink(colmap) == 0) return TRUE;
  linklist *copy = nullptr;
  try {
    // A deleted split column takes its partner along (on a copy of the
    // caller's map); a kept original whose extra column goes is no longer
    // split.
    if (lp->var_is_free != nullptr) {
      copy = cloneLink(colmap, 0, FALSE);
      if (copy == nullptr) {
        report(lp, CRITICAL, "del_columnex: Out of memory\n");
        lp->status = SOLVE_NO_MEMORY;
        return FALSE;
      }
      colmap = copy;
      // Deleted originals pull in their extra columns first, so that the second loop sees the
      // final set. With original 2 and extra column 7, deleting 2 also removes 7, while deleting
      // only 7 sets entry 2 to 0.
      for (int j = 1; j <= lp->columns; j++) {
        const int partner = lp->var_is_free[j];
        if (isActiveLink(colmap, j)) continue;
        if (partner > 0 && partner != j && partner <= lp->columns && isActiveLink(colmap, partner))
          removeLink(colmap, partner);
      }
      for (int j = 1; j <= lp->columns; j++) {
        const int orig = -lp->var_is_free[j];
        if (orig > 0 && orig != j && orig <= lp->columns && !isActiveLink(colmap, j))
          lp->var_is_free[orig] = 0;
      }
    }
    const int prev_cols = lp->columns;
    drop_col_names(lp, 0, 0, colmap);
    // The count is taken from the map after the partners were added, so it can exceed what the
    // caller asked for.
    varmap_delete(lp, lp->rows + 1, -countInactiveLink(colmap), colmap);
    const MYBOOL ok = shift_coldata(lp, 1, -1, colmap);
    // Released before the result is tested, so that success and failure both free the copy.
    if (copy != nullptr) freeLink(&copy);
    if (!ok) return FALSE;
    varmap_compact(lp, lp->rows, prev_cols);
    follow_counts(lp);
    if (!verify_basis(lp)) report(lp, SEVERE, "del_columnex: Invalid basis detected\n");
    return TRUE;
  } catch (const std::bad_alloc &) {
    if (copy != nullptr) freeLink(&copy);
    report(lp, CRITICAL, "del_columnex: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

// Returns the first column that matches testcolumn (entry 0 the objective, 1..rows the rows)
// within epsel in the caller's units, or 0 if there is none or the input is refused.
int column_in_lp(lpmodel *lp, const REAL *testcolumn) {
  if (testcolumn == nullptr) {
    report(lp, IMPORTANT, "column_in_lp: Missing value array\n");
    return 0;
  }
  if (in_row_entry_mode(lp)) {
    report(lp, IMPORTANT, "column_in_lp: Cannot compare columns while in row entry mode.\n");
    return 0;
  }
  const REAL eps = lp->epsel;
  int nz = 0;
  for (int i = 1; i <= lp->rows; i++)
    if (std::fabs(testcolumn[i]) > eps) nz++;
  const sparsematrix *mat = lp->matrix;
  for (int j = 1; j <= lp->columns; j++) {
    if (std::fabs(get_mat(lp, 0, j) - testcolumn[0]) > eps) continue;
    int count = 0;
    bool equal = true;
    for (int k = mat->col_ends[j - 1]; k < mat->col_ends[j] && equal; k++) {
      const int i = mat->elem_row[k];
      const REAL a = caller_coef(lp, mat->elem_value[k], i, j);
      if (std::fabs(a - testcolumn[i]) > eps) equal = false;
      count++;
    }
    // The loop compares only stored elements, so the counts are needed to notice test entries
    // where the column has none. A test column with values in rows 1 and 3 has nz 2 and does not
    // match a column that stores row 1 alone.
    if (equal && count == nz) return j;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Objective and single coefficients.
// ---------------------------------------------------------------------------

MYBOOL set_obj_fnex(lpmodel *lp, int count, const REAL *row, const int *colno) {
  if (row == nullptr) {
    report(lp, IMPORTANT, "set_obj_fnex: Missing value array\n");
    return FALSE;
  }
  if (colno != nullptr) {
    if (!check_sparse(lp, "set_obj_fnex", count, row, colno, 1, lp->columns)) return FALSE;
  } else {
    // The dense array has entries 1..count; more than `columns` would write
    // past the objective.
    if (count > lp->columns) {
      report(lp, IMPORTANT, "set_obj_fnex: Invalid count %d for %d columns\n", count, lp->columns);
      return FALSE;
    }
    if (lp->columns == 0) return TRUE;
    // The length is chosen exactly as in store_objective, where a count of 0 or less means all
    // columns. The two must stay in step, or unchecked values would be stored.
    if (!check_dense(lp, "set_obj_fnex", row, 1, count <= 0 ? lp->columns : count)) return FALSE;
  }
  store_objective(lp, count, row, colno);
  return TRUE;
}

MYBOOL set_obj_fn(lpmodel *lp, const REAL *row) {
  return set_obj_fnex(lp, 0, row, nullptr);
}

MYBOOL str_set_obj_fn(lpmodel *lp, const char *row_string) {
  try {
    std::vector<REAL> row(static_cast<std::size_t>(lp->columns) + 1, 0.0);
    if (!rowcol_read_numbers(lp, "str_set_obj_fn", row_string, row.data(), 1, lp->columns, false))
      return FALSE;
    return set_obj_fn(lp, row.data());
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "str_set_obj_fn: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

MYBOOL set_obj(lpmodel *lp, int colnr, REAL value) {
  // Column 0 stands for the constant of the objective, which is handled as the right-hand side of
  // row 0. Negative column numbers take this path as well.
  if (colnr <= 0) return set_rh(lp, 0, value);
  return set_mat(lp, 0, colnr, value);
}

MYBOOL set_mat(lpmodel *lp, int rownr, int colnr, REAL value) {
  if (rownr < 0 || rownr > lp->rows) {
    report(lp, IMPORTANT, "set_mat: Row %d out of range\n", rownr);
    return FALSE;
  }
  if (colnr < 1 || colnr > lp->columns) {
    report(lp, IMPORTANT, "set_mat: Column %d out of range\n", colnr);
    return FALSE;
  }
  if (!std::isfinite(value)) {
    report(lp, IMPORTANT, "set_mat: Invalid value for row %d, column %d\n", rownr, colnr);
    return FALSE;
  }
  // The objective lives in orig_obj, so it is written directly with its own sign and scale
  // handling, and the recompute flag has to be set here.
  if (rownr == 0) {
    lp->orig_obj[colnr] = stored_objective(lp, colnr, value);
    set_action(&lp->pending_actions, PENDING_RECOMPUTE);
    return TRUE;
  }
  return mat_setvalue(lp->matrix, rownr, colnr, value, TRUE);
}

REAL get_mat(lpmodel *lp, int rownr, int colnr) {
  if (rownr < 0 || rownr > lp->rows) {
    report(lp, IMPORTANT, "get_mat: Row %d out of range", rownr);
    return 0;
  }
  if (colnr < 1 || colnr > lp->columns) {
    report(lp, IMPORTANT, "get_mat: Column %d out of range", colnr);
    return 0;
  }
  // Placed before the mode check because the objective is not part of the transposed matrix and
  // stays readable in row-entry mode.
  if (rownr == 0) return caller_coef(lp, lp->orig_obj[colnr], 0, colnr);
  if (in_row_entry_mode(lp)) {
    report(lp, IMPORTANT, "get_mat: Cannot read a matrix value while in row entry mode.\n");
    return 0;
  }
  const int pos = mat_findelm(lp->matrix, rownr, colnr);
  // A position that is not stored is a zero coefficient. Errors return 0 too, so a caller can tell
  // them apart only by the report.
  if (pos < 0) return 0;
  return caller_coef(lp, lp->matrix->elem_value[pos], rownr, colnr);
}

// matindex counts elements in row order when isrow is set and in column order otherwise. The
// result is unscaled in either case, but the sign of a GE row is restored only when adjustsign is
// set.
REAL get_mat_byindex(lpmodel *lp, int matindex, MYBOOL isrow, MYBOOL adjustsign) {
  int *rownr = nullptr, *colnr = nullptr;
  REAL *value = mat_get_data(lp, matindex, isrow, &rownr, &colnr);
  if (value == nullptr) {
    report(lp, IMPORTANT, "get_mat_byindex: Element %d out of range\n", matindex);
    return 0;
  }
  int row = *rownr, col = *colnr;
  // The transposed matrix delivers the indices the other way round; the sign test and the scale
  // factors need the model's own row and column.
  if (in_row_entry_mode(lp)) std::swap(row, col);
  REAL a = *value;
  if (adjustsign && is_chsign(lp, row)) a = negated(a);
  return unscaled_mat(lp, a, row, col);
}

int get_nonzeros(lpmodel *lp) {
  return mat_nonzeros(lp->matrix);
}

// ---------------------------------------------------------------------------
// Modes and split columns.
// ---------------------------------------------------------------------------

MYBOOL set_add_rowmode(lpmodel *lp, MYBOOL turnon) {
  // The mode can be switched only before the first solve. FALSE is also returned when the model is
  // already in the requested mode, so it does not always signal a failure.
  if (lp->solve_count != 0) return FALSE;
  if ((turnon != FALSE) == in_row_entry_mode(lp)) return FALSE;
  return mat_transpose(lp->matrix);
}

MYBOOL is_add_rowmode(lpmodel *lp) {
  return in_row_entry_mode(lp) ? TRUE : FALSE;
}

void del_splitvars(lpmodel *lp) {
  if (lp->var_is_free == nullptr) return;
  // Runs from the last column down, so deleting column j does not renumber the columns still to be
  // visited.
  for (int j = lp->columns; j >= 1; j--) {
    if (!is_split_extra(lp, j)) continue;
    const int orig = -lp->var_is_free[j];
    const int extra_var = lp->rows + j, orig_var = lp->rows + orig;
    // Deleting a basic column would leave the basis one variable short, so the original steps in
    // if it is not basic itself. With 3 rows, original 2 and extra column 7, the basis position
    // holding 10 is changed to 5.
    if (lp->is_basic[extra_var] && !lp->is_basic[orig_var]) {
      // The original column takes the extra column's basis position.
      for (int p = 1; p <= lp->rows; p++)
        if (lp->basis_list[p] == extra_var) {
          lp->basis_list[p] = orig_var;
          break;
        }
      lp->is_basic[extra_var] = FALSE;
      lp->is_basic[orig_var] = TRUE;
      lp->is_lower[extra_var] = TRUE;
    }
    if (in_row_entry_mode(lp) || !remove_column(lp, j)) break;
  }
  // A null array means that no column is split; is_split_extra and remove_column both test for it.
  allocFREE(lp, &lp->var_is_free);
}

}  // extern "C"
