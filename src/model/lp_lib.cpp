// lp_lib.cpp - model lifecycle: creation, copying, sizing, capacity growth and release.
#include "model/lp_lib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "matrix/lp_matrix.h"
#include "model/lp_model.h"
#include "model/lp_report.h"
#include "support/lp_blas.h"
#include "support/lp_sort.h"
#include "support/lp_utils.h"

namespace {

// Simplex mode word of a model outside any phase (bits 1..8 name the phases).
constexpr int SIMPLEX_MODE_DEFAULT = 16;
// Entries of the rejected-pivot list: [0] the count, then up to 10 indices.
constexpr int REJECTPIVOT_SIZE = 11;

template <class T>
void release(lpmodel *lp, T **ptr) {
  if (*ptr != nullptr) allocFREE(lp, ptr);
}

template <class F>
lp_entry_fn entry(F *fn) {
  return reinterpret_cast<lp_entry_fn>(fn);
}

// New capacity of a dimension: the matrix capacity + 1, and never below the
// request itself. FALSE (reported, status -2) when it leaves the int range,
// since every array then holds capacity + 1 entries.
bool capacity_for(lpmodel *lp, const char *who, long long matcap, long long needed, int *cap) {
  long long c = matcap + 1;
  if (c < needed) c = needed;
  if (c >= INT_MAX) {
    report(lp, CRITICAL, "%s: capacity of %lld entries exceeds the index range\n", who, c);
    lp->status = SOLVE_NO_MEMORY;
    return false;
  }
  *cap = static_cast<int>(c);
  return true;
}

// Unscaling of stored values into caller units: rows divide by their
// factor, columns multiply; infinite magnitudes are never scaled.
REAL unscaled_value(const lpmodel *lp, REAL value, int index) {
  if (std::fabs(value) >= lp->infinity) return value < 0 ? -lp->infinity : lp->infinity;
  if (!lp->scaling_used || lp->scalars == nullptr) return value;
  return index <= lp->rows ? value / lp->scalars[index] : value * lp->scalars[index];
}
REAL unscaled_mat(const lpmodel *lp, REAL value, int rownr, int colnr) {
  if (!lp->scaling_used || lp->scalars == nullptr) return value;
  return value / (lp->scalars[rownr] * lp->scalars[lp->rows + colnr]);
}

// The slack basis: slack i basic at position i, every variable at its lower
// bound, no basis to maintain (marker 2).
void reset_slack_basis(lpmodel *lp) {
  lp->basis_valid = FALSE;
  lp->basis_list[0] = 2;
  for (int i = 1; i <= lp->rows; i++) lp->basis_list[i] = i;
  for (int i = 0; i <= lp->total; i++) {
    lp->is_basic[i] = (i >= 1 && i <= lp->rows) ? TRUE : FALSE;
    lp->is_lower[i] = TRUE;
  }
}

// Defaults of combined-index entries first..last (no longer in use or new).
void clear_combined(lpmodel *lp, int first, int last) {
  for (int i = first; i <= last; i++) {
    lp->orig_upbo[i] = lp->infinity;
    lp->upbo[i] = lp->infinity;
    lp->orig_lowbo[i] = 0;
    lp->lowbo[i] = 0;
    lp->work_solution[i] = 0;
    lp->incumbent[i] = 0;
    lp->is_basic[i] = FALSE;
    lp->is_lower[i] = TRUE;
    if (lp->scalars != nullptr) lp->scalars[i] = 1;
  }
}

// Removes columns newcolumns+1..columns, the tail of the model. The matrix
// drops their elements; no column index below them changes.
MYBOOL truncate_columns(lpmodel *lp, int newcolumns) {
  if (lp->matrix->row_entry_mode) {
    report(lp, IMPORTANT, "del_column: Cannot delete column while in row entry mode.\n");
    return FALSE;
  }
  const int removed = lp->columns - newcolumns;
  mat_shiftcols(lp->matrix, newcolumns + 1, -removed, nullptr);
  lp->matrix->columns = newcolumns;
  bool basis_lost = false;
  for (int j = newcolumns + 1; j <= lp->columns; j++) {
    if (lp->var_type[j] & ISINTEGER) lp->int_count--;
    if (lp->sc_bound[j] != 0) lp->sc_count--;
    lp->var_type[j] = 0;
    lp->sc_bound[j] = 0;
    lp->orig_obj[j] = 0;
    if (lp->obj != nullptr) lp->obj[j] = 0;
    if (lp->is_basic[lp->rows + j]) basis_lost = true;
  }
  clear_combined(lp, lp->rows + newcolumns + 1, lp->total);
  lp->columns = newcolumns;
  lp->total = lp->rows + lp->columns;
  if (basis_lost) reset_slack_basis(lp);
  set_action(&lp->pending_actions, PENDING_REINVERT);
  return TRUE;
}

// Removes rows newrows+1..rows. The column part of every combined-index
// array moves down by the number of rows removed, so the basis is reset.
MYBOOL truncate_rows(lpmodel *lp, int newrows) {
  if (lp->matrix->row_entry_mode) {
    report(lp, IMPORTANT, "del_constraint: Cannot delete constraint while in row entry mode.\n");
    return FALSE;
  }
  const int removed = lp->rows - newrows;
  mat_shiftrows(lp->matrix, newrows + 1, -removed, nullptr);
  lp->matrix->rows = newrows;
  for (int i = newrows + 1; i <= lp->rows; i++) {
    if ((lp->row_type[i] & ROWTYPE_CONSTRAINT) == ROWTYPE_EQ && lp->equalities > 0)
      lp->equalities--;
    lp->row_type[i] = ROWTYPE_EMPTY;
    lp->orig_rhs[i] = 0;
    lp->rhs[i] = 0;
  }
  const std::size_t ncols = static_cast<std::size_t>(lp->columns);
  auto shift = [&](auto *array) {
    if (array != nullptr && ncols > 0)
      std::memmove(array + newrows + 1, array + lp->rows + 1, ncols * sizeof(*array));
  };
  shift(lp->orig_upbo);
  shift(lp->upbo);
  shift(lp->orig_lowbo);
  shift(lp->lowbo);
  shift(lp->work_solution);
  shift(lp->incumbent);
  shift(lp->is_basic);
  shift(lp->is_lower);
  shift(lp->scalars);
  const int oldtotal = lp->total;
  lp->rows = newrows;
  lp->total = lp->rows + lp->columns;
  clear_combined(lp, lp->total + 1, oldtotal);
  reset_slack_basis(lp);
  set_action(&lp->pending_actions, PENDING_REINVERT | PENDING_RECOMPUTE | PENDING_REBASE);
  return TRUE;
}

// Dual values and sensitivity ranges over the combined index; they are
// dropped whenever their length stops matching the model.
void release_duals(lpmodel *lp) {
  release(lp, &lp->duals);
  release(lp, &lp->full_duals);
  release(lp, &lp->dualsfrom);
  release(lp, &lp->dualstill);
  release(lp, &lp->objfrom);
  release(lp, &lp->objtill);
  release(lp, &lp->objfromvalue);
}

lpmodel *copy_lp_body(lpmodel *lp) {
  std::vector<REAL> column(static_cast<std::size_t>(lp->rows) + 1);

  lpmodel *newlp = make_lp(lp->rows, 0);
  if (newlp == nullptr) return nullptr;
  auto fail = [&]() {
    delete_lp(newlp);
    return static_cast<lpmodel *>(nullptr);
  };
  if (!resize_lp(newlp, lp->rows, lp->columns)) return fail();

  // Options: the solver-relevant subset; everything else keeps its default.
  set_sense(newlp, is_maxim(lp));
  set_pivoting(newlp, get_pivoting(lp));
  newlp->epspivot = lp->epspivot;
  newlp->epsint = lp->epsint;
  set_epsel(newlp, lp->epsel);
  set_epsb(newlp, lp->epsb);
  set_epsd(newlp, lp->epsd);
  set_negrange(newlp, lp->negrange);
  set_infinite(newlp, lp->infinity);
  set_presolve(newlp, lp->do_presolve, lp->presolveloops);
  set_scaling(newlp, lp->scalemode);
  set_simplextype(newlp, lp->simplex_strategy);

  // Rows in internal form: the sense and the row types agree with the
  // source, so only the scale factors have to be taken out.
  newlp->orig_rhs[0] = unscaled_value(lp, lp->orig_rhs[0], 0);
  for (int i = 1; i <= lp->rows; i++) {
    newlp->row_type[i] = lp->row_type[i];
    newlp->orig_rhs[i] = unscaled_value(lp, lp->orig_rhs[i], i);
    newlp->orig_upbo[i] = unscaled_value(lp, lp->orig_upbo[i], i);
    newlp->orig_lowbo[i] = unscaled_value(lp, lp->orig_lowbo[i], i);
  }
  newlp->equalities = lp->equalities;

  // Columns in caller form (signs restored, unscaled), appended as new
  // columns; the copy's matrix re-applies its own sign rule.
  for (int j = 1; j <= lp->columns; j++) {
    if (mat_expandcolumn(lp->matrix, j, column.data(), nullptr, TRUE) < 0) return fail();
    column[0] = is_chsign(lp, 0) ? -lp->orig_obj[j] : lp->orig_obj[j];
    for (int i = 0; i <= lp->rows; i++)
      if (column[i] != 0) column[i] = unscaled_mat(lp, column[i], i, j);
    if (!inc_col_space(newlp, 1)) return fail();
    inc_columns(newlp, 1);
    newlp->total++;
    if (mat_appendcol(newlp->matrix, newlp->rows, column.data(), nullptr, 1.0, FALSE) < 0)
      return fail();

    const int src = lp->rows + j, dst = newlp->rows + j;
    newlp->orig_lowbo[dst] = unscaled_value(lp, lp->orig_lowbo[src], src);
    newlp->orig_upbo[dst] = unscaled_value(lp, lp->orig_upbo[src], src);
    newlp->lowbo[dst] = newlp->orig_lowbo[dst];
    newlp->upbo[dst] = newlp->orig_upbo[dst];
    if (lp->var_type[j] & ISINTEGER) {
      newlp->var_type[j] |= ISINTEGER;
      newlp->int_count++;
    }
    if (lp->sc_bound[j] != 0) {
      newlp->var_type[j] |= ISSEMI;
      newlp->sc_bound[j] = 1;
      newlp->sc_count++;
    }
  }

  // Results of a solved source: the basis and the solution stay usable.
  if (lp->solve_count >= 1) {
    std::memcpy(newlp->basis_list, lp->basis_list,
                (static_cast<std::size_t>(lp->rows) + 1) * sizeof(int));
    const std::size_t n = static_cast<std::size_t>(lp->total) + 1;
    std::memcpy(newlp->is_basic, lp->is_basic, n * sizeof(MYBOOL));
    std::memcpy(newlp->is_lower, lp->is_lower, n * sizeof(MYBOOL));
    std::memcpy(newlp->work_solution, lp->work_solution, n * sizeof(REAL));
    std::memcpy(newlp->incumbent, lp->incumbent, n * sizeof(REAL));
    if (lp->duals != nullptr) {
      if (!allocREAL(newlp, &newlp->duals, newlp->total_alloc + 1, ALLOC_CLEAR)) return fail();
      std::memcpy(newlp->duals, lp->duals, n * sizeof(REAL));
    }
    newlp->solutioncount = lp->solutioncount;
    newlp->solve_count = lp->solve_count;
  }
  return newlp;
}

}  // namespace

