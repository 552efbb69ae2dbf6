// lp_BFP_lusol.cpp - the built-in basis factorization package on LUSOL: sizing, factorization with
// slack repair, solves, updates and statistics.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "factor/bfp/lp_BFP.h"
#include "factor/bfp/lp_MDO.h"
#include "factor/lusol/lusol.h"
#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "support/lp_blas.h"
#include "support/lp_utils.h"

namespace {

// Model operations reached through the record's entry tables, so that this
// package needs nothing but the record (as an external package would).
using get_basiscolumn_fn = int (*)(lpmodel *lp, int j, int rn[], REAL bj[]);
using obtain_column_fn = int (*)(lpmodel *lp, int varin, REAL *pcol, int *nzlist, int *maxabs);
using invert_fn = MYBOOL (*)(lpmodel *lp, MYBOOL shiftbounds, MYBOOL final);
using set_basisvar_fn = int (*)(lpmodel *lp, int basisPos, int enteringCol);
using getMDO_fn = int (*)(lpmodel *lp, MYBOOL *usedpos, int *colorder, int *size, MYBOOL symmetric);

// The entry tables hold untyped function pointers, so F must match the real signature of the
// target exactly. A null entry stays null after the cast, and callers test for it where the model
// may not supply the operation.
template <class F>
F slot(lp_entry_fn fn) {
  return reinterpret_cast<F>(fn);
}

// Null before bfp_init and after bfp_free, so the operations test the result before using it.
// Fetch it again after a call that may rebuild the instance.
inline INVrec *inv_of(lpmodel *lp) {
  return static_cast<INVrec *>(lp->invB);
}

inline REAL total_iter(lpmodel *lp) {
  return (REAL)(lp->total_iter + lp->current_iter);
}

// A slack is fixed when its (zero-based) range is below the primal tolerance.
inline bool slack_is_fixed(lpmodel *lp, int varnr) {
  return lp->upbo[varnr] < lp->epsb;
}

// The model's row vector 0..rows as the package's vector 1..dimension: with the
// objective row in the basis, package position k is row k - 1.
REAL *package_vector(lpmodel *lp, REAL *vec) {
  INVrec *inv = inv_of(lp);
  // With no offset the caller's vector is returned itself and the solve works in place.
  if (bfp_rowoffset(lp) == 0) return vec;
  REAL *work = inv->shift_work;
  work[0] = 0;
  // With 3 rows, vec[0..3] moves to work[1..4], which is why shift_work has dimension + 1 slots.
  std::memcpy(work + 1, vec, sizeof(REAL) * (lp->rows + 1));
  return work;
}

// Undoes the shift of package_vector. When both pointers are equal the solve already worked in the
// caller's vector and nothing needs copying.
void model_vector(lpmodel *lp, REAL *vec, const REAL *work) {
  if (work != vec) std::memcpy(vec, work + 1, sizeof(REAL) * (lp->rows + 1));
}

// One solve through LUSOL; failures set fail_status and are reported.
void package_solve(lpmodel *lp, REAL *vec, int *nzidx, int kind, const char *who) {
  INVrec *inv = inv_of(lp);
  // Without an instance or factors the vector is left as it came.
  if (inv == nullptr || inv->lusol == nullptr) return;
  REAL *work = package_vector(lp, vec);
  int inform;
  // Kind 2 solves with the transpose, 0 is a plain forward solve, and 1 is a forward solve that
  // also tells LUSOL to keep what the next column replacement needs.
  if (kind == 2)
    inform = LUSOL_btran(inv->lusol, work, nzidx);
  else
    inform = LUSOL_ftran(inv->lusol, work, nzidx, kind == 1 ? TRUE : FALSE);
  model_vector(lp, vec, work);
  if (inform != LUSOL_LUSUCCESS) {
    // The vector has been written back even though the solve failed, so callers learn of it
    // through bfp_status. The value stays set until bfp_restart clears it.
    inv->fail_status = LUSOL_ANEEDMEM;
    report(lp, NORMAL, "%s: Failed at iter %.0f, pivot %d;\n%s\n", who, total_iter(lp),
           inv->pivots_since_refact, LUSOL_informstr(inv->lusol, inform));
  }
}

// Index of a nonbasic slack to bring into a singular basis, 0 when there is
// none: the first with an infinite range, else the one with the largest range.
int find_replacement_slack(lpmodel *lp) {
  int best = 0;
  for (int i = 1; i <= lp->rows; i++) {
    if (lp->is_basic[i]) continue;
    if (std::fabs(lp->upbo[i]) >= lp->infinity) return i;
    // The comparison is strict, so equal ranges keep the lower index: nonbasic slacks 1 to 3 with
    // ranges 0, 5 and 5 give slack 2.
    if (best == 0 || lp->upbo[i] > lp->upbo[best]) best = i;
  }
  return best;
}

// Factorizations remembered for reuse. A depth-first search comes back to the
// bases of many ancestors, and a small basis costs little to keep: small
// models remember more of them.
constexpr int RECENT_FACTORIZATIONS = 8;
constexpr int RECENT_FACTORIZATIONS_SMALL = 64;
// Compared with the dimension including the row offset, and only when the memo is created; a later
// resize does not change how many factorizations it keeps.
constexpr int SMALL_BASIS = 1000;

// Element file for a basis of `size` columns: twice the expected basis fill
// (d entries) with a third to spare, where d is size + nz when the model has
// fewer columns than the basis, else size times the average column count. At
// least an identity basis with the 2(m+n) slots the factorization reserves
// and 100 slots for updates, so that small or empty models start with room.
int element_file_size(lpmodel *lp, int size) {
  const REAL nz = (REAL)mat_nonzeros(lp->matrix);
  // A model without columns takes the first branch, because size is at least 1, so the average is
  // not divided by zero.
  const REAL d = lp->columns < size ? size + nz : size * (nz / lp->columns);
  // For size 100, 50 columns and 300 nonzeros, d is 400 and the estimate 1066 beats the floor of
  // 600. With no columns d is 100, the estimate is 266, and the floor of 600 applies.
  const REAL floor = 5.0 * size + 100;
  return (int)std::min(std::max(2.0 * d * 1.3333, floor), (REAL)(INT_MAX / 2));
}

}  // namespace

