// lp_basisstack.cpp - the stack of saved bases and the bound sets imposed on the working bounds.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/lp_lib.h"
#include "model/lp_report.h"
#include "scale/lp_scale.h"
#include "simplex/lp_iterate.h"
#include "support/lp_utils.h"

namespace {

// Index 0 is stored as well, so total + 1 bits must fit: total 8 needs 9 bits and gets 17 / 8 = 2
// bytes.
inline int packed_bytes(int total) {
  return (total + 9) / 8;
}

inline bool packed_bit(const MYBOOL *bits, int i) {
  return (bits[i / 8] & (1 << (i % 8))) != 0;
}

// The null checks let this also release a level that push_basis could only partly allocate.
void free_level(lpmodel *lp, basisrec *level) {
  if (level->var_basic != nullptr) allocFREE(lp, &level->var_basic);
  if (level->is_lower != nullptr) allocFREE(lp, &level->is_lower);
  std::free(level);
}

}  // namespace

// Copies a basis into a new level on top of the list headed by lp->bb_basis. A null basisvar or
// islower means the model's own array. On allocation failure it returns nullptr and leaves the
// stack unchanged.
basisrec *push_basis(lpmodel *lp, int *basisvar, MYBOOL *isbasic, MYBOOL *islower) {
  // The basic flags follow from the list; they are rebuilt on restoring.
  (void)isbasic;
  if (basisvar == nullptr) basisvar = lp->basis_list;
  if (islower == nullptr) islower = lp->is_lower;

  // Zeroed memory keeps both array pointers null until allocated, which free_level relies on.
  basisrec *level = static_cast<basisrec *>(std::calloc(1, sizeof(basisrec)));
  if (level == nullptr) return nullptr;
  if (!allocINT(lp, &level->var_basic, lp->rows + 1, ALLOC_NEW) ||
      !allocMYBOOL(lp, &level->is_lower, packed_bytes(lp->total), ALLOC_CLEAR)) {
    free_level(lp, level);
    return nullptr;
  }
  std::memcpy(level->var_basic, basisvar, sizeof(int) * (lp->rows + 1));
  // Bits are only ever set here, so the array must start cleared. Index 10, for example, sets bit
  // 2 of byte 1.
  for (int i = 0; i <= lp->total; i++)
    if (islower[i]) level->is_lower[i / 8] |= (MYBOOL)(1 << (i % 8));
  level->rows = lp->rows;
  level->total = lp->total;
  level->pivots = 0;
  level->previous = lp->bb_basis;
  level->level = level->previous == nullptr ? 0 : level->previous->level + 1;
  // The level is linked in last, so the stack never holds an incomplete one.
  lp->bb_basis = level;
  return level;
}

// Copies the top level back into the model but leaves it on the stack, so it can be restored
// again. An empty stack or changed dimensions give FALSE with the basis untouched.
MYBOOL restore_basis(lpmodel *lp) {
  const basisrec *level = lp->bb_basis;
  if (level == nullptr) return FALSE;
  if (level->rows != lp->rows || level->total != lp->total) {
    report(lp, SEVERE,
           "restore_basis: Saved basis of %d rows and %d variables does not fit the model\n",
           level->rows, level->total);
    return FALSE;
  }
  // The factorization stays valid when the saved basis lists the same
  // variables in the same positions as the factorized one: only the basic
  // values need recomputing (the resting bounds may differ). This is the
  // common case of a branch whose search made only bound flips.
  const bool same_basis =
      lp->invB != nullptr && !is_action(lp->pending_actions, PENDING_REINVERT) &&
      std::memcmp(lp->basis_list + 1, level->var_basic + 1, sizeof(int) * lp->rows) == 0;
  // This must follow the comparison above, since copying first would make the two lists always
  // equal.
  std::memcpy(lp->basis_list, level->var_basic, sizeof(int) * (lp->rows + 1));
  for (int i = 1; i <= lp->total; i++) lp->is_basic[i] = FALSE;
  for (int i = 1; i <= lp->rows; i++) {
    const int varnr = lp->basis_list[i];
    // The range check keeps a bad list entry from writing outside is_basic.
    if (varnr >= 1 && varnr <= lp->total) lp->is_basic[varnr] = TRUE;
  }
  for (int i = 0; i <= lp->total; i++)
    lp->is_lower[i] = packed_bit(level->is_lower, i) ? TRUE : FALSE;
  set_action(&lp->pending_actions,
             same_basis ? PENDING_REBASE | PENDING_RECOMPUTE : PENDING_REBASE | PENDING_REINVERT);
  return TRUE;
}

// With restore set, the level beneath the removed one is reinstated, not the removed one. Removing
// the last level leaves the model's basis as it is. TRUE means a level was removed, whatever
// restore_basis returned.
MYBOOL pop_basis(lpmodel *lp, MYBOOL restore) {
  basisrec *level = lp->bb_basis;
  if (level == nullptr) return FALSE;
  lp->bb_basis = level->previous;
  free_level(lp, level);
  if (restore && lp->bb_basis != nullptr) restore_basis(lp);
  return TRUE;
}

