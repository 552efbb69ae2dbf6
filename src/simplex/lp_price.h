// lp_price.h - pivot selection of the simplex: candidate records and their
// ordering rules, primal and dual pricing, the two ratio tests, partial
// pricing blocks and the candidate list of primal multiple pricing.
//
// Conventions shared by every routine here:
// - While the simplex runs the basic variables are shifted so that basis
//   position i is primal feasible when 0 <= rhs[i] <= upbo[basis_list[i]].
// - Dense vectors over the combined index (drow, prow) have entries 0..total;
//   columns over the basis positions (pcol) have entries 0..rows.
// - Index lists (nzdrow, nzprow, index_set, free_slots) keep their count in
//   entry 0 and the indices from entry 1.
// - A candidate with index 0 stands for "no candidate yet".
#pragma once

#include "model/lp_model.h"
#include "model/lp_price_types.h"

// One pricing or ratio-test candidate; copied by value whenever a better one
// is found. `index` is a combined variable index for primal pricing and the
// dual ratio test, a basis position for the primal ratio test and dual
// pricing. `pivot` is the weighted score in pricing and the pivot element in
// the ratio tests; `theta` the step length (ratio tests only).
struct pricerec {
  REAL theta;
  REAL pivot;
  REAL epspivot;
  int index;
  lpmodel *lp;
  MYBOOL is_dual;
};

// One entry of the sorted view of a candidate list: a reference into the
// list's store and one value of step bookkeeping.
struct candidate_ref {
  pricerec *ref;
  REAL step;
};

// Candidate list of primal multiple pricing. store holds size candidates
// (slots 0..size-1); free_slots lists the unused slots (entry 0 the count);
// sorted[0..used-1] references the stored candidates, best first once
// is_sorted is set. index_set lists the variables of the collected
// candidates that later sweeps price (entry 0 the count, size + 1 entries).
// While used < limit the next pricing collects afresh.
struct candidate_list {
  lpmodel *lp;
  int size;
  int used;
  int limit;
  pricerec *store;
  int *free_slots;
  candidate_ref *sorted;
  int *index_set;
  int active;
  int retried;
  MYBOOL is_sorted;
  MYBOOL needs_recompute;
  // Step and objective bookkeeping of the long-step (bound-flipping) dual
  // ratio test; value_list and bound_list have size + 1 entries when asked
  // for by multi_resize, else they are null.
  //
  // Along the dual step t >= 0 of one leaving row the dual objective is the
  // concave piecewise-linear function
  //   f(t) = obj_base + step_base * t - sum_j |pivot_j| * bound_j * max(0, t - theta_j)
  // over the collected candidates j (theta_j >= 0 their ratios, bound_j the
  // range between their two bounds). multi_recompute walks the breakpoints
  // in sorted order (ratio ascending, then |pivot| descending, then index);
  // for the walked sorted positions k = 1..walked:
  //   value_list[k]     f(theta) at breakpoint k (value_list[0] = obj_base);
  //   sorted[k-1].step  the slope of f just past breakpoint k.
  // The walk ends at the first breakpoint whose slope is at or below
  // epszero, or whose candidate has an infinite range (the slope is then
  // -infinity); is_truncated tells that it ended there rather than by
  // running out of candidates.
  REAL *value_list;
  REAL *bound_list;   // per store slot: range of the candidate in that slot
  REAL step_base;     // slope at t = 0: the leaving row's infeasibility
  REAL step_last;     // slope just past the last walked breakpoint
  REAL obj_base;      // dual objective at t = 0
  REAL obj_last;      // dual objective at the last walked breakpoint
  REAL epszero;       // slope limit of the walk
  REAL maxpivot;      // largest |pivot| among the walked candidates
  REAL maxbound;      // largest finite range among the walked candidates
  REAL theta_inf;     // smallest ratio of a collected candidate with an infinite range
  int walked;         // sorted positions that carry bookkeeping
  int entering;       // sorted position (1-based) of the entering candidate, 0 none yet
  MYBOOL truncinf;    // candidates beyond one with an infinite range are not collected
  MYBOOL is_truncated;
};

