// lp_BFP.h - the basis factorization package interface: the table of 34 operations, the built-in
// LUSOL package and plug-in loading.
//
// The simplex reaches the basis factorization only through `lp->bfp`. The
// built-in package keeps its state in `lp->invB` (an INVrec). Package vectors
// are 1-based; with the objective row in the basis the dimension is rows + 1 and
// package position k is model row k - 1 (bfp_rowoffset 1), else position k is
// row k. Vectors in the model's row indexing 0..rows are passed shifted by that
// offset to LUSOL.
#pragma once

#include "model/lp_model.h"

struct LUSOLstate;
struct LUSOLmemo;

// Interface constants: a plug-in must accept (BFPVERSION, MAJORVERSION,
// sizeof(REAL)) in its "bfp_compatible".
constexpr int BFPVERSION = 12;
constexpr int MAJORVERSION = 5;
constexpr int DEF_MAXPIVOT = 250;  // refactorization interval when the model sets none

// Bit of `pending_actions`: the package asks for a refactorization.
constexpr int PENDING_REFACT_DUE = 32;

// Failure results of bfp_factorize, distinct from any repair count: the count
// of structural basic columns loaded differs from the caller's count; the basis
// could not be factorized (still singular after the repairs, or LUSOL failed).
constexpr int BFP_FACTORIZE_MISMATCH = -1;
constexpr int BFP_FACTORIZE_FAILED = -2;

// The column callback of bfp_findredundant (getcolumnex_func), the built-in
// package's operations and set_BFP / has_BFP / is_nativeBFP are declared in
// quoril.h.

// The table, in the order of its symbol names "bfp_name" .. "bfp_findredundant".
struct bfp_entries {
  const char *(*bfp_name)(void);
  MYBOOL (*bfp_compatible)(lpmodel *lp, int bfpversion, int lpversion, int sizeofvar);
  MYBOOL (*bfp_init)(lpmodel *lp, int size, int deltasize, const char *options);
  void (*bfp_free)(lpmodel *lp);
  MYBOOL (*bfp_resize)(lpmodel *lp, int newsize);
  int (*bfp_memallocated)(lpmodel *lp);
  MYBOOL (*bfp_restart)(lpmodel *lp);
  MYBOOL (*bfp_mustrefactorize)(lpmodel *lp);
  int (*bfp_preparefactorization)(lpmodel *lp);
  int (*bfp_factorize)(lpmodel *lp, int uservars, int Bnz, MYBOOL *usedpos, MYBOOL final);
  void (*bfp_finishfactorization)(lpmodel *lp);
  void (*bfp_updaterefactstats)(lpmodel *lp);
  void (*bfp_prepareupdate)(lpmodel *lp, int row_nr, int col_nr, REAL *pcol);
  REAL (*bfp_pivotRHS)(lpmodel *lp, LREAL theta, REAL *pcol);
  MYBOOL (*bfp_finishupdate)(lpmodel *lp, MYBOOL changesign);
  void (*bfp_ftran_prepare)(lpmodel *lp, REAL *pcol, int *nzidx);
  void (*bfp_ftran_normal)(lpmodel *lp, REAL *pcol, int *nzidx);
  void (*bfp_btran_normal)(lpmodel *lp, REAL *prow, int *nzidx);
  void (*bfp_btran_double)(lpmodel *lp, REAL *prow, int *pnzidx, REAL *drow, int *dnzidx);
  int (*bfp_status)(lpmodel *lp);
  int (*bfp_nonzeros)(lpmodel *lp, MYBOOL maximum);
  MYBOOL (*bfp_implicitslack)(lpmodel *lp);
  int (*bfp_indexbase)(lpmodel *lp);
  int (*bfp_rowoffset)(lpmodel *lp);
  int (*bfp_pivotmax)(lpmodel *lp);
  MYBOOL (*bfp_pivotalloc)(lpmodel *lp, int newsize);
  int (*bfp_colcount)(lpmodel *lp);
  MYBOOL (*bfp_canresetbasis)(lpmodel *lp);
  REAL (*bfp_efficiency)(lpmodel *lp);
  REAL *(*bfp_pivotvector)(lpmodel *lp);
  int (*bfp_pivotcount)(lpmodel *lp);
  int (*bfp_refactcount)(lpmodel *lp, int kind);
  MYBOOL (*bfp_isSetI)(lpmodel *lp);
  int (*bfp_findredundant)(lpmodel *lp, int items, getcolumnex_func cb, int *maprow, int *mapcol);
};

// Symbol names looked up in a plug-in, in table order.
extern const char *const BFP_SYMBOL_NAMES[34];

// State of the built-in package (`lp->invB`), zero-initialised.
struct INVrec {
  int fail_status;    // 0, or 7 after a failed solve
  int dimension;      // rows + bfp_rowoffset
  int user_in_basis;  // structural columns in the current basis
  LUSOLstate *lusol;
  int entering_var, leaving_var, update_pos;  // the pending basis change
  REAL *load_col;       // [dimension + 1] work column for loading basis columns
  REAL *entering_col;   // transformed entering column (not owned)
  REAL entering_value;  // its entry at update_pos
  int peak_basis_nz, peak_user_cols, peak_factor_nz;
  int refact_count, refact_timed, refact_dense;
  int pivots_since_refact;
  int singular_passes;   // total singularity repairs
  char *options_text;    // owned, or null
  MYBOOL update_state;   // 0 idle, 1 update pending, 2 just refactorized
  MYBOOL fill_refact;    // the factors grew: refactorize
  MYBOOL identity_load;  // get_basiscolumn returns unit columns while set
  REAL *shift_work;      // [dimension + 1] row vectors shifted by the row offset
  LUSOLmemo *recent;     // recent factorizations of lusol, or null
};

// The built-in table (static storage).
const bfp_entries *bfp_builtin_table();
// Releases the instance through its package, unloads a package library and the
// model's table (delete_lp).
void bfp_unload(lpmodel *lp);
