// lp_shift.cpp - opening and closing rows and columns in every model array,
// the matrix and the basis.
#include <algorithm>
#include <vector>

#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_lib.h"
#include "model/lp_varmap.h"
#include "support/lp_utils.h"

namespace {

// Moves entries first..last of a up by delta and fills the opened entries
// first..first + delta - 1 with fill.
template <class T>
void open_entries(T *a, int first, int last, int delta, T fill) {
  if (a == nullptr) return;
  for (int i = last; i >= first; i--) a[i + delta] = a[i];
  for (int i = first; i < first + delta; i++) a[i] = fill;
}

// Compacts a[1..n] by newpos (newpos[k] is the new index of k, 0 when k is
// deleted; survivors keep their order, so newpos[k] <= k).
template <class T>
void compact_entries(T *a, const std::vector<int> &newpos, int n) {
  if (a == nullptr) return;
  for (int k = 1; k <= n; k++)
    if (newpos[k] > 0) a[newpos[k]] = a[k];
}

// New positions of the items 1..n of one dimension after a deletion given as
// a block (first = |base|, delta < 0, limited to 1..n) or as a keep-map over
// 1..n. Entry 0 is 0; the result's back() is not used. *removed receives the
// number of deleted items.
std::vector<int> survivor_positions(int n, int base, int delta, const linklist *map, int *removed) {
  std::vector<int> pos(static_cast<std::size_t>(n) + 1, 0);
  int next = 0;
  if (map != nullptr) {
    for (int k = 1; k <= n; k++)
      if (k <= map->size && isActiveLink(map, k)) pos[k] = ++next;
  } else {
    const int first = base < 0 ? -base : base;
    const int last = first - delta - 1;
    for (int k = 1; k <= n; k++)
      if (k < first || k > last) pos[k] = ++next;
  }
  *removed = n - next;
  return pos;
}

// The same over the combined index 0..total: a row deletion (items are the
// rows, the columns move down behind them) or a column deletion (items are
// the columns at combined rows + k).
std::vector<int> combined_positions(const lpmodel *lp, int base, int delta, const linklist *map,
                                    bool isrows, int *removed) {
  const int n = isrows ? lp->rows : lp->columns;
  int itembase = base < 0 ? -base : base;
  if (!isrows) itembase -= lp->rows;
  if (map != nullptr) itembase = 1;
  std::vector<int> item =
      survivor_positions(n, base < 0 ? -itembase : itembase, delta, map, removed);
  std::vector<int> idx(static_cast<std::size_t>(lp->total) + 1, 0);
  if (isrows) {
    for (int i = 1; i <= lp->rows; i++) idx[i] = item[i];
    for (int j = 1; j <= lp->columns; j++) idx[lp->rows + j] = lp->rows - *removed + j;
  } else {
    for (int i = 1; i <= lp->rows; i++) idx[i] = i;
    for (int j = 1; j <= lp->columns; j++) idx[lp->rows + j] = item[j] > 0 ? lp->rows + item[j] : 0;
  }
  return idx;
}

// Removes the items with newpos 0 from the matrix dimension `rows` (model
// rows) or model columns, as runs of consecutive items from the last one
// down, so that the renumbering of every run is immediate.
void matrix_remove(sparsematrix *mat, const std::vector<int> &newpos, int n, bool rows) {
  int k = n;
  while (k >= 1) {
    if (newpos[k] != 0) {
      k--;
      continue;
    }
    int first = k;
    while (first > 1 && newpos[first - 1] == 0) first--;
    const int count = k - first + 1;
    if (rows) {
      mat_shiftrows(mat, first, -count, nullptr);
      mat->rows -= count;
    } else {
      mat_shiftcols(mat, first, -count, nullptr);
      mat->columns -= count;
    }
    k = first - 1;
  }
}

// Basis refill order: the nonbasic slacks of non-equality rows first, then
// those of any row.
void refill_slacks(const lpmodel *lp, int newrows, std::vector<MYBOOL> &basic,
                   std::vector<int> &list) {
  for (int pass = 0; pass < 2 && static_cast<int>(list.size()) < newrows; pass++) {
    for (int i = 1; i <= newrows && static_cast<int>(list.size()) < newrows; i++) {
      if (basic[i]) continue;
      const bool eq = (lp->row_type[i] & ROWTYPE_CONSTRAINT) == ROWTYPE_EQ;
      if (pass == 0 && eq) continue;
      basic[i] = TRUE;
      list.push_back(i);
    }
  }
}

}  // namespace

