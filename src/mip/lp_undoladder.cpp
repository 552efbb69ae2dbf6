// lp_undoladder.cpp - the undo ladder of branch and bound and presolve.
#include "mip/lp_undoladder.h"

#include <algorithm>
#include <cstdlib>

#include "model/lp_model.h"
#include "support/lp_utils.h"

namespace {

// Releases an array of the allocation helpers when there is one.
template <typename T>
inline void release(lpmodel *lp, T **ptr) {
  if (*ptr != nullptr) allocFREE(lp, ptr);
}

constexpr int LADDER_MIN_GROWTH = 100;

// Grows by half, but by at least 100 levels: a capacity of 100 becomes 200, and 400 becomes 600.
// The extra element allocated holds entry 0, the fixed start of level 1.
bool grow_levels(undoladder *ladder, int needed) {
  if (needed <= ladder->level_alloc) return true;
  const int cap = std::max(needed, ladder->level_alloc + std::max(LADDER_MIN_GROWTH, ladder->level_alloc / 2));
  if (!allocINT(ladder->lp, &ladder->level_end, cap + 1, ALLOC_RESIZE)) return false;
  ladder->level_alloc = cap;
  return true;
}

bool grow_records(undoladder *ladder, int needed) {
  if (needed <= ladder->record_alloc) return true;
  const int cap =
      std::max(needed, ladder->record_alloc + std::max(LADDER_MIN_GROWTH, ladder->record_alloc / 2));
  if (!allocINT(ladder->lp, &ladder->item, cap, ALLOC_RESIZE) ||
      !allocREAL(ladder->lp, &ladder->value, cap, ALLOC_RESIZE))
    return false;
  // The capacity is raised only after both arrays have grown, so it never exceeds the shorter one.
  ladder->record_alloc = cap;
  return true;
}

}  // namespace

// The zeroed struct lets freeUndoLadder clean up after a partial failure. The record estimate is
// capped at 1 << 20, since the arrays grow on demand anyway.
undoladder *createUndoLadder(lpmodel *lp, int levelitems, int maxlevels) {
  if (lp == nullptr || levelitems < 0 || maxlevels < 0) return nullptr;
  auto *ladder = static_cast<undoladder *>(std::calloc(1, sizeof(undoladder)));
  if (ladder == nullptr) return nullptr;
  ladder->lp = lp;
  if (!allocINT(lp, &ladder->level_end, 1, ALLOC_CLEAR) ||
      !grow_levels(ladder, std::max(1, maxlevels)) ||
      !grow_records(ladder, std::max(1, std::min(levelitems, 1 << 20)))) {
    freeUndoLadder(&ladder);
    return nullptr;
  }
  ladder->level_end[0] = 0;
  return ladder;
}

int incrementUndoLadder(undoladder *ladder) {
  if (ladder == nullptr || !grow_levels(ladder, ladder->level + 1)) return 0;
  // The new level starts where the current one ends, which makes it empty and overwrites any end
  // position left by a level dropped earlier.
  ladder->level_end[ladder->level + 1] = ladder->level_end[ladder->level];
  ladder->level++;
  return ladder->level;
}

MYBOOL modifyUndoLadder(undoladder *ladder, int itemno, REAL target[], REAL newvalue) {
  if (ladder == nullptr || ladder->level <= 0) return FALSE;
  const int pos = ladder->level_end[ladder->level];
  // Room is secured before anything is written, so a failure leaves both target and ladder
  // unchanged.
  if (!grow_records(ladder, pos + 1)) return FALSE;
  ladder->item[pos] = itemno;
  ladder->value[pos] = target[itemno];
  ladder->level_end[ladder->level] = pos + 1;
  target[itemno] = newvalue;
  return TRUE;
}

int countsUndoLadder(undoladder *ladder) {
  if (ladder == nullptr || ladder->level <= 0) return 0;
  return ladder->level_end[ladder->level] - ladder->level_end[ladder->level - 1];
}

int restoreUndoLadder(undoladder *ladder, REAL target[]) {
  if (ladder == nullptr || ladder->level <= 0) return 0;
  const int first = ladder->level_end[ladder->level - 1];
  const int last = ladder->level_end[ladder->level];
  // Going backwards matters for repeated indices: if an item went from 10 to 4 to 1, the records
  // 10 and 4 are written back as 4, then 10.
  for (int pos = last - 1; pos >= first; pos--) target[ladder->item[pos]] = ladder->value[pos];
  return last - first;
}

// Restore first if the old values are wanted, because the dropped records become free space. With
// level ends 0, 3, 5, dropping level 2 makes the next record overwrite position 3.
int decrementUndoLadder(undoladder *ladder) {
  if (ladder == nullptr || ladder->level <= 0) return 0;
  ladder->level--;
  return ladder->level;
}

// Arrays that were never allocated are skipped, so a partly created ladder can be released too.
// The model pointer is still needed here, so the ladder must go before its model.
MYBOOL freeUndoLadder(undoladder **ladder) {
  if (ladder == nullptr || *ladder == nullptr) return FALSE;
  undoladder *l = *ladder;
  release(l->lp, &l->level_end);
  release(l->lp, &l->item);
  release(l->lp, &l->value);
  std::free(l);
  *ladder = nullptr;
  return TRUE;
}
