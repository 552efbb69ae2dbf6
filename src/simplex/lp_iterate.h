// lp_iterate.h - one simplex iteration (basis change or bound flip) and the bookkeeping around it:
// ratios, basis changes, feasibility measures, saved bases, bound sets and refactorization
// statistics.
//
// Working convention while a simplex run is in progress: the working upper
// bounds are zero-based (`upbo_zerobased`): for every variable with a finite
// lower bound `upbo`[j] holds its range (upper - lower, `infinity` when
// unbounded above) and values are measured from the lower bound. Basis
// position i (1..rows) holds variable `basis_list`[i] with value `rhs`[i];
// it is feasible when 0 <= rhs[i] <= upbo[basis_list[i]]. rhs[0] is the
// objective value of the basis. A non-basic variable rests at its lower
// bound when `is_lower` is TRUE, else at its upper bound.
//
// Iteration counters of the model: `current_iter` counts the iterations
// (major and minor) of the run in progress and `current_bswap` its bound
// flips; `total_iter` and `total_bswap` hold those of the earlier runs of the
// current solve. The total iteration count is total_iter + current_iter.
#pragma once

#include "model/lp_model.h"

// One level of the saved-basis stack (`bb_basis` is the top level).
// var_basic holds basis_list[0..rows] as it was saved; is_lower holds the
// at-lower flags of 0..total packed one bit per index (bit i % 8 of byte
// i / 8, (total + 9) / 8 bytes). rows and total record the dimensions at
// the time of saving: a level saved for other dimensions is never restored.
struct basisrec {
  int level;           // depth: 0 for the bottom level
  int *var_basic;      // rows + 1 entries
  MYBOOL *is_lower;    // packed flags
  int pivots;          // pivots made since the level was saved
  int rows, total;     // dimensions when saved
  basisrec *previous;  // the level below, or null
};

// ---------------------------------------------------------------------------
// Ratio test and iteration.
// ---------------------------------------------------------------------------

// The ratio of basis position rownr for the pivot passed in *theta; the
// ratio replaces it. HarrisScalar h widens the bounds by the margin h * epsb
// (h = epspivot / epsb gives the margin epspivot of a Harris first pass).
// Primal form: a positive pivot drives the basic value towards 0
// (numerator rhs + margin), a non-positive one towards its upper bound
// (numerator rhs - (upbo + margin); -infinity when unbounded above). A
// basic value already beyond the bound it moves towards gives the ratio 0,
// never a negative one: primal ratios are >= 0.
// Dual form: the pivot is negated when the entering variable comes from its
// upper bound (isupbound); the numerator measures the violated bound
// (rhs + margin below 0, rhs within the bounds, rhs - (upbo + margin)
// above; +-infinity with the pivot's sign above an infinite bound).
// Numerators below the machine epsilon count as 0; a zero pivot gives an
// infinite ratio (+infinity, or -infinity for a negative numerator).
void compute_theta(lpmodel *lp, int rownr, LREAL *theta, MYBOOL isupbound, REAL HarrisScalar,
                   MYBOOL primal);

// Applies a chosen pivot: basis position rownr leaves, variable varin enters
// with step theta. The factorization must hold the transformed entering
// column (bfp_prepareupdate). With allowminor set, an entering variable whose
// step exceeds its own range by more than epsd flips to its other bound
// instead (a minor iteration: the basis is unchanged). prow / nzprow are the
// pivot row and its index list for the weight update (either may be null).
// Result: 2 after a bound flip, 0 after a basis change or a failure (user
// abort, whose status the abort check has set; a leaving position outside
// 1..rows, which sets SOLVE_NUMERIC_FAILURE).
int performiteration(lpmodel *lp, int rownr, int varin, LREAL theta, MYBOOL primal,
                     MYBOOL allowminor, REAL *prow, int *nzprow);

// Degeneracy of the step along pcol (entries 0..rows): the positions whose
// value lies within epsb of 0 add pcol[i], those within epsb of their upper
// bound subtract it. *degencount (may be null) receives their count. TRUE
// when that sum is <= 0 (the step does not worsen a degenerate position), or
// when there are no rows.
MYBOOL check_degeneracy(lpmodel *lp, REAL *pcol, int *degencount);

// ---------------------------------------------------------------------------
// Basis bookkeeping.
// ---------------------------------------------------------------------------

// set_basisvar (quoril.h): makes enteringCol basic at basisPos and returns
// the leaving variable; also clears basis_list[0] (no longer the default
// basis) and counts a pivot on the top saved basis.
//
// The list and flag change of one basis exchange on the given arrays.
void replaceBasisVar(lpmodel *lp, int rownr, int var, int *var_basic, MYBOOL *is_basic);
// Basis position (rows down to 1) holding variable varnr in var_basic (null:
// basis_list), 0 when it is not there.
int findBasisPos(lpmodel *lp, int varnr, int *var_basic);
// Highest non-basic slack index (rows down to 1) by the flags given, or 0.
int findNonBasicSlack(lpmodel *lp, MYBOOL *is_basic);

// ---------------------------------------------------------------------------
// Feasibility and degeneracy.
// ---------------------------------------------------------------------------

