// lp_lib.cpp - model lifecycle: creation, copying, sizing, capacity growth and release.
#include "model/lp_lib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "factor/bfp/lp_BFP.h"
#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_model.h"
#include "model/lp_names.h"
#include "model/lp_report.h"
#include "presolve/lp_presolve_undo.h"
#include "simplex/lp_iterate.h"
#include "simplex/lp_price.h"
#include "simplex/lp_pricePSE.h"
#include "simplex/lp_primal.h"
#include "simplex/lp_stallmonitor.h"
#include "support/lp_blas.h"
#include "support/lp_sort.h"
#include "support/lp_utils.h"

namespace {

// Simplex mode word of a model outside any phase (bits 1..8 name the phases).
constexpr int SIMPLEX_MODE_DEFAULT = 16;
// Entries of the rejected-pivot list: [0] the count, then up to 10 indices.
constexpr int REJECTPIVOT_SIZE = 11;

// The null test lets delete_lp take down a model that make_lp built only in part: calloc left the
// pointers of arrays not yet allocated at null, and those are skipped. The field's address is
// passed, so one template serves the number, index, flag and text arrays alike.
template <class T>
void release(lpmodel *lp, T **ptr) {
  if (*ptr != nullptr) allocFREE(lp, ptr);
}

// The entry tables hold functions of many signatures under the single type lp_entry_fn. Converting
// a function pointer to another function type and back yields the original pointer, but a call
// through the wrong type is undefined, so whoever uses an entry must first cast it back to the
// function's exact signature.
template <class F>
lp_entry_fn entry(F *fn) {
  return reinterpret_cast<lp_entry_fn>(fn);
}

// Whether a capacity of `count` entries stays inside the int index range (every array of it
// holds one entry more). FALSE, reported for `who` and with status -2, otherwise.
bool within_index_range(lpmodel *lp, const char *who, long long count) {
  // The test is strict because the arrays are allocated with count + 1 entries, and that size must
  // itself fit an int. A count of INT_MAX - 1 passes and gives a size of INT_MAX; a count of
  // INT_MAX is refused.
  if (count < INT_MAX) return true;
  report(lp, CRITICAL, "%s: capacity of %lld entries exceeds the index range\n", who, count);
  lp->status = SOLVE_NO_MEMORY;
  return false;
}

// New capacity of a dimension: the matrix capacity + 1, and never below the
// request itself. FALSE (reported, status -2) when it leaves the int range,
// since every array then holds capacity + 1 entries.
bool capacity_for(lpmodel *lp, const char *who, long long matcap, long long needed, int *cap) {
  // The sum is formed in long long, so a matrix capacity of INT_MAX cannot wrap before the range
  // check. With matcap 10, a request for 4 gives 11 and a request for 20 gives 20. The result goes
  // to *cap only after the check, so on FALSE the caller's variable is left as it was.
  long long c = matcap + 1;
  if (c < needed) c = needed;
  if (!within_index_range(lp, who, c)) return false;
  *cap = static_cast<int>(c);
  return true;
}

// Defaults of combined-index entries first..last (no longer in use or new).
void clear_combined(lpmodel *lp, int first, int last) {
  // Both ends are included, so the combined arrays must already reach entry last. The defaults
  // describe a non-basic variable at its lower bound with the range 0 to infinity and the neutral
  // scale factor 1. lp->infinity is read here and so has to be set before the first growth of a
  // model.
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

// Builds the copy mostly through the exported operations: options first, then rows, columns and
// sets, and last the results by direct memory copy. Rows get their type before their right-hand
// side, and columns follow the rows, because greater-or-equal rows are stored negated and the sign
// has to be known when values arrive. It may throw std::bad_alloc from its vectors, which copy_lp
// catches.
lpmodel *copy_lp_body(lpmodel *lp) {
  // Sparse column buffers: the objective entry plus every row.
  std::vector<REAL> column(static_cast<std::size_t>(lp->rows) + 1);
  std::vector<int> rownr(static_cast<std::size_t>(lp->rows) + 1);

  // The copy starts with all its rows but no columns. The column loop below then appends one
  // column at a time, each with entries that refer to rows already present.
  lpmodel *newlp = make_lp(lp->rows, 0);
  if (newlp == nullptr) return nullptr;
  // The source is read through the programming interface, which refuses
  // columns in row-entry mode: leave it for the copy and return to it after.
  const bool rowmode = lp->matrix->row_entry_mode != FALSE;
  if (rowmode) set_add_rowmode(lp, FALSE);
  // Shared exit of the failure paths below: it puts the source back into row-entry mode if it was
  // taken out of it, and deletes the partial copy. The cast gives the lambda the return type
  // lpmodel *, so that its result can be returned directly.
  auto fail = [&]() {
    if (rowmode) set_add_rowmode(lp, TRUE);
    delete_lp(newlp);
    return static_cast<lpmodel *>(nullptr);
  };
  // Still being in row-entry mode here means the switch above did not succeed, and the columns
  // could not be read. resize_lp only reserves room in this call: the row counts agree and the
  // copy has 0 columns, so it ends in inc_col_space and the column count stays 0 until
  // add_columnex raises it.
  if (lp->matrix->row_entry_mode || !resize_lp(newlp, lp->rows, lp->columns)) return fail();
  newlp->verbosity = lp->verbosity;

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

  // Rows in the caller's view: type, right-hand side, range and name. A row
  // whose type was never set keeps type 0 (setting type 0 would make it free).
  const bool names = lp->names_used && newlp != nullptr;
  if (!set_rh(newlp, 0, get_rh(lp, 0))) return fail();
  if (names && lp->row_names != nullptr && lp->row_names[0] != nullptr &&
      !set_row_name(newlp, 0, get_row_name(lp, 0)))
    return fail();
  for (int i = 1; i <= lp->rows; i++) {
    const int type = lp->row_type[i] & ROWTYPE_CONSTRAINT;
    // The raw row_type is compared with ROWTYPE_EMPTY, while the value passed on is masked with
    // ROWTYPE_CONSTRAINT, so other bits that row_type may carry do not reach the copy.
    if (lp->row_type[i] != ROWTYPE_EMPTY && !set_constr_type(newlp, i, type)) return fail();
    if (!set_rh(newlp, i, get_rh(lp, i))) return fail();
    const REAL range = get_rh_range(lp, i);
    // A range at or above infinity stands for no range and is left out. Equality rows are passed
    // over too, since their type already fixes both sides of the row.
    if (range < lp->infinity && type != ROWTYPE_EQ && !set_rh_range(newlp, i, range)) return fail();
    if (names && lp->row_names != nullptr && lp->row_names[i] != nullptr &&
        !set_row_name(newlp, i, get_row_name(lp, i)))
      return fail();
  }

  // Columns in the caller's view (signs restored, unscaled), then bounds,
  // kinds and names.
  for (int j = 1; j <= lp->columns; j++) {
    // The return value is the number of entries written to the two buffers, which add_columnex
    // takes as its count. A negative value signals that the column could not be read and ends the
    // copy.
    const int n = get_columnex(lp, j, column.data(), rownr.data());
    if (n < 0 || !add_columnex(newlp, n, column.data(), rownr.data())) return fail();
    const REAL lower = get_lowbo(lp, j), upper = get_upbo(lp, j);
    if (is_int(lp, j)) {
      // The upper bound is compared within epsb because unscaling can leave it slightly off 1,
      // whereas the lower bound must be exactly 0. An integer column with bounds 0 and 1 goes
      // through set_binary; one with bounds 0 and 5 goes through set_int and gets its 5 from the
      // set_upbo call below.
      const bool binary = lower == 0 && std::fabs(upper - 1) < lp->epsb;
      if (!(binary ? set_binary(newlp, j, TRUE) : set_int(newlp, j, TRUE))) return fail();
    }
    // Only bounds that differ from the defaults 0 and infinity are written. A lower bound of minus
    // infinity differs from 0 and is therefore carried over, while an infinite upper bound needs
    // no call.
    if (lower != 0 && !set_lowbo(newlp, j, lower)) return fail();
    if (upper < lp->infinity && !set_upbo(newlp, j, upper)) return fail();
    if (is_semicont(lp, j) && !set_semicont(newlp, j, TRUE)) return fail();
    if (names && lp->col_names != nullptr && lp->col_names[j] != nullptr &&
        !set_col_name(newlp, j, get_col_name(lp, j)))
      return fail();
  }
  if (rowmode) set_add_rowmode(lp, TRUE);

  // Special ordered sets with their members in weight order (a member marked
  // by branch and bound is stored negated).
  for (int k = 0; lp->SOS != nullptr && k < lp->SOS->set_count; k++) {
    // The stored member and weight arrays carry data from entry 1 on, whereas add_SOS gets arrays
    // that start at entry 0. Members are therefore shifted down into a temporary list, with
    // std::abs removing the mark, and the weights are passed from their second entry. A result of
    // 0 from add_SOS means the set was not added.
    const SOSrec *set = lp->SOS->sets[k];
    std::vector<int> members(static_cast<std::size_t>(set->size));
    for (int m = 0; m < set->size; m++) members[m] = std::abs(set->members[m + 1]);
    if (add_SOS(newlp, set->name, set->type, set->priority, set->size, members.data(),
                set->weights + 1) == 0)
      return fail();
  }

  // Results of a solved source: the basis and the solution stay usable.
  if (lp->solve_count >= 1) {
    // Position 0 and one position per row are copied. The combined indices in this list mean the
    // same in both models, because the copy has the same number of rows and its columns were added
    // in the source's order.
    std::memcpy(newlp->basis_list, lp->basis_list,
                (static_cast<std::size_t>(lp->rows) + 1) * sizeof(int));
    const std::size_t n = static_cast<std::size_t>(lp->total) + 1;
    std::memcpy(newlp->is_basic, lp->is_basic, n * sizeof(MYBOOL));
    std::memcpy(newlp->is_lower, lp->is_lower, n * sizeof(MYBOOL));
    std::memcpy(newlp->work_solution, lp->work_solution, n * sizeof(REAL));
    std::memcpy(newlp->incumbent, lp->incumbent, n * sizeof(REAL));
    if (lp->duals != nullptr) {
      // The array is sized by the copy's own capacity, which may exceed its current total.
      // ALLOC_CLEAR leaves the spare tail at zero, and only the total + 1 entries in use are then
      // copied from the source.
      if (!allocREAL(newlp, &newlp->duals, newlp->total_alloc + 1, ALLOC_CLEAR)) return fail();
      std::memcpy(newlp->duals, lp->duals, n * sizeof(REAL));
    }
    newlp->solutioncount = lp->solutioncount;
    // The count is set last on purpose as far as its effect goes: once it is above 0,
    // inc_rowcol_space releases the dual results whenever the model grows, which from here on
    // includes the duals just copied.
    newlp->solve_count = lp->solve_count;
  }
  return newlp;
}

}  // namespace

// These arrays were sized for the model as it was solved, so inc_rowcol_space drops them when a
// solved model grows, and delete_lp drops them at the end. Clearing print_duals_ready along with
// them keeps the flag from announcing values that are gone.
void release_dual_results(lpmodel *lp) {
  release(lp, &lp->duals);
  release(lp, &lp->unreduced_duals);
  release(lp, &lp->dual_lower);
  release(lp, &lp->dual_upper);
  release(lp, &lp->cost_lower);
  release(lp, &lp->cost_upper);
  release(lp, &lp->limit_value);
  lp->print_duals_ready = FALSE;
}

// Fills the two tables through which other modules call back into the library: lp->api for the
// exported operations and lp->internal mainly for services of the solver itself. make_lp runs this
// before it hands the model to set_BFP, so the tables are complete by then. A new table field
// needs a line here, since otherwise it keeps the null left by calloc.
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
  e.get_multiprice = entry(&get_multiprice);
  e.get_partialprice = entry(&get_partialprice);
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
  e.is_feasible = entry(&is_feasible);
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
  e.set_basisvar = entry(&set_basisvar);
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
  e.set_multiprice = entry(&set_multiprice);
  e.set_partialprice = entry(&set_partialprice);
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
  e.unscale = entry(&unscale);
  e.add_SOS = entry(&add_SOS);
  e.is_SOS_var = entry(&is_SOS_var);
  e.LP_readhandle = entry(&LP_readhandle);  // LP-format reader