extern "C" {

const char *bfp_name(void) {
  return "LUSOL v2.2.1.0";
}

// Only the interface version and the size of REAL decide. A caller with another REAL size would
// pass vectors that this package misreads.
MYBOOL bfp_compatible(lpmodel *lp, int bfpversion, int lpversion, int sizeofvar) {
  (void)lpversion;
  return (MYBOOL)(lp != nullptr && bfpversion == BFPVERSION && sizeofvar == (int)sizeof(REAL));
}

MYBOOL bfp_init(lpmodel *lp, int size, int deltasize, const char *options) {
  (void)deltasize;
  // A second call starts over: the old instance is released first, so its memory is not lost.
  if (lp->invB != nullptr) lp->bfp->bfp_free(lp);
  // Zeroed memory matters: bfp_free and bfp_resize test the pointers for null, so a half-built
  // instance can still be released after a failure below.
  INVrec *inv = static_cast<INVrec *>(std::calloc(1, sizeof(INVrec)));
  if (inv == nullptr) {
    report(lp, CRITICAL, "bfp_init: Out of memory\n");
    return FALSE;
  }
  // Must be set before the calls that follow, since they find the instance through the model.
  lp->invB = inv;
  if (!lp->bfp->bfp_resize(lp, size) || !lp->bfp->bfp_restart(lp)) {
    lp->bfp->bfp_free(lp);
    return FALSE;
  }
  if (options != nullptr) {
    const int len = (int)std::strlen(options);
    if (!allocCHAR(lp, &inv->options_text, len + 1, ALLOC_NEW)) {
      lp->bfp->bfp_free(lp);
      return FALSE;
    }
    std::memcpy(inv->options_text, options, len + 1);
  }
  lp->bfp->bfp_preparefactorization(lp);
  // The preparation above counts as a refactorization. Resetting the count makes the first real
  // one number 1.
  inv->refact_count = 0;
  return TRUE;
}

// Releases what the instance owns. entering_col is left alone because it points into the caller's
// vector, and clearing invB makes a repeated call harmless.
void bfp_free(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr) return;
  if (inv->options_text) allocFREE(lp, &inv->options_text);
  if (inv->load_col) allocFREE(lp, &inv->load_col);
  if (inv->shift_work) allocFREE(lp, &inv->shift_work);
  if (inv->lusol) LUSOL_free(inv->lusol);
  LUSOL_memoFree(inv->recent);
  std::free(inv);
  lp->invB = nullptr;
}

MYBOOL bfp_resize(lpmodel *lp, int newsize) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr) return FALSE;
  // Callers pass the number of rows; the objective row is added here, so they must not add it
  // themselves.
  newsize += bfp_rowoffset(lp);
  if (!allocREAL(lp, &inv->load_col, newsize + 1, ALLOC_RESIZE) ||
      !allocREAL(lp, &inv->shift_work, newsize + 1, ALLOC_RESIZE))
    return FALSE;

  if (inv->lusol == nullptr && newsize > 0) {
    LUSOLstate *lu = LUSOL_create(nullptr, 0, LUSOL_PIVMOD_TPP, 0);
    if (lu == nullptr) return FALSE;
    inv->lusol = lu;
    // The optional copies of L0 and U are never built for the simplex.
    lu->rparm.copy_ratio = 0.5;
    lu->iparm.accel_flags = LUSOL_AUTOORDER;
    LUSOL_setpivotmodel(lu, -2, 4);
    if (is_nativeBLAS() && load_BLAS("myBLAS"))
      report(lp, NORMAL, "Optimized BLAS was successfully loaded for bfp_LUSOL.\n");
    if (!LUSOL_sizeto(lu, newsize, newsize, element_file_size(lp, newsize))) return FALSE;
    // A branch and bound search returns to the bases of parent nodes: their
    // factorizations are kept for reuse (none when memory is short).
    if (inv->recent == nullptr)
      inv->recent = LUSOL_memoCreate(newsize <= SMALL_BASIS ? RECENT_FACTORIZATIONS_SMALL
                                                            : RECENT_FACTORIZATIONS);
  } else if (inv->lusol != nullptr && newsize < 1) {
    // With no rows there is nothing to factorize. The memo is emptied as well, because its entries
    // belong to the state just released.
    LUSOL_free(inv->lusol);
    inv->lusol = nullptr;
    LUSOL_memoForget(inv->recent);
  } else if (inv->lusol != nullptr) {
    // A new dimension keeps the element file (it never shrinks here): sizing
    // it to nothing would leave the next factorization only the bare minimum
    // and its updates no room at all.
    LUSOLstate *lu = inv->lusol;
    if (!LUSOL_sizeto(lu, newsize, newsize, std::max(lu->lena, element_file_size(lp, newsize))))
      return FALSE;
  }
  // Set only after all sizing succeeded. After a failure the old dimension remains, so the check
  // in bfp_preparefactorization can still see the mismatch.
  inv->dimension = newsize;
  return TRUE;
}