// Basis positions are not compared: a saved list 3, 1 matches a current list 1, 3 if the bound
// flags agree.
MYBOOL compare_basis(lpmodel *lp) {
  const basisrec *level = lp->bb_basis;
  if (level == nullptr || level->rows != lp->rows || level->total != lp->total) return FALSE;
  for (int i = 1; i <= lp->rows; i++) {
    const int varnr = level->var_basic[i];
    if (varnr < 1 || varnr > lp->total || !lp->is_basic[varnr]) return FALSE;
  }
  // Flags of basic variables count too, so a difference there also gives FALSE.
  for (int i = 0; i <= lp->total; i++)
    if (packed_bit(level->is_lower, i) != (lp->is_lower[i] != FALSE)) return FALSE;
  return TRUE;
}

// Pops until the stack is empty. With restorelast, each pop reinstates the next level down, so the
// bottom level is the last one restored.
int unload_basis(lpmodel *lp, MYBOOL restorelast) {
  int removed = 0;
  while (pop_basis(lp, restorelast)) removed++;
  return removed;
}

// Widens finite bounds in place by random multiples of epsperturb. The result counts moved bounds,
// not variables, so one column can add 2.
int perturb_bounds(lpmodel *lp, REAL *upbo, REAL *lowbo, MYBOOL doRows, MYBOOL doCols,
                   MYBOOL includeFIXED) {
  if (upbo == nullptr || lowbo == nullptr || (!doRows && !doCols)) return 0;
  const int first = doRows ? 1 : lp->rows + 1;
  const int last = doCols ? lp->total : lp->rows;
  const REAL inf = lp->infinity;
  int changed = 0;
  for (int i = first; i <= last; i++) {
    // A plain inequality slack [0, infinity) has nothing to widen.
    if (i <= lp->rows && lowbo[i] == 0 && upbo[i] >= inf) continue;
    if (!includeFIXED && upbo[i] - lowbo[i] <= lp->epsmachine) continue;
    // Lower bounds of rows are never moved, only those of columns.
    if (i > lp->rows && lowbo[i] > -inf) {
      lowbo[i] -= (1 + rand_uniform(lp, 100)) * lp->epsperturb;
      changed++;
    }
    if (upbo[i] < inf) {
      upbo[i] += (1 + rand_uniform(lp, 100)) * lp->epsperturb;
      changed++;
    }
  }
  set_action(&lp->pending_actions, PENDING_REBASE);
  return changed;
}

// A null array leaves that side of the working bounds alone. With both null, only a recomputation
// is requested and the result is FALSE.
MYBOOL impose_bounds(lpmodel *lp, REAL *upbo, REAL *lowbo) {
  if (upbo == nullptr && lowbo == nullptr) {
    set_action(&lp->pending_actions, PENDING_RECOMPUTE);
    return FALSE;
  }
  const size_t bytes = sizeof(REAL) * (lp->total + 1);
  // The pointer test skips copying an array onto itself, which memcpy does not allow.
  if (upbo != nullptr && upbo != lp->upbo) std::memcpy(lp->upbo, upbo, bytes);
  if (lowbo != nullptr && lowbo != lp->lowbo) std::memcpy(lp->lowbo, lowbo, bytes);
  // The imposed set holds true upper bounds, not ranges.
  lp->upbo_zerobased = FALSE;
  set_action(&lp->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE);
  return TRUE;
}

// Checks without changing anything that each range is ordered and lies inside the original bounds.
// There is no tolerance: within an original [0, 4], [1, 3] passes and [1, 5] fails.
MYBOOL validate_bounds(lpmodel *lp, REAL *upbo, REAL *lowbo) {
  if (upbo == nullptr || lowbo == nullptr) return FALSE;
  for (int i = 1; i <= lp->total; i++) {
    // Written so that NaN bounds fail.
    if (!(upbo[i] >= lowbo[i]) || !(lowbo[i] >= lp->orig_lowbo[i]) ||
        !(upbo[i] <= lp->orig_upbo[i]))
      return FALSE;
  }
  return TRUE;
}

// Equality and a small excess pass: with oldbound 5 and a tolerance of 0.01, 5.005 is accepted and
// 5.02 refused.
MYBOOL check_if_less(lpmodel *lp, REAL newbound, REAL oldbound, int colnr) {
  const bool valid = colnr >= 1 && colnr <= lp->columns;
  // The tolerance is scaled for the column; a colnr out of range falls back to plain epsint.
  const REAL tol = valid ? scaled_value(lp, lp->epsint, lp->rows + colnr) : lp->epsint;
  if (newbound > oldbound + tol) {
    if (lp->bb_trace)
      report(lp, NORMAL, "check_if_less: Invalid new bound %g should be < %g for %s\n", newbound,
             oldbound, valid ? get_col_name(lp, colnr) : "");
    return FALSE;
  }
  return TRUE;
}
