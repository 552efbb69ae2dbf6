// lp_undoladder.h - the undo ladder: levels of recorded old values for exact restoration.
//
// Level k's records are column k of `tracker`: each element is one record,
// its row the recorded index minus lp->rows (so column indices give rows
// 1..columns), its value the old value (stored through mat_appendvalue, so
// it passes the matrix's value rounding). Level 0 means no level is open.
#pragma once

#include "model/lp_types.h"

struct undoladder {
  lpmodel *lp;
  int level;              // current level, 0 = none
  sparsematrix *tracker;  // one column per level
};

// A ladder at level 0 for levelitems indices per level and room for
// maxlevels levels; null when memory runs out.
undoladder *createUndoLadder(lpmodel *lp, int levelitems, int maxlevels);
// Opens an empty level; the new level, or 0 when memory runs out.
int incrementUndoLadder(undoladder *ladder);
// Records (itemno, target[itemno]) at the current level, then stores
// target[itemno] = newvalue. FALSE (nothing changed) without an open level.
MYBOOL modifyUndoLadder(undoladder *ladder, int itemno, REAL target[], REAL newvalue);
// Records at the current level (0 at level 0).
int countsUndoLadder(undoladder *ladder);
// Writes the current level's records back into target in recording order;
// they stay recorded. The number restored.
int restoreUndoLadder(undoladder *ladder, REAL target[]);
// Drops the current level without restoring it; the new level.
int decrementUndoLadder(undoladder *ladder);
// Releases the ladder and clears *ladder; TRUE when one was released.
MYBOOL freeUndoLadder(undoladder **ladder);