  // Rows, columns, objective and index maps.
  e.add_column = entry(&add_column);
  e.add_columnex = entry(&add_columnex);
  e.add_constraint = entry(&add_constraint);
  e.add_constraintex = entry(&add_constraintex);
  e.column_in_lp = entry(&column_in_lp);
  e.del_column = entry(&del_column);
  e.del_constraint = entry(&del_constraint);
  e.get_columnex = entry(&get_columnex);
  e.get_lp_index = entry(&get_lp_index);
  e.get_mat = entry(&get_mat);
  e.get_mat_byindex = entry(&get_mat_byindex);
  e.get_nonzeros = entry(&get_nonzeros);
  e.get_Norig_columns = entry(&get_Norig_columns);
  e.get_Norig_rows = entry(&get_Norig_rows);
  e.get_orig_index = entry(&get_orig_index);
  e.get_row = entry(&get_row);
  e.get_rowex = entry(&get_rowex);
  e.is_add_rowmode = entry(&is_add_rowmode);
  e.set_add_rowmode = entry(&set_add_rowmode);
  e.set_mat = entry(&set_mat);
  e.set_obj_fn = entry(&set_obj_fn);
  e.set_obj_fnex = entry(&set_obj_fnex);
  e.set_obj = entry(&set_obj);
  e.set_row = entry(&set_row);
  e.set_rowex = entry(&set_rowex);
  e.str_add_column = entry(&str_add_column);
  e.str_add_constraint = entry(&str_add_constraint);
  e.str_set_obj_fn = entry(&str_set_obj_fn);