MYBOOL verify_basis(lpmodel *lp) {
  if (lp->basis_list == nullptr || lp->basis_list[0] == 2) return TRUE;
  for (int p = 1; p <= lp->rows; p++) {
    const int k = lp->basis_list[p];
    if (k < 1 || k > lp->total || !lp->is_basic[k]) return FALSE;
  }
  int count = 0;
  for (int k = 1; k <= lp->total; k++)
    if (lp->is_basic[k]) count++;
  return count == lp->rows;
}

MYBOOL shift_basis(lpmodel *lp, int base, int delta, linklist *usedmap, MYBOOL isrows) {
  if (lp->basis_list == nullptr || lp->basis_list[0] == 2 || delta == 0) return TRUE;

  if (delta > 0) {
    if (isrows) set_action(&lp->pending_actions, PENDING_REBASE | PENDING_REINVERT);
    open_entries<MYBOOL>(lp->is_basic, base, lp->total, delta, isrows ? TRUE : FALSE);
    // Basic variables at or behind the insertion point keep their identity.
    for (int p = 1; p <= lp->rows; p++)
      if (lp->basis_list[p] >= base) lp->basis_list[p] += delta;
    if (isrows)
      for (int k = 0; k < delta; k++) lp->basis_list[lp->rows + 1 + k] = base + k;
    return TRUE;
  }

  int removed = 0;
  const std::vector<int> idx =
      combined_positions(lp, base, delta, usedmap, isrows != FALSE, &removed);
  if (removed == 0) return TRUE;
  const int newrows = isrows ? lp->rows - removed : lp->rows;
  const int newtotal = lp->total - removed;
  std::vector<MYBOOL> basic(static_cast<std::size_t>(newtotal) + 1, FALSE);
  std::vector<int> list;
  list.reserve(static_cast<std::size_t>(lp->rows));
  bool changed = false;
  for (int p = 1; p <= lp->rows; p++) {
    const int k = lp->basis_list[p];
    const int nk = (k >= 1 && k <= lp->total) ? idx[k] : 0;
    if (nk == 0) {
      // A basic variable left the model: the basis values must be rebuilt.
      set_action(&lp->pending_actions, PENDING_REBASE);
      changed = true;
      continue;
    }
    if (static_cast<int>(list.size()) >= newrows || basic[nk]) {
      changed = true;
      continue;
    }
    basic[nk] = TRUE;
    list.push_back(nk);
  }
  if (static_cast<int>(list.size()) < newrows) {
    changed = true;
    refill_slacks(lp, newrows, basic, list);
  }
  for (int p = 1; p <= newrows; p++) lp->basis_list[p] = list[p - 1];
  for (int k = 0; k <= newtotal; k++) lp->is_basic[k] = basic[k];
  for (int k = newtotal + 1; k <= lp->total; k++) lp->is_basic[k] = FALSE;
  if (changed) set_action(&lp->pending_actions, PENDING_REINVERT);
  return TRUE;
}

