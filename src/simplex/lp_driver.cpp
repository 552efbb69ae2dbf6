// lp_driver.cpp - the solve driver: lin_solve, spx_solve, the preparation of the model for the
// simplex and its undoing, and the run statistics.
#include "simplex/lp_driver.h"

#include <cmath>
#include <vector>

#include "factor/bfp/lp_BFP.h"
#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "mip/lp_mipbb.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_report_print.h"
#include "model/lp_varmap.h"
#include "presolve/lp_presolve.h"
#include "presolve/lp_presolve_undo.h"
#include "simplex/lp_iterate.h"
#include "simplex/lp_price.h"
#include "simplex/lp_primal.h"
#include "simplex/lp_sensitivity.h"
#include "simplex/lp_simplex.h"
#include "simplex/lp_solution.h"
#include "simplex/lp_unit_defaults.h"
#include "support/lp_sort.h"
#include "support/lp_utils.h"

namespace {

constexpr int VERSION_MAJOR = 5, VERSION_MINOR = 5, VERSION_RELEASE = 0, VERSION_BUILD = 7;

// -x without producing -0.
inline REAL flipped(REAL x) {
  return x == 0 ? 0.0 : -x;
}

inline REAL worst_objective(lpmodel *lp) {
  return is_maxim(lp) ? -lp->infinity : lp->infinity;
}

// ---------------------------------------------------------------------------
// Pricing set-up of preprocess.
// ---------------------------------------------------------------------------

// Block count for automatic partial pricing from the ratio of the two
// dimensions: 5 ln(major / minor), truncated. Without items of the other
// dimension the logarithm has no value and one block (no partitioning) is
// used.
int partial_fallback_blocks(int major, int minor) {
  if (major <= 0 || minor <= 0) return 1;
  return (int)(5 * std::log((REAL)major / (REAL)minor));
}

void setup_partial_pricing(lpmodel *lp) {
  if (is_piv_mode(lp, PRICE_AUTOPARTIAL)) {
    for (int pass = 0; pass < 2; pass++) {
      const MYBOOL isrow = (MYBOOL)(pass == 1);
      int blocks = partial_findBlocks(lp, FALSE, isrow);
      bool fallback = false;
      if (blocks <= 3) {
        blocks = isrow ? partial_fallback_blocks(lp->rows, lp->columns)
                       : partial_fallback_blocks(lp->columns, lp->rows);
        fallback = true;
      }
      report(lp, NORMAL,
             isrow ? "The model is %s to have %d row blocks/stages.\n"
                   : "The model is %s to have %d column blocks/stages.\n",
             (fallback && blocks <= 1) ? "set" : "estimated", blocks);
      set_partialprice(lp, blocks, nullptr, isrow);
    }
  } else if (is_piv_mode(lp, PRICE_PARTIAL) &&
             (lp->row_blocks == nullptr || lp->column_blocks == nullptr)) {
    report(lp, IMPORTANT, "Ignoring partial pricing, since block structures are not defined.\n");
    clear_action(&lp->piv_strategy, PRICE_PARTIAL);
  }
}

void setup_multiple_pricing(lpmodel *lp) {
  const bool primal = (lp->simplex_strategy & (SIMPLEX_Phase1_PRIMAL | SIMPLEX_Phase2_PRIMAL)) != 0;
  if (is_piv_mode(lp, PRICE_MULTIPLE) && primal) {
    if (is_piv_mode(lp, PRICE_AUTOBLOCK)) {
      int div = lp->total > 0 ? (int)(2.5 * std::log((REAL)lp->total)) : 1;
      if (div < 1) div = 1;
      if (div != lp->multiblockdiv) {
        lp->multiblockdiv = div;
        multi_free(&lp->price_candidates);
      }
    }
    if (lp->multiblockdiv >= 2)
      report(lp, NORMAL, "Using %d-candidate primal simplex multiple pricing block.\n",
             lp->columns / lp->multiblockdiv);
  } else if (lp->multiblockdiv != 1) {
    lp->multiblockdiv = 1;
    multi_free(&lp->price_candidates);
  }
}

const char *pricer_name(int rule) {
  switch (rule) {
    case PRICER_FIRSTINDEX:
      return "Bland first index";
    case PRICER_DANTZIG:
      return "Dantzig";
    case PRICER_DEVEX:
      return "Devex";
    case PRICER_STEEPESTEDGE:
      return "Steepest Edge";
    default:
      return "Unknown";
  }
}

void report_strategy(lpmodel *lp) {
  report(lp, NORMAL, "Using %s simplex for phase 1 and %s simplex for phase 2.\n",
         (lp->simplex_strategy & SIMPLEX_Phase1_PRIMAL) ? "PRIMAL" : "DUAL",
         (lp->simplex_strategy & SIMPLEX_Phase2_PRIMAL) ? "PRIMAL" : "DUAL");
  const int rule = get_piv_rule(lp);
  if (rule == PRICER_STEEPESTEDGE && is_piv_mode(lp, PRICE_PRIMALFALLBACK))
    report(lp, NORMAL,
           "The pricing strategy is set to '%s' for the dual and '%s' for the primal.\n",
           pricer_name(PRICER_STEEPESTEDGE), pricer_name(PRICER_DEVEX));
  else
    report(lp, NORMAL, "The primal and dual simplex pricing strategy set to '%s'.\n",
           pricer_name(rule));
  report(lp, NORMAL, " \n");
}

// ---------------------------------------------------------------------------
// Column transformations of preprocess.
// ---------------------------------------------------------------------------

MYBOOL ensure_split_map(lpmodel *lp) {
  if (lp->var_is_free != nullptr) return TRUE;
  const int size = (lp->columns_alloc > lp->columns ? lp->columns_alloc : lp->columns) + 1;
  return allocINT(lp, &lp->var_is_free, size, ALLOC_CLEAR);
}

// An extra column of a split made by this preparation.
inline bool is_extra_column(lpmodel *lp, int j) {
  return lp->var_is_free != nullptr && lp->var_is_free[j] < 0 && -lp->var_is_free[j] != j;
}

// Saves the caller's lower bound and sc_bound entry of every semicontinuous
// column before any transformation.
MYBOOL save_semicontinuous(lpmodel *lp) {
  if (lp->sc_count <= 0) return TRUE;
  const int n = lp->columns;
  if (!allocREAL(lp, &lp->sc_saved_lowbo, n + 1, ALLOC_RESIZE_CLEAR) ||
      !allocREAL(lp, &lp->sc_saved_bound, n + 1, ALLOC_RESIZE_CLEAR))
    return FALSE;
  for (int j = 1; j <= n; j++) {
    lp->sc_saved_lowbo[j] = lp->orig_lowbo[lp->rows + j];
    lp->sc_saved_bound[j] = lp->sc_bound[j];
  }
  lp->sc_saved_count = n;
  return TRUE;
}

inline bool is_saved_semicontinuous(lpmodel *lp, int j) {
  return j <= lp->sc_saved_count && (lp->var_type[j] & ISSEMI) != 0;
}

// A semicontinuous column takes the values 0 or [l, u]; with its
// (transformed) lower bound l > 0 the simplex sees [0, u] and branch and
// bound the threshold l in sc_bound. With l <= 0 (u >= 0: a column below
// zero is reversed first) the value 0 lies inside [l, u] and nothing is
// restricted: the bounds stay and the threshold is 0.
void prepare_semicontinuous(lpmodel *lp, int j) {
  if (!is_saved_semicontinuous(lp, j)) return;
  REAL &lower = lp->orig_lowbo[lp->rows + j];
  if (lower > 0) {
    lp->sc_bound[j] = lower;
    lower = 0;
  } else {
    lp->sc_bound[j] = 0;
  }
}

// A non-basic column whose bounds swap places keeps resting at the same
// value: at one bound before the swap is at the other one after it, never at
// an infinite bound.
void swap_resting_bound(lpmodel *lp, int var) {
  if (lp->is_basic[var]) return;
  const REAL inf = lp->infinity;
  lp->is_lower[var] = (MYBOOL)!lp->is_lower[var];
  if (!lp->is_lower[var] && lp->orig_upbo[var] >= inf) lp->is_lower[var] = TRUE;
  if (lp->is_lower[var] && lp->orig_lowbo[var] <= -inf && lp->orig_upbo[var] < inf)
    lp->is_lower[var] = FALSE;
}

void reverse_column(lpmodel *lp, int j) {
  const int k = lp->var_is_free[j];
  if (k > 0 && k != j && k <= lp->columns) del_column(lp, k);
  mat_multcol(lp->matrix, j, -1);
  lp->var_is_free[j] = -j;
  const int var = lp->rows + j;
  const REAL upper = lp->orig_upbo[var];
  lp->orig_upbo[var] = flipped(lp->orig_lowbo[var]);
  lp->orig_lowbo[var] = flipped(upper);
  swap_resting_bound(lp, var);
  set_action(&lp->pending_actions, PENDING_REINVERT | PENDING_REBASE);
}

// Appends the negated copy of column j (the negative part of a split
// column). FALSE when the column cannot be made.
MYBOOL make_extra_column(lpmodel *lp, int j) {
  std::vector<REAL> value(lp->rows + 2);
  std::vector<int> rownr(lp->rows + 2);
  // With the scaling flag off the column is read and written in its stored
  // units, so that the copy equals column j entry for entry.
  const MYBOOL scaled = lp->scaling_used;
  lp->scaling_used = FALSE;
  const int n = get_columnex(lp, j, value.data(), rownr.data());
  const MYBOOL ok = n >= 0 && add_columnex(lp, n, value.data(), rownr.data());
  lp->scaling_used = scaled;
  if (!ok) return FALSE;
  const int k = lp->columns;
  mat_multcol(lp->matrix, k, -1);
  if (scaled && lp->scalars != nullptr) lp->scalars[lp->rows + k] = lp->scalars[lp->rows + j];
  if (lp->names_used && lp->col_names != nullptr && lp->col_names[j] == nullptr) {
    char name[50];
    snprintf(name, sizeof(name), "__AntiBodyOf(%d)__", j);
    if (!set_col_name(lp, k, name)) return FALSE;
  }
  lp->var_is_free[j] = k;
  return TRUE;
}

// Splits column j; FALSE when its extra column cannot be made.
MYBOOL split_column(lpmodel *lp, int j) {
  // A member of a special ordered set is split like any other column: the
  // set branching counts the member non-zero when either part is, and fixes
  // both parts at zero where the set excludes it.
  if (lp->var_is_free[j] <= 0 && !make_extra_column(lp, j)) return FALSE;
  const int k = lp->var_is_free[j];
  const int var = lp->rows + j;
  lp->orig_upbo[lp->rows + k] = flipped(lp->orig_lowbo[var]);
  lp->orig_lowbo[lp->rows + k] = 0;
  lp->orig_lowbo[var] = 0;
  lp->var_is_free[k] = -j;
  // The negative part is integer when the column is; it never carries the
  // semicontinuous restriction (vacuous for a split column, whose range
  // holds 0).
  const MYBOOL wasint = (MYBOOL)((lp->var_type[k] & ISINTEGER) != 0);
  lp->var_type[k] = (MYBOOL)(lp->var_type[j] & ~ISSEMI);
  if ((lp->var_type[k] & ISINTEGER) && !wasint) lp->int_count++;
  set_action(&lp->pending_actions, PENDING_REINVERT | PENDING_REBASE);
  return TRUE;
}

// GUB detection: the first equality row of integer columns (at most one
// other) whose coefficients equal its right-hand side and whose columns
// cannot exceed it.
void detect_gub(lpmodel *lp) {
  if (MIP_count(lp) <= 0 || (lp->bb_rule & NODE_GUBMODE) == 0 || lp->equalities <= 0 ||
      lp->rows <= 0 || !mat_validate(lp->matrix))
    return;
  const sparsematrix *mat = lp->matrix;
  for (int i = 1; i <= lp->rows; i++) {
    if ((lp->row_type[i] & ROWTYPE_CONSTRAINT) != ROWTYPE_EQ) continue;
    const REAL b = get_rh(lp, i);
    const REAL s = b >= 0 ? 1 : -1;
    int nonint = 0;
    bool ok = true;
    const int start = i == 0 ? 0 : mat->row_ends[i - 1];
    for (int p = start; ok && p < mat->row_ends[i]; p++) {
      const int e = mat->row_order[p];
      const int j = mat->elem_col[e];
      if (j < 1 || j > lp->columns) {
        report(lp, IMPORTANT, "is_int: Column %d out of range\n", j);
        nonint++;
      } else if (!is_int(lp, j)) {
        nonint++;
      }
      if (nonint > 1) ok = false;
      const REAL a = get_mat_byindex(lp, e, FALSE, TRUE);
      if (std::fabs(a - b) / (std::fabs(b) + 1) > lp->epsb) ok = false;
      if (ok && j >= 1 && j <= lp->columns) {
        if (get_lowbo(lp, j) != 0 || (a * get_upbo(lp, j) - b) * s < -lp->epsb) ok = false;
      }
    }
    if (ok) {
      prepare_GUB(lp);
      return;
    }
  }
}

// Run statistics at level NORMAL.
void report_statistics(lpmodel *lp) {
  bfp_entries *bfp = lp->bfp;
  report(lp, NORMAL, "\n ");
  report(lp, NORMAL,
         "MEMO: quoril version %d.%d.%d.%d for %d bit OS, with %d bit REAL variables.\n",
         VERSION_MAJOR, VERSION_MINOR, VERSION_RELEASE, VERSION_BUILD, 32, 64);
  const REAL iters = (REAL)lp->total_iter, flips = (REAL)lp->total_bswap;
  report(lp, NORMAL, "      In the total iteration count %.0f, %.0f (%.1f%%) were bound flips.\n",
         iters, flips, iters > 0 ? 100 * flips / iters : 100.0);
  report(lp, NORMAL,
         "      There were %d refactorizations, %d triggered by time and %d by density.\n",
         bfp->bfp_refactcount(lp, 0), bfp->bfp_refactcount(lp, 1), bfp->bfp_refactcount(lp, 2));
  report(lp, NORMAL, "       ... on average %.1f major pivots per refactorization.\n",
         get_refactfrequency(lp, TRUE));
  report(lp, NORMAL, "      The largest [%s] fact(B) had %d NZ entries, %.1fx largest basis.\n",
         bfp->bfp_name(), bfp->bfp_nonzeros(lp, TRUE), bfp->bfp_efficiency(lp));
  if (lp->relaxation_count > 0)
    report(lp, NORMAL, "      The bounds were relaxed via perturbations %d times.\n",
           lp->relaxation_count);
  const int mipcount = MIP_count(lp);
  if (mipcount > 0) {
    const REAL ratio = (REAL)lp->bb_maxlevel / (REAL)(mipcount + lp->int_count);
    if (lp->bb_solutionlevel > 0)
      report(lp, NORMAL,
             "      The maximum B&B level was %d, %.1fx MIP order, %d at the optimal solution.\n",
             lp->bb_maxlevel, ratio, lp->bb_solutionlevel);
    else
      report(lp, NORMAL,
             "      The maximum B&B level was %d, %.1fx MIP order, with %.0f nodes explored.\n",
             lp->bb_maxlevel, ratio, (REAL)lp->bb_totalnodes);
    if (GUB_count(lp) > 0)
      report(lp, NORMAL,
             "      %d general upper-bounded (GUB) structures were employed during B&B.\n",
             GUB_count(lp));
  }
  report(lp, NORMAL, "      The constraint matrix inf-norm is %g, with a dynamic range of %g.\n",
         lp->matrix->max_abs, lp->matrix->dyn_range);
  report(lp, NORMAL, "      Time to load data was %.3f seconds, presolve used %.3f seconds,\n",
         lp->time_solve_start - lp->time_created, lp->time_presolve_done - lp->time_solve_start);
  report(lp, NORMAL, "       ... %.3f seconds in simplex solver, in total %.3f seconds.\n",
         lp->time_solve_end - lp->time_presolve_done, lp->time_solve_end - lp->time_created);
}

// The dual values and ranges of a reversed column were computed on x' = -x
// with cost -c: in the caller's column its reduced cost changes sign and its
// value and cost ranges are mirrored.
void unreverse_column_duals(lpmodel *lp, int j) {
  const int var = lp->rows + j;
  auto neg = [](REAL v) { return v == 0 ? 0.0 : -v; };
  auto mirror = [&](REAL *lo, REAL *up, int i) {
    if (lo == nullptr || up == nullptr) return;
    const REAL l = lo[i];
    lo[i] = neg(up[i]);
    up[i] = neg(l);
  };
  if (lp->duals != nullptr) lp->duals[var] = neg(lp->duals[var]);
  const presolve_undo *u = lp->presolve_undo;
  if (lp->unreduced_duals != nullptr && u != nullptr && u->current_to_orig != nullptr) {
    const int k = u->current_to_orig[var];
    if (k > 0 && k <= u->orig_columns)
      lp->unreduced_duals[u->orig_rows + k] = neg(lp->unreduced_duals[u->orig_rows + k]);
  }
  mirror(lp->dual_lower, lp->dual_upper, var);
  mirror(lp->cost_lower, lp->cost_upper, j);
}

}  // namespace