int bfp_memallocated(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr || inv->lusol == nullptr) return 0;
  const LUSOLstate *lu = inv->lusol;
  // Counted in bytes, 8 for a real and 4 for an index, over the LUSOL arrays only; the memo and
  // the work columns are not included. The total is capped to fit an int.
  long long mem = 8LL * (lu->lena + lu->m_capacity + 20) +
                  4LL * (2LL * lu->lena + 5LL * lu->m_capacity + 5LL * lu->n_capacity + 32);
  if (lu->iparm.pivotmodel == LUSOL_PIVMOD_TCP)
    mem += 24LL * lu->n_capacity;
  else if (lu->iparm.pivotmodel == LUSOL_PIVMOD_TRP)
    mem += 8LL * lu->n_capacity;
  if (lu->iparm.keep_factors == 0) mem += 8LL * lu->n_capacity;
  return (int)std::min(mem, (long long)INT_MAX);
}

// Resets failure state and counters but keeps the factors, update_state and fill_refact, so it
// does not by itself prepare a new factorization.
MYBOOL bfp_restart(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr) return FALSE;
  inv->fail_status = 0;
  inv->peak_basis_nz = inv->peak_user_cols = inv->peak_factor_nz = 0;
  inv->refact_count = inv->refact_timed = inv->refact_dense = 0;
  inv->pivots_since_refact = 0;
  inv->entering_col = nullptr;
  inv->identity_load = FALSE;
  return TRUE;
}

MYBOOL bfp_mustrefactorize(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  const int due = PENDING_REINVERT | PENDING_REFACT_DUE;
  if (is_action(lp->pending_actions, due)) return TRUE;
  // More than a query: growth or too many pivots raises PENDING_REINVERT, which stays up until
  // bfp_finishfactorization clears it. With the default limit, 249 pivots do not trigger it and
  // 250 do.
  if (inv != nullptr && (inv->fill_refact || inv->pivots_since_refact >= lp->bfp->bfp_pivotmax(lp)))
    set_action(&lp->pending_actions, PENDING_REINVERT);
  return is_action(lp->pending_actions, due);
}

int bfp_preparefactorization(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr) return 0;
  // State 2 here means that the previous factorization was not finished. Finishing it comes first,
  // because it records peaks from factor lengths and column counts that the next steps reset.
  if (inv->update_state == 2) lp->bfp->bfp_finishfactorization(lp);
  if (inv->lusol != nullptr) LUSOL_clear(inv->lusol, TRUE);
  // The dimension also changes when only obj_in_basis is switched, since that alters the offset.
  // The bare row count is passed because bfp_resize adds the offset.
  if (inv->dimension != lp->rows + bfp_rowoffset(lp)) lp->bfp->bfp_resize(lp, lp->rows);
  lp->bfp->bfp_updaterefactstats(lp);
  inv->update_pos = 0;
  return 0;
}

