// lp_branch.h - choice of the branching variable at a node and integral rounding in stored units.
//
// Every selection returns the combined index (rows + column) of the chosen
// variable, 0 for none; *count must come in as 0 and goes out as the number
// of candidates. Values are read from the current solution (work_solution,
// caller units); bounds from the node's arrays (stored units).
#pragma once

#include "model/lp_types.h"

// Kinds of a branch (bbnode::branch_kind).
constexpr int BB_REAL = 0;  // the root: no branching variable
constexpr int BB_INT = 1;
constexpr int BB_SC = 2;
constexpr int BB_SOS = 3;

// Integer column to branch on under the branching rule. The node-selection
// callback is asked first: its answer is a column number; 0 means no integer
// branching at this node, 1..columns is taken as the choice, a negative
// answer leaves the choice to the rule, and so does a column that is not an
// integer column with a fractional value; a value beyond columns is
// reported and left to the rule. With NODE_RCOSTFIXING after the first improved solution
// the scan also counts the columns the node's reduced costs can tighten
// (node->fixable_count) and clears *isfeasible (may be null) when they prove
// the node infeasible. A fixed integer column with a fractional value stops
// the search with SOLVE_INTERNAL_ERROR.
int find_int_bbvar(lpmodel *lp, int *count, bbnode *BB, MYBOOL *isfeasible);
// Semicontinuous column whose value lies strictly between 0 and its
// threshold, without a semicontinuous branch on it along the path.
int find_sc_bbvar(lpmodel *lp, int *count);
// The member at which the first unsatisfied special ordered set is divided
// (SOS_branch_split; combined index); -1 when every set is satisfied.
// intsonly has no effect: a set is divided whatever its members' kinds.
int find_sos_bbvar(lpmodel *lp, int *count, MYBOOL intsonly);

// floor / ceil of value (caller units), turned into stored units for the
// combined index under integer scaling and shifted by epsscale machine
// epsilons (down for ceil, up for floor); 0 stays 0.
REAL scaled_floor(lpmodel *lp, int colnr, REAL value, REAL epsscale);
REAL scaled_ceil(lpmodel *lp, int colnr, REAL value, REAL epsscale);
// Column colnr (1..columns) is semicontinuous with a value strictly between
// 0 and its threshold.
MYBOOL is_sc_violated(lpmodel *lp, int colnr);