// ---------------------------------------------------------------------------
// Candidate rules (declared for C callers in quoril.h).
// ---------------------------------------------------------------------------
// compareImprovementVar / compareSubstitutionVar / compareBoundFlipVar:
// +1 when the candidate is better than the current one, -1 to keep the
// current; compareBoundFlipVar gives 0 for candidates that tie in every
// respect up to equal indices. validImprovementVar, validSubstitutionVar,
// findImprovementVar and findSubstitutionVar are declared there as well.
//
// Sort comparators over candidate_ref entries (qsort convention: a positive
// value puts the first entry after the second, so the best comes first).
int compareImprovementQS(const candidate_ref *current, const candidate_ref *candidate);
int compareSubstitutionQS(const candidate_ref *current, const candidate_ref *candidate);

// Sets the scan direction for a loop over first..last: swaps them and gives
// step -1 when the scan runs leftwards (PRICE_LOOPLEFT, or PRICE_LOOPALTERNATE
// in a run whose count of earlier iterations is even); records the direction
// in lp->price_leftwards.
void makePriceLoop(lpmodel *lp, int *start, int *end, int *delta);

// ---------------------------------------------------------------------------
// Selection routines.
// ---------------------------------------------------------------------------
// Primal pricing: the entering variable among the non-basic variables listed
// in nzdrow whose reduced cost drow (0..total) improves the objective; 0 when
// none does (optimal for the current phase). Unless skipupdate, drow/nzdrow
// are recomputed first. candidatecount receives the number of acceptable
// candidates; xviol (may be null) the largest improvement.
int colprim(lpmodel *lp, REAL *drow, int *nzdrow, MYBOOL skipupdate, int partialloop,
            int *candidatecount, MYBOOL updateinfeas, REAL *xviol);
// Primal ratio test for entering variable colnr with column pcol (0..rows):
// the leaving basis position, 0 when there is none (unbounded, or the
// entering variable was flipped to its other bound, which then has been
// applied to is_lower[colnr] and rhs[0]). theta receives |step length|.
// nzpcol (rows + 1 entries) may be null (a pool vector is used).
// forceoutEQ: FALSE, TRUE or AUTOMATIC. xviolated (may be null) receives the
// largest |pcol| entry.
int rowprim(lpmodel *lp, int colnr, LREAL *theta, REAL *pcol, int *nzpcol, MYBOOL forceoutEQ,
            REAL *xviolated);
// Dual pricing: the leaving basis position among the primal-infeasible basic
// variables of the current row block, scored by infeasibility; 0 when the
// basis is primal feasible. rhvec (0..rows) null means lp->rhs.
int rowdual(lpmodel *lp, REAL *rhvec, MYBOOL forceoutEQ, MYBOOL updateinfeas, REAL *xviol);
// Dual ratio test for leaving basis position row_nr: the entering variable,
// 0 when none qualifies (dual unbounded), -1 when the row does not violate
// its bounds (stale values). prow/drow (0..total) and their lists are
// recomputed unless skipupdate; nzprow is screened in place.
int coldual(lpmodel *lp, int row_nr, REAL *prow, int *nzprow, REAL *drow, int *nzdrow,
            MYBOOL dualphase1, MYBOOL skipupdate, int *candidatecount, REAL *xviol);

// Reduced costs (and, for the dual, the pivot row of basis position row_nr).
// coltarget (variable list, entry 0 the count) may be null: the product then
// chooses the non-basic variables of the current partial block itself.
void compute_reducedcosts(lpmodel *lp, MYBOOL isdual, int row_nr, int *coltarget, MYBOOL dosolve,
                          REAL *prow, int *nzprow, REAL *drow, int *nzdrow, int roundmode);
// TRUE when the basic structural columns' reduced costs against bvector
// (0..rows; null: reduced_cost_work) show a seriously inaccurate
// factorization; at most maxcols columns are examined.
MYBOOL serious_facterror(lpmodel *lp, REAL *bvector, int maxcols, REAL tolerance);
// A non-basic, non-fixed variable with the largest |prow| entry of the pivot
// row of basis position rownr (computed afresh); 0 when there is none.
int find_rowReplacement(lpmodel *lp, int rownr, REAL *prow, int *nzprow);