MYBOOL shift_rowcoldata(lpmodel *lp, int base, int delta, linklist *usedmap, MYBOOL isrows) {
  if (delta == 0) return TRUE;
  const REAL inf = lp->infinity;
  const bool solutions = lp->matrix_rowmap_built != FALSE;

  if (delta > 0) {
    if (base < 1 || base > lp->total + 1 || lp->total + delta > lp->total_alloc) return FALSE;
    if (lp->solve_count == 0 && base > lp->total) {
      // Appending before the first solve: the working arrays are set up by
      // the solve itself.
      for (int i = base; i < base + delta; i++) {
        lp->orig_upbo[i] = inf;
        lp->orig_lowbo[i] = 0;
        if (lp->scalars != nullptr) lp->scalars[i] = 1;
      }
    } else {
      const int last = lp->total;
      open_entries<REAL>(lp->orig_upbo, base, last, delta, inf);
      open_entries<REAL>(lp->orig_lowbo, base, last, delta, 0);
      open_entries<REAL>(lp->upbo, base, last, delta, inf);
      open_entries<REAL>(lp->lowbo, base, last, delta, 0);
      open_entries<MYBOOL>(lp->is_lower, base, last, delta, TRUE);
      open_entries<REAL>(lp->scalars, base, last, delta, 1);
      if (solutions) {
        open_entries<REAL>(lp->work_solution, base, last, delta, 0);
        open_entries<REAL>(lp->incumbent, base, last, delta, 0);
      }
    }
    lp->total += delta;
    lp->matrix->row_map_valid = FALSE;
    return TRUE;
  }

  int removed = 0;
  const std::vector<int> idx =
      combined_positions(lp, base, delta, usedmap, isrows != FALSE, &removed);
  if (removed == 0) return TRUE;
  const int total = lp->total;
  compact_entries(lp->orig_upbo, idx, total);
  compact_entries(lp->orig_lowbo, idx, total);
  compact_entries(lp->upbo, idx, total);
  compact_entries(lp->lowbo, idx, total);
  compact_entries(lp->is_lower, idx, total);
  compact_entries(lp->scalars, idx, total);
  if (solutions) {
    compact_entries(lp->work_solution, idx, total);
    compact_entries(lp->incumbent, idx, total);
  }
  // Entries past the new end return to their defaults.
  for (int i = total - removed + 1; i <= total; i++) {
    lp->orig_upbo[i] = lp->upbo[i] = inf;
    lp->orig_lowbo[i] = lp->lowbo[i] = 0;
    lp->is_lower[i] = TRUE;
    if (lp->scalars != nullptr) lp->scalars[i] = 1;
  }
  lp->total -= removed;
  lp->matrix->row_map_valid = FALSE;
  return TRUE;
}

MYBOOL shift_rowdata(lpmodel *lp, int base, int delta, linklist *usedmap) {
  sparsematrix *mat = lp->matrix;
  if (delta == 0 && usedmap == nullptr) return TRUE;
  // The dual results are sized and numbered by the rows they were made for.
  release_dual_results(lp);

  if (delta > 0) {
    if (base < 1 || base > lp->rows + 1 || lp->rows + delta > lp->rows_alloc) return FALSE;
    if (mat->row_entry_mode)
      mat_shiftcols(mat, base, delta, nullptr);
    else
      mat_shiftrows(mat, base, delta, nullptr);
    open_entries<REAL>(lp->orig_rhs, base, lp->rows, delta, 0);
    open_entries<LREAL>(lp->rhs, base, lp->rows, delta, 0);
    open_entries<int>(lp->row_type, base, lp->rows, delta, ROWTYPE_EMPTY);
    shift_basis(lp, base, delta, nullptr, TRUE);
    shift_rowcoldata(lp, base, delta, nullptr, TRUE);
    inc_rows(lp, delta);
    return TRUE;
  }

  // Deletion; the matrix is in its normal orientation (row-entry mode
  // refuses deletions before they get here).
  if (mat->row_entry_mode) return FALSE;
  if (usedmap == nullptr) {
    const int first = base < 0 ? -base : base;
    if (first < 1 || first > lp->rows) return FALSE;
    if (first - delta - 1 > lp->rows) delta = first - lp->rows - 1;
  } else if (usedmap->size != lp->rows) {
    return FALSE;
  }
  int removed = 0;
  const std::vector<int> pos = survivor_positions(lp->rows, base, delta, usedmap, &removed);
  if (removed == 0) return TRUE;
  if (usedmap == nullptr && base < 0) {
    // Mark only: presolve compacts the matrix later.
    mat_shiftrows(mat, base, delta, nullptr);
  } else {
    matrix_remove(mat, pos, lp->rows, true);
    mat->rows += removed;  // inc_rows below lowers the matrix count with the model's
  }
  compact_entries(lp->orig_rhs, pos, lp->rows);
  compact_entries(lp->rhs, pos, lp->rows);
  compact_entries(lp->row_type, pos, lp->rows);
  for (int i = lp->rows - removed + 1; i <= lp->rows; i++) {
    lp->orig_rhs[i] = 0;
    lp->rhs[i] = 0;
    lp->row_type[i] = ROWTYPE_EMPTY;
  }
  const int cbase = usedmap != nullptr ? 1 : base;
  shift_basis(lp, cbase, -removed, usedmap, TRUE);
  shift_rowcoldata(lp, cbase, -removed, usedmap, TRUE);
  inc_rows(lp, -removed);
  return TRUE;
}