// ---------------------------------------------------------------------------
// preprocess / postprocess
// ---------------------------------------------------------------------------

MYBOOL preprocess(lpmodel *lp) {
  if (lp->solve_prepared) return TRUE;

  if (lp->lag_status != SOLVE_RUNNING) {
    setup_partial_pricing(lp);
    setup_multiple_pricing(lp);
    report_strategy(lp);
  }
  lp->bb_deltaOF = MIP_stepOF(lp);

  // From here on postprocess has work to undo.
  lp->solve_prepared = TRUE;
  if (!save_semicontinuous(lp)) return FALSE;

  if (lp->matrix->columns != lp->columns || lp->matrix->rows != lp->rows)
    report(lp, SEVERE, "preprocess: Inconsistent variable counts found\n");

  const REAL inf = lp->infinity, n = lp->negrange;
  for (int j = 1; j <= lp->columns; j++) {
    if (is_extra_column(lp, j)) continue;
    const int var = lp->rows + j;
    const REAL u = lp->orig_upbo[var], l = lp->orig_lowbo[var];
    // A semicontinuous column below zero is reversed as well: its threshold
    // can then be held as a positive lower bound set aside.
    const bool reverse = (u < inf && l <= -inf) || (std::fabs(n) < inf && u < -n && l <= n) ||
                         (u < 0 && is_saved_semicontinuous(lp, j));
    // Only a negative lower bound at or below the threshold asks for a
    // split; with a threshold of 0 a column with lower bound 0 stays plain.
    const bool split = !reverse && l < 0 && l <= n && u >= -n;
    if (reverse || split) {
      if (!ensure_split_map(lp)) return FALSE;
      if (reverse) {
        reverse_column(lp, j);
      } else if (!split_column(lp, j)) {
        prepare_semicontinuous(lp, j);
        break;
      }
    }
    prepare_semicontinuous(lp, j);
  }
  // A non-basic variable rests at a finite bound: one flagged at an upper
  // bound that is infinite (the bound was dropped since the last solve, or a
  // caller's basis said so) rests at its lower bound. The solve rebases.
  for (int i = 1; i <= lp->total; i++)
    if (!lp->is_basic[i] && !lp->is_lower[i] && lp->orig_upbo[i] >= inf) lp->is_lower[i] = TRUE;

  detect_gub(lp);

  const MYBOOL ok = (MYBOOL)(allocREAL(lp, &lp->drow, lp->total + 1, ALLOC_RESIZE) &&
                             allocINT(lp, &lp->nzdrow, lp->total + 1, ALLOC_RESIZE));
  if (ok) lp->nzdrow[0] = 0;
  mat_memopt(lp->matrix, 0, 0, 0);
  return ok;
}