  // Bounds, kinds, constraint types and names.
  e.get_col_name = entry(&get_col_name);
  e.get_constr_type = entry(&get_constr_type);
  e.get_lowbo = entry(&get_lowbo);
  e.get_nameindex = entry(&get_nameindex);
  e.get_origcol_name = entry(&get_origcol_name);
  e.get_origrow_name = entry(&get_origrow_name);
  e.get_rh = entry(&get_rh);
  e.get_rh_range = entry(&get_rh_range);
  e.get_row_name = entry(&get_row_name);
  e.get_upbo = entry(&get_upbo);
  e.get_var_branch = entry(&get_var_branch);
  e.get_var_priority = entry(&get_var_priority);
  e.is_binary = entry(&is_binary);
  e.is_constr_type = entry(&is_constr_type);
  e.is_int = entry(&is_int);
  e.is_negative = entry(&is_negative);
  e.is_semicont = entry(&is_semicont);
  e.is_unbounded = entry(&is_unbounded);
  e.set_binary = entry(&set_binary);
  e.set_bounds = entry(&set_bounds);
  e.set_col_name = entry(&set_col_name);
  e.set_constr_type = entry(&set_constr_type);
  e.set_int = entry(&set_int);
  e.set_lowbo = entry(&set_lowbo);
  e.set_rh = entry(&set_rh);
  e.set_rh_range = entry(&set_rh_range);
  e.set_rh_vec = entry(&set_rh_vec);
  e.set_row_name = entry(&set_row_name);
  e.set_semicont = entry(&set_semicont);
  e.set_unbounded = entry(&set_unbounded);
  e.set_upbo = entry(&set_upbo);
  e.set_var_branch = entry(&set_var_branch);
  e.set_var_weights = entry(&set_var_weights);
  // Pseudocosts of a running search (mip).
  e.set_pseudocosts = entry(&set_pseudocosts);
  e.get_pseudocosts = entry(&get_pseudocosts);
  e.str_set_rh_vec = entry(&str_set_rh_vec);
  // MPS model files (io/mps).
  e.MPS_readhandle = entry(&MPS_readhandle);
  e.write_mps = entry(&write_mps);
  e.write_MPS = entry(&write_MPS);
  e.write_freemps = entry(&write_freemps);
  e.write_freeMPS = entry(&write_freeMPS);
  // Starting bases (simplex/lp_crash).
  e.default_basis = entry(&default_basis);
  e.get_basis = entry(&get_basis);
  e.reset_basis = entry(&reset_basis);
  e.set_basis = entry(&set_basis);
  e.read_basis = entry(&read_basis);
  e.write_basis = entry(&write_basis);
  // LP-format writer (io/lp).
  e.write_lp = entry(&write_lp);
  e.write_LP = entry(&write_LP);
  // Parameter files (io/params).
  e.read_params = entry(&read_params);
  e.write_params = entry(&write_params);