// Works in two ways. With a null singular it loads the whole basis and factorizes once; otherwise
// it builds the basis column by column from the identity and lists in singular the positions that
// fell back to slacks, with their count in singular[0].
int bfp_LUSOLfactorize(lpmodel *lp, MYBOOL *usedpos, int *rownum, int *singular) {
  (void)usedpos;
  INVrec *inv = inv_of(lp);
  LUSOLstate *lu = inv->lusol;
  if (lu == nullptr) return LUSOL_LUSUCCESS;
  auto getcol = slot<get_basiscolumn_fn>(lp->internal.get_basiscolumn);
  if (getcol == nullptr) {
    report(lp, SEVERE, "bfp_LUSOLfactorize: The model provides no basis columns\n");
    return LUSOL_FATALERR;
  }
  const int dim = inv->dimension;
  const int offset = bfp_rowoffset(lp);

  if (singular == nullptr) {
    LUSOL_clear(lu, TRUE);
    lu->m = dim;
    lu->n = dim;
    inv->user_in_basis = 0;
    for (int i = 1; i <= dim; i++) {
      const int nz = getcol(lp, i, rownum, inv->load_col);
      // With 3 rows and offset 1, package position 1 is the objective row and positions 2 to 4 are
      // basis_list[1..3]. The count comes from basis_list, so it holds even while unit columns are
      // being loaded.
      if (i > offset && lp->basis_list[i - offset] > lp->rows) inv->user_in_basis++;
      if (LUSOL_loadColumn(lu, rownum, i, inv->load_col, nz, 0) < 0) return LUSOL_ANEEDMEM;
    }
    // The memo may hold factors for this basis from an earlier visit, so this can end without new
    // elimination work.
    return LUSOL_factorizeMemo(lu, inv->recent);
  }

  // Start from the identity and bring the structural basic columns in one by
  // one; a column that cannot be brought in leaves its slack in the basis.
  int inform = bfp_LUSOLidentity(lp, rownum);
  singular[0] = 0;
  if (inform != LUSOL_LUSUCCESS) return inform;
  auto setvar = slot<set_basisvar_fn>(lp->api.set_basisvar);
  for (int i = 1; i <= lp->rows; i++) {
    const int var = lp->basis_list[i];
    if (var <= lp->rows) continue;
    inform = bfp_LUSOLsetcolumn(lp, i + offset, var);
    if (inform == LUSOL_LUSUCCESS) continue;
    singular[++singular[0]] = i;
    // The model's basis must change together with the factors; otherwise basis_list would name a
    // column that the factors do not contain.
    if (setvar != nullptr) setvar(lp, i, i);
    inform = bfp_LUSOLsetcolumn(lp, i + offset, i);
  }
  inv->user_in_basis = 0;
  // Counted afresh because the fallbacks above may have taken structural columns out of
  // basis_list.
  for (int i = 1; i <= lp->rows; i++)
    if (lp->basis_list[i] > lp->rows) inv->user_in_basis++;
  return inform;
}

// Loads and factorizes the current basis, replacing dependent columns with slacks until LUSOL
// accepts it. A positive result is the number of repair passes and means that basis_list has
// changed, so the caller must not rely on its old basis or column count.
int bfp_factorize(lpmodel *lp, int uservars, int Bnz, MYBOOL *usedpos, MYBOOL final) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr || inv->lusol == nullptr) return 0;
  LUSOLstate *lu = inv->lusol;
  const int dim = inv->dimension;
  const int offset = bfp_rowoffset(lp);

  // Adds to Bnz one entry for each of the rows - uservars remaining positions, and one more. With
  // 10 rows, 4 user columns and Bnz 20 this gives 27.
  inv->peak_basis_nz = std::max(inv->peak_basis_nz, Bnz - uservars + 1 + lp->rows);
  lu->m = dim;
  lu->n = dim;

  int *rownum = nullptr;
  if (!allocINT(lp, &rownum, dim + 2, ALLOC_CLEAR)) return BFP_FACTORIZE_FAILED;

  // Refactorizing after few updates: tighten the thresholds first.
  const int pivmax = lp->bfp->bfp_pivotmax(lp);
  // With a limit of 250, this applies from 6 to 62 pivots. Final factorizations, growth of the
  // factors and explicit requests are left out, as they also explain an early refactorization
  // without numerical trouble.
  if (!final && !inv->fill_refact && !is_action(lp->pending_actions, PENDING_REFACT_DUE) &&
      inv->pivots_since_refact > 5 && inv->pivots_since_refact < 0.25 * pivmax)
    bfp_LUSOLtighten(lp);

  int inform = bfp_LUSOLfactorize(lp, usedpos, rownum, nullptr);
  // Tested before inform, so a load that stopped early can also end here, its count being short.
  if (inv->user_in_basis != uservars) {
    report(lp, SEVERE, "bfp_factorize: User variable count reconciliation failed\n");
    allocFREE(lp, &rownum);
    return BFP_FACTORIZE_MISMATCH;
  }

  int passes = 0;
  if (inform != LUSOL_LUSUCCESS) {
    // singular_passes covers the instance's life until now: at 9, 19 and so on, the thresholds are
    // tightened before the repairs refactorize.
    if ((inv->singular_passes + 1) % 10 == 0) bfp_LUSOLtighten(lp);
    auto setvar = slot<set_basisvar_fn>(lp->api.set_basisvar);
    int handled = 0;
    // Each pass must replace at least one column; the passes are bounded by
    // the dimension, since every replacement brings in a distinct slack.
    while (inform == LUSOL_LUSINGULAR && handled < dim && passes < dim) {
      // Index 0 asks for the number of dependent columns; 1 and up give their package positions.
      // They must be read before the next factorization replaces them.
      const int nsing = LUSOL_getSingularity(lu, 0);
      report(lp, NORMAL, "bfp_factorize: Resolving %d singularit%s at refact %d, iter %.0f\n",
             nsing, nsing == 1 ? "y" : "ies", inv->refact_count, total_iter(lp));
      int replaced = 0;
      for (int k = 1; k <= nsing; k++) {
        const int j = LUSOL_getSingularity(lu, k);
        const int p = j - offset;
        // With the objective row in the basis, package position 1 gives p = 0, which has no entry
        // in basis_list to replace.
        if (p < 1 || p > lp->rows) continue;
        // The column's place in the column order picks the row at the same place in the row order,
        // which is the row left without a pivot. With iqinv[5] = 4, ip[4] = 3 and offset 1, slack
        // 2 enters.
        int enter = lu->ip[lu->iqinv[j]] - offset;
        const int leave = lp->basis_list[p];
        if (enter < 1 || enter > lp->rows || lp->is_basic[enter]) {
          report(lp, DETAILED, "bfp_factorize: Replacement slack %d is already basic!\n", enter);
          enter = find_replacement_slack(lp);
          if (enter == 0) {
            report(lp, SEVERE, "bfp_factorize: Could not find replacement slack variable!\n");
            break;
          }
        }
        if (slack_is_fixed(lp, enter)) {
          lp->fixed_basic_count++;
          lp->is_lower[leave] = TRUE;
        } else {
          // The leaving variable goes to the bound its value suggests: with range 10 and rhs 4 it
          // is set to its lower bound, with rhs 12 to its upper. An infinite range leaves only the
          // lower bound.
          lp->is_lower[leave] =
              (MYBOOL)(std::fabs(lp->upbo[leave]) >= lp->infinity || lp->upbo[leave] > lp->rhs[p]);
        }
        lp->is_lower[enter] = TRUE;
        if (setvar == nullptr) {
          report(lp, SEVERE, "bfp_factorize: The model cannot change its basis\n");
          break;
        }
        setvar(lp, p, enter);
        replaced++;
      }
      // Positions skipped above count as well, so the loop ends even if they are reported again.
      handled += nsing;
      // With no column changed, another factorization would meet the same singular basis.
      if (replaced == 0) break;
      inform = bfp_LUSOLfactorize(lp, usedpos, rownum, nullptr);
      passes++;
    }
    if (inform == LUSOL_LUSINGULAR) {
      report(lp, IMPORTANT, "bfp_factorize: LUSOL was unable to recover from a singular basis\n");
      lp->status = SOLVE_NUMERIC_FAILURE;
    }
  }
  allocFREE(lp, &rownum);
  inv->singular_passes += passes;
  if (inform != LUSOL_LUSUCCESS) return BFP_FACTORIZE_FAILED;
  return passes;
}