// ---------------------------------------------------------------------------
// Partial pricing (isrow: row blocks, else blocks over the combined index).
// ---------------------------------------------------------------------------
partial_blocks *partial_createBlocks(lpmodel *lp, MYBOOL isrow);
void partial_freeBlocks(partial_blocks **blockdata);
int partial_countBlocks(lpmodel *lp, MYBOOL isrow);
int partial_activeBlocks(lpmodel *lp, MYBOOL isrow);
// First and last index of the current block (resetting an out-of-range
// current block to 1); without blocks 1 and rows (rows) or total (columns).
int partial_blockStart(lpmodel *lp, MYBOOL isrow);
int partial_blockEnd(lpmodel *lp, MYBOOL isrow);
// Advances to the next block, wrapping to block 1; FALSE without blocks.
MYBOOL partial_blockStep(lpmodel *lp, MYBOOL isrow);
// Next scan position of block 2..block_count (wrapping inside the block);
// -1 (reported) for another block number or without blocks.
int partial_blockNextPos(lpmodel *lp, int block, MYBOOL isrow);
MYBOOL partial_isVarActive(lpmodel *lp, int varno, MYBOOL isrow);
// Looks for a staircase block structure; the number of jumps found when one
// is accepted (applied through set_partialprice when autodefine), else 1.
int partial_findBlocks(lpmodel *lp, MYBOOL autodefine, MYBOOL isrow);

// ---------------------------------------------------------------------------
// Candidate list of multiple pricing.
// ---------------------------------------------------------------------------
candidate_list *multi_create(lpmodel *lp, MYBOOL truncinf);
MYBOOL multi_resize(candidate_list *multi, int blocksize, int blockdiv, MYBOOL doVlist,
                    MYBOOL doIset);
void multi_free(candidate_list **multi);
int multi_restart(candidate_list *multi);
int multi_size(candidate_list *multi);
int multi_used(candidate_list *multi);
MYBOOL multi_mustupdate(candidate_list *multi);
int *multi_indexSet(candidate_list *multi, MYBOOL regenerate);
int multi_populateSet(candidate_list *multi, int **list, int excludenr);
MYBOOL multi_removevar(candidate_list *multi, int varnr);
// Offers a copy of candidate to the list ordered by the comparator: while
// slots are free it is appended unsorted; once the list is full it is sorted
// (once) and the candidate replaces the worst entry when it ranks before it.
// The insertion position, or -1 when the list refuses it (an equal entry, or
// worse than every stored candidate). truncate is reserved for a
// bound-flipping dual ratio test and must be FALSE for pricing.
int addCandidateVar(pricerec *candidate, candidate_list *multi,
                    int (*findCompare)(const candidate_ref *, const candidate_ref *),
                    MYBOOL truncate);
// Sorts sorted[0..used-1] with the comparator (stable, safe for comparators
// that are not transitive); TRUE when any entry moved.
MYBOOL multi_sort(candidate_list *multi,
                  int (*findCompare)(const candidate_ref *, const candidate_ref *));
// Rebuilds index_set with the variables of every stored candidate in sorted
// order (used by colprim after a collecting sweep). The count.
int multi_collectSet(candidate_list *multi);

// ---------------------------------------------------------------------------
// Long-step dual ratio test bookkeeping (declared for C callers in
// quoril.h). Sorted positions are 1-based: position k is sorted[k-1].
// ---------------------------------------------------------------------------
// multi_valueInit(multi, step_base, obj_base): starts the bookkeeping of one
//   leaving row (slope at step 0 and the objective there); the slope limit
//   is the model's epsb. FALSE (reported) without a value list or for a
//   slope that is negative or not finite.
// collectMinorVar(candidate, multi, range): offers a dual ratio candidate
//   (index > 0, |theta| its ratio, pivot its pivot element) with the range of
//   its variable (>= infinity: unbounded). Keeps the size smallest ratios.
//   The sorted position reached, or -1 when refused.
// multi_recompute(multi): sorts and walks; the number of walked positions,
//   -1 without a value list.
// multi_enteringvar(multi): the entering variable, 0 for an empty list.
//   multi_enteringtheta gives its ratio (the step), multi_truncatingvar the
//   candidate at which the walk ended (0 when the slope stayed positive past
//   every candidate), multi_getvar(multi, k) the variable at sorted position
//   k (0, reported, outside 1..used), multi_valueList the forecast objectives
//   value_list[0..walked].
// longdual_testset(lp, which): builds fixed candidate set `which` (1..3)
//   into lp->longsteps and checks the bookkeeping against the hand-computed
//   answer; FALSE (reported) on a mismatch or an unknown set.