void fill_entry_tables(lpmodel *lp) {
  lp_entries &e = lp->api;
  e.copy_lp = entry(&copy_lp);
  e.delete_lp = entry(&delete_lp);
  e.free_lp = entry(&free_lp);
  e.get_anti_degen = entry(&get_anti_degen);
  e.get_basiscrash = entry(&get_basiscrash);
  e.get_bb_depthlimit = entry(&get_bb_depthlimit);
  e.get_bb_floorfirst = entry(&get_bb_floorfirst);
  e.get_bb_rule = entry(&get_bb_rule);
  e.get_bounds_tighter = entry(&get_bounds_tighter);
  e.get_break_at_value = entry(&get_break_at_value);
  e.get_epsb = entry(&get_epsb);
  e.get_epsd = entry(&get_epsd);
  e.get_epsel = entry(&get_epsel);
  e.get_epsint = entry(&get_epsint);
  e.get_epsperturb = entry(&get_epsperturb);
  e.get_epspivot = entry(&get_epspivot);
  e.get_improve = entry(&get_improve);
  e.get_infinite = entry(&get_infinite);
  e.get_lp_name = entry(&get_lp_name);
  e.get_Lrows = entry(&get_Lrows);
  e.get_maxpivot = entry(&get_maxpivot);
  e.get_mip_gap = entry(&get_mip_gap);
  e.get_Ncolumns = entry(&get_Ncolumns);
  e.get_negrange = entry(&get_negrange);
  e.get_Nrows = entry(&get_Nrows);
  e.get_obj_bound = entry(&get_obj_bound);
  e.get_pivoting = entry(&get_pivoting);
  e.get_presolve = entry(&get_presolve);
  e.get_presolveloops = entry(&get_presolveloops);
  e.get_print_sol = entry(&get_print_sol);
  e.get_scalelimit = entry(&get_scalelimit);
  e.get_scaling = entry(&get_scaling);
  e.get_simplextype = entry(&get_simplextype);
  e.get_solutionlimit = entry(&get_solutionlimit);
  e.get_timeout = entry(&get_timeout);
  e.get_verbose = entry(&get_verbose);
  e.is_anti_degen = entry(&is_anti_degen);
  e.is_break_at_first = entry(&is_break_at_first);
  e.is_debug = entry(&is_debug);
  e.is_infinite = entry(&is_infinite);
  e.is_integerscaling = entry(&is_integerscaling);
  e.is_lag_trace = entry(&is_lag_trace);
  e.is_maxim = entry(&is_maxim);
  e.is_obj_in_basis = entry(&is_obj_in_basis);
  e.is_piv_mode = entry(&is_piv_mode);
  e.is_piv_rule = entry(&is_piv_rule);
  e.is_presolve = entry(&is_presolve);
  e.is_scalemode = entry(&is_scalemode);
  e.is_scaletype = entry(&is_scaletype);
  e.is_trace = entry(&is_trace);
  e.quoril_version = entry(&quoril_version);
  e.make_lp = entry(&make_lp);
  e.reset_params = entry(&reset_params);
  e.resize_lp = entry(&resize_lp);
  e.set_anti_degen = entry(&set_anti_degen);
  e.set_basiscrash = entry(&set_basiscrash);
  e.set_bb_depthlimit = entry(&set_bb_depthlimit);
  e.set_bb_floorfirst = entry(&set_bb_floorfirst);
  e.set_bb_rule = entry(&set_bb_rule);
  e.set_bounds_tighter = entry(&set_bounds_tighter);
  e.set_break_at_first = entry(&set_break_at_first);
  e.set_break_at_value = entry(&set_break_at_value);
  e.set_debug = entry(&set_debug);
  e.set_epsb = entry(&set_epsb);
  e.set_epsd = entry(&set_epsd);
  e.set_epsel = entry(&set_epsel);
  e.set_epsint = entry(&set_epsint);
  e.set_epslevel = entry(&set_epslevel);
  e.set_epsperturb = entry(&set_epsperturb);
  e.set_epspivot = entry(&set_epspivot);
  e.set_improve = entry(&set_improve);
  e.set_infinite = entry(&set_infinite);
  e.set_lag_trace = entry(&set_lag_trace);
  e.set_lp_name = entry(&set_lp_name);
  e.set_maxim = entry(&set_maxim);
  e.set_maxpivot = entry(&set_maxpivot);
  e.set_minim = entry(&set_minim);
  e.set_mip_gap = entry(&set_mip_gap);
  e.set_negrange = entry(&set_negrange);
  e.set_obj_bound = entry(&set_obj_bound);
  e.set_obj_in_basis = entry(&set_obj_in_basis);
  e.set_outputfile = entry(&set_outputfile);
  e.set_outputstream = entry(&set_outputstream);
  e.set_pivoting = entry(&set_pivoting);
  e.set_preferdual = entry(&set_preferdual);
  e.set_presolve = entry(&set_presolve);
  e.set_print_sol = entry(&set_print_sol);
  e.set_scalelimit = entry(&set_scalelimit);
  e.set_scaling = entry(&set_scaling);
  e.set_sense = entry(&set_sense);
  e.set_simplextype = entry(&set_simplextype);
  e.set_solutionlimit = entry(&set_solutionlimit);
  e.set_timeout = entry(&set_timeout);
  e.set_trace = entry(&set_trace);
  e.set_verbose = entry(&set_verbose);

  lp_internal_entries &in = lp->internal;
  in.report = entry(&report);
  in.explain = entry(&explain);
  in.set_action = entry(&set_action);
  in.is_action = entry(&is_action);
  in.clear_action = entry(&clear_action);
}