void bfp_finishfactorization(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr) return;
  inv->peak_user_cols = std::max(inv->peak_user_cols, lp->bfp->bfp_colcount(lp));
  inv->peak_factor_nz = std::max(inv->peak_factor_nz, lp->bfp->bfp_nonzeros(lp, FALSE));
  inv->update_state = 0;
  // These flags, fill_refact and the pivot count are cleared only now, because
  // bfp_updaterefactstats and bfp_factorize read them to classify the refactorization and to
  // decide on tightening.
  clear_action(&lp->pending_actions, PENDING_REINVERT | PENDING_REFACT_DUE);
  inv->fill_refact = FALSE;
  inv->pivots_since_refact = 0;
}

void bfp_updaterefactstats(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr) return;
  inv->update_state = 2;
  // bfp_factorize builds this count again while loading the columns.
  inv->user_in_basis = 0;
  if (inv->fill_refact) inv->refact_dense++;
  inv->refact_count++;
}

// Records the basis change that bfp_finishupdate carries out. row_nr is a model row, without the
// package offset. pcol is kept by pointer, so it must stay valid while bfp_pivotRHS or
// bfp_pivotvector may use it.
void bfp_prepareupdate(lpmodel *lp, int row_nr, int col_nr, REAL *pcol) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr) return;
  inv->entering_var = col_nr;
  inv->update_pos = row_nr;
  // Read now, while basis_list still names the leaving variable.
  inv->leaving_var = lp->basis_list[row_nr];
  inv->entering_value = pcol != nullptr ? pcol[row_nr] : 0;
  inv->entering_col = pcol;
  if (inv->update_state != 2) inv->update_state = 1;
}

// Moves the basic values by theta along pcol and refreshes rhsmax. A null pcol means the column
// from bfp_prepareupdate, and only then is the pivot value returned; otherwise the result is 0.
REAL bfp_pivotRHS(lpmodel *lp, LREAL theta, REAL *pcol) {
  INVrec *inv = inv_of(lp);
  const bool own = pcol == nullptr;
  if (own) pcol = inv->entering_col;
  if (theta != 0 && pcol != nullptr) {
    // The step, then the largest magnitude over four running maxima (the
    // maximum does not depend on the order), so that both loops vectorize.
    LREAL *rhs = lp->rhs;
    const int n = lp->rows + 1;
    const REAL eps = lp->epsel;
    for (int i = 0; i < n; i++) {
      LREAL v = rhs[i] - theta * pcol[i];
      // Cancellation leaves tiny remainders; values below epsel become exact zeros so that they
      // are not taken for real ones later.
      if (std::fabs(v) < eps) v = 0;
      rhs[i] = v;
    }
    REAL top[4] = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= n; i += 4)
      for (int k = 0; k < 4; k++) top[k] = std::max(top[k], (REAL)std::fabs(rhs[i + k]));
    // Takes the entries left over from the blocks of four: with n = 10, the last two go into
    // top[0].
    for (; i < n; i++) top[0] = std::max(top[0], (REAL)std::fabs(rhs[i]));
    lp->rhsmax = std::max(std::max(top[0], top[1]), std::max(top[2], top[3]));
  }
  return own ? inv->entering_value : 0;
}