MYBOOL postprocess(lpmodel *lp) {
  if (!lp->solve_prepared) return FALSE;

  if (MIP_count(lp) == 0 && (is_presolve(lp, PRESOLVE_DUALS) || lp->var_is_free != nullptr)) {
    free_duals(lp);
    if (!is_action(lp->pending_actions, PENDING_REBASE | PENDING_REINVERT) && lp->basis_valid)
      construct_duals(lp);
  }
  if (is_presolve(lp, PRESOLVE_SENSDUALS)) {
    if (!construct_sensitivity_duals(lp) || !construct_sensitivity_obj(lp))
      report(lp, IMPORTANT, "postprocess: Unable to allocate working memory for duals.\n");
  }

  REAL *x = lp->incumbent;
  for (int i = 1; i <= lp->columns; i++) {
    const int var = lp->rows + i;
    // A threshold set aside goes back into the lower bound first, so that
    // the bounds are undone exactly as they were transformed.
    const bool sc = is_saved_semicontinuous(lp, i);
    if (sc && lp->sc_bound[i] > 0) lp->orig_lowbo[var] = lp->sc_bound[i];
    const int k = lp->var_is_free == nullptr ? 0 : lp->var_is_free[i];
    if (k == -i) {
      mat_multcol(lp->matrix, i, -1);
      const REAL upper = lp->orig_upbo[var];
      lp->orig_upbo[var] = flipped(lp->orig_lowbo[var]);
      lp->orig_lowbo[var] = flipped(upper);
      swap_resting_bound(lp, var);
      if (x != nullptr) {
        x[var] = flipped(x[var]);
        transfer_solution_var(lp, i);
      }
      lp->var_is_free[i] = 0;
      unreverse_column_duals(lp, i);
      set_action(&lp->pending_actions, PENDING_REINVERT | PENDING_REBASE);
    } else if (k > 0 && k <= lp->columns) {
      if (x != nullptr) {
        x[var] -= x[lp->rows + k];
        x[lp->rows + k] = 0;
        transfer_solution_var(lp, i);
      }
      lp->orig_lowbo[var] = flipped(lp->orig_upbo[lp->rows + k]);
    }
    if (sc) {
      lp->orig_lowbo[var] = lp->sc_saved_lowbo[i];
      lp->sc_bound[i] = lp->sc_saved_bound[i];
    }
  }
  // The extra columns of split columns come last, so the dual values and
  // ranges computed above stay valid for the caller's columns; deleting the
  // extras must not discard them. The extras' basis positions go to their
  // original columns, whose entries have the other sign: the factors no
  // longer describe the basis.
  if (lp->var_is_free != nullptr) {
    REAL **kept[] = {&lp->duals,      &lp->unreduced_duals, &lp->dual_lower, &lp->dual_upper,
                     &lp->cost_lower, &lp->cost_upper,      &lp->limit_value};
    REAL *held[7];
    for (int k = 0; k < 7; k++) {
      held[k] = *kept[k];
      *kept[k] = nullptr;
    }
    const int columns = lp->columns;
    const MYBOOL duals_ready = lp->print_duals_ready;
    del_splitvars(lp);
    lp->print_duals_ready = duals_ready;
    for (int k = 0; k < 7; k++) {
      if (*kept[k] != nullptr) allocFREE(lp, kept[k]);
      *kept[k] = held[k];
    }
    if (lp->columns != columns) set_action(&lp->pending_actions, PENDING_REINVERT);
  }
  if (lp->sc_saved_lowbo != nullptr) allocFREE(lp, &lp->sc_saved_lowbo);
  if (lp->sc_saved_bound != nullptr) allocFREE(lp, &lp->sc_saved_bound);
  lp->sc_saved_count = 0;

  if (lp->verbosity > DETAILED) REPORT_extended(lp);
  lp->solve_prepared = FALSE;
  return TRUE;
}