  lp_internal_entries &in = lp->internal;
  in.report = entry(&report);
  in.explain = entry(&explain);
  in.set_action = entry(&set_action);
  in.is_action = entry(&is_action);
  in.clear_action = entry(&clear_action);
  // set_var_priority reaches the minimum-degree ordering of the factorization package through this
  // entry, so it has to be in place before a priority list can be built.
  in.getMDO = entry(&getMDO);
  in.obtain_column = entry(&obtain_column);
  in.get_basiscolumn = entry(&get_basiscolumn);
  in.invert = entry(&invert);
  in.get_OF_active = entry(&get_OF_active);
  e.set_BFP = entry(&set_BFP);
  e.has_BFP = entry(&has_BFP);
  e.is_nativeBFP = entry(&is_nativeBFP);
  // Solving, results, callbacks, dual values and sensitivity.
  e.solve = entry(&solve);
  e.get_status = entry(&get_status);
  e.get_statustext = entry(&get_statustext);
  e.get_objective = entry(&get_objective);
  e.get_working_objective = entry(&get_working_objective);
  e.get_variables = entry(&get_variables);
  e.get_ptr_variables = entry(&get_ptr_variables);
  e.get_constraints = entry(&get_constraints);
  e.get_ptr_constraints = entry(&get_ptr_constraints);
  e.get_primal_solution = entry(&get_primal_solution);
  e.get_ptr_primal_solution = entry(&get_ptr_primal_solution);
  e.get_var_primalresult = entry(&get_var_primalresult);
  e.get_constr_value = entry(&get_constr_value);
  e.get_total_iter = entry(&get_total_iter);
  e.get_total_nodes = entry(&get_total_nodes);
  e.get_max_level = entry(&get_max_level);
  e.get_solutioncount = entry(&get_solutioncount);
  e.time_elapsed = entry(&time_elapsed);
  e.put_abortfunc = entry(&put_abortfunc);
  e.put_logfunc = entry(&put_logfunc);
  e.put_msgfunc = entry(&put_msgfunc);
  e.put_bb_nodefunc = entry(&put_bb_nodefunc);
  e.put_bb_branchfunc = entry(&put_bb_branchfunc);
  e.get_ptr_sensitivity_rhs = entry(&get_ptr_sensitivity_rhs);
  e.get_sensitivity_rhs = entry(&get_sensitivity_rhs);
  e.get_ptr_dual_solution = entry(&get_ptr_dual_solution);
  e.get_dual_solution = entry(&get_dual_solution);
  e.get_var_dualresult = entry(&get_var_dualresult);
  e.get_ptr_sensitivity_objex = entry(&get_ptr_sensitivity_objex);
  e.get_ptr_sensitivity_obj = entry(&get_ptr_sensitivity_obj);
  e.get_sensitivity_objex = entry(&get_sensitivity_objex);
  e.get_sensitivity_obj = entry(&get_sensitivity_obj);
  e.get_lambda = entry(&get_lambda);
  e.get_ptr_lambda = entry(&get_ptr_lambda);
  // Printing.
  e.print_constraints = entry(&print_constraints);
  e.print_debugdump = entry(&print_debugdump);
  e.print_duals = entry(&print_duals);
  e.print_lp = entry(&print_lp);
  e.print_objective = entry(&print_objective);
  e.print_scales = entry(&print_scales);
  e.print_solution = entry(&print_solution);
  e.print_str = entry(&print_str);
  e.print_tableau = entry(&print_tableau);
  in.userabort = entry(&userabort);
}