// Replaces the leaving column in the factors. It needs a bfp_prepareupdate for the positions and a
// bfp_ftran_prepare of the entering column, since no column is passed to LUSOL here. FALSE means
// the update was not completed.
MYBOOL bfp_finishupdate(lpmodel *lp, MYBOOL changesign) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr || inv->lusol == nullptr || inv->update_state == 0) return FALSE;
  LUSOLstate *lu = inv->lusol;
  if (inv->update_state != 2) inv->update_state = 0;
  // Counted before LUSOL is called, so a failed attempt also counts towards the refactorization
  // limit.
  inv->pivots_since_refact++;
  if (inv->leaving_var > lp->rows) inv->user_in_basis--;
  if (inv->entering_var > lp->rows) inv->user_in_basis++;
  const int offset = bfp_rowoffset(lp);
  const int pos = inv->update_pos + offset;
  inv->update_pos = 0;

  if (changesign) {
    // The sign is changed in LUSOL's own saved column, because the replacement below works from
    // that and not from the caller's vector.
    REAL *v = lu->col_spare;
    for (int i = 1; i <= lp->rows + offset; i++)
      if (v[i] != 0) v[i] = -v[i];
  }

  int inform = LUSOL_LUSUCCESS;
  REAL diag = 0, vnorm = 0;
  LU8RPC(lu, LUSOL_UPDATE_OLDNONEMPTY, LUSOL_UPDATE_USEPREPARED, pos, nullptr, nullptr, &inform,
         &diag, &vnorm);

  if (inform == LUSOL_LUSUCCESS) {
    // The factors count as grown when they pass the factorization's size by a
    // factor that shrinks as the input gets denser.
    const REAL now = (REAL)lu->iparm.l_length + lu->iparm.u_length;
    const REAL base = (REAL)lu->iparm.l0_length + lu->iparm.u0_length;
    if (base > 0) {
      // The factor rises with nzcount relative to base. With base 1000 and nzcount 125 it is
      // 2^0.5, a limit of about 1414; with nzcount 2000 it is 2, a limit of 2000. At least 21
      // updates are needed before growth counts.
      const REAL limit = base * std::pow(2.0, std::pow(0.5 * lu->nzcount / base, 0.25));
      inv->fill_refact = (MYBOOL)(now > limit && lu->iparm.update_count > 20);
    }
    return TRUE;
  }

  report(lp, DETAILED, "bfp_finishupdate: Failed at iter %.0f, pivot %d;\n%s\n", total_iter(lp),
         inv->pivots_since_refact, LUSOL_informstr(lu, inform));
  auto inv_fn = slot<invert_fn>(lp->internal.invert);
  if (inform == LUSOL_ANEEDMEM) {
    // The model refactorizes through its own routine, which may rebuild the instance; hence the
    // pointers are read again afterwards. The result is FALSE even if that succeeds.
    if (inv_fn != nullptr) inv_fn(lp, TRUE, FALSE);
    lu = inv_of(lp) != nullptr ? inv_of(lp)->lusol : nullptr;
    report(lp, NORMAL, "bfp_finishupdate: Insufficient memory at iter %.0f;\n%s\n", total_iter(lp),
           lu != nullptr ? LUSOL_informstr(lu, inform) : "");
    return FALSE;
  }
  if (inform == LUSOL_RANKLOSS) {
    if (inv_fn != nullptr) inv_fn(lp, TRUE, FALSE);
    inv = inv_of(lp);
    lu = inv != nullptr ? inv->lusol : nullptr;
    // Here a clean refactorization counts as success, because the factors were built again from
    // the model's basis instead of being updated.
    if (inv_fn != nullptr && lu != nullptr && lu->iparm.inform == LUSOL_LUSUCCESS) {
      report(lp, DETAILED, "bfp_finishupdate: Correction or recovery was successful.\n");
      return TRUE;
    }
    report(lp, NORMAL, "bfp_finishupdate: Recovery attempt unsuccessful at iter %.0f;\n%s\n",
           total_iter(lp), lu != nullptr ? LUSOL_informstr(lu, inform) : "");
    return FALSE;
  }
  return FALSE;
}

// Must be used for the entering column before bfp_finishupdate, which relies on what this solve
// leaves in LUSOL.
void bfp_ftran_prepare(lpmodel *lp, REAL *pcol, int *nzidx) {
  package_solve(lp, pcol, nzidx, 1, "bfp_ftran_prepare");
}

void bfp_ftran_normal(lpmodel *lp, REAL *pcol, int *nzidx) {
  package_solve(lp, pcol, nzidx, 0, "bfp_ftran_normal");
}

void bfp_btran_normal(lpmodel *lp, REAL *prow, int *nzidx) {
  package_solve(lp, prow, nzidx, 2, "bfp_btran_normal");
}

// Two independent solves, one after the other. Either vector may be null and is then skipped.
void bfp_btran_double(lpmodel *lp, REAL *prow, int *pnzidx, REAL *drow, int *dnzidx) {
  if (prow != nullptr) lp->bfp->bfp_btran_normal(lp, prow, pnzidx);
  if (drow != nullptr) lp->bfp->bfp_btran_normal(lp, drow, dnzidx);
}

