// lp_SOS.h - special ordered sets (SOS) and generalised upper bound (GUB) sets.
//
// A set of type t is an ordered list of columns with weights of which at most
// t may be non-zero, and those consecutive in weight order. The model keeps
// its sets in lp->SOS and its GUB sets (type 1, derived from equality rows
// whose columns sum to one) in lp->GUB; both are null until the first set.
// Branch and bound marks the member it branches on (stored negated), keeps
// per set the list of members activated along the path and fixes members
// outside the admissible window to zero.
//
// Set indices are 1-based positions in SOSgroup::sets; index 0 in an
// operation means every set that contains the column (resolved through the
// membership map). Column numbers are 1..columns; bound and solution arrays
// passed in are over the combined index (rows + column).
#pragma once

#include "model/lp_types.h"

// Row type bit of an equality row recognised as a GUB row, until prepare_GUB
// turns it into a set.
constexpr int ROWTYPE_GUB = 32;
// SOS_is_member_of_type: any type above 2.
constexpr int SOSn = 2147483647;

struct SOSrec {
  SOSgroup *group;  // owning group
  int tag;          // order of declaration (set count when appended)
  char *name;       // owned, or null
  int type;         // >= 1
  MYBOOL is_gub;
  int size;  // number of members n
  int priority;
  // members[0] = n; members[1..n] the columns in ascending weight order (a
  // marked member is stored negated); members[n+1] = active-list capacity
  // (= type); members[n+2 .. n+1+type] the active list in activation order,
  // 0 for an empty slot, filled from the front.
  int *members;
  // weights[0] = sum of the weights; weights[1..n] parallel to members.
  REAL *weights;
  // n entries each (0-based): the member columns in ascending column order
  // and, for each, its position 1..n in members. Kept current by every
  // operation that changes members.
  int *sorted_members;
  int *sorted_pos;
};

struct SOSgroup {
  lpmodel *model;
  SOSrec **sets;     // set_count sets, ascending priority (ties: declaration order)
  int set_capacity;  // starts at 10, grows by a factor 4
  int set_count;
  int max_type;     // largest type present
  int type1_count;  // sets of type 1
  // Column -> sets map: member_pos[0] = 0, member_pos[j] - member_pos[j-1]
  // sets contain column j (j = 1..map_columns), their numbers listed in
  // membership[member_pos[j-1] .. member_pos[j]-1] in set order.
  int *membership;
  int *member_pos;
  int map_columns;   // columns the map was built for
  MYBOOL map_stale;  // sets changed since the map was built: rebuilt on next use
};

// ---------------------------------------------------------------------------
// Group and set records.
// ---------------------------------------------------------------------------
SOSgroup *create_SOSgroup(lpmodel *lp);
// Releases the group, its sets and its map; clears *group (null accepted).
void free_SOSgroup(SOSgroup **group);
// A new set with copies of name and the members (appended as append_SOSrec);
// null when memory runs out or a member is invalid (reported).
SOSrec *create_SOSrec(SOSgroup *group, const char *name, int type, int priority, int count,
                      const int *variables, const REAL *weights);
void free_SOSrec(SOSrec *SOS);
// Adds the set to the group (which takes ownership) at its priority place;
// the set's final 1-based position, 0 when memory runs out (the set is then
// still the caller's).
int append_SOSgroup(SOSgroup *group, SOSrec *SOS);
// Appends count columns (1..columns each) with weights (null: their
// positions) and re-sorts by weight; equal weights are reported at level 5
// and kept. The new size, or -1 (nothing changed) when a column is invalid or
// memory runs out.
int append_SOSrec(SOSrec *SOS, int count, const int *variables, const REAL *weights);
// Removes set sosindex (1..set_count). FALSE (reported) for an invalid index.
MYBOOL delete_SOSrec(SOSgroup *group, int sosindex);
// Deletes, last to first, every set without members and every set whose
// member count equals its type and is at most 2. Result: sets deleted.
int clean_SOSgroup(SOSgroup *group, MYBOOL forceupdatemap);
// Rebuilds the sorted index of set sosindex (0: every set).
MYBOOL SOS_member_sortlist(SOSgroup *group, int sosindex);
// Rebuilds the column -> sets map. Result: columns in at least one set.
int SOS_member_updatemap(SOSgroup *group);
// The branching order of all SOS columns into lp->sos_priority[0 .. sos_vars-1]
// (columns by the running sum of weights, sets in priority order, repeats
// dropped). forcesort re-sorts every set first. Result: lp->sos_vars.
int make_SOSchain(lpmodel *lp, MYBOOL forcesort);
// Renumbers members after column insertion (delta > 0: columns >= column
// move up by delta) or deletion (delta < 0: with usedmap the surviving
// columns take their rank in the map and the others are dropped; without,
// columns column .. column-delta-1 are dropped and higher ones move down).
// sosindex 0 applies to every set. FALSE (reported) for invalid arguments.
MYBOOL SOS_shift_col(SOSgroup *group, int sosindex, int column, int delta, linklist *usedmap,
                     MYBOOL forceresort);