// ---------------------------------------------------------------------------
// spx_solve / lin_solve
// ---------------------------------------------------------------------------

int spx_solve(lpmodel *lp) {
  lp->total_iter = 0;
  lp->total_bswap = 0;
  lp->relaxation_count = 0;
  lp->bb_totalnodes = 0;
  lp->total_nodes = 0;
  lp->bb_improvements = 0;
  lp->is_strongbranch = FALSE;
  lp->strong_count = 0;
  lp->bb_solutionlevel = 0;
  lp->bb_maxlevel = 1;
  lp->bb_level = 0;
  if (lp->incumbent != nullptr) lp->incumbent[0] = worst_objective(lp);
  if (lp->invB != nullptr && lp->bfp != nullptr) lp->bfp->bfp_restart(lp);

  lp->status = presolve(lp);
  if (lp->status == SOLVE_PRESOLVED) {
    // Presolve removed everything: the removed columns still get their
    // values from the reconstruction in postsolve.
    postsolve(lp, lp->status);
  } else if (lp->status == SOLVE_RUNNING) {
    const MYBOOL wasprepared = lp->solve_prepared;
    if (preprocess(lp) && !userabort(lp, -1)) {
      if (!mat_validate(lp->matrix)) {
        if (lp->trace) report(lp, CRITICAL, "spx_solve: The current LP seems to be invalid\n");
        lp->status = SOLVE_NUMERIC_FAILURE;
      } else {
        lp->solutioncount = 0;
        lp->real_solution = lp->infinity;
        set_action(&lp->pending_actions, PENDING_REBASE | PENDING_REINVERT);
        lp->bb_break = 0;
        lp->status = run_BB(lp);
      }
    }
    // What preprocess changed is always undone, also after a failure or an
    // abort on the way.
    if (!wasprepared) postprocess(lp);
    if (!postsolve(lp, lp->status)) report(lp, SEVERE, "spx_solve: Failure during postsolve.\n");
  }

  lp->time_solve_end = timeNow();
  if (lp->lag_status != SOLVE_RUNNING && lp->invB != nullptr && lp->bfp != nullptr)
    report_statistics(lp);
  return lp->status;
}