// Grows the arrays over the combined index by delta entries at their end; existing entries keep
// their values and positions. inc_row_space and inc_col_space call it with the growth of their own
// capacity, which keeps total_alloc equal to rows_alloc + columns_alloc. A delta of 0 or less
// changes nothing and succeeds.
MYBOOL inc_rowcol_space(lpmodel *lp, int delta, MYBOOL isrows) {
  (void)isrows;
  if (delta <= 0) return TRUE;
  if (lp->solve_count > 0) release_dual_results(lp);
  const long long newalloc = static_cast<long long>(lp->total_alloc) + delta;
  if (!within_index_range(lp, "inc_rowcol_space", newalloc)) return FALSE;
  // An array that does not exist yet has no valid entry 0, so the first growth must initialise
  // from 0 and later ones from oldalloc + 1. Growing from nothing by 2 allocates 3 entries and
  // clears 0 to 2; growing then by 3 allocates 6 and clears 3 to 5.
  const bool first = lp->orig_upbo == nullptr;
  const int oldalloc = lp->total_alloc;
  const int size = static_cast<int>(newalloc) + 1;
  // The arrays grow one after another, and a failure can leave some of them longer than others.
  // total_alloc is raised only after the last one, so until then it states a size that each array
  // really has. scalars is resized only when the model already has scale factors.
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
  if (!resizePricer(lp)) return FALSE;
  // The index maps of the presolve record grow on their own once they start.
  return TRUE;
}

// Reserves room for deltarows more rows without changing lp->rows; inc_rows raises the count
// afterwards. The matrix grows first, then the arrays per row, then the combined arrays and
// finally the names. A negative request counts as 0.
MYBOOL inc_row_space(lpmodel *lp, int deltarows) {
  if (deltarows < 0) deltarows = 0;
  sparsematrix *mat = lp->matrix;
  const bool rowmode = mat->row_entry_mode != FALSE;
  const long long needed = static_cast<long long>(lp->rows) + deltarows;

  // In row-entry mode the matrix is held transposed, each model row being a matrix column, so the
  // capacity that matters is the one of its columns.
  const long long matcap = rowmode ? mat->columns_alloc : mat->rows_alloc;
  // The matrix may already be ahead of the row arrays, and only the shortfall is requested. With
  // rows_alloc 5, deltarows 3 and a matrix capacity of 6, the second term is 5 + 3 - 6 = 2, so 2
  // are added; with a capacity of 20 it is negative and the matrix is left alone.
  const long long grow =
      std::min<long long>(deltarows, static_cast<long long>(lp->rows_alloc) + deltarows - matcap);
  if (grow > 0 && !(rowmode ? inc_matcol_space(mat, static_cast<int>(grow))
                            : inc_matrow_space(mat, static_cast<int>(grow)))) {
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
  if (lp->rows_alloc >= needed) return TRUE;

  int cap;
  // The matrix capacity is read again here because the growth above may have changed it. Since
  // needed exceeds rows_alloc at this point and cap is at least needed, cap - oldalloc is positive
  // in the calls below.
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
    // Position i of a new basis holds index i, which in the combined numbering is row i itself, so
    // fresh rows start with their own row variable as the basic one.
    lp->basis_list[i] = i;
  }
  // Entry 0 stands for the objective and not for a constraint, so the values the loop gave it are
  // replaced, its type becoming that of a minimised objective.
  if (first) {
    lp->basis_list[0] = 2;
    lp->row_type[0] = ROWTYPE_OFMIN;
  }
  // The capacity is committed only once the combined arrays hold it too, so
  // that total_alloc = rows_alloc + columns_alloc survives a failure.
  if (!inc_rowcol_space(lp, cap - oldalloc, TRUE)) return FALSE;
  lp->rows_alloc = cap;
  return grow_rowcol_names(lp, TRUE, cap);
}