int bfp_status(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  return inv != nullptr ? inv->fail_status : 0;
}

// maximum has three values: TRUE gives the peak factor size, AUTOMATIC the peak basis size, and
// FALSE the size at the last factorization, without the growth from later updates.
int bfp_nonzeros(lpmodel *lp, MYBOOL maximum) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr) return 0;
  if (maximum == TRUE) return inv->peak_factor_nz;
  if (maximum == AUTOMATIC) return inv->peak_basis_nz;
  if (inv->lusol == nullptr) return 0;
  return inv->lusol->iparm.l0_length + inv->lusol->iparm.u0_length;
}

MYBOOL bfp_implicitslack(lpmodel *lp) {
  (void)lp;
  // Slacks are therefore loaded as ordinary unit columns and take up positions in the factors.
  return FALSE;
}

int bfp_indexbase(lpmodel *lp) {
  (void)lp;
  return 1;
}

int bfp_rowoffset(lpmodel *lp) {
  return lp->obj_in_basis ? 1 : 0;
}

MYBOOL bfp_rowextra(lpmodel *lp) {
  return lp->obj_in_basis ? TRUE : FALSE;
}

// A model limit of zero or less selects the default.
int bfp_pivotmax(lpmodel *lp) {
  return lp->max_pivots > 0 ? lp->max_pivots : DEF_MAXPIVOT;
}

MYBOOL bfp_pivotalloc(lpmodel *lp, int newsize) {
  (void)lp;
  (void)newsize;
  return TRUE;
}

int bfp_colcount(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  return inv != nullptr ? inv->user_in_basis : 0;
}

MYBOOL bfp_canresetbasis(lpmodel *lp) {
  (void)lp;
  return FALSE;
}

REAL bfp_efficiency(lpmodel *lp) {
  REAL num = lp->bfp->bfp_nonzeros(lp, TRUE);
  REAL den = lp->bfp->bfp_nonzeros(lp, AUTOMATIC);
  // Before any basis has been measured the peak is 0, and rows + 1 stands in to avoid dividing by
  // zero. Peaks of 300 factor and 200 basis entries give 1.5.
  if (den == 0) den = lp->rows + 1;
  return num / den;
}

REAL *bfp_pivotvector(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  return inv != nullptr ? inv->entering_col : nullptr;
}

int bfp_pivotcount(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  return inv != nullptr ? inv->pivots_since_refact : 0;
}

// Kind 0 counts all refactorizations and 2 those caused by growth of the factors. An unknown kind
// gives -1, a missing instance 0.
int bfp_refactcount(lpmodel *lp, int kind) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr) return 0;
  switch (kind) {
    case 0:
      return inv->refact_count;
    case 1:
      return inv->refact_timed;
    case 2:
      return inv->refact_dense;
    default:
      return -1;
  }
}

MYBOOL bfp_isSetI(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  return inv != nullptr ? inv->identity_load : FALSE;
}

int bfp_LUSOLidentity(lpmodel *lp, int *rownum) {
  INVrec *inv = inv_of(lp);
  // The flag must be up only during this load; left on, later factorizations would also receive
  // unit columns. basis_list itself is not changed.
  inv->identity_load = TRUE;
  const int inform = bfp_LUSOLfactorize(lp, nullptr, rownum, nullptr);
  inv->identity_load = FALSE;
  return inform;
}

// posnr is a package position but colnr a model index, so callers add the row offset to the first
// only.
int bfp_LUSOLsetcolumn(lpmodel *lp, int posnr, int colnr) {
  INVrec *inv = inv_of(lp);
  auto obtain = slot<obtain_column_fn>(lp->internal.obtain_column);
  if (inv == nullptr || inv->lusol == nullptr || obtain == nullptr) return LUSOL_FATALERR;
  obtain(lp, colnr, inv->load_col, nullptr, nullptr);
  // Package position k holds model row k - offset.
  if (bfp_rowoffset(lp) == 1) {
    // Source and target overlap, so memcpy would not do. With 3 rows, entries 0..3 move to 1..4,
    // within the rows + 2 slots of load_col.
    std::memmove(inv->load_col + 1, inv->load_col, sizeof(REAL) * (lp->rows + 1));
    inv->load_col[0] = 0;
  }
  return LUSOL_replaceColumn(inv->lusol, posnr, inv->load_col);
}

void bfp_LUSOLtighten(lpmodel *lp) {
  INVrec *inv = inv_of(lp);
  if (inv == nullptr || inv->lusol == nullptr) return;
  // Result 0 means no tighter setting is left, 1 that the thresholds were tightened, and other
  // values that LUSOL moved to another pivoting model.
  switch (LUSOL_tightenpivot(inv->lusol)) {
    case 0:
      report(lp, DETAILED,
             "bfp_factorize: Very hard numerics, but cannot tighten LUSOL thresholds further.\n");
      break;
    case 1:
      report(lp, DETAILED,
             "bfp_factorize: Frequent refact pivot count %d at iter %.0f; tightened thresholds.\n",
             inv->pivots_since_refact, total_iter(lp));
      break;
    default:
      report(lp, DETAILED,
             "bfp_factorize: LUSOL switched to %s pivoting model to enhance stability.\n",
             LUSOL_pivotLabel(inv->lusol));
      break;
  }
}

