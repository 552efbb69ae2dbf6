// lp_matrix.h - the sparse constraint matrix: compressed column storage with a
// row map built on demand.
//
// Index base: rows 0..rows (row 0 is the objective row; the model's main matrix
// keeps its objective in orig_obj instead), columns 1..columns, element
// positions 0-based. Column j holds positions col_ends[j-1] .. col_ends[j]-1,
// col_ends[0] = 0, rows strictly increasing inside a column. The row map lists
// element positions row by row: row 0 holds row_order[0 .. row_ends[0]-1],
// row i > 0 holds row_order[row_ends[i-1] .. row_ends[i]-1], positions inside a
// row in increasing column order. The row map (and elem_col) is a cache that
// is valid only while row_map_valid is set; every change of the column storage
// clears it.
//
// For the model's main matrix (lp->matrix) stored values are in the internal
// form: rounded to zero_eps, negated for rows stored with changed sign and
// multiplied by the row and column scale factors while scaling is in force.
// In row-entry mode the main matrix is transposed: its columns are the
// model's rows and its rows the model's columns.
#pragma once

#include "model/lp_types.h"

struct sparsematrix {
  lpmodel *lp;  // owner: options, messages and scaling

  int rows;           // number of rows (0..rows are valid row numbers)
  int columns;        // number of columns (1..columns)
  int rows_alloc;     // row capacity; row_ends has rows_alloc + 1 entries
  int columns_alloc;  // column capacity; col_ends has columns_alloc + 1 entries
  int mat_alloc;      // element capacity

  int *elem_col;     // [mat_alloc] column of each element (valid with the row map)
  int *elem_row;     // [mat_alloc] row of each element; -1 marks pending removal
  REAL *elem_value;  // [mat_alloc]

  int *col_ends;  // [columns_alloc + 1] cumulative column ends
  int *col_tags;  // replacement matrix: [0] count, then target column numbers

  int *row_order;  // [mat_alloc] the row map: element positions row by row
  int *row_ends;   // [rows_alloc + 1] cumulative counts of the row map
  int *row_tags;   // optional per-row tags, resized with the rows, or null

  REAL *col_maxabs;  // [columns_alloc + 1] largest magnitude per column, or null
  REAL *row_maxabs;  // [rows_alloc + 1] largest magnitude per row, or null

  REAL zero_eps;   // magnitudes at most this are not stored
  REAL max_abs;    // largest stored magnitude (mat_computemax)
  REAL dyn_range;  // largest / smallest stored magnitude (mat_computemax)

  MYBOOL row_map_valid;   // row_order / row_ends / elem_col match the columns
  MYBOOL row_entry_mode;  // transposed: the columns are the model's rows

  // Columns marked for removal by mat_shiftcols and not yet compacted by
  // mat_colcompact: [0] the number of columns covered, [j] != 0 when column j
  // goes (this also covers marked columns without elements). Null when none.
  int *col_marks;
};

// ---------------------------------------------------------------------------
// Creation, release and capacity.
// ---------------------------------------------------------------------------
// New empty matrix with the given counts; null on failure (bad counts or
// memory). Element capacity starts at no less than MAT_START_SIZE.
sparsematrix *mat_create(lpmodel *lp, int rows, int columns, REAL zero_eps);
// Releases the matrix and its arrays and clears *matrix (null is accepted).
void mat_free(sparsematrix **matrix);
// Trims capacities to count + reserve + 1 (never grows). FALSE for a negative
// reserve or a failed resize.
MYBOOL mat_memopt(sparsematrix *mat, int rowextra, int colextra, int nzextra);
// Capacity growth for rows + delta rows, columns + delta columns and for
// delta more elements (delta <= 0: max(rows, columns) + 1). FALSE when the
// new capacity would exceed the 32-bit range or memory runs out.
MYBOOL inc_matrow_space(sparsematrix *mat, int deltarows);
MYBOOL inc_matcol_space(sparsematrix *mat, int deltacols);
MYBOOL inc_mat_space(sparsematrix *mat, int mindelta);