// Column counterpart of inc_row_space: it reserves room and leaves lp->columns to inc_columns.
// Besides the arrays that exist in each model it also has to grow the optional ones, which are
// null until a feature creates them, and the matrix of the Lagrangean rows.
MYBOOL inc_col_space(lpmodel *lp, int deltacols) {
  if (deltacols < 0) deltacols = 0;
  sparsematrix *mat = lp->matrix;
  const bool rowmode = mat->row_entry_mode != FALSE;
  const long long needed = static_cast<long long>(lp->columns) + deltacols;

  const long long matcap = rowmode ? mat->rows_alloc : mat->columns_alloc;
  // The same shortfall rule as for rows: the matrix grows by at most deltacols, and not at all
  // when its capacity already covers columns_alloc + deltacols.
  const long long grow = std::min<long long>(
      deltacols, static_cast<long long>(lp->columns_alloc) + deltacols - matcap);
  if (grow > 0 && !(rowmode ? inc_matrow_space(mat, static_cast<int>(grow))
                            : inc_matcol_space(mat, static_cast<int>(grow)))) {
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
  // The comparison is strict, unlike the one for rows, so a request that would exactly fill the
  // capacity goes on to the code below. If cap then turns out no larger than the present capacity
  // and the arrays exist, the test on orig_obj ends the call with nothing to do.
  if (needed < lp->columns_alloc) return TRUE;

  int cap;
  if (!capacity_for(lp, "inc_col_space", rowmode ? mat->rows_alloc : mat->columns_alloc, needed,
                    &cap))
    return FALSE;
  const int oldalloc = lp->columns_alloc;
  if (cap <= oldalloc && lp->orig_obj != nullptr) return TRUE;
  const bool first = lp->orig_obj == nullptr;
  // Most arrays here are indexed from 1 with an entry 0 and need cap + 1 entries. var_priority and
  // bb_varbranch start with column 1 at entry 0 and therefore get exactly cap. Optional arrays are
  // resized only if present, so growth does not switch a feature on.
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
    // New columns are appended to the priority list in their natural order. Growing from 4 to 6
    // writes 5 and 6 into entries 4 and 5, and leaves the order already chosen for the first four
    // untouched.
    if (lp->var_priority != nullptr) lp->var_priority[j - 1] = j;
    if (lp->bb_varbranch != nullptr) lp->bb_varbranch[j - 1] = BRANCH_DEFAULT;
  }
  // The growth is measured against the columns the Lagrangean matrix has in use, so afterwards it
  // has room for cap columns as well.
  if (lp->lag_matrix != nullptr && lp->Lrows > 0 && cap > lp->lag_matrix->columns &&
      !inc_matcol_space(lp->lag_matrix, cap - lp->lag_matrix->columns)) {
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
  if (!inc_rowcol_space(lp, cap - oldalloc, FALSE)) return FALSE;
  lp->columns_alloc = cap;
  return grow_rowcol_names(lp, FALSE, cap);
}

// Has two uses. With deltarows of 0 or less it only brings the column room of an existing
// Lagrangean matrix up to columns_alloc. With a positive value it extends the three row arrays
// and, unless ignoreMAT is set, the matrix, and then raises Lrows itself, unlike inc_row_space,
// which leaves the row count alone.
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
  // No spare capacity is kept: the arrays are resized to exactly the new row count plus entry 0.
  // With 2 rows present and 3 requested the size is 6, entries 3 to 5 are zeroed, and Lrows
  // becomes 5.
  const long long newsize = static_cast<long long>(lp->Lrows) + deltarows + 1;
  if (!within_index_range(lp, "inc_lag_space", newsize)) return FALSE;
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
      // The matrix is created on first use with no rows and the model's current columns; the
      // inc_matrow_space call below then gives it room for the new rows.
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
  // The count rises only after the arrays and the matrix have grown, so on failure Lrows still
  // describes rows that are fully backed by storage.
  lp->Lrows += deltarows;
  return TRUE;
}

// Changes counts only. The room must have been reserved with inc_row_space before, and lp->total
// is not adjusted here. The matrix count that follows is the one of its columns while row-entry
// mode keeps it transposed.
void inc_rows(lpmodel *lp, int delta) {
  lp->rows += delta;
  if (lp->matrix->row_entry_mode)
    lp->matrix->columns += delta;
  else
    lp->matrix->rows += delta;
}