MYBOOL shift_coldata(lpmodel *lp, int base, int delta, linklist *usedmap) {
  sparsematrix *mat = lp->matrix;
  if (delta == 0 && usedmap == nullptr) return TRUE;
  release_dual_results(lp);

  if (delta > 0) {
    if (base < 1 || base > lp->columns + 1 || lp->columns + delta > lp->columns_alloc) return FALSE;
    const int last = lp->columns;
    if (mat->row_entry_mode)
      mat_shiftrows(mat, base, delta, nullptr);
    else
      mat_shiftcols(mat, base, delta, nullptr);
    if (lp->var_priority != nullptr) {
      // The list holds column numbers: renumber, then give the new columns
      // their natural places.
      for (int k = 0; k < last; k++)
        if (lp->var_priority[k] >= base) lp->var_priority[k] += delta;
      for (int k = last - 1; k >= base - 1; k--) lp->var_priority[k + delta] = lp->var_priority[k];
      for (int k = 0; k < delta; k++) lp->var_priority[base - 1 + k] = base + k;
    }
    if (lp->sos_priority != nullptr)
      for (int k = 0; k < lp->sos_vars; k++)
        if (lp->sos_priority[k] >= base) lp->sos_priority[k] += delta;
    if (lp->SOS != nullptr) SOS_shift_col(lp->SOS, 0, base, delta, nullptr, FALSE);
    if (lp->GUB != nullptr) SOS_shift_col(lp->GUB, 0, base, delta, nullptr, FALSE);
    if (lp->var_is_free != nullptr) {
      // Split references away from zero by delta.
      for (int j = 1; j <= last; j++) {
        int &v = lp->var_is_free[j];
        if (v >= base)
          v += delta;
        else if (v <= -base)
          v -= delta;
      }
      open_entries<int>(lp->var_is_free, base, last, delta, 0);
    }
    open_entries<MYBOOL>(lp->var_type, base, last, delta, 0);
    open_entries<REAL>(lp->sc_bound, base, last, delta, 0);
    open_entries<REAL>(lp->orig_obj, base, last, delta, 0);
    open_entries<REAL>(lp->obj, base, last, delta, 0);
    open_entries<MYBOOL>(lp->bb_varbranch, base - 1, last - 1, delta, BRANCH_DEFAULT);
    shift_basis(lp, lp->rows + base, delta, nullptr, FALSE);
    shift_rowcoldata(lp, lp->rows + base, delta, nullptr, FALSE);
    inc_columns(lp, delta);
    return TRUE;
  }

  if (mat->row_entry_mode) return FALSE;
  if (usedmap == nullptr) {
    const int first = base < 0 ? -base : base;
    if (first < 1 || first > lp->columns) return FALSE;
    if (first - delta - 1 > lp->columns) delta = first - lp->columns - 1;
  } else if (usedmap->size != lp->columns) {
    return FALSE;
  }
  const int ncols = lp->columns;
  int removed = 0;
  const std::vector<int> pos = survivor_positions(ncols, base, delta, usedmap, &removed);
  if (removed == 0) return TRUE;

  for (int j = 1; j <= ncols; j++) {
    if (pos[j] != 0) continue;
    if (lp->var_type[j] & ISINTEGER) {
      lp->int_count--;
      if ((lp->var_type[j] & ISSOS) && lp->sos_ints > 0) lp->sos_ints--;
    }
    if ((lp->var_type[j] & ISSEMI) || lp->sc_bound[j] != 0) lp->sc_count--;
  }
  if (lp->int_count < 0) lp->int_count = 0;
  if (lp->sc_count < 0) lp->sc_count = 0;

  if (usedmap == nullptr && base < 0) {
    mat_shiftcols(mat, base, delta, nullptr);
  } else {
    matrix_remove(mat, pos, ncols, false);
    mat->columns += removed;  // inc_columns below lowers it with the model's count
  }

  // Column lists: drop deleted columns, renumber the rest.
  auto renumber_list = [&](int *list, int n) {
    int m = 0;
    for (int k = 0; k < n; k++) {
      const int j = list[k];
      if (j >= 1 && j <= ncols && pos[j] > 0) list[m++] = pos[j];
    }
    return m;
  };
  if (lp->var_priority != nullptr) renumber_list(lp->var_priority, ncols);
  if (lp->sos_priority != nullptr && lp->sos_vars > 0)
    lp->sos_vars = renumber_list(lp->sos_priority, lp->sos_vars);
  if (lp->SOS != nullptr) {
    if (usedmap != nullptr)
      SOS_shift_col(lp->SOS, 0, 1, -removed, usedmap, FALSE);
    else
      SOS_shift_col(lp->SOS, 0, base < 0 ? -base : base, delta, nullptr, FALSE);
  }
  if (lp->GUB != nullptr) {
    if (usedmap != nullptr)
      SOS_shift_col(lp->GUB, 0, 1, -removed, usedmap, FALSE);
    else
      SOS_shift_col(lp->GUB, 0, base < 0 ? -base : base, delta, nullptr, FALSE);
  }
  if (lp->var_is_free != nullptr) {
    for (int j = 1; j <= ncols; j++) {
      int &v = lp->var_is_free[j];
      const int ref = v < 0 ? -v : v;
      if (v == 0 || ref > ncols) continue;
      v = pos[ref] == 0 ? 0 : (v < 0 ? -pos[ref] : pos[ref]);
    }
    compact_entries(lp->var_is_free, pos, ncols);
  }
  compact_entries(lp->var_type, pos, ncols);
  compact_entries(lp->sc_bound, pos, ncols);
  compact_entries(lp->orig_obj, pos, ncols);
  compact_entries(lp->obj, pos, ncols);
  if (lp->bb_varbranch != nullptr) {
    // Entry j - 1 holds column j.
    for (int j = 1; j <= ncols; j++)
      if (pos[j] > 0) lp->bb_varbranch[pos[j] - 1] = lp->bb_varbranch[j - 1];
  }
  for (int j = ncols - removed + 1; j <= ncols; j++) {
    lp->var_type[j] = 0;
    lp->sc_bound[j] = 0;
    lp->orig_obj[j] = 0;
    if (lp->obj != nullptr) lp->obj[j] = 0;
    if (lp->var_is_free != nullptr) lp->var_is_free[j] = 0;
    if (lp->var_priority != nullptr) lp->var_priority[j - 1] = j;
    if (lp->bb_varbranch != nullptr) lp->bb_varbranch[j - 1] = BRANCH_DEFAULT;
  }
  const int cbase =
      usedmap != nullptr ? lp->rows + 1 : (base < 0 ? -(lp->rows - base) : lp->rows + base);
  shift_basis(lp, cbase, -removed, usedmap, FALSE);
  shift_rowcoldata(lp, cbase, -removed, usedmap, FALSE);
  inc_columns(lp, -removed);
  return TRUE;
}