int lin_solve(lpmodel *lp) {
  lp->lag_status = -1;
  if (lp->columns == 0) {
    default_basis(lp);
    lp->status = SOLVE_NOT_RUN;
    return SOLVE_NOT_RUN;
  }
  unset_OF_p1extra(lp);
  free_duals(lp);
  if (lp->drow != nullptr) allocFREE(lp, &lp->drow);
  if (lp->nzdrow != nullptr) allocFREE(lp, &lp->nzdrow);
  freecuts_BB(lp);

  lp->time_solve_start = timeNow();
  lp->time_presolve_done = 0;
  lp->time_solve_end = 0;
  if (lp->bb_level > 1) return SOLVE_INFEASIBLE;

  lp->bb_limitOF = is_maxim(lp) ? lp->infinity : -lp->infinity;
  // Every solve draws the same random sequence, so that solving a model
  // twice gives the same path and the same result.
  rand_restart(lp);
  int status = spx_solve(lp);
  if (get_Lrows(lp) > 0 && lp->lag_status == -1) {
    if (status != SOLVE_OPTIMAL)
      report(lp, IMPORTANT,
             "\nCannot do Lagrangean optimization since root model was not solved.\n");
    else
      status = lag_solve(lp, lp->bb_heuristicOF, 100);
  }
  // An objective bound holds for one solve.
  lp->bb_heuristicOF = worst_objective(lp);
  return status;
}

int heuristics(lpmodel *lp) {
  if (lp->bb_level > 1) return SOLVE_BB_FAILED;
  lp->bb_limitOF = is_maxim(lp) ? lp->infinity : -lp->infinity;
  return SOLVE_RUNNING;
}