// ---------------------------------------------------------------------------
// Counts.
// ---------------------------------------------------------------------------
int mat_nonzeros(sparsematrix *mat);              // col_ends[columns]
int mat_collength(sparsematrix *mat, int colnr);  // -1 for an invalid column
int mat_rowlength(sparsematrix *mat, int rownr);  // builds the row map; -1 when invalid
int mat_nz_unused(sparsematrix *mat);             // mat_alloc - stored count

// ---------------------------------------------------------------------------
// Appending and replacing lines.
// ---------------------------------------------------------------------------
// Appends column `columns` (the caller has raised the count). Sparse form
// (rowno given): count (row, value) pairs, rows 0..rows; dense form: entries
// 0..count of column. Values are rounded, multiplied by mult in row-entry
// mode, otherwise sign-adjusted and scaled for the main matrix whose row-0
// entry goes to orig_obj. With checkrowmode and row-entry mode the call
// becomes mat_appendrow. Result: elements stored, 0 when rejected, -1 for
// repeated indices.
int mat_appendcol(sparsematrix *mat, int count, const REAL *column, const int *rowno, REAL mult,
                  MYBOOL checkrowmode);
// Appends row `rows` (the caller has raised the count). Sparse form: count
// (column, value) pairs, columns 1..columns; dense form: entries 1..count
// (entry 0, for the main matrix in row-entry mode, is the objective
// coefficient). Result: elements stored (0 when rejected).
int mat_appendrow(sparsematrix *mat, int count, const REAL *row, const int *colno, REAL mult,
                  MYBOOL checkrowmode);
// Replace a whole column or row. The sparse forms store every given entry,
// also zeros; the dense forms only magnitudes above zero_eps.
MYBOOL mat_setcol(sparsematrix *mat, int colno, int count, const REAL *column, const int *rowno,
                  MYBOOL doscale, MYBOOL checkrowmode);
MYBOOL mat_setrow(sparsematrix *mat, int rowno, int count, const REAL *row, const int *colno,
                  MYBOOL doscale, MYBOOL checkrowmode);

// ---------------------------------------------------------------------------
// Single elements.
// ---------------------------------------------------------------------------
// Sets one coefficient (model orientation: swapped in row-entry mode); a
// magnitude below zero_eps deletes the element. doscale applies the scale
// factors of the main matrix while scaling is in force.
MYBOOL mat_setvalue(sparsematrix *mat, int Row, int Column, REAL Value, MYBOOL doscale);
MYBOOL mat_setitem(sparsematrix *mat, int row, int column, REAL value);  // unscaled setvalue
MYBOOL mat_additem(sparsematrix *mat, int row, int column, REAL delta);  // add or set
// Appends (row, value) to the last column; row outside 0..rows fails.
MYBOOL mat_appendvalue(sparsematrix *mat, int Row, REAL Value);
// Position of element (row, column); -2 when absent, -1 (reported) for
// arguments out of range.
int mat_findelm(sparsematrix *mat, int row, int column);
// As mat_findelm; when absent *insertpos receives the insertion position (the
// first position of the column with a greater row, or the column's end).
// validate = FALSE skips the column range check against `columns`.
int mat_findins(sparsematrix *mat, int row, int column, int *insertpos, MYBOOL validate);
REAL mat_getitem(sparsematrix *mat, int row, int column);  // stored value or 0
int mat_findcolumn(sparsematrix *mat, int matindex);       // column holding a position, -1 if none

// ---------------------------------------------------------------------------
// Row map and element access.
// ---------------------------------------------------------------------------
// Builds the row map when it is not valid; FALSE (model status -5) when a
// stored row number lies outside 0..rows.
MYBOOL mat_validate(sparsematrix *mat);
// Element range [*startpos, *endpos) of a row (positions in the row map) or a
// column (element positions). FALSE for an index out of range.
MYBOOL mat_indexrange(sparsematrix *mat, int index, MYBOOL isrow, int *startpos, int *endpos);
// Pointers into the main matrix at a position (translated through row_order
// when isrow). Returns the value address; rownr/colnr may be null.
REAL *mat_get_data(lpmodel *lp, int matindex, MYBOOL isrow, int **rownr, int **colnr);
// Writes row_order[pos] = matindex; FALSE for a position or element out of range.
MYBOOL mat_set_rowmap(sparsematrix *mat, int pos, int matindex);

