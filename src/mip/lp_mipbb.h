// lp_mipbb.h - depth-first branch and bound on a stack of nodes sharing one set of bound arrays.
//
// The nodes of the current path form a stack (lp->bb_bounds the newest,
// lp->rootbounds the root, lp->bb_level its depth, root = 1). Only the root
// owns bound arrays: copies of orig_upbo / orig_lowbo over the combined index
// 0..total, in stored units. Every deeper node shares them and records each
// bound it changes on lp->upper_ladder / lp->lower_ladder, so that moving to
// a sibling branch or popping the node restores the arrays exactly. Each
// node also holds one level of the saved-basis stack.
#pragma once

#include "mip/lp_branch.h"
#include "model/lp_types.h"

struct bbnode {
  bbnode *parent, *child;
  lpmodel *model;
  int branch_var;   // combined index of the branching variable; 0 at the root
  int branch_kind;  // BB_REAL, BB_INT, BB_SC, BB_SOS
  int var_count;      // candidate count of the selection that chose branch_var
  int fixable_count;  // columns this node's reduced costs can tighten
  int branches_left, branches_done;
  int node_status;      // -1 until the branch is solved, then the model's status
  REAL node_objective;  // objective of the last solved branch; infinity until then
  REAL var_value;       // the variable's value in the parent's solution (caller units)
  REAL sc_threshold;    // |sc_bound| of the column; 0 when it is not semicontinuous
  REAL *upper_bounds, *lower_bounds;  // 0..total, shared along the path
  REAL floor_bound;    // new upper bound of the floor branch; infinity: no floor branch
  REAL ceiling_bound;  // new lower bound of the ceiling branch; -infinity: none
  int upper_levels, lower_levels;  // ladder levels this node opened
  MYBOOL owns_bounds;
  MYBOOL sc_branch;   // sc_bound of the column is negated while the node is on the stack
  MYBOOL sos_branch;  // the node divides a special ordered set (BB_SOS)
  MYBOOL gub_branch;  // the column belongs to a GUB set that can be activated
  int *gub_candidates;  // owned list from SOS_get_candidates (entry 0 the count)
  MYBOOL is_floor;           // the branch being solved is the floor branch
  MYBOOL bounds_zero_based;  // the node's upper bounds are held as ranges
  MYBOOL left_unbranched;    // a branch was not searched further though it had a candidate
  // A BB_SOS node divides set sos_set (1-based) at member position sos_split
  // (SOS_branch_split): the floor branch fixes the members after it at zero,
  // the ceiling branch those up to sos_split - type + 1.
  int sos_set, sos_split;
};

// The search of a solve: the status of the search (SOLVE_OPTIMAL or
// SOLVE_SUBOPTIMAL once a solution exists; otherwise the last node status,
// or SOLVE_BB_NOFEASIBLE when the depth limit or the branching guard left
// nodes unsearched, so that no solution does not prove infeasibility).
int run_BB(lpmodel *lp);

// A node; without parent it owns copies of orig_upbo / orig_lowbo, with
// parent and dofullcopy copies of the parent's arrays, otherwise it shares
// the parent's. Null when memory runs out.
bbnode *create_BB(lpmodel *lp, bbnode *parentBB, MYBOOL dofullcopy);
// Releases *BB (its own arrays and GUB list); *BB becomes the parent. TRUE
// when there was a parent.
MYBOOL free_BB(bbnode **BB);
// Pushes a node branching on varno (combined index) of kind vartype, with
// the selection's count. Result: the new node; the parent itself when the
// node has no branch to take (it is popped again: the parent's current
// branch counts as fathomed); null when memory runs out.
bbnode *push_BB(lpmodel *lp, bbnode *parentBB, int varno, int vartype, int varcus);
// Pops BB, restoring the bounds it changed; the parent.
bbnode *pop_BB(bbnode *BB);

MYBOOL initbranches_BB(bbnode *BB);
MYBOOL fillbranches_BB(bbnode *BB);
// Sets up the node's next branch; FALSE when none is left or the search
// must stop (a restart request at the root gives TRUE: the root is solved
// again).
MYBOOL nextbranch_BB(bbnode *BB);
// Imposes the current branch's bound and solves it; the status.
int solve_BB(bbnode *BB);
// Solves the LP of the node's bounds, relaxing them when the
// anti-degeneracy options ask for it; the status (feasibility lost beyond
// what the relaxations recover is SOLVE_NUMERIC_FAILURE).
int solve_LP(lpmodel *lp, bbnode *BB);
// After a solved branch: records an improved solution or chooses the
// variable to branch on. TRUE when a variable was chosen.
MYBOOL findnode_BB(bbnode *BB, int *varno, int *vartype, int *varcus);

// Reduced-cost bound of non-basic varno under the incumbent: 0 nothing,
// 1 new upper bound (at lower), 2 new lower bound (at upper), negated when
// the bound fixes the variable. *newbound (may be null) receives the bound;
// *isfeasible (may be null) is cleared when the bound crosses the other one.
int rcfbound_BB(bbnode *BB, int varno, MYBOOL isINT, REAL *newbound, MYBOOL *isfeasible);

// Targets and modes of bb_better.
constexpr int OF_RELAXED = 0;
constexpr int OF_INCUMBENT = 1;
constexpr int OF_WORKING = 2;
constexpr int OF_USERBREAK = 3;
constexpr int OF_HEURISTIC = 4;
constexpr int OF_DUALLIMIT = 5;
constexpr int OF_DELTA = 8;
constexpr int OF_PROJECTED = 16;
constexpr int OF_TEST_BT = 1;
constexpr int OF_TEST_BE = 2;
constexpr int OF_TEST_NE = 3;
constexpr int OF_TEST_WE = 4;
constexpr int OF_TEST_WT = 5;
constexpr int OF_TEST_RELGAP = 8;
// The one comparison of the current solution's objective (work_solution[0])
// with a reference value, with absolute or relative gaps.
MYBOOL bb_better(lpmodel *lp, int target, int mode);

// Smallest objective step between integer solutions (0 when unknown).
REAL MIP_stepOF(lpmodel *lp);
// The solution value of index is integral (and, with checkfixed, fixed).
MYBOOL solution_is_int(lpmodel *lp, int index, MYBOOL checkfixed);
// Reference value of the integer columns' room under the node's bounds.
REAL probe_BB(bbnode *BB);
// First ancestor of BB branching on the same variable or kind, or null.
bbnode *findself_BB(bbnode *BB);

// Hooks of the search without effect.
int presolve_BB(bbnode *BB);
MYBOOL initcuts_BB(lpmodel *lp);
int updatecuts_BB(lpmodel *lp);
MYBOOL pre_BB(lpmodel *lp);
MYBOOL post_BB(lpmodel *lp);
// Releases lp->cut_work; TRUE.
MYBOOL freecuts_BB(lpmodel *lp);
