// lp_presolve_undo.cpp - creation, growth and release of the presolve undo record.
#include "presolve/lp_presolve_undo.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "model/lp_model.h"
#include "support/lp_utils.h"

namespace {

template <class T>
void release(lpmodel *lp, T **ptr) {
  if (*ptr != nullptr) allocFREE(lp, ptr);
}

// Grows one map to hold indices 0..newalloc; entries past oldalloc become 0.
MYBOOL grow_map(lpmodel *lp, int **map, int oldalloc, int newalloc) {
  if (!allocINT(lp, map, newalloc + 1, ALLOC_RESIZE)) return FALSE;
  for (int i = (oldalloc < 0 ? 0 : oldalloc + 1); i <= newalloc; i++) (*map)[i] = 0;
  return TRUE;
}

}  // namespace

MYBOOL presolve_createUndo(lpmodel *lp) {
  presolve_freeUndo(lp);
  auto *undo = static_cast<presolve_undo *>(std::calloc(1, sizeof(presolve_undo)));
  if (undo == nullptr) {
    report(lp, CRITICAL, "alloc of %d 'presolve_undo' failed\n", 1);
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
  undo->lp = lp;
  undo->map_alloc = -1;
  lp->presolve_undo = undo;
  return TRUE;
}

void presolve_freeUndo(lpmodel *lp) {
  presolve_undo *undo = lp->presolve_undo;
  if (undo == nullptr) return;
  release(lp, &undo->current_to_orig);
  release(lp, &undo->orig_to_current);
  release(lp, &undo->fixed_rhs);
  release(lp, &undo->fixed_obj);
  std::free(undo);
  lp->presolve_undo = nullptr;
}

presolve_undo *presolve_getUndo(lpmodel *lp) {
  if (lp->presolve_undo == nullptr && !presolve_createUndo(lp)) return nullptr;
  return lp->presolve_undo;
}

MYBOOL inc_presolve_space(lpmodel *lp) {
  presolve_undo *undo = presolve_getUndo(lp);
  if (undo == nullptr) return FALSE;
  const int want = std::max(lp->total_alloc, lp->total);
  if (undo->map_alloc >= want) return TRUE;
  if (!grow_map(lp, &undo->current_to_orig, undo->map_alloc, want) ||
      !grow_map(lp, &undo->orig_to_current, undo->map_alloc, want))
    return FALSE;
  undo->map_alloc = want;
  return TRUE;
}

MYBOOL presolve_setOrig(lpmodel *lp, int orig_rows, int orig_cols) {
  presolve_undo *undo = presolve_getUndo(lp);
  if (undo == nullptr) return FALSE;
  undo->orig_rows = orig_rows;
  undo->orig_columns = orig_cols;
  undo->orig_total = orig_rows + orig_cols;
  return TRUE;
}

MYBOOL presolve_fillUndo(lpmodel *lp, int orig_rows, int orig_cols, MYBOOL setorig) {
  if (!inc_presolve_space(lp)) return FALSE;
  presolve_undo *undo = lp->presolve_undo;
  if (orig_rows + orig_cols > undo->map_alloc) return FALSE;
  undo->current_to_orig[0] = 0;
  undo->orig_to_current[0] = 0;
  for (int i = 1; i <= orig_rows; i++) {
    undo->current_to_orig[i] = i;
    undo->orig_to_current[i] = i;
  }
  for (int j = 1; j <= orig_cols; j++) {
    undo->current_to_orig[orig_rows + j] = j;
    undo->orig_to_current[orig_rows + j] = j;
  }
  if (!allocREAL(lp, &undo->fixed_rhs, orig_rows + 1, ALLOC_RESIZE_CLEAR) ||
      !allocREAL(lp, &undo->fixed_obj, orig_cols + 1, ALLOC_RESIZE_CLEAR))
    return FALSE;
  if (setorig) return presolve_setOrig(lp, orig_rows, orig_cols);
  return TRUE;
}