// ---------------------------------------------------------------------------
// Renumbering, removal and compaction.
// ---------------------------------------------------------------------------
// delta > 0: open delta empty rows before base (0..rows + 1; the row
// capacity grows as needed). delta < 0 with varmap (rows 1..rows active in
// it survive, row 0 always): renumber survivors consecutively, mark the
// others' elements -1. delta < 0 with base < 0: mark rows |base| ..
// |base|-delta-1 (limited to the existing rows) and move higher rows down.
// delta < 0 with base >= 1: remove those rows at once. The counts are
// changed by the caller. Result: the number of elements marked or removed
// (0 for an insertion), -1 (reported) for a base out of range or failed
// growth. Marked elements block mat_validate until mat_rowcompact.
int mat_shiftrows(sparsematrix *mat, int base, int delta, linklist *varmap);
// The same for columns (base 1..columns + 1 for an insertion). Marking sets
// elem_row and elem_col of the columns' elements to -1 and records the
// columns in col_marks, so that mat_colcompact also drops marked columns
// without elements; with a map the survivors' elem_col already carry their
// new numbers. Immediate removal moves the following storage down.
int mat_shiftcols(sparsematrix *mat, int base, int delta, linklist *varmap);
// Removes marked elements (row < 0), stored zeros and magnitudes below
// zero_eps; the survivors keep their order. Result: the number removed.
int mat_zerocompact(sparsematrix *mat);
// Removes marked elements (row < 0) and, with dozeros, also stored zeros and
// magnitudes below zero_eps, over columns 1..columns. Result: the number removed.
int mat_rowcompact(sparsematrix *mat, MYBOOL dozeros);
// Drops, among columns 1..prev_cols (the count before the deletion), every
// column that was marked by mat_shiftcols, holds an element with elem_col < 0,
// or (main matrix, index maps in force) has a pending deletion in
// current_to_orig[prev_rows + j]; the remaining columns are renumbered
// consecutively and col_marks is released. Slots beyond the new column
// count are left empty; the count itself is the caller's. Result: the
// number of elements removed, -1 for prev_cols beyond the capacity.
int mat_colcompact(sparsematrix *mat, int prev_rows, int prev_cols);

// ---------------------------------------------------------------------------
// Arithmetic.
// ---------------------------------------------------------------------------
// Multiplies the elements of row 0..rows (builds the row map); row 0 of the
// main matrix is orig_obj. FALSE (reported) for a row out of range or a
// non-finite factor. Products never give -0.
MYBOOL mat_multrow(sparsematrix *mat, int row_nr, REAL mult);
// Also multiplies orig_obj[col_nr] and the Lagrangean column for the main matrix.
MYBOOL mat_multcol(sparsematrix *mat, int col_nr, REAL mult);
// lhsvector += mult * (column varnr of [I A]) over the combined index; for a
// structural column of the main matrix, entry 0 receives its active
// objective coefficient.
void mat_multadd(sparsematrix *mat, REAL *lhsvector, int varnr, REAL mult);
// Writes column colnr densely into column[0..rows], entry 0 orig_obj[colnr]
// for the main matrix; nzlist (if given, rows + 2 entries) receives the rows
// of the matrix elements with nzlist[0] their count (the objective entry is
// not listed). signedA reverses the entries of changed-sign rows of the main
// matrix, entry 0 included. Result: the number of elements, -1 (reported)
// for a column out of range.
int mat_expandcolumn(sparsematrix *mat, int colnr, REAL *column, int *nzlist, MYBOOL signedA);
// Fills col_maxabs[0..columns_alloc], row_maxabs[0..rows_alloc] (entry 0 of
// both: the largest magnitude), max_abs and dyn_range (largest / smallest,
// or `infinity` when a zero is stored or nothing is). FALSE when memory runs out.
MYBOOL mat_computemax(sparsematrix *mat);
// TRUE when both rows have the same pattern and their values, unscaled and
// in the caller's sign, differ by at most epsb. FALSE for a row out of range.
MYBOOL mat_equalRows(sparsematrix *mat, int baserow, int comprow);
// Swaps orientation and flips row_entry_mode: rows 1..rows become columns
// 1..rows, the counts, capacities (with their arrays) and the magnitude
// arrays swap, so that transposing twice restores everything. FALSE (nothing
// changed) when row 0 holds elements, which have no place among the
// columns, or when the row map cannot be built.
MYBOOL mat_transpose(sparsematrix *mat);
// Counts elements per row into rownum[0..rows] and per column into
// colnum[0..columns] (both cleared first). While presolve is on and tracing
// is on or verbosity >= 5, every empty column and every empty row 1..rows is
// reported at level 6. A null list is replaced by a scratch list released on
// exit; a caller's list is released (through the allocation helpers) with
// freeonexit. Result: the number of empty lines reported.
int mat_checkcounts(sparsematrix *mat, int *rownum, int *colnum, MYBOOL freeonexit);

