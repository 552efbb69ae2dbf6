// lp_presolve.h - the presolve driver, its working record, the removal primitives and postsolve.
//
// Presolve works on the model in place. Rows and columns it removes stay in
// the model, inactive in the record's lists, until presolve_finalize deletes
// them; the index maps of the undo record (presolve/lp_presolve_undo.h) keep
// the link to the caller's numbering. Values the reductions take out of the
// model are recorded as reconstruction entries (addUndoPresolve) and given
// back by postsolve / presolve_rebuildUndo.
//
// Coefficients "in the caller's sign" (a') are the stored values negated for
// rows stored with changed sign; activity sums use them with the column
// bounds as stored.
#pragma once

#include "model/lp_model.h"
#include "support/lp_linklist.h"

// One dimension (rows 0..rows, or columns 1..columns) of the working record;
// every array has items + 1 entries.
struct presolve_indexrec {
  linklist *active;  // the items still in the model
  // Per item an owned array: [0] the count, then the matrix element positions
  // of the item's non-zeros in active partners (a row's list in column order,
  // a column's list in row order). Null for an inactive or empty item.
  int **nz_list;
  int *empty;                  // stack of items that became empty: [0] count, items after it
  int *pos_count, *neg_count;  // coefficients a' > 0 and a' <= 0
  int *span_count;             // entries whose column has lower < 0 <= upper
  int *inf_count;              // rows: entries whose column has a finite bound
  // Rows: the activity sums sum a'*l (a' > 0), sum a'*u (a' < 0),
  // sum a'*u (a' > 0), sum a'*l (a' < 0); +-infinity once an infinite term
  // entered.
  REAL *pos_lower, *neg_lower, *pos_upper, *neg_upper;
  int items;
};

struct presolverec {
  lpmodel *lp;
  presolve_indexrec *rows, *cols;
  linklist *eq_rows, *le_rows, *int_rows;
  REAL *col_upper, *col_lower;    // copies of orig_upbo / orig_lowbo, 0..total
  REAL *dual_upper, *dual_lower;  // bounds on the dual values, 0..total
  REAL epsvalue;                  // 0.1 * epsb
  REAL epspivot;                  // 0.001
  int inner_loops, middle_loops, outer_loops;
  int zeroed_count;    // matrix values set to zero by the reductions
  MYBOOL forceupdate;  // the activity sums must be recomputed before use
};

// The driver: RUNNING (8) to go on solving, INFEASIBLE, UNBOUNDED,
// PRESOLVED (9) when presolve solved the model, SOLVE_BAD_MATRIX (24) when
// the matrix failed validation, or the status of a user abort.
int presolve(lpmodel *lp);
// Maps the results back and checks them. Skipped while a Lagrangean solve
// runs; PRESOLVED becomes OPTIMAL; the primal reconstruction always runs.
// Always TRUE.
MYBOOL postsolve(lpmodel *lp, int status);

// Working record of one run; null when memory runs out.
presolverec *presolve_init(lpmodel *lp);
void presolve_free(presolverec **psdata);
presolve_indexrec *presolve_initpsrec(lpmodel *lp, int count);
void presolve_freepsrec(presolve_indexrec **ps);
// Rebuilds the non-zero lists and the sign and span counts of the active
// rows and columns.
void presolve_buildlists(presolverec *psdata);

// Deletes the inactive rows and columns from the model and compacts the
// matrix and the maps; the result of the final matrix validation.
MYBOOL presolve_finalize(presolverec *psdata);
// Removes the rows and columns on the empty stacks; adds the counts to
// *nConRemove / *nVarFixed (either may be null). Status.
int presolve_shrink(presolverec *psdata, int *nConRemove, int *nVarFixed);

// Reports a declared INFEASIBLE or UNBOUNDED status with the code line and
// file; returns the status.
int presolve_setstatusex(presolverec *psdata, int status, int lineno, const char *filename);
#define presolve_setstatus(psdata, status) presolve_setstatusex(psdata, status, __LINE__, __FILE__)
// FALSE when *status is not RUNNING; otherwise validates the matrix (24 on
// failure) and polls the abort check (its status then replaces *status).
MYBOOL presolve_statuscheck(presolverec *psdata, int *status);

