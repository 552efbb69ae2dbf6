// lp_presolve_undo.cpp - creation, growth and release of the presolve undo record.
#include "presolve/lp_presolve_undo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "model/lp_model.h"
#include "support/lp_utils.h"

// Keeps what is needed to carry a reduced model's results back to the original numbering: two
// index maps and two lists of reconstruction entries, all hanging off the model's undo record. The
// record is created on demand by most writers, while readers and the append call accept its
// absence. Filling the maps first grows them to the model's capacity and then writes the identity.
// Reductions add an entry and may extend only the latest one, so an entry's terms must be appended
// before the next entry starts. Rebuilding replays a list backwards into the full solution or dual
// vector.
struct presolve_recon {
  struct entry {
    int target;
    REAL beta;
    std::vector<std::pair<int, REAL>> terms;
  };
  std::vector<entry> list;
};

namespace {

template <class T>
void release(lpmodel *lp, T **ptr) {
  if (*ptr != nullptr) allocFREE(lp, ptr);
}

// Grows one map to hold indices 0..newalloc; entries past oldalloc become 0.
MYBOOL grow_map(lpmodel *lp, int **map, int oldalloc, int newalloc) {
  if (!allocINT(lp, map, newalloc + 1, ALLOC_RESIZE)) return FALSE;
  // Clears only the new tail: growing from 10 to 15 zeroes 11..15 and keeps the mappings below. A
  // negative oldalloc means no map yet, so clearing starts at entry 0.
  for (int i = (oldalloc < 0 ? 0 : oldalloc + 1); i <= newalloc; i++) (*map)[i] = 0;
  return TRUE;
}

}  // namespace

MYBOOL presolve_createUndo(lpmodel *lp) {
  presolve_freeUndo(lp);
  // Zeroed memory leaves every array and list pointer null, which is what presolve_freeUndo and
  // the on-demand creation test for.
  auto *undo = static_cast<presolve_undo *>(std::calloc(1, sizeof(presolve_undo)));
  if (undo == nullptr) {
    report(lp, CRITICAL, "alloc of %d 'presolve_undo' failed\n", 1);
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
  undo->lp = lp;
  // Zero would claim that index 0 already exists, and a model with capacity 0 would then skip the
  // first allocation.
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
  // The lists are created with new and hold vectors, so they need delete, while the record itself
  // comes from calloc and goes back through free.
  delete undo->primal_recon;
  delete undo->dual_recon;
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
  // Raised only once both maps have grown; after a failure the old limit stands, so a later call
  // resizes both and clears the new entries again.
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
  // The maps are sized from the model, not from the arguments, so larger dimensions are refused
  // before anything is written past the end.
  if (orig_rows + orig_cols > undo->map_alloc) return FALSE;
  undo->current_to_orig[0] = 0;
  undo->orig_to_current[0] = 0;
  for (int i = 1; i <= orig_rows; i++) {
    undo->current_to_orig[i] = i;
    undo->orig_to_current[i] = i;
  }
  for (int j = 1; j <= orig_cols; j++) {
    // The position is a combined index but the value counts columns only: with 3 rows, column 2 is
    // stored as 2 at position 5.
    undo->current_to_orig[orig_rows + j] = j;
    undo->orig_to_current[orig_rows + j] = j;
  }
  if (!allocREAL(lp, &undo->fixed_rhs, orig_rows + 1, ALLOC_RESIZE_CLEAR) ||
      !allocREAL(lp, &undo->fixed_obj, orig_cols + 1, ALLOC_RESIZE_CLEAR))
    return FALSE;
  if (!setorig) return TRUE;
  // Reconstruction entries name items by the original numbers, which start
  // over here.
  if (undo->primal_recon != nullptr) undo->primal_recon->list.clear();
  if (undo->dual_recon != nullptr) undo->dual_recon->list.clear();
  return presolve_setOrig(lp, orig_rows, orig_cols);
}

MYBOOL addUndoPresolve(lpmodel *lp, MYBOOL isprimal, int target, REAL beta, REAL alpha, int index) {
  presolve_undo *undo = presolve_getUndo(lp);
  if (undo == nullptr) return FALSE;
  try {
    // A reference to the record's own pointer, so the list created below is stored in the record.
    presolve_recon *&recon = isprimal ? undo->primal_recon : undo->dual_recon;
    if (recon == nullptr) recon = new presolve_recon;
    recon->list.push_back({target, beta, {}});
    // Without a usable term the entry is a plain constant: target 4 with beta 2.5 and index 0
    // rebuilds as 2.5.
    if (index > 0 && alpha != 0) recon->list.back().terms.emplace_back(index, alpha);
    return TRUE;
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "addUndoPresolve: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

MYBOOL appendUndoPresolve(lpmodel *lp, MYBOOL isprimal, REAL alpha, int index) {
  presolve_undo *undo = lp->presolve_undo;
  presolve_recon *recon =
      undo == nullptr ? nullptr : (isprimal ? undo->primal_recon : undo->dual_recon);
  if (recon == nullptr || recon->list.empty() || index <= 0) return FALSE;
  // A zero coefficient adds nothing and counts as success, but only after the checks above have
  // found an entry to extend.
  if (alpha == 0) return TRUE;
  try {
    recon->list.back().terms.emplace_back(index, alpha);
    return TRUE;
  } catch (const std::bad_alloc &) {
    report(lp, CRITICAL, "appendUndoPresolve: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return FALSE;
  }
}

int presolve_undocount(lpmodel *lp, MYBOOL isprimal) {
  presolve_undo *undo = lp->presolve_undo;
  presolve_recon *recon =
      undo == nullptr ? nullptr : (isprimal ? undo->primal_recon : undo->dual_recon);
  return recon == nullptr ? 0 : (int)recon->list.size();
}

MYBOOL presolve_rebuildUndo(lpmodel *lp, MYBOOL isprimal) {
  presolve_undo *undo = lp->presolve_undo;
  if (undo == nullptr) return TRUE;
  presolve_recon *recon = isprimal ? undo->primal_recon : undo->dual_recon;
  // Having nothing to rebuild succeeds even when the target vector is absent; the vector is
  // required only once entries exist.
  if (recon == nullptr || recon->list.empty()) return TRUE;
  REAL *solution = isprimal ? lp->unreduced_solution : lp->unreduced_duals;
  if (solution == nullptr) return FALSE;
  const int nrows = undo->orig_rows, ncols = undo->orig_columns;
  const int size = nrows + ncols;
  // Column i of the original model sits at nrows + i (primal) or is a dual
  // value at the same place; a term index beyond the columns names row
  // index - ncols.
  auto slot = [&](int index) { return index <= ncols ? nrows + index : index - ncols; };
  // A later entry may supply a value an earlier one uses. If x1 = 5 - 2*x2 was recorded before x2
  // = 1, going backwards sets x2 to 1 first and then x1 to 3.
  for (auto it = recon->list.rbegin(); it != recon->list.rend(); ++it) {
    REAL v = it->beta;
    for (const auto &term : it->terms) {
      const int k = slot(term.first);
      if (k < 1 || k > size) continue;
      v -= term.second * solution[k];
      // The row's value is consumed here, so an entry evaluated afterwards that names the same row
      // reads 0 unless something has set it again.
      if (term.first > ncols) solution[k] = 0;
    }
    const int t = isprimal ? nrows + it->target : it->target;
    if (t >= 1 && t <= size && std::fabs(v) > lp->epsel) solution[t] = v;
  }
  // The entries stay: every later solution (a re-solve, duals constructed
  // again) needs the removed items rebuilt as well.
  return TRUE;
}