// Counterpart of inc_rows, with the same need for reserved room and the same swap in row-entry
// mode. The Lagrangean matrix is not transposed, so its column count moves in either mode,
// provided it has rows.
void inc_columns(lpmodel *lp, int delta) {
  lp->columns += delta;
  if (lp->matrix->row_entry_mode)
    lp->matrix->rows += delta;
  else
    lp->matrix->columns += delta;
  if (lp->lag_matrix != nullptr && lp->Lrows > 0) lp->lag_matrix->columns += delta;
}

extern "C" {

// A null argument means the caller does not want that part of the version, so it is skipped.
void quoril_version(int *majorversion, int *minorversion, int *release, int *build) {
  if (majorversion != nullptr) *majorversion = QUORIL_VERSION_MAJOR;
  if (minorversion != nullptr) *minorversion = QUORIL_VERSION_MINOR;
  if (release != nullptr) *release = QUORIL_VERSION_RELEASE;
  if (build != nullptr) *build = QUORIL_VERSION_BUILD;
}

// Returns a model with the given counts, or null for negative counts or lack of memory. The order
// of the steps matters: the entry tables precede the factorization package, parameters and
// infinity precede the arrays that use them, and the counts are set only after the room for them
// exists.
lpmodel *make_lp(int rows, int columns) {
  if (rows < 0 || columns < 0) return nullptr;
  // Zeroed memory is a requirement, not a convenience: null pointers tell the growth functions
  // that an array is being created for the first time, and tell delete_lp which parts were never
  // allocated.
  lpmodel *lp = static_cast<lpmodel *>(std::calloc(1, sizeof(lpmodel)));
  if (lp == nullptr) return nullptr;

  lp->names_used = FALSE;
  lp->use_row_names = TRUE;
  lp->use_col_names = TRUE;
  lp->obj_in_basis = TRUE;
  lp->verbosity = NORMAL;
  fill_entry_tables(lp);

  // The built-in factorization package; no language interface is loaded (xli
  // stays null until one is selected). The BLAS kernels are process-wide.
  if (!set_BFP(lp, nullptr)) {
    std::free(lp);
    return nullptr;
  }
  init_BLAS();
  if (is_nativeBLAS()) load_BLAS("myBLAS");

  // mat_create below receives lp->epsel, so the parameters need their defaults before the matrix
  // is made.
  reset_params(lp);
  lp->varmap_locked = FALSE;
  lp->wasPreprocessed = TRUE;
  lp->status = SOLVE_NOT_RUN;
  lp->lag_status = SOLVE_NOT_RUN;
  // This has to stand before the reserving calls, because they reach clear_combined, which writes
  // lp->infinity into the upper bounds of the new entries.
  lp->infinity = DEF_INFINITY;

  lp->work_pool = mempool_create(lp);
  // The original counts of the undo record stay 0 until index maps start.
  const bool undo_made = lp->work_pool != nullptr && presolve_createUndo(lp);
  lp->matrix = undo_made ? mat_create(lp, rows, columns, lp->epsel) : nullptr;
  // Reserve while the counts are still 0: capacity for all rows and columns
  // plus one, following the matrix's capacities.
  if (lp->matrix == nullptr || !inc_col_space(lp, columns + 1) || !inc_row_space(lp, rows + 1) ||
      !allocINT(lp, &lp->rejectpivot, REJECTPIVOT_SIZE, ALLOC_CLEAR)) {
    // Also reached when the pool or the undo record could not be made, since the matrix is then
    // left null. By now several parts may exist, so the full release is used instead of a plain
    // free.
    delete_lp(lp);
    return nullptr;
  }
  lp->rows = rows;
  lp->columns = columns;
  // Fixes the combined numbering: 0 is the objective, 1 to rows are the rows, and column j is rows
  // + j. A model of 2 rows and 3 columns has total 5, with column 1 at index 3.
  lp->total = rows + columns;

  lp->orig_lowbo[0] = 0;
  lp->basis_valid = FALSE;
  lp->scaling_used = FALSE;
  lp->columns_scaled = FALSE;
  lp->simplex_mode = SIMPLEX_MODE_DEFAULT;

  set_sense(lp, FALSE);
  set_infiniteex(lp, DEF_INFINITY, TRUE);
  initPricer(lp);
  lp->time_created = timeNow();
  return lp;
}

// Releases everything the model owns and accepts null as well as a partly built model. The
// structure itself goes last, because the release calls before it still take lp as an argument or
// read its fields.
void delete_lp(lpmodel *lp) {
  if (lp == nullptr) return;
  bfp_unload(lp);
  release(lp, &lp->model_name);
  release(lp, &lp->ex_buf);
  free_rowcol_names(lp);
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
  release(lp, &lp->sc_saved_lowbo);
  release(lp, &lp->sc_saved_bound);
  release(lp, &lp->orig_upbo);
  release(lp, &lp->upbo);
  release(lp, &lp->orig_lowbo);
  release(lp, &lp->lowbo);
  release(lp, &lp->basis_list);
  release(lp, &lp->is_basic);
  release(lp, &lp->is_lower);
  unload_basis(lp, FALSE);
  stallMonitor_finish(lp);
  release(lp, &lp->rejectpivot);
  release(lp, &lp->work_solution);
  release(lp, &lp->incumbent);
  release(lp, &lp->unreduced_solution);
  presolve_freeUndo(lp);
  if (lp->work_pool != nullptr) mempool_free(&lp->work_pool);
  freePricer(lp);
  partial_freeBlocks(&lp->row_blocks);
  partial_freeBlocks(&lp->column_blocks);
  multi_free(&lp->price_candidates);
  multi_free(&lp->longsteps);
  release(lp, &lp->reduced_cost_work);
  release_dual_results(lp);
  release(lp, &lp->drow);
  release(lp, &lp->nzdrow);
  release(lp, &lp->row_type);
  release(lp, &lp->sos_priority);
  free_SOSgroup(&lp->SOS);
  free_SOSgroup(&lp->GUB);
  release(lp, &lp->scalars);
  release(lp, &lp->lag_rhs);
  release(lp, &lp->lag_type);
  release(lp, &lp->lag_multipliers);
  mat_free(&lp->lag_matrix);
  // The stream is closed only if the model owns it. One that belongs to the caller stays open, and
  // standard output is left open in any case because the rest of the process may still write to
  // it.
  if (lp->stream_owned && lp->output_stream != nullptr && lp->output_stream != stdout)
    std::fclose(lp->output_stream);
  if (!is_nativeBLAS()) unload_BLAS();
  std::free(lp);
}

// Clears the caller's pointer after the release, so a second call with the same variable does
// nothing. Other copies of the pointer are not cleared and must not be used afterwards.
void free_lp(lpmodel **plp) {
  if (plp == nullptr) return;
  delete_lp(*plp);
  *plp = nullptr;
}

lpmodel *copy_lp(lpmodel *lp) {
  if (lp == nullptr) return nullptr;
  // The vectors in copy_lp_body report lack of memory by throwing, and an exception should not
  // leave a function with C linkage that C callers use. It is turned into a null result, with the
  // status set on the source model.
  try {
    return copy_lp_body(lp);
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "copy_lp: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
}

// Growing and shrinking differ in effect. A larger dimension only reserves room and leaves the
// count as it is, while a smaller one really deletes. For a model with 3 columns, a request for 5
// still leaves 3 columns, and a request for 1 deletes column 3 and then column 2. Columns are
// handled before rows.
MYBOOL resize_lp(lpmodel *lp, int rows, int columns) {
  if (rows < 0 || columns < 0) {
    report(lp, IMPORTANT, "resize_lp: Invalid dimensions %d x %d\n", rows, columns);
    return FALSE;
  }
  // Trailing columns and rows go one at a time through the deleting
  // operations, which keep every index-dependent structure consistent.
  MYBOOL ok = TRUE;
  if (lp->columns < columns)
    ok = inc_col_space(lp, columns - lp->columns);
  else
    while (ok && lp->columns > columns) ok = del_column(lp, lp->columns);
  if (!ok) return FALSE;
  if (lp->rows < rows) return inc_row_space(lp, rows - lp->rows);
  while (ok && lp->rows > rows) ok = del_constraint(lp, lp->rows);
  return ok;
}

MYBOOL memopt_lp(lpmodel *lp, int rowextra, int colextra, int nzextra) {
  if (rowextra < 0 || colextra < 0 || nzextra < 0) return FALSE;
  return mat_memopt(lp->matrix, rowextra, colextra, nzextra);
}

// Stores a private copy of the name; null removes the name. The old text is released only after
// the copy is complete, so a failed allocation keeps the old name, and the argument may even be
// the pointer that get_lp_name returned.
MYBOOL set_lp_name(lpmodel *lp, const char *name) {
  if (name == nullptr) {
    release(lp, &lp->model_name);
    return TRUE;
  }
  const std::size_t len = std::strlen(name);
  // The allocation size is an int and includes the terminating zero, so the longest accepted name
  // has INT_MAX - 1 characters.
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

// The result points into the model and is not a copy: it stops being valid when the name is
// replaced or the model is deleted. A model without a name gives an empty text, not null.
const char *get_lp_name(lpmodel *lp) {
  return lp->model_name != nullptr ? lp->model_name : "";
}

int get_Nrows(lpmodel *lp) {
  return lp->rows;
}
int get_Ncolumns(lpmodel *lp) {
  return lp->columns;
}
// Lrows can be above 0 without a matrix, after inc_lag_space was called with ignoreMAT. Rows
// without coefficients are reported as 0 here.
int get_Lrows(lpmodel *lp) {
  return lp->lag_matrix == nullptr ? 0 : lp->Lrows;
}

}  // extern "C"