// Takes a row out of the active lists; columns that become empty go on the
// column empty stack when allowcoldelete.
void presolve_rowremove(presolverec *psdata, int rownr, MYBOOL allowcoldelete);
// Takes a column out of the active lists (an SOS member only when
// presolve_candeletevar allows it). Result: the next active column, or -1
// when the column stays or is not active.
int presolve_colremove(presolverec *psdata, int colnr, MYBOOL allowrowdelete);
MYBOOL presolve_candeletevar(presolverec *psdata, int colnr);

// Activity range of a row from its two parts: a part of magnitude >= infinity
// decides alone, otherwise the parts are added.
REAL presolve_sumplusneg(lpmodel *lp, REAL pos, REAL neg);
// Active row / column counts.
int presolve_rowcount(presolverec *psdata);
int presolve_colcount(presolverec *psdata);
// Consistency check of the non-zero lists against the matrix; the number of
// failures (reported with the prefix "presolve_debugmap: ").
int presolve_debugcheck(presolverec *psdata);

// Bounds on the dual value of row 0..rows or column (rows + j).
void set_dv_bounds(presolverec *psdata, int index, REAL lower, REAL upper);
REAL get_dv_lower(presolverec *psdata, int index);
REAL get_dv_upper(presolverec *psdata, int index);

// ---------------------------------------------------------------------------
// The row and column reductions called by the driver. Counters are added to,
// never reset; every pass returns a status (RUNNING to go on). Until a
// pass's unit exists, simplex/lp_unit_defaults.cpp gives it a weak default
// that finds nothing.
// ---------------------------------------------------------------------------
void presolve_updatesums(presolverec *psdata);
int presolve_preparerows(presolverec *psdata, int *nBoundTighten, int *nSum);
int presolve_rows(presolverec *psdata, int *nCoeffChanged, int *nConRemove, int *nVarFixed,
                  int *nBoundTighten, int *nSum);
int presolve_columns(presolverec *psdata, int *nCoeffChanged, int *nConRemove, int *nVarFixed,
                     int *nBoundTighten, int *nSum);
int presolve_redundantSOS(presolverec *psdata, int *nBoundTighten, int *nSum);
int presolve_mergerows(presolverec *psdata, int *nConRemove, int *nSum);
int presolve_rowdominance(presolverec *psdata, int *nCoeffChanged, int *nConRemove, int *nVarFixed,
                          int *nSum);
int presolve_SOS1(presolverec *psdata, int *nCoeffChanged, int *nConRemove, int *nVarFixed,
                  int *nSOS, int *nSum);
int presolve_coldominance01(presolverec *psdata, int *nConRemove, int *nVarFixed, int *nSum);
int presolve_aggregate(presolverec *psdata, int *nConRemove, int *nVarFixed, int *nSum);
int presolve_freeandslacks(presolverec *psdata, int *nCoeffChanged, int *nConRemove, int *nVarFixed,
                           int *nSum);
int presolve_singularities(presolverec *psdata, int *nConRemove, int *nVarFixed, int *nBoundTighten,
                           int *nSum);
int presolve_elimeq2(presolverec *psdata, int *nCoeffChanged, int *nConRemove, int *nVarFixed,
                     int *nSum);
int presolve_makesparser(presolverec *psdata, int *nCoeffChanged, int *nConRemove, int *nVarFixed,
                         int *nSum);
MYBOOL presolve_reduceGCD(presolverec *psdata, int *nCoeffChanged, int *nBoundTighten, int *nSum);
int presolve_knapsack(presolverec *psdata, int *nCoeffChanged);
// The value an empty column can be fixed at from its objective coefficient
// and bounds; *status receives INFEASIBLE/UNBOUNDED when none exists.
MYBOOL presolve_colfixdual(presolverec *psdata, int colnr, REAL *fixValue, int *status);
// Fixes column colnr at newvalue (mode 1 and 2) or only adds its terms to the
// activity sums (mode 0). FALSE when a row became infeasible.
MYBOOL presolve_colfix(presolverec *psdata, int colnr, REAL newvalue, int mode, int *tally);
// Relaxes bounds that the rows imply; the number of relaxed columns.
int presolve_makefree(presolverec *psdata);
