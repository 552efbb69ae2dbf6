// lp_primal.h - the primal simplex loop, its phase-1 artificial columns and the objective in force.
#pragma once

#include "model/lp_model.h"

// The objective the simplex prices with. While `obj` (the override vector,
// columns 1..columns) exists it is used, otherwise the stored `orig_obj`
// passed through modifyOF1. The result is multiplied by `mult`.
// varnr is a combined index; only column variables (rows < varnr <= total)
// are valid: any other index reports "get_OF_active: Invalid column index"
// at level 2 and gives 0.
REAL get_OF_active(lpmodel *lp, int varnr, REAL mult);

// The phase-1 modification of one objective coefficient (varnr combined
// index, *ofValue in/out, multiplied by mult). Primal phase 1 with
// artificials: artificials keep their value, other columns are divided by
// `big_m` (0 when big_m is 0, which drops the true objective). Dual phase 1:
// the value minus `P1extraVal` (0 for positive stored coefficients when an
// offset is set). A result of magnitude below the machine epsilon becomes 0
// and gives FALSE; otherwise TRUE.
MYBOOL modifyOF1(lpmodel *lp, int varnr, REAL *ofValue, REAL mult);

// Installs the dual phase-1 offset (`P1extraVal`) and fills the override
// vector with every stored coefficient passed through modifyOF1; an offset
// of 0 with no artificials makes the override equal to orig_obj.
void set_OF_p1extra(lpmodel *lp, REAL p1extra);
// Offset 0 and no override vector.
void unset_OF_p1extra(lpmodel *lp);
// Installs a copy of the caller's vector (columns 1..columns) as the override
// objective, or removes the override for null.
void set_OF_override(lpmodel *lp, const REAL *ofVector);
// Artificial columns exist or the dual phase-1 offset is non-zero.
MYBOOL isP1extra(lpmodel *lp);
// The phase-1 objective is back at its base value: |rhs[0] - orig_rhs[0]| < epsvalue.
MYBOOL feasiblePhase1(lpmodel *lp, REAL epsvalue);

// Artificial columns of primal phase 1. While P1extraDim > 0 the last
// P1extraDim columns are artificials, each with an objective entry (+1, -1
// when maximising) and one entry in its row.
//
// Adds the artificial for row forrownr when that row's basic value is
// infeasible (tolerance epspivot) and a basis position to replace exists;
// nzarray/idxarray are optional 2-entry buffers. TRUE when one was added.
MYBOOL add_artificial(lpmodel *lp, int forrownr, REAL *nzarray, int *idxarray);
// The row of artificial column colnr (a column number, not a combined index);
// 0 with a level-2 report when colnr is no artificial or has more entries.
int get_artificialRow(lpmodel *lp, int colnr);
// Basis position of a zero-valued basic artificial of row `colnr` (a slack
// index) while that slack is basic, or 0.
int findAnti_artificial(lpmodel *lp, int colnr);
// Basis position of a basic artificial, scanning down from `before` - 1
// (rows when before <= 0 or above rows), or 0.
int findBasicArtificial(lpmodel *lp, int before);
// Replaces every basic artificial by a column found with find_rowReplacement
// and deletes the artificials; prow is a work vector of total + 1 entries.
void eliminate_artificials(lpmodel *lp, REAL *prow);
// Puts back the slack of each basic artificial's row and deletes every
// artificial column; P1extraDim ends 0.
void clear_artificials(lpmodel *lp);

// The primal simplex on the current basis. With primalfeasible FALSE it
// first runs phase 1 with artificial columns (removed again before it
// returns). The outcome is in `status`: SOLVE_OPTIMAL, SOLVE_INFEASIBLE,
// SOLVE_UNBOUNDED, SOLVE_DEGENERATE, SOLVE_USER_ABORT, SOLVE_TIMEOUT,
// SOLVE_NUMERIC_FAILURE, SOLVE_SINGULAR or SOLVE_LOST_FEASIBILITY.
// FALSE when the set-up failed (memory, a stall monitor still attached) or
// the loop ended unbounded after rejecting columns. Every exit releases the
// loop's vectors, removes artificial columns and detaches the stall monitor.
MYBOOL primloop(lpmodel *lp, MYBOOL primalfeasible);