// Finds linearly dependent rows by factorizing the chosen rows and columns in a temporary LUSOL
// instance, apart from the model's own basis. On success mapcol is reduced to the columns used and
// maprow is overwritten with the result.
int bfp_findredundant(lpmodel *lp, int items, getcolumnex_func cb, int *maprow, int *mapcol) {
  if (maprow == nullptr || mapcol == nullptr || cb == nullptr || items < 1) return 0;

  // Keep the columns that have entries in the rows of interest.
  int ncols = 0;
  long long nz = 0;
  for (int i = 1; i <= mapcol[0]; i++) {
    // Without output arrays the callback only counts entries. Packing in place works because ncols
    // does not pass i: columns 4, 7, 9 with 7 empty become 4, 9.
    const int n = cb(lp, mapcol[i], nullptr, nullptr, maprow);
    if (n > 0) {
      mapcol[++ncols] = mapcol[i];
      nz += n;
    }
  }
  mapcol[0] = ncols;
  // The bound keeps 2 * nz within int when the element file is sized below.
  if (ncols == 0 || nz > INT_MAX / 2) return 0;

  int result = 0;
  REAL *values = nullptr;
  int *rows = nullptr;
  LUSOLstate *lu = LUSOL_create(nullptr, 0, LUSOL_PIVMOD_TRP, 0);
  if (lu == nullptr) return 0;
  if (!LUSOL_sizeto(lu, items, ncols, (int)(2 * nz)) ||
      !allocREAL(lp, &values, items + 1, ALLOC_CLEAR) ||
      !allocINT(lp, &rows, items + 1, ALLOC_CLEAR))
    goto done;
  lu->m = items;
  lu->n = ncols;
  for (int j = 1; j <= ncols; j++) {
    const int n = cb(lp, mapcol[j], values, rows, maprow);
    const int loaded = n > items ? -1 : LUSOL_loadColumn(lu, rows, j, values, n, -1);
    if (loaded != n) {
      report(lp, IMPORTANT, "bfp_findredundant: Error %d while loading column %d with %d nz\n",
             loaded, j, n);
      goto done;
    }
  }

  // With scaling in use the rows are brought to unit largest magnitude first.
  if (lp->scalemode != 0) {
    if (!allocREAL(lp, &values, items + 1, ALLOC_RESIZE_CLEAR)) goto done;
    // The first pass finds each row's largest magnitude and the second divides by it. They cannot
    // be merged, as the elements are stored by column and a row's maximum is known only at the
    // end.
    for (int l = 1; l <= lu->nzcount; l++)
      values[lu->indc[l]] = std::max(values[lu->indc[l]], std::fabs(lu->a[l]));
    for (int l = 1; l <= lu->nzcount; l++)
      if (values[lu->indc[l]] > 0) lu->a[l] /= values[lu->indc[l]];
  }

  // Full rank means no row is redundant: the result is 0 and maprow keeps its contents.
  if (LUSOL_factorize(lu) == LUSOL_LUSINGULAR) {
    const int rank = lu->iparm.rank;
    // Rows ordered after the rank depend on those before them. With 5 items and rank 3, ip[4] and
    // ip[5] go to maprow[1] and maprow[2], and maprow[0] becomes 2. They are row positions within
    // the loaded matrix.
    for (int k = rank + 1; k <= items; k++) maprow[k - rank] = lu->ip[k];
    maprow[0] = items - rank;
    result = items - rank;
  }

done:
  if (values != nullptr) allocFREE(lp, &values);
  if (rows != nullptr) allocFREE(lp, &rows);
  LUSOL_free(lu);
  return result;
}

// Lists the usable structural columns by model index, rows + j, with their number in element 0,
// and orders them if asked. The caller owns the array; null means a bad count, no memory or a
// failed ordering.
int *bfp_createMDO(lpmodel *lp, MYBOOL *usedpos, int count, MYBOOL doMDO) {
  int *mdo = nullptr;
  if (count < 0 || !allocINT(lp, &mdo, count + 1, ALLOC_CLEAR)) return nullptr;
  int size = 0;
  // Stopping at count keeps the list inside its count + 1 slots even when more columns qualify. A
  // null usedpos accepts every column.
  for (int j = 1; j <= lp->columns && size < count; j++)
    if (usedpos == nullptr || usedpos[lp->rows + j]) mdo[++size] = lp->rows + j;
  mdo[0] = size;
  if (doMDO && size > 0) {
    auto order = slot<getMDO_fn>(lp->internal.getMDO);
    // The model's own ordering routine is preferred; the direct call is used when its table has
    // none.
    const int err = order != nullptr ? order(lp, usedpos, mdo, nullptr, FALSE)
                                     : getMDO(lp, usedpos, mdo, nullptr, FALSE);
    if (err != 0) {
      report(lp, CRITICAL, "bfp_createMDO: Internal error %d in minimum degree ordering routine",
             err);
      allocFREE(lp, &mdo);
      return nullptr;
    }
  }
  return mdo;
}

}  // extern "C"