// ---------------------------------------------------------------------------
// Merging and extraction.
// ---------------------------------------------------------------------------
// Writes each source column k (or, with usecolmap, the first col_tags[0]
// columns into the columns col_tags[k]) into the target with the dense form
// of mat_setcol (no scaling). A main-matrix source is expanded with its
// objective entry and the caller's sign. FALSE when the source has more rows
// than the target, lacks tags, or a target column is out of range.
MYBOOL mat_mergemat(sparsematrix *target, sparsematrix *source, MYBOOL usecolmap);
// New matrix of the same shape and zero_eps holding the elements whose row
// (1..rows) and column both have an active state in rowmap / colmap
// different from negate; a null map passes everything and row 0, which has
// no state in a row list, always passes. Null on failure.
sparsematrix *mat_extractmat(sparsematrix *mat, linklist *rowmap, linklist *colmap, MYBOOL negate);
// With insmat: column k of insmat (values in stored form) replaces column
// col_tags[k] of mat, k = 1..col_tags[0]; a column named twice keeps the
// later one; for the main matrix a row-0 entry goes to orig_obj and the basis
// is marked for refactorization. Result: the number of elements written.
// Without insmat: removes the rows and columns that are inactive in rowmap /
// colmap (null: keep all), renumbers the survivors and sets the matrix
// counts (the model's counts are the caller's). Result: the number of
// elements removed. -1 (reported) on failure.
int mat_mapreplace(sparsematrix *mat, linklist *rowmap, linklist *colmap, sparsematrix *insmat);

// ---------------------------------------------------------------------------
// Variable scan lists for the basis products.
// ---------------------------------------------------------------------------
// Kinds, states and bounds selected by the flag word of get_colIndexA.
constexpr int SCAN_USERVARS = 1;        // structural columns
constexpr int SCAN_SLACKVARS = 2;       // slack variables 1..rows
constexpr int SCAN_ARTIFICIALVARS = 4;  // the last |P1extraDim| columns
constexpr int SCAN_PARTIALBLOCK = 8;    // only the current partial-pricing block
constexpr int USE_BASICVARS = 16;
constexpr int USE_NONBASICVARS = 32;
constexpr int OMIT_FIXED = 64;      // only variables with a non-zero upper bound
constexpr int OMIT_NONFIXED = 128;  // only variables with a zero upper bound

// Lists the combined indices (ascending) of the model's variables that pass
// varset into colindex[1..], colindex[0] the count; with append the new
// indices follow the list's current count. Structural and artificial columns
// without elements are skipped. colindex needs room for total + 1 entries
// (beyond its current count when appending); the entry after the new count
// may be overwritten. SCAN_PARTIALBLOCK keeps the current block of the column
// blocks (partial_blockStart/End). FALSE for a null model or list.
MYBOOL get_colIndexA(lpmodel *lp, int varset, int *colindex, MYBOOL append);