MYBOOL inc_rowcol_space(lpmodel *lp, int delta, MYBOOL isrows) {
  (void)isrows;
  if (delta <= 0) return TRUE;
  if (lp->solve_count > 0) release_duals(lp);
  const long long newalloc = static_cast<long long>(lp->total_alloc) + delta;
  if (newalloc >= INT_MAX) {
    report(lp, CRITICAL, "inc_rowcol_space: capacity of %lld entries exceeds the index range\n",
           newalloc);
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
  const bool first = lp->orig_upbo == nullptr;
  const int oldalloc = lp->total_alloc;
  const int size = static_cast<int>(newalloc) + 1;
  if (!allocREAL(lp, &lp->upbo, size, ALLOC_RESIZE) ||
      !allocREAL(lp, &lp->orig_upbo, size, ALLOC_RESIZE) ||
      !allocREAL(lp, &lp->lowbo, size, ALLOC_RESIZE) ||
      !allocREAL(lp, &lp->orig_lowbo, size, ALLOC_RESIZE) ||
      !allocREAL(lp, &lp->work_solution, size, ALLOC_RESIZE) ||
      !allocREAL(lp, &lp->incumbent, size, ALLOC_RESIZE) ||
      !allocMYBOOL(lp, &lp->is_basic, size, ALLOC_RESIZE) ||
      !allocMYBOOL(lp, &lp->is_lower, size, ALLOC_RESIZE) ||
      (lp->scalars != nullptr && !allocREAL(lp, &lp->scalars, size, ALLOC_RESIZE)))
    return FALSE;
  lp->total_alloc = static_cast<int>(newalloc);
  lp->sum_alloc = lp->total_alloc;
  clear_combined(lp, first ? 0 : oldalloc + 1, lp->total_alloc);
  return TRUE;
}

MYBOOL inc_row_space(lpmodel *lp, int deltarows) {
  if (deltarows < 0) deltarows = 0;
  sparsematrix *mat = lp->matrix;
  const bool rowmode = mat->row_entry_mode != FALSE;
  const long long needed = static_cast<long long>(lp->rows) + deltarows;

  const long long matcap = rowmode ? mat->columns_alloc : mat->rows_alloc;
  const long long grow =
      std::min<long long>(deltarows, static_cast<long long>(lp->rows_alloc) + deltarows - matcap);
  if (grow > 0 && !(rowmode ? inc_matcol_space(mat, static_cast<int>(grow))
                            : inc_matrow_space(mat, static_cast<int>(grow)))) {
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
  if (lp->rows_alloc >= needed) return TRUE;

  int cap;
  if (!capacity_for(lp, "inc_row_space", rowmode ? mat->columns_alloc : mat->rows_alloc, needed,
                    &cap))
    return FALSE;
  const bool first = lp->orig_rhs == nullptr;
  const int oldalloc = lp->rows_alloc;
  if (!allocREAL(lp, &lp->orig_rhs, cap + 1, ALLOC_RESIZE) ||
      !allocLREAL(lp, &lp->rhs, cap + 1, ALLOC_RESIZE) ||
      !allocINT(lp, &lp->row_type, cap + 1, ALLOC_RESIZE) ||
      !allocINT(lp, &lp->basis_list, cap + 1, ALLOC_RESIZE))
    return FALSE;
  for (int i = first ? 0 : oldalloc + 1; i <= cap; i++) {
    lp->orig_rhs[i] = 0;
    lp->rhs[i] = 0;
    lp->row_type[i] = ROWTYPE_EMPTY;
    lp->basis_list[i] = i;
  }
  if (first) {
    lp->basis_list[0] = 2;
    lp->row_type[0] = ROWTYPE_OFMIN;
  }
  lp->rows_alloc = cap;
  return inc_rowcol_space(lp, cap - oldalloc, TRUE);
}

MYBOOL inc_col_space(lpmodel *lp, int deltacols) {
  if (deltacols < 0) deltacols = 0;
  sparsematrix *mat = lp->matrix;
  const bool rowmode = mat->row_entry_mode != FALSE;
  const long long needed = static_cast<long long>(lp->columns) + deltacols;

  const long long matcap = rowmode ? mat->rows_alloc : mat->columns_alloc;
  const long long grow = std::min<long long>(
      deltacols, static_cast<long long>(lp->columns_alloc) + deltacols - matcap);
  if (grow > 0 && !(rowmode ? inc_matrow_space(mat, static_cast<int>(grow))
                            : inc_matcol_space(mat, static_cast<int>(grow)))) {
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
  if (needed < lp->columns_alloc) return TRUE;

  int cap;
  if (!capacity_for(lp, "inc_col_space", rowmode ? mat->rows_alloc : mat->columns_alloc, needed,
                    &cap))
    return FALSE;
  const int oldalloc = lp->columns_alloc;
  if (cap <= oldalloc && lp->orig_obj != nullptr) return TRUE;
  const bool first = lp->orig_obj == nullptr;
  if (!allocREAL(lp, &lp->orig_obj, cap + 1, ALLOC_RESIZE) ||
      !allocMYBOOL(lp, &lp->var_type, cap + 1, ALLOC_RESIZE) ||
      !allocREAL(lp, &lp->sc_bound, cap + 1, ALLOC_RESIZE) ||
      (lp->obj != nullptr && !allocREAL(lp, &lp->obj, cap + 1, ALLOC_RESIZE)) ||
      (lp->var_is_free != nullptr && !allocINT(lp, &lp->var_is_free, cap + 1, ALLOC_RESIZE)) ||
      (lp->var_priority != nullptr && !allocINT(lp, &lp->var_priority, cap, ALLOC_RESIZE)) ||
      (lp->bb_varbranch != nullptr && !allocMYBOOL(lp, &lp->bb_varbranch, cap, ALLOC_RESIZE)))
    return FALSE;
  for (int j = first ? 0 : oldalloc + 1; j <= cap; j++) {
    lp->orig_obj[j] = 0;
    lp->var_type[j] = 0;
    lp->sc_bound[j] = 0;
    if (lp->obj != nullptr) lp->obj[j] = 0;
    if (lp->var_is_free != nullptr) lp->var_is_free[j] = 0;
  }
  // Priority and branching lists hold column j at entry j - 1.
  for (int j = oldalloc + 1; j <= cap; j++) {
    if (lp->var_priority != nullptr) lp->var_priority[j - 1] = j;
    if (lp->bb_varbranch != nullptr) lp->bb_varbranch[j - 1] = BRANCH_DEFAULT;
  }
  if (lp->lag_matrix != nullptr && lp->Lrows > 0 && cap > lp->lag_matrix->columns &&
      !inc_matcol_space(lp->lag_matrix, cap - lp->lag_matrix->columns)) {
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
  lp->columns_alloc = cap;
  return inc_rowcol_space(lp, cap - oldalloc, FALSE);
}

MYBOOL inc_lag_space(lpmodel *lp, int deltarows, MYBOOL ignoreMAT) {
  if (deltarows <= 0) {
    if (!ignoreMAT && lp->lag_matrix != nullptr) {
      const int grow = lp->columns_alloc - lp->lag_matrix->columns;
      if (grow > 0 && !inc_matcol_space(lp->lag_matrix, grow)) {
        lp->status = SOLVE_NO_MEMORY;
        return FALSE;
      }
    }
    return TRUE;
  }
  const long long newsize = static_cast<long long>(lp->Lrows) + deltarows + 1;
  if (newsize >= INT_MAX) {
    report(lp, CRITICAL, "inc_lag_space: capacity of %lld entries exceeds the index range\n",
           newsize);
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
  const bool first = lp->lag_rhs == nullptr;
  const int size = static_cast<int>(newsize);
  if (!allocREAL(lp, &lp->lag_rhs, size, ALLOC_RESIZE) ||
      !allocREAL(lp, &lp->lag_multipliers, size, ALLOC_RESIZE) ||
      !allocINT(lp, &lp->lag_type, size, ALLOC_RESIZE))
    return FALSE;
  for (int i = first ? 0 : lp->Lrows + 1; i < size; i++) {
    lp->lag_rhs[i] = 0;
    lp->lag_multipliers[i] = 0;
    lp->lag_type[i] = 0;
  }
  if (!ignoreMAT) {
    if (lp->lag_matrix == nullptr) {
      lp->lag_matrix = mat_create(lp, 0, lp->columns, lp->epsel);
      if (lp->lag_matrix == nullptr) {
        lp->status = SOLVE_NO_MEMORY;
        return FALSE;
      }
    }
    if (!inc_matrow_space(lp->lag_matrix, deltarows)) {
      lp->status = SOLVE_NO_MEMORY;
      return FALSE;
    }
  }
  lp->Lrows += deltarows;
  return TRUE;
}

void inc_rows(lpmodel *lp, int delta) {
  lp->rows += delta;
  if (lp->matrix->row_entry_mode)
    lp->matrix->columns += delta;
  else
    lp->matrix->rows += delta;
}

void inc_columns(lpmodel *lp, int delta) {
  lp->columns += delta;
  if (lp->matrix->row_entry_mode)
    lp->matrix->rows += delta;
  else
    lp->matrix->columns += delta;
  if (lp->lag_matrix != nullptr && lp->Lrows > 0) lp->lag_matrix->columns += delta;
}

extern "C" {

void quoril_version(int *majorversion, int *minorversion, int *release, int *build) {
  if (majorversion != nullptr) *majorversion = QUORIL_VERSION_MAJOR;
  if (minorversion != nullptr) *minorversion = QUORIL_VERSION_MINOR;
  if (release != nullptr) *release = QUORIL_VERSION_RELEASE;
  if (build != nullptr) *build = QUORIL_VERSION_BUILD;
}

lpmodel *make_lp(int rows, int columns) {
  if (rows < 0 || columns < 0) return nullptr;
  lpmodel *lp = static_cast<lpmodel *>(std::calloc(1, sizeof(lpmodel)));
  if (lp == nullptr) return nullptr;

  lp->names_used = FALSE;
  lp->use_row_names = TRUE;
  lp->use_col_names = TRUE;
  lp->obj_in_basis = TRUE;
  lp->verbosity = NORMAL;
  fill_entry_tables(lp);

  // No factorization package or language interface is loaded: bfp and xli
  // stay null until one is selected. The BLAS kernels are process-wide.
  init_BLAS();
  if (is_nativeBLAS()) load_BLAS("myBLAS");

  reset_params(lp);
  lp->varmap_locked = FALSE;
  lp->wasPreprocessed = TRUE;
  lp->status = SOLVE_NOT_RUN;
  lp->lag_status = SOLVE_NOT_RUN;
  lp->infinity = DEF_INFINITY;

  lp->work_pool = mempool_create(lp);
  lp->matrix = mat_create(lp, rows, columns, lp->epsel);
  // Reserve while the counts are still 0: capacity for all rows and columns
  // plus one, following the matrix's capacities.
  if (lp->work_pool == nullptr || lp->matrix == nullptr || !inc_col_space(lp, columns + 1) ||
      !inc_row_space(lp, rows + 1) ||
      !allocINT(lp, &lp->rejectpivot, REJECTPIVOT_SIZE, ALLOC_CLEAR)) {
    delete_lp(lp);
    return nullptr;
  }
  lp->rows = rows;
  lp->columns = columns;
  lp->total = rows + columns;

  lp->orig_lowbo[0] = 0;
  lp->basis_valid = FALSE;
  lp->scaling_used = FALSE;
  lp->columns_scaled = FALSE;
  lp->simplex_mode = SIMPLEX_MODE_DEFAULT;

  set_sense(lp, FALSE);
  set_infiniteex(lp, DEF_INFINITY, TRUE);
  lp->time_created = timeNow();
  return lp;
}

void delete_lp(lpmodel *lp) {
  if (lp == nullptr) return;
  release(lp, &lp->model_name);
  release(lp, &lp->ex_buf);
  mat_free(&lp->matrix);
  release(lp, &lp->obj);
  release(lp, &lp->orig_obj);
  release(lp, &lp->orig_rhs);
  release(lp, &lp->rhs);
  release(lp, &lp->var_type);
  release(lp, &lp->var_priority);
  release(lp, &lp->bb_varbranch);
  release(lp, &lp->sc_bound);
  release(lp, &lp->var_is_free);
  release(lp, &lp->orig_upbo);
  release(lp, &lp->upbo);
  release(lp, &lp->orig_lowbo);
  release(lp, &lp->lowbo);
  release(lp, &lp->basis_list);
  release(lp, &lp->is_basic);
  release(lp, &lp->is_lower);
  release(lp, &lp->rejectpivot);
  release(lp, &lp->work_solution);
  release(lp, &lp->incumbent);
  release(lp, &lp->unreduced_solution);
  if (lp->work_pool != nullptr) mempool_free(&lp->work_pool);
  release(lp, &lp->edgeVector);
  release_duals(lp);
  release(lp, &lp->drow);
  release(lp, &lp->nzdrow);
  release(lp, &lp->row_type);
  release(lp, &lp->sos_priority);
  release(lp, &lp->scalars);
  release(lp, &lp->lag_rhs);
  release(lp, &lp->lag_type);
  release(lp, &lp->lag_multipliers);
  mat_free(&lp->lag_matrix);
  if (lp->stream_owned && lp->output_stream != nullptr && lp->output_stream != stdout)
    std::fclose(lp->output_stream);
  if (!is_nativeBLAS()) unload_BLAS();
  std::free(lp);
}

void free_lp(lpmodel **plp) {
  if (plp == nullptr) return;
  delete_lp(*plp);
  *plp = nullptr;
}

lpmodel *copy_lp(lpmodel *lp) {
  if (lp == nullptr) return nullptr;
  try {
    return copy_lp_body(lp);
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "copy_lp: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
}

MYBOOL resize_lp(lpmodel *lp, int rows, int columns) {
  if (rows < 0 || columns < 0) {
    report(lp, IMPORTANT, "resize_lp: Invalid dimensions %d x %d\n", rows, columns);
    return FALSE;
  }
  MYBOOL ok = lp->columns < columns ? inc_col_space(lp, columns - lp->columns)
                                    : (lp->columns > columns ? truncate_columns(lp, columns) : TRUE);
  if (!ok) return FALSE;
  return lp->rows < rows ? inc_row_space(lp, rows - lp->rows)
                         : (lp->rows > rows ? truncate_rows(lp, rows) : TRUE);
}

MYBOOL memopt_lp(lpmodel *lp, int rowextra, int colextra, int nzextra) {
  if (rowextra < 0 || colextra < 0 || nzextra < 0) return FALSE;
  return mat_memopt(lp->matrix, rowextra, colextra, nzextra);
}

MYBOOL set_lp_name(lpmodel *lp, const char *name) {
  if (name == nullptr) {
    release(lp, &lp->model_name);
    return TRUE;
  }
  const std::size_t len = std::strlen(name);
  if (len >= static_cast<std::size_t>(INT_MAX)) {
    report(lp, CRITICAL, "set_lp_name: Name of %zu characters is too long\n", len);
    return FALSE;
  }
  char *copy = nullptr;
  if (!allocCHAR(lp, &copy, static_cast<int>(len) + 1, ALLOC_NEW)) return FALSE;
  std::memcpy(copy, name, len + 1);
  release(lp, &lp->model_name);
  lp->model_name = copy;
  return TRUE;
}

const char *get_lp_name(lpmodel *lp) {
  return lp->model_name != nullptr ? lp->model_name : "";
}

int get_Nrows(lpmodel *lp) { return lp->rows; }
int get_Ncolumns(lpmodel *lp) { return lp->columns; }
int get_Lrows(lpmodel *lp) { return lp->lag_matrix == nullptr ? 0 : lp->Lrows; }

}  // extern "C"