// Variable varnr (1..total) has a range below epsb: upbo - lowbo for a
// structural column while the bounds are not zero-based, upbo otherwise.
MYBOOL is_fixedvar(lpmodel *lp, int varnr);
// -tol <= rhs[basis_row] <= upbo + tol for the basic variable of the row.
MYBOOL isBasisVarFeasible(lpmodel *lp, REAL tol, int basis_row);
// The value of basis position basis_row is within epsb of one of its bounds.
MYBOOL isDegenerateBasis(lpmodel *lp, int basis_row);
// Signed violation of basis position row_nr: rhs (negative) below 0, the
// excess (at least epsb) above the upper bound, else 0.
REAL compute_violation(lpmodel *lp, int row_nr);
// Next basis position after afternr (before |afternr| when negative, scanning
// down) holding a basic equality slack, or, unless slacksonly, a fixed
// structural variable; 0 when none.
int findBasicFixedvar(lpmodel *lp, int afternr, MYBOOL slacksonly);
// Every basis position within [-tol, upbo + tol]. With infeasibles (rows + 1
// entries) all violating positions are listed (entry 0 the count); without,
// the scan stops at the first violation.
MYBOOL isPrimalFeasible(lpmodel *lp, REAL tol, int *infeasibles);
// A non-basic structural column j without constraint entries whose cost
// points away from the bound it rests at: it belongs at its other bound.
bool is_misplaced_empty_column(lpmodel *lp, int j);
// Dual feasibility of the current basis with flips of boxed variables (see
// lp_feasibility.cpp). boundflips (may be null) receives the flips made,
// infeasibles (total + 1 entries, may be null) the dual infeasible
// variables (entry 0 the count), feasibilitygap (may be null) the measure.
// A non-basic empty column that improves towards an infinite bound is not
// flipped; `status` then becomes SOLVE_UNBOUNDED.
MYBOOL isDualFeasible(lpmodel *lp, REAL tol, int *boundflips, int *infeasibles,
                      REAL *feasibilitygap);
// Reduced costs of the target variables (get_colIndexA flags; 0 means 39:
// all non-basic variables) signed towards improvement: d = value (+1 at the
// lower bound, -1 at the upper bound). Result: the most negative d (0 when
// none is negative), or with dosum the sum of -d over the negative ones.
// 0 while a refactorization or rebase is pending or the basis is invalid.
// *dvalues (total + 1) and *nzdvalues (total + 1) may point at caller
// vectors, which are then filled and kept, or at null pointers, for which
// work vectors are taken and released (the pointers stay null).
REAL compute_dualslacks(lpmodel *lp, int target, REAL **dvalues, int **nzdvalues, MYBOOL dosum);
// compute_feasibilitygap (quoril.h).

// ---------------------------------------------------------------------------
// Saved bases.
// ---------------------------------------------------------------------------

// Saves the given basis (each argument may be null: the model's own
// basis_list, is_basic, is_lower) as a new top level. Null when memory runs
// out (the stack is unchanged).
basisrec *push_basis(lpmodel *lp, int *basisvar, MYBOOL *isbasic, MYBOOL *islower);
// Puts the top level back into basis_list, is_basic and is_lower and sets
// PENDING_REBASE | PENDING_REINVERT. FALSE when the stack is empty or the
// level was saved for other dimensions.
MYBOOL restore_basis(lpmodel *lp);
// Removes the top level; with restore set and a level left below, that one
// is restored. TRUE when a level was removed.
MYBOOL pop_basis(lpmodel *lp, MYBOOL restore);
// TRUE when every variable of the top level is basic now and every saved
// at-lower flag equals the current one; FALSE for an empty stack.
MYBOOL compare_basis(lpmodel *lp);
// Removes every level (restoring each level left on top when restorelast is
// set); the number of levels removed.
int unload_basis(lpmodel *lp, MYBOOL restorelast);

// ---------------------------------------------------------------------------
// Bound sets (arrays over 0..total).
// ---------------------------------------------------------------------------

// Widens the finite bounds of the chosen part (rows 1..rows, columns
// rows+1..total) of the bound set by (1 + r) * epsperturb, r uniform in
// [0, 100] per bound: column lower bounds decrease, upper bounds increase.
// Rows with bounds [0, infinity) are skipped, fixed items unless
// includeFIXED. Sets PENDING_REBASE; the number of bounds changed.
int perturb_bounds(lpmodel *lp, REAL *upbo, REAL *lowbo, MYBOOL doRows, MYBOOL doCols,
                   MYBOOL includeFIXED);
// Copies the given arrays into upbo / lowbo (either may be null or be the
// working array itself); the bounds are then no longer zero-based. Sets
// PENDING_REBASE | PENDING_RECOMPUTE and returns TRUE; with both null only
// PENDING_RECOMPUTE is set and the result is FALSE.
MYBOOL impose_bounds(lpmodel *lp, REAL *upbo, REAL *lowbo);
// For 1..total: upbo >= lowbo, lowbo >= orig_lowbo, upbo <= orig_upbo.
// FALSE when either array is null.
MYBOOL validate_bounds(lpmodel *lp, REAL *upbo, REAL *lowbo);
// FALSE when newbound exceeds oldbound by more than epsint (scaled for
// column colnr, 1..columns); reported at level 4 when debugging.
MYBOOL check_if_less(lpmodel *lp, REAL newbound, REAL oldbound, int colnr);

// ---------------------------------------------------------------------------
// Refactorization statistics.
// ---------------------------------------------------------------------------

// Major iterations per refactorization (final), else the factorization's
// update limit (plus the major iterations while no branch-and-bound node has
// been processed).
REAL get_refactfrequency(lpmodel *lp, MYBOOL final);
// AUTOMATIC (2) right after a refactorization, TRUE with fewer than 20
// updates since, FALSE otherwise.
MYBOOL refactRecent(lpmodel *lp);
