// lp_names.h - row and column names of a model: storage, lookup and maintenance.
//
// Until the first name is set the model keeps no name storage (`names_used`
// FALSE) and every row and column has a default name. Once it is used:
//   row_names[0..rows_alloc]       entry of each current row (0 the objective row)
//   col_names[0..columns_alloc]    entry of each current column (slot 0 unused)
//   row_name_hash (base 0), col_name_hash (base 1)
// List slots are always current indices, and every slot owns its own entry
// (entry->index == slot), so that find_row / find_var answer with the current
// row or column number. Two slots may carry the same text: each keeps its own
// entry, and lookup finds the one that took the text first.
//
// Deletions go through del_varnameex, which closes the gaps. While the index
// maps are in force (or are started by that deletion), the name of a deleted
// item that has an original number is kept in `names_aux` under that number,
// so that get_origrow_name / get_origcol_name still answer for it.
//
// Default names: "R%d" / "C%d" with the original number (the current one
// while the maps are off), "r%d" / "c%d" with the current number for an item
// created after the maps started. They are formatted into a buffer per
// dimension in the model that stays valid until the next default name of that
// dimension is produced.
#pragma once

#include "model/lp_hash.h"
#include "model/lp_model.h"

// Creates the name storage of both dimensions when it does not exist: lists
// of rows_alloc + 1 and columns_alloc + 1 empty slots and the two tables.
// FALSE (status -2) when memory runs out; nothing is left half-made.
MYBOOL init_rowcol_names(lpmodel *lp);
// Releases the lists, tables and kept names and clears `names_used`
// (delete_lp). Safe without storage.
void free_rowcol_names(lpmodel *lp);
// Capacity growth of one dimension (inc_row_space / inc_col_space, after the
// new capacity is known): once the storage exists, the list grows to
// newalloc + 1 slots (new slots empty) and the table is replaced by a larger
// copy when its bucket count is below newalloc. FALSE (status -2) when memory
// runs out; the old list and table then stay valid.
MYBOOL grow_rowcol_names(lpmodel *lp, MYBOOL isrow, int newalloc);

// Sets or replaces the name of slot `index` of `list` in *ht: an existing
// entry gets the new text (and moves to its bucket), an empty slot gets a new
// entry even when another slot already holds that text. TRUE when a new entry
// was created. Success shows as list[index] holding the text; on failure
// (memory) the slot keeps its old entry.
MYBOOL rename_var(lpmodel *lp, int index, const char *new_name, hash_entry **list, hash_table **ht);

// Current number of the named row / column, or -1 (no storage, unknown
// name). find_var reports "find_var: Unknown variable name '%s'\n" at level 2
// when verbose.
int find_row(lpmodel *lp, const char *name);
int find_var(lpmodel *lp, const char *name, MYBOOL verbose);

// Deletion hook of the row and column shifting routines. Must be called
// BEFORE the deletion is recorded in the index maps (varmap_delete), with the
// counts not yet lowered, also while the maps are in force. `list` is
// lp->row_names or lp->col_names and `ht` the matching table; `items` is the
// current count (rows or columns). The deleted items are the block
// varnr..varnr + count - 1 (varmap null) or those inactive in varmap (item
// numbers are row / column numbers). Their entries leave the table (a name of
// an item with an original number is kept for get_orig*_name), survivors move
// down to their new slots with their index lowered accordingly, and the
// freed tail slots are emptied. Nothing happens without name storage.
void del_varnameex(lpmodel *lp, hash_entry **list, int items, hash_table *ht, int varnr, int count,
                   linklist *varmap);
