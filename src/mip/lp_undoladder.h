// lp_undoladder.h - the undo ladder: levels of recorded old values for exact restoration.
//
// A ladder is a stack of levels; each level is a list of (index, old value)
// records made by modifyUndoLadder. Records are kept exactly as they were
// read from the target array (no rounding, zeros kept), so restoring a level
// gives back the array bit for bit. Level k's records occupy positions
// level_end[k - 1] .. level_end[k] - 1 of item / value (level_end[0] = 0);
// level 0 means no level is open. Indices are whatever the caller passes
// (branch and bound uses the combined index 0..total).
#pragma once

#include "model/lp_types.h"

struct undoladder {
  lpmodel *lp;
  int level;        // current level, 0 = none
  int level_alloc;  // entries of level_end beyond entry 0
  int *level_end;   // 0..level_alloc: end position of each level's records
  int record_alloc; // capacity of item / value
  int *item;        // recorded index
  REAL *value;      // old value, exactly as it was
};

// A ladder at level 0 with room for levelitems records per level over
// maxlevels levels (both only initial sizes: the ladder grows as needed);
// null when memory runs out or an argument is negative.
undoladder *createUndoLadder(lpmodel *lp, int levelitems, int maxlevels);
// Opens an empty level; the new level, or 0 when memory runs out.
int incrementUndoLadder(undoladder *ladder);
// Records (itemno, target[itemno]) at the current level, then stores
// target[itemno] = newvalue. FALSE (nothing changed) without an open level
// or when memory runs out.
MYBOOL modifyUndoLadder(undoladder *ladder, int itemno, REAL target[], REAL newvalue);
// Records at the current level (0 at level 0).
int countsUndoLadder(undoladder *ladder);
// Writes the current level's records back into target, newest first, so
// that an index recorded twice ends with its oldest value; the records stay,
// so a level can be restored repeatedly. The number restored.
int restoreUndoLadder(undoladder *ladder, REAL target[]);
// Drops the current level without restoring it; the new level.
int decrementUndoLadder(undoladder *ladder);
// Releases the ladder and clears *ladder; TRUE when one was released.
MYBOOL freeUndoLadder(undoladder **ladder);
