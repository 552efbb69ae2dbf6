// lp_undoladder.cpp - the undo ladder of branch and bound and presolve.
#include "mip/lp_undoladder.h"

#include <cstdlib>

#include "matrix/lp_matrix.h"
#include "model/lp_model.h"

undoladder *createUndoLadder(lpmodel *lp, int levelitems, int maxlevels) {
  if (lp == nullptr || levelitems < 0) return nullptr;
  auto *ladder = static_cast<undoladder *>(std::calloc(1, sizeof(undoladder)));
  if (ladder == nullptr) return nullptr;
  ladder->lp = lp;
  ladder->tracker = mat_create(lp, levelitems, 0, lp->epsel);
  if (ladder->tracker == nullptr ||
      (maxlevels > 0 && !inc_matcol_space(ladder->tracker, maxlevels))) {
    freeUndoLadder(&ladder);
    return nullptr;
  }
  return ladder;
}

int incrementUndoLadder(undoladder *ladder) {
  sparsematrix *mat = ladder->tracker;
  if (mat->columns + 1 > mat->columns_alloc && !inc_matcol_space(mat, 1)) return 0;
  mat->columns++;
  mat->col_ends[mat->columns] = mat->col_ends[mat->columns - 1];
  ladder->level++;
  return ladder->level;
}

MYBOOL modifyUndoLadder(undoladder *ladder, int itemno, REAL target[], REAL newvalue) {
  if (ladder->level <= 0) return FALSE;
  if (!mat_appendvalue(ladder->tracker, itemno - ladder->lp->rows, target[itemno])) return FALSE;
  target[itemno] = newvalue;
  return TRUE;
}

int countsUndoLadder(undoladder *ladder) {
  if (ladder == nullptr || ladder->level <= 0) return 0;
  return mat_collength(ladder->tracker, ladder->level);
}

int restoreUndoLadder(undoladder *ladder, REAL target[]) {
  if (ladder == nullptr || ladder->level <= 0) return 0;
  sparsematrix *mat = ladder->tracker;
  const int rows = ladder->lp->rows;
  int n = 0;
  for (int pos = mat->col_ends[ladder->level - 1]; pos < mat->col_ends[ladder->level]; pos++) {
    target[mat->elem_row[pos] + rows] = mat->elem_value[pos];
    n++;
  }
  return n;
}

int decrementUndoLadder(undoladder *ladder) {
  if (ladder == nullptr || ladder->level <= 0) return 0;
  sparsematrix *mat = ladder->tracker;
  mat->col_ends[mat->columns] = mat->col_ends[mat->columns - 1];
  mat->columns--;
  mat->row_map_valid = FALSE;
  ladder->level--;
  return ladder->level;
}

MYBOOL freeUndoLadder(undoladder **ladder) {
  if (ladder == nullptr || *ladder == nullptr) return FALSE;
  mat_free(&(*ladder)->tracker);
  std::free(*ladder);
  *ladder = nullptr;
  return TRUE;
}
