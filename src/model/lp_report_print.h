// lp_report_print.h - solve reports, model summaries, branch-and-bound trace lines, the
// labelled value blocks of the diagnostic dump and the Matrix Market matrix dump.
//
// The print operations for callers (print_lp, print_solution, ...) are
// exported and declared in quoril.h; the routines here are internal.
#pragma once

#include <cstdio>

#include "model/lp_types.h"

// Extended sensitivity report after a solve (the driver calls it at verbosity
// DETAILED and above): primal objective, primal variables and dual variables,
// each value passed through restoreINT with the primal tolerance; missing
// sensitivity arrays print as zeros. Level NORMAL.
void REPORT_extended(lpmodel *lp);
// Model size summary at level NORMAL; doName adds the name, run number and
// objective sense; datainfo (may be null) is a heading line.
void REPORT_modelinfo(lpmodel *lp, MYBOOL doName, const char *datainfo);
// Counts of rows 1..rows per constraint class (get_constr_class), classes in
// code order, positive counts only, at level NORMAL under the heading datainfo
// (may be null).
void REPORT_constraintinfo(lpmodel *lp, const char *datainfo);

// Branch-and-bound trace, active only while the debug option is on; every
// line goes through `report` at level NEUTRAL. The indentation is the depth
// as "%2d", then "--" per level (" *** too deep ***" from depth 50), then
// "> ". debug_print formats its message into at most 511 characters.
void print_indent(lpmodel *lp);
void debug_print(lpmodel *lp, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// Per column the indentation and "name value" of the current LP solution
// (work_solution).
void debug_print_solution(lpmodel *lp);
// Per column of the combined-index bound arrays lowbo / upbo: "name = value"
// for a fixed column, else "name > lower" for a non-zero lower bound and
// "name < upper" for an upper bound below infinity.
void debug_print_bounds(lpmodel *lp, REAL *lowbo, REAL *upbo);

// Labelled blocks of the diagnostic dump: the label on a line of its own,
// then the entries first..last of the vector (a null vector gives the label
// only); a last line that is not full is ended. Integers " %5d" twelve per
// line; reals " %18g" four per line; flags " %1d" thirty-six per line when
// asRaw, else " %5s" TRUE/FALSE twelve per line. blockWriteINT with asRaw
// leaves out the label line.
void blockWriteINT(std::FILE *output, const char *label, const int *myvector, int first, int last,
                   MYBOOL asRaw);
void blockWriteREAL(std::FILE *output, const char *label, const REAL *myvector, int first,
                    int last);
void blockWriteLREAL(std::FILE *output, const char *label, const LREAL *myvector, int first,
                     int last);
void blockWriteBOOL(std::FILE *output, const char *label, const MYBOOL *myvector, int first,
                    int last, MYBOOL asRaw);
// Rows first..last (0 the objective) of the constraint matrix, dense, columns
// 1..columns, values as stored (internal form). Reals as blockWriteREAL, each
// row starting on a new line.
void blockWriteAMAT(std::FILE *output, const char *label, lpmodel *lp, int first, int last);
// Rows first..last of the basis matrix: column k holds the column of the
// variable basic at position k (a slack's unit column, a structural column as
// stored).
void blockWriteBMAT(std::FILE *output, const char *label, lpmodel *lp, int first, int last);

// Writes the constraint matrix, or the columns listed in colndx (colndx[0]
// the count, colndx[1..] indices into the combined space: a slack index
// gives the unit column of its row), as a Matrix Market real general
// coordinate file: banner, the comment block "%", "% infotext", "%" when
// infotext is given, the size line, one "row column value" line per nonzero
// (values as stored; with includeOF row 0 is the objective and every row
// number is one higher) and "% End of MatrixMarket file". filename null
// writes to the report stream (nothing when there is none). Only a file
// opened here is closed. FALSE when the file cannot be opened, for an index
// out of range and in row-entry mode.
MYBOOL REPORT_mat_mmsave(lpmodel *lp, const char *filename, const int *colndx, MYBOOL includeOF,
                         const char *infotext);