// Removes column from set sosindex (0: every set containing it), with its
// weight and any active-list entry. Result: members removed, -1 for an
// invalid index (reported) or when the column is no member of that set.
int SOS_member_delete(SOSgroup *group, int sosindex, int column);

// ---------------------------------------------------------------------------
// Queries.
// ---------------------------------------------------------------------------
int SOS_get_type(SOSgroup *group, int sosindex);      // 0 on error
int SOS_member_count(SOSgroup *group, int sosindex);  // -1 on error
// Position of column in set sosindex's members (1..n), negative when absent.
int SOS_member_index(SOSgroup *group, int sosindex, int column);
// Sets containing column; column 0: columns in some set; 0 without sets.
int SOS_memberships(SOSgroup *group, int column);
// 1 unmarked member, -1 marked member, 0 not a member (sosindex 0: TRUE when
// the column has a set kind bit and some set contains it).
int SOS_is_member(SOSgroup *group, int sosindex, int column);
// TRUE when a set containing column has type sostype (SOSn: a type above 2).
MYBOOL SOS_is_member_of_type(SOSgroup *group, int column, int sostype);
MYBOOL SOS_set_GUB(SOSgroup *group, int sosindex, MYBOOL state);
MYBOOL SOS_is_GUB(SOSgroup *group, int sosindex);
MYBOOL SOS_is_marked(SOSgroup *group, int sosindex, int column);
MYBOOL SOS_is_active(SOSgroup *group, int sosindex, int column);
MYBOOL SOS_is_full(SOSgroup *group, int sosindex, int column, MYBOOL activeonly);
MYBOOL SOS_can_activate(SOSgroup *group, int sosindex, int column);
// Marks column (negates its entry) and, with asactive, enters it in the
// active list. sosindex 0: every set containing it; TRUE when it succeeded in
// as many sets as the group holds.
MYBOOL SOS_set_marked(SOSgroup *group, int sosindex, int column, MYBOOL asactive);
MYBOOL SOS_unmark(SOSgroup *group, int sosindex, int column);

// ---------------------------------------------------------------------------
// Fixing and feasibility. bound is a combined-index bound array; changes go
// through the ladder when one is given (restorable), else straight into bound.
// ---------------------------------------------------------------------------
int SOS_fix_unmarked(SOSgroup *group, int sosindex, int variable, REAL *bound, REAL value,
                     MYBOOL isupper, int *diffcount, undoladder *changelog);
int SOS_fix_list(SOSgroup *group, int sosindex, int variable, REAL *bound, int *varlist,
                 MYBOOL isleft, undoladder *changelog);
// Unmarked members with a positive upper bound, ascending, as an owned list
// (entry 0 the count; release with allocFREE); null when empty or on error.
int *SOS_get_candidates(SOSgroup *group, int sosindex, int column, MYBOOL excludetarget,
                        REAL *upbound, REAL *lobound);
int SOS_infeasible(SOSgroup *group, int sosindex);
// 0 satisfied with a full active list, -1 satisfied, 1 too many or
// non-consecutive non-zeros, 2 non-zeros outside the active window.
int SOS_is_satisfied(SOSgroup *group, int sosindex, const REAL *solution);
MYBOOL SOS_is_feasible(SOSgroup *group, int sosindex, const REAL *solution);
// The first set, in group order, whose non-zero members in the solution
// (combined index, a split column counting with its negative part) do not lie
// within `type` consecutive positions, and the position r (1..n) at which to
// divide it: the left branch fixes positions r + 1..n at zero, the right one
// positions 1..r - type + 1. r lies in [first + type - 1, last - 1] for the
// first and last non-zero positions, so each branch removes a non-zero
// member, and every solution that fits a window of `type` positions stays in
// one branch. Result: the set's index (1-based), 0 when every set holds.
int SOS_branch_split(SOSgroup *group, const REAL *solution, int *split);

// ---------------------------------------------------------------------------
// Model level.
// ---------------------------------------------------------------------------
// add_SOS and is_SOS_var are exported (quoril.h).
int add_GUB(lpmodel *lp, const char *name, int priority, int count, const int *sosvars);
int SOS_count(lpmodel *lp);
int GUB_count(lpmodel *lp);
int MIP_count(lpmodel *lp);
int bin_count(lpmodel *lp, MYBOOL working);
// Equality rows whose columns sum to one (see the .cpp). mark 1 sets
// ROWTYPE_GUB on each, mark 2 stops at the first. Result: the count.
int identify_GUB(lpmodel *lp, int mark);
// Turns every ROWTYPE_GUB row into a GUB set. Result: GUB sets made.
int prepare_GUB(lpmodel *lp);
