// lp_SOS.cpp - special ordered sets: records, groups, the membership map and the queries.
#include "mip/lp_SOS.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "matrix/lp_matrix.h"
#include "mip/lp_undoladder.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_report.h"
#include "scale/lp_scale.h"
#include "support/lp_linklist.h"
#include "support/lp_sort.h"
#include "support/lp_utils.h"

namespace {

// A full set array grows by a factor, not by a fixed step: 10, 40, 160 and so on. The factor also
// enters the overflow test in append_SOSgroup.
constexpr int SOS_START_CAPACITY = 10;
constexpr int SOS_GROWTH = 4;

inline lpmodel *model_of(const SOSgroup *group) {
  return group->model;
}

// Set numbers are 1-based throughout, so set sosindex sits at sets[sosindex - 1]. They are
// positions in priority order, which means adding or deleting a set can renumber the others.
inline bool valid_index(const SOSgroup *group, int sosindex) {
  return sosindex >= 1 && sosindex <= group->set_count;
}

// Report for an index outside 0..set_count (or 1..set_count when 0 is not
// allowed); TRUE when the index is bad.
bool bad_index(SOSgroup *group, int sosindex, bool allowzero, const char *format) {
  // Zero stands for "all sets" in the functions that pass allowzero; the others reject it along
  // with negative and too large numbers.
  if ((allowzero && sosindex == 0) || valid_index(group, sosindex)) return false;
  report(model_of(group), IMPORTANT, format, sosindex);
  return true;
}

// The column carries a set kind bit (SOS or GUB member).
inline bool has_set_kind(const lpmodel *lp, int column) {
  // The range test comes first because var_type is indexed by column. A set bit does not prove
  // current membership: deleting a set or a member leaves var_type as it is, so callers still look
  // the column up in the set.
  return column >= 1 && column <= lp->columns && (lp->var_type[column] & (ISSOS | ISGUB)) != 0;
}

// One int array holds the whole set: members[0] is the size, members[1..size] the columns
// (negative when marked), members[size + 1] the active capacity, and after that the active list.
// With columns 4, 7, 9, capacity 2 and 7 active it reads 3, 4, 7, 9, 2, 7, 0, so its length is
// size + 2 + capacity.
inline int active_capacity(const SOSrec *s) {
  return s->members[s->size + 1];
}
// The start of the list depends on size, and the pointer refers into members. Fetch it again after
// any change of size or reallocation.
inline int *active_list(SOSrec *s) {
  return s->members + s->size + 2;
}
inline int active_count(SOSrec *s) {
  // A zero ends the list early; a full list has no terminator, hence the capacity test before the
  // read. The count is right only while the entries stay packed at the front, which unmark_in and
  // renumber_members take care of.
  const int cap = active_capacity(s);
  const int *list = active_list(s);
  int i = 0;
  while (i < cap && list[i] != 0) i++;
  return i;
}

// Sorted index of one set from its members (absolute values).
void rebuild_sorted(SOSrec *s) {
  // Members 7, -2, 5 give sorted_members 2, 5, 7 and sorted_pos 2, 3, 1. Since absolute values are
  // used, marking or unmarking a member, which only flips its sign, needs no rebuild.
  for (int k = 0; k < s->size; k++) {
    s->sorted_members[k] = std::abs(s->members[k + 1]);
    s->sorted_pos[k] = k + 1;
  }
  if (s->size > 1) sortByINT(s->sorted_pos, s->sorted_members, s->size, 0, FALSE);
}

// Resizes the sorted arrays to the set's size (at least one entry each).
bool resize_sorted(SOSrec *s) {
  // Works from s->size, so the caller must store the new size first. The minimum of one entry
  // gives an empty set real arrays as well.
  lpmodel *lp = model_of(s->group);
  const int n = std::max(1, s->size);
  return allocINT(lp, &s->sorted_members, n, ALLOC_RESIZE) &&
         allocINT(lp, &s->sorted_pos, n, ALLOC_RESIZE);
}

// Position of column in a set's members (1..n), 0 when absent.
int member_position(const SOSrec *s, int column) {
  // searchFor finds the column in the sorted copy, and sorted_pos turns that slot into the
  // position in weight order. The index must therefore be rebuilt after every change to the order
  // or the columns of the members.
  const int k = searchFor(column, s->sorted_members, s->size, 0, FALSE);
  return k < 0 ? 0 : s->sorted_pos[k];
}

// Needed after a deletion, because the removed set may have been the one with the largest type;
// append_SOSgroup can simply take the maximum with the new set.
void recompute_max_type(SOSgroup *group) {
  group->max_type = 0;
  for (int k = 0; k < group->set_count; k++)
    group->max_type = std::max(group->max_type, group->sets[k]->type);
}

// The membership map, rebuilt when the sets (or the column count) changed
// since it was last built.
void ensure_map(SOSgroup *group) {
  // Comparing the column count catches columns added to or removed from the model without any set
  // being touched, a change that does not raise map_stale.
  if (group->map_stale || group->member_pos == nullptr ||
      group->map_columns != model_of(group)->columns)
    SOS_member_updatemap(group);
}

// Calls fn(set number) for every set containing column; stops when fn
// returns false. Result: FALSE when stopped.
template <class F>
bool for_each_set_of(SOSgroup *group, int column, F fn) {
  ensure_map(group);
  // A column outside the map belongs to no set, so fn is not called and the walk counts as
  // completed.
  if (column < 1 || column > group->map_columns) return true;
  // The sets of column j occupy membership[member_pos[j - 1]] up to, but not including,
  // membership[member_pos[j]]. The loop reads both arrays live, so fn must not trigger a rebuild
  // of the map.
  for (int p = group->member_pos[column - 1]; p < group->member_pos[column]; p++)
    if (!fn(group->membership[p])) return false;
  return true;
}

// test(set) on set sosindex (1-based), or with sosindex 0 whether any set containing column
// passes it.
template <class Test>
MYBOOL in_set_or_any(SOSgroup *group, int sosindex, int column, Test test) {
  // The index must already have passed bad_index. In the other branch the callback returns the
  // negated test, so the walk stops at the first set that passes, and a completed walk means that
  // none did.
  if (sosindex > 0) return test(group->sets[sosindex - 1]) ? TRUE : FALSE;
  const bool none =
      for_each_set_of(group, column, [&](int k) { return !test(group->sets[k - 1]); });
  return none ? FALSE : TRUE;
}

// Renumbers the members and the active list of a set: newcolumn(old) gives
// a member's new column, 0 to drop it. Weights move with their members. TRUE
// when anything changed.
template <class Map>
bool renumber_members(SOSrec *s, Map newcolumn) {
  const int n = s->size, cap = active_capacity(s);
  // The active list lies directly behind the members, so it moves when the set shrinks and the
  // writes below would run over it; hence the copy. Dropping 6 from 3, 4, -6, 9, 2, 6, 0 leaves 2,
  // 4, 9, 2, 0, 0: the size, the capacity's place and the list have all changed.
  std::vector<int> active(active_list(s), active_list(s) + cap);
  bool changed = false;
  int m = 0;
  REAL sum = 0;
  for (int k = 1; k <= n; k++) {
    const int old = std::abs(s->members[k]);
    const int nc = newcolumn(old);
    if (nc != old) changed = true;
    // Because m never passes k, packing in place overwrites only entries that have been read
    // already.
    if (nc == 0) continue;
    m++;
    // The sign carries the mark, so it is put back on the new column number.
    s->members[m] = s->members[k] < 0 ? -nc : nc;
    s->weights[m] = s->weights[k];
    sum += s->weights[m];
  }
  int a = 0;
  // Active entries are renumbered by the same rule and packed in their old order. The tail is then
  // zeroed, because active_count takes the first zero as the end.
  for (int t = 0; t < cap && active[t] != 0; t++) {
    const int nc = newcolumn(std::abs(active[t]));
    if (nc != 0) active[a++] = nc;
  }
  for (int t = a; t < cap; t++) active[t] = 0;
  s->members[0] = m;
  s->members[m + 1] = cap;
  for (int t = 0; t < cap; t++) s->members[m + 2 + t] = active[t];
  // weights[0] holds the sum of the member weights, as in append_SOSrec, so it has to follow
  // dropped members.
  s->weights[0] = sum;
  s->size = m;
  // Without a change the old index still fits. The sorted arrays keep their length, which is
  // enough because this function never adds members.
  if (changed) rebuild_sorted(s);
  return changed;
}

}  // namespace

// ---------------------------------------------------------------------------
// Groups and sets.
// ---------------------------------------------------------------------------
SOSgroup *create_SOSgroup(lpmodel *lp) {
  // Zeroed memory gives a group without sets or map, and free_SOSgroup relies on the null
  // pointers. The group and its set array come from the C allocator and must go back through
  // std::free, unlike the map arrays, which use allocINT and allocFREE.
  auto *group = static_cast<SOSgroup *>(std::calloc(1, sizeof(SOSgroup)));
  if (group == nullptr) {
    report(lp, CRITICAL, "create_SOSgroup: Out of memory\n");
    if (lp != nullptr) lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
  group->model = lp;
  group->set_capacity = SOS_START_CAPACITY;
  group->sets = static_cast<SOSrec **>(std::calloc(SOS_START_CAPACITY, sizeof(SOSrec *)));
  if (group->sets == nullptr) {
    std::free(group);
    report(lp, CRITICAL, "create_SOSgroup: Out of memory\n");
    if (lp != nullptr) lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
  // The first query that needs the map then builds it.
  group->map_stale = TRUE;
  return group;
}

// Accepts null and half-built records: create_SOSrec zeroes the record, so arrays not yet
// allocated are null and are skipped. The model is reached through the group, which must therefore
// still exist at this point.
void free_SOSrec(SOSrec *SOS) {
  if (SOS == nullptr) return;
  lpmodel *lp = SOS->group != nullptr ? SOS->group->model : nullptr;
  if (SOS->name != nullptr) allocFREE(lp, &SOS->name);
  if (SOS->members != nullptr) allocFREE(lp, &SOS->members);
  if (SOS->weights != nullptr) allocFREE(lp, &SOS->weights);
  if (SOS->sorted_members != nullptr) allocFREE(lp, &SOS->sorted_members);
  if (SOS->sorted_pos != nullptr) allocFREE(lp, &SOS->sorted_pos);
  std::free(SOS);
}

void free_SOSgroup(SOSgroup **group) {
  if (group == nullptr || *group == nullptr) return;
  SOSgroup *g = *group;
  // The sets go before the group itself, since free_SOSrec reads group->model. The caller's
  // pointer is cleared at the end, so a second call does nothing.
  for (int k = 0; k < g->set_count; k++) free_SOSrec(g->sets[k]);
  std::free(g->sets);
  if (g->membership != nullptr) allocFREE(g->model, &g->membership);
  if (g->member_pos != nullptr) allocFREE(g->model, &g->member_pos);
  std::free(g);
  *group = nullptr;
}

// Builds a record that knows its group but is not yet listed in it. The caller owns the result
// until append_SOSgroup accepts it. The name is copied, a null name stays null, and a failure at
// any step frees what was built and returns null.
SOSrec *create_SOSrec(SOSgroup *group, const char *name, int type, int priority, int count,
                      const int *variables, const REAL *weights) {
  lpmodel *lp = model_of(group);
  auto *SOS = static_cast<SOSrec *>(std::calloc(1, sizeof(SOSrec)));
  if (SOS == nullptr) {
    report(lp, CRITICAL, "create_SOSrec: Out of memory\n");
    lp->status = SOLVE_NO_MEMORY;
    return nullptr;
  }
  SOS->group = group;
  SOS->type = type;
  SOS->priority = priority;
  bool ok = true;
  if (name != nullptr) {
    const std::size_t len = std::strlen(name);
    // Keeps the length plus its terminator within int before the cast.
    ok = len < static_cast<std::size_t>(INT_MAX) &&
         allocCHAR(lp, &SOS->name, static_cast<int>(len) + 1, ALLOC_NEW);
    if (ok) std::memcpy(SOS->name, name, len + 1);
  }
  // An empty set: members[0] = 0, members[1] = capacity, the active list.
  ok = ok && allocINT(lp, &SOS->members, type + 2, ALLOC_CLEAR) &&
       allocREAL(lp, &SOS->weights, 1, ALLOC_CLEAR) && resize_sorted(SOS);
  // At size 0 the capacity slot is members[1], so a set of type 2 starts as 0, 2, 0, 0. It must be
  // filled before the append below, which reads the capacity from there.
  if (ok) SOS->members[1] = type;
  if (ok && count > 0) ok = append_SOSrec(SOS, count, variables, weights) >= 0;
  if (!ok) {
    free_SOSrec(SOS);
    return nullptr;
  }
  return SOS;
}

// Adds members and returns the new size, or -1 on failure; a count of zero or less changes nothing
// and returns the current size. The kind bit given to the columns depends on is_gub, so that flag
// has to be set before the first members are appended.
int append_SOSrec(SOSrec *SOS, int count, const int *variables, const REAL *weights) {
  lpmodel *lp = model_of(SOS->group);
  if (count <= 0) return SOS->size;
  if (variables == nullptr) return -1;
  // Validate everything before the set changes.
  for (int k = 0; k < count; k++) {
    if (variables[k] < 1 || variables[k] > lp->columns) {
      report(lp, IMPORTANT, "append_SOS_rec: Invalid SOS variable definition for index %d\n",
             variables[k]);
      return -1;
    }
    if (weights != nullptr && std::isnan(weights[k])) {
      report(lp, IMPORTANT, "append_SOS_rec: Invalid SOS weight for index %d\n", variables[k]);
      return -1;
    }
  }
  const int n = SOS->size, cap = active_capacity(SOS);
  // The sum is formed in 64 bits, as size, count and capacity together could overflow an int
  // before the comparison.
  if (static_cast<long long>(n) + count + cap + 2 >= INT_MAX) {
    report(lp, CRITICAL, "append_SOS_rec: Too many members\n");
    return -1;
  }
  const int nn = n + count;
  // Growing the set moves the capacity slot and the list to higher positions, into which the new
  // members are then written. Going from size 1 to 3 moves the capacity from members[2] to
  // members[4].
  std::vector<int> active(active_list(SOS), active_list(SOS) + cap);
  if (!allocINT(lp, &SOS->members, nn + cap + 2, ALLOC_RESIZE) ||
      !allocREAL(lp, &SOS->weights, nn + 1, ALLOC_RESIZE))
    return -1;
  // resize_sorted reads size, so the new value is stored first and taken back if the allocation
  // fails. The header, capacity and list are rewritten only after every allocation has succeeded;
  // until then the layout for n members still holds.
  SOS->size = nn;
  if (!resize_sorted(SOS)) {
    SOS->size = n;
    return -1;
  }
  SOS->members[0] = nn;
  SOS->members[nn + 1] = cap;
  for (int t = 0; t < cap; t++) SOS->members[nn + 2 + t] = active[t];
  const MYBOOL kind = SOS->is_gub ? ISGUB : ISSOS;
  for (int k = 0; k < count; k++) {
    const int j = n + 1 + k;
    SOS->members[j] = variables[k];
    lp->var_type[variables[k]] |= kind;
    // Without given weights a member's position serves as its weight: two columns added to a set
    // of three get 4 and 5, which keeps the order of the call.
    SOS->weights[j] = weights != nullptr ? weights[k] : j;
    SOS->weights[0] += SOS->weights[j];
  }
  // Weight order (stable for ties), then report every tie.
  sortByREAL(SOS->members, SOS->weights, nn, 1, FALSE);
  for (int j = 2; j <= nn; j++)
    if (SOS->weights[j] == SOS->weights[j - 1])
      report(lp, DETAILED, "append_SOS_rec: Non-unique SOS variable weight for index %d\n",
             std::abs(SOS->members[j]));
  // Must follow the sort by weight, because sorted_pos records positions in that order.
  rebuild_sorted(SOS);
  if (SOS->group != nullptr) SOS->group->map_stale = TRUE;
  return nn;
}

// Takes ownership of the set and returns its 1-based position, or 0 on failure, in which case the
// caller still owns it. The tag keeps the number of sets at the time of insertion and can differ
// from the position. Adding priority 3 to sets with priorities 1, 3, 5 gives tag 4 but position 3.
int append_SOSgroup(SOSgroup *group, SOSrec *SOS) {
  if (group->set_count == group->set_capacity) {
    if (group->set_capacity > INT_MAX / SOS_GROWTH) return 0;
    const int newcap = group->set_capacity * SOS_GROWTH;
    // The result goes to a separate pointer, since a failed realloc leaves the old array allocated
    // and the group must keep using it.
    auto *sets = static_cast<SOSrec **>(std::realloc(group->sets, sizeof(SOSrec *) * newcap));
    if (sets == nullptr) {
      report(model_of(group), CRITICAL, "append_SOSgroup: Out of memory\n");
      model_of(group)->status = SOLVE_NO_MEMORY;
      return 0;
    }
    group->sets = sets;
    group->set_capacity = newcap;
  }
  SOS->group = group;
  int k = group->set_count;
  group->sets[k] = SOS;
  group->set_count++;
  SOS->tag = group->set_count;
  group->max_type = std::max(group->max_type, SOS->type);
  if (SOS->type == 1) group->type1_count++;
  // Ascending priority; equal priorities keep declaration order.
  while (k > 0 && group->sets[k - 1]->priority > SOS->priority) {
    std::swap(group->sets[k - 1], group->sets[k]);
    k--;
  }
  // Sets behind the insertion point have moved up by one, so the set numbers stored in the map no
  // longer fit.
  group->map_stale = TRUE;
  return k + 1;
}

MYBOOL delete_SOSrec(SOSgroup *group, int sosindex) {
  if (bad_index(group, sosindex, false, "delete_SOSrec: Invalid SOS index %d\n")) return FALSE;
  SOSrec *SOS = group->sets[sosindex - 1];
  if (SOS->type == 1) group->type1_count--;
  free_SOSrec(SOS);
  // sosindex is 1-based, so as an array index it already names the following set. Deleting set 2
  // of 4 copies sets[2] to sets[1] and sets[3] to sets[2], and the old sets 3 and 4 become 2 and
  // 3.
  for (int k = sosindex; k < group->set_count; k++) group->sets[k - 1] = group->sets[k];
  group->set_count--;
  recompute_max_type(group);
  group->map_stale = TRUE;
  return TRUE;
}

int clean_SOSgroup(SOSgroup *group, MYBOOL forceupdatemap) {
  if (group == nullptr || group->set_count == 0) return 0;
  int deleted = 0;
  // Runs backwards because delete_SOSrec renumbers the sets behind the deleted one; the sets still
  // to be visited keep their numbers.
  for (int k = group->set_count; k >= 1; k--) {
    const SOSrec *s = group->sets[k - 1];
    // Such a set restricts nothing: it is empty, has one member where one may be non-zero, or has
    // two members where two neighbours may be.
    if (s->size == 0 || (s->size == s->type && s->size <= 2)) {
      delete_SOSrec(group, k);
      deleted++;
    }
  }
  recompute_max_type(group);
  if (deleted > 0 || forceupdatemap) SOS_member_updatemap(group);
  return deleted;
}

MYBOOL SOS_member_sortlist(SOSgroup *group, int sosindex) {
  if (bad_index(group, sosindex, true, "SOS_member_sortlist: Invalid SOS index %d\n")) return FALSE;
  const int first = sosindex == 0 ? 1 : sosindex;
  const int last = sosindex == 0 ? group->set_count : sosindex;
  for (int k = first; k <= last; k++) {
    SOSrec *s = group->sets[k - 1];
    // members[0] decides when the two sizes differ. Size has to be corrected first, as both the
    // resizing and the rebuild of the sorted index go by it.
    if (s->members[0] != s->size) {
      s->size = s->members[0];
      if (!resize_sorted(s)) return FALSE;
    }
    rebuild_sorted(s);
  }
  return TRUE;
}

// Builds the column-to-sets map in two passes: count the sets per column, turn the counts into
// cumulative ends, then fill in the set numbers. For 4 columns with set 1 = {1, 3} and set 2 =
// {3}, member_pos becomes 0, 1, 1, 3, 3 and membership 1, 1, 2. Returns the number of columns in
// at least one set, here 2, or 0 when an allocation fails.
int SOS_member_updatemap(SOSgroup *group) {
  lpmodel *lp = model_of(group);
  const int columns = lp->columns;
  if (!allocINT(lp, &group->member_pos, columns + 1, ALLOC_RESIZE)) return 0;
  std::fill(group->member_pos, group->member_pos + columns + 1, 0);
  // Count each (set, column) pair once, even for a column listed twice.
  std::vector<int> lastset(static_cast<std::size_t>(columns) + 1, 0);
  int total = 0;
  for (int k = 1; k <= group->set_count; k++) {
    const SOSrec *s = group->sets[k - 1];
    for (int m = 1; m <= s->size; m++) {
      const int j = std::abs(s->members[m]);
      if (j < 1 || j > columns) {
        report(lp, SEVERE,
               "SOS_member_updatemap: Member %d of SOS number %d is out of column range (%d)\n", j,
               k, columns);
        continue;
      }
      // lastset[j] remembers the last set that counted column j, which spots a repeated column
      // without searching the set.
      if (lastset[j] == k) continue;
      lastset[j] = k;
      group->member_pos[j]++;
      total++;
    }
  }
  int used = 0;
  for (int j = 1; j <= columns; j++) {
    // The raw count must be tested before the next line makes it cumulative; after that a column
    // without sets also holds a positive number.
    if (group->member_pos[j] > 0) used++;
    group->member_pos[j] += group->member_pos[j - 1];
  }
  if (!allocINT(lp, &group->membership, std::max(1, total), ALLOC_RESIZE)) return 0;
  std::vector<int> fill(group->member_pos,
                        group->member_pos + columns + 1);  // next slot of j is fill[j-1]
  // The second pass needs a fresh start. A column found only in set 1 would still carry the mark 1
  // from counting and be skipped.
  std::fill(lastset.begin(), lastset.end(), 0);
  for (int k = 1; k <= group->set_count; k++) {
    const SOSrec *s = group->sets[k - 1];
    for (int m = 1; m <= s->size; m++) {
      const int j = std::abs(s->members[m]);
      if (j < 1 || j > columns || lastset[j] == k) continue;
      lastset[j] = k;
      // Sets are visited in ascending order, so each column lists its set numbers in ascending
      // order too.
      const int slot = fill[j - 1]++;
      if (slot >= group->member_pos[j]) {
        report(lp, SEVERE,
               "SOS_member_updatemap: Member mapping for variable %d of SOS number %d is "
               "invalid\n",
               j, k);
        continue;
      }
      group->membership[slot] = k;
    }
  }
  // Reached only after a complete build; both early returns leave the recorded column count and
  // the stale flag untouched.
  group->map_columns = columns;
  group->map_stale = FALSE;
  return used;
}

// Fills lp->sos_priority with the distinct member columns of all sets, ordered by a weight total
// that runs on from set to set, and returns their number. Two sets with weights 1, 2 each give the
// keys 1, 3, 4, 6, so the second set's columns follow those of the first.
int make_SOSchain(lpmodel *lp, MYBOOL forcesort) {
  SOSgroup *group = lp->SOS;
  if (group == nullptr || group->set_count == 0) {
    lp->sos_vars = 0;
    return 0;
  }
  if (forcesort) SOS_member_sortlist(group, 0);
  int n = 0;
  for (int k = 0; k < group->set_count; k++) n += group->sets[k]->size;
  std::vector<int> cols;
  std::vector<REAL> order;
  cols.reserve(n);
  order.reserve(n);
  REAL running = 0;
  for (int k = 0; k < group->set_count; k++) {
    const SOSrec *s = group->sets[k];
    for (int m = 1; m <= s->size; m++) {
      running += s->weights[m];
      cols.push_back(std::abs(s->members[m]));
      order.push_back(running);
    }
  }
  // The totals rise by themselves while no weight is negative; a negative weight makes them fall
  // back, and the sort then moves its column forward. The columns travel along with their keys.
  if (n > 1) hpsortex(order.data(), n, 0, sizeof(REAL), FALSE, compareREAL, cols.data());
  if (!allocINT(lp, &lp->sos_priority, std::max(1, n), ALLOC_RESIZE)) return 0;
  std::vector<char> seen(static_cast<std::size_t>(lp->columns) + 1, 0);
  int m = 0;
  for (int t = 0; t < n; t++) {
    const int j = cols[t];
    // A column that is in several sets keeps its earliest place in the order, and later
    // occurrences are dropped. That is why m can end up below n.
    if (j < 1 || j > lp->columns || seen[j]) continue;
    seen[j] = 1;
    lp->sos_priority[m++] = j;
  }
  lp->sos_vars = m;
  return m;
}

MYBOOL SOS_shift_col(SOSgroup *group, int sosindex, int column, int delta, linklist *usedmap,
                     MYBOOL forceresort) {
  lpmodel *lp = model_of(group);
  if (delta == 0 || column <= 0) {
    report(lp, IMPORTANT, "SOS_shift_col: Invalid column %d specified with delta %d\n", column,
           delta);
    return FALSE;
  }
  if (bad_index(group, sosindex, true, "SOS_shift_col: Invalid SOS index %d\n")) return FALSE;
  (void)forceresort;  // the sorted index is always rebuilt when members change

  std::vector<int> rank;
  // With a map of surviving columns, a column's new number is its rank among the active links. If
  // 1, 3 and 4 are active, 3 becomes 2 and 4 becomes 3, while 2 keeps rank 0 and is dropped.
  if (delta < 0 && usedmap != nullptr) {
    rank.assign(static_cast<std::size_t>(usedmap->size) + 1, 0);
    int r = 0;
    for (int j = firstActiveLink(usedmap); j > 0; j = nextActiveLink(usedmap, j)) rank[j] = ++r;
  }
  // Returns 0 for a column that disappears, which renumber_members takes as the order to drop it.
  // For a positive delta, columns from `column` on move up. For column 4 and delta -2 without a
  // map, 4 and 5 are dropped, 6 becomes 4 and 3 stays. When usedmap is given for a deletion, it
  // alone decides and `column` plays no part.
  auto newcolumn = [&](int old) {
    if (delta > 0) return old >= column ? old + delta : old;
    if (usedmap != nullptr) return old <= usedmap->size ? rank[old] : 0;
    if (old < column) return old;
    if (old < column - delta) return 0;
    return old + delta;
  };
  const int first = sosindex == 0 ? 1 : sosindex;
  const int last = sosindex == 0 ? group->set_count : sosindex;
  for (int k = first; k <= last; k++) renumber_members(group->sets[k - 1], newcolumn);
  group->map_stale = TRUE;
  return TRUE;
}

// Returns the number of sets that lost the column, or -1 when the index is bad or the named set
// does not contain it. Weights, marks and the active list are adjusted by renumber_members; the
// column's kind bit stays set.
int SOS_member_delete(SOSgroup *group, int sosindex, int column) {
  if (bad_index(group, sosindex, true, "SOS_member_delete: Invalid SOS index %d\n")) return -1;
  auto drop = [column](int old) { return old == column ? 0 : old; };
  if (sosindex > 0) {
    SOSrec *s = group->sets[sosindex - 1];
    if (member_position(s, column) == 0) return -1;
    renumber_members(s, drop);
    group->map_stale = TRUE;
    return 1;
  }
  // The owning sets are gathered first and altered afterwards, so no set changes during the walk
  // over the map.
  std::vector<int> owners;
  for_each_set_of(group, column, [&](int k) {
    owners.push_back(k);
    return true;
  });
  int n = 0;
  for (int k : owners) {
    renumber_members(group->sets[k - 1], drop);
    n++;
  }
  group->map_stale = TRUE;
  return n;
}

// ---------------------------------------------------------------------------
// Queries.
// ---------------------------------------------------------------------------
int SOS_get_type(SOSgroup *group, int sosindex) {
  if (bad_index(group, sosindex, false, "SOS_get_type: Invalid SOS index %d\n")) return 0;
  return group->sets[sosindex - 1]->type;
}

// The error value is -1 because 0 is a valid answer for an empty set.
int SOS_member_count(SOSgroup *group, int sosindex) {
  if (bad_index(group, sosindex, false, "SOS_member_count: Invalid SOS index %d\n")) return -1;
  return group->sets[sosindex - 1]->size;
}

int SOS_member_index(SOSgroup *group, int sosindex, int column) {
  if (!valid_index(group, sosindex)) return -1;
  const int p = member_position(group->sets[sosindex - 1], column);
  return p > 0 ? p : -1;
}

// Column 0 asks for the number of columns in any set instead. With member_pos 0, 1, 1, 3, 3,
// column 3 gives 2 memberships, and column 0 gives 2 as well, for columns 1 and 3.
int SOS_memberships(SOSgroup *group, int column) {
  if (group == nullptr || group->set_count == 0) return 0;
  lpmodel *lp = model_of(group);
  if (column < 0 || column > lp->columns) {
    report(lp, IMPORTANT, "SOS_memberships: Invalid variable index %d given\n", column);
    return 0;
  }
  ensure_map(group);
  if (column > 0) return group->member_pos[column] - group->member_pos[column - 1];
  int n = 0;
  for (int j = 1; j <= lp->columns; j++)
    if (group->member_pos[j] > group->member_pos[j - 1]) n++;
  return n;
}

// For a named set the sign tells the mark: -1 for a marked member, 1 for an unmarked one, 0 for
// none. With sosindex 0 the answer is just 1 or 0 and says nothing about marks.
int SOS_is_member(SOSgroup *group, int sosindex, int column) {
  if (bad_index(group, sosindex, true, "SOS_is_member: Invalid SOS index %d\n")) return 0;
  lpmodel *lp = model_of(group);
  if (!has_set_kind(lp, column)) return 0;
  if (sosindex == 0) return SOS_memberships(group, column) > 0 ? TRUE : FALSE;
  SOSrec *s = group->sets[sosindex - 1];
  const int p = member_position(s, column);
  if (p == 0) return 0;
  return s->members[p] < 0 ? -1 : 1;
}

MYBOOL SOS_is_member_of_type(SOSgroup *group, int column, int sostype) {
  if (group == nullptr || !has_set_kind(model_of(group), column)) return FALSE;
  bool found = false;
  for_each_set_of(group, column, [&](int k) {
    const int t = group->sets[k - 1]->type;
    // SOSn is a request for any type above 2; other values must match exactly. The walk ends at
    // the first hit.
    found = sostype == SOSn ? t > 2 : t == sostype;
    return !found;
  });
  return found ? TRUE : FALSE;
}

// Changes only the flag. Columns already in the set keep the kind bit they were given when
// appended, and members added later get the one for the new state.
MYBOOL SOS_set_GUB(SOSgroup *group, int sosindex, MYBOOL state) {
  if (bad_index(group, sosindex, true, "SOS_set_GUB: Invalid SOS index %d\n")) return FALSE;
  const int first = sosindex == 0 ? 1 : sosindex;
  const int last = sosindex == 0 ? group->set_count : sosindex;
  for (int k = first; k <= last; k++) group->sets[k - 1]->is_gub = state;
  return TRUE;
}

MYBOOL SOS_is_GUB(SOSgroup *group, int sosindex) {
  if (bad_index(group, sosindex, true, "SOS_is_GUB: Invalid SOS index %d\n")) return FALSE;
  if (sosindex > 0) return group->sets[sosindex - 1]->is_gub;
  for (int k = 0; k < group->set_count; k++)
    if (group->sets[k]->is_gub) return TRUE;
  return FALSE;
}

// ---------------------------------------------------------------------------
// Marks and the active list.
// ---------------------------------------------------------------------------
namespace {

bool is_marked_in(SOSrec *s, int column) {
  const int p = member_position(s, column);
  return p > 0 && s->members[p] < 0;
}

// The active list stores plain positive columns, unlike the members, so entries are compared
// without taking absolute values.
bool is_active_in(SOSrec *s, int column) {
  const int cap = active_capacity(s);
  const int *list = active_list(s);
  for (int t = 0; t < cap && list[t] != 0; t++)
    if (list[t] == column) return true;
  return false;
}

bool is_full_in(SOSrec *s, int column, bool activeonly) {
  if (member_position(s, column) == 0) return false;
  const int cap = active_capacity(s);
  const int *list = active_list(s);
  if (cap <= 0) return true;
  // The list fills from the front, so a used last slot means that no slot is free.
  if (list[cap - 1] != 0) return true;
  if (activeonly) return false;
  const int used = active_count(s);
  if (used < 1 || cap < 2) return false;
  // The last active member and the members after it in weight order are all
  // marked, for as many positions as there are free slots: nothing more can
  // be activated.
  int pos = member_position(s, list[used - 1]);
  if (pos == 0) return false;
  // With capacity 3, active list {5} and members -5, -6, 7 there are 2 free slots. The loop starts
  // at 5 itself, passes two marked members and reaches 0, so the set counts as full although a
  // slot is open.
  int free = cap - used;
  for (; free > 0 && pos <= s->size && s->members[pos] < 0; pos++) free--;
  return free == 0;
}

// Active members have to be neighbours in weight order, so a new one must lie next to the last one
// activated. With members 4, 7, 9 and only 7 active, both 4 and 9 qualify. A set that does not
// contain the column puts no limit on it, and an empty active list accepts any member.
bool can_activate_in(SOSgroup *group, int sosindex, SOSrec *s, int column) {
  if (member_position(s, column) == 0) return true;
  const int cap = active_capacity(s);
  const int *list = active_list(s);
  const int used = active_count(s);
  if (used == 0) return true;
  if (used >= cap || is_active_in(s, column)) return false;
  const int g = member_position(s, list[used - 1]);
  if (g == 0) {
    report(model_of(group), CRITICAL, "SOS_can_activate: Internal index error at SOS %d\n",
           sosindex);
    return false;
  }
  // Neighbours as stored: a marked neighbour is negative and does not qualify.
  return (g > 1 && s->members[g - 1] == column) || (g < s->size && s->members[g + 1] == column);
}

// Returns true only when the mark is new. With asactive the column also joins the end of the
// active list if a slot is free; with a full list the mark still stands, so a marked column need
// not be active.
bool set_marked_in(SOSrec *s, int column, bool asactive) {
  const int p = member_position(s, column);
  if (p == 0 || s->members[p] < 0) return false;
  s->members[p] = -s->members[p];
  if (asactive) {
    const int cap = active_capacity(s);
    int *list = active_list(s);
    if (cap > 0 && !is_active_in(s, column)) {
      const int used = active_count(s);
      if (used < cap) list[used] = column;
    }
  }
  return true;
}

bool unmark_in(SOSrec *s, int column) {
  const int p = member_position(s, column);
  if (p == 0 || s->members[p] > 0) return false;
  s->members[p] = -s->members[p];
  const int cap = active_capacity(s);
  int *list = active_list(s);
  for (int t = 0; t < cap && list[t] != 0; t++) {
    if (list[t] != column) continue;
    // Closing the gap keeps the activation order, and the freed last slot must become zero to end
    // the list: removing 7 from 4, 7, 9 leaves 4, 9, 0.
    for (int u = t; u + 1 < cap; u++) list[u] = list[u + 1];
    list[cap - 1] = 0;
    break;
  }
  return true;
}

}  // namespace

MYBOOL SOS_is_marked(SOSgroup *group, int sosindex, int column) {
  if (bad_index(group, sosindex, true, "SOS_is_marked: Invalid SOS index %d\n")) return FALSE;
  // Columns without a set kind are answered here without a report, and this also keeps
  // out-of-range columns away from the lookups. The other query functions below use the same
  // guard.
  if (!has_set_kind(model_of(group), column)) return FALSE;
  return in_set_or_any(group, sosindex, column, [&](SOSrec *s) { return is_marked_in(s, column); });
}

MYBOOL SOS_is_active(SOSgroup *group, int sosindex, int column) {
  if (bad_index(group, sosindex, true, "SOS_is_active: Invalid SOS index %d\n")) return FALSE;
  if (!has_set_kind(model_of(group), column)) return FALSE;
  return in_set_or_any(group, sosindex, column, [&](SOSrec *s) { return is_active_in(s, column); });
}

MYBOOL SOS_is_full(SOSgroup *group, int sosindex, int column, MYBOOL activeonly) {
  if (bad_index(group, sosindex, true, "SOS_is_full: Invalid SOS index %d\n")) return FALSE;
  if (!has_set_kind(model_of(group), column)) return FALSE;
  return in_set_or_any(group, sosindex, column,
                       [&](SOSrec *s) { return is_full_in(s, column, activeonly); });
}

MYBOOL SOS_can_activate(SOSgroup *group, int sosindex, int column) {
  if (bad_index(group, sosindex, true, "SOS_can_activate: Invalid SOS index %d\n")) return FALSE;
  if (!has_set_kind(model_of(group), column)) return FALSE;
  if (sosindex > 0)
    return can_activate_in(group, sosindex, group->sets[sosindex - 1], column) ? TRUE : FALSE;
  // Unlike the queries above, which need just one matching set, every set containing the column
  // must agree. The walk stops at the first refusal, and a column found in no set may be
  // activated.
  bool all = true;
  for_each_set_of(group, column, [&](int k) {
    all = can_activate_in(group, k, group->sets[k - 1], column);
    return all;
  });
  return all ? TRUE : FALSE;
}

MYBOOL SOS_set_marked(SOSgroup *group, int sosindex, int column, MYBOOL asactive) {
  if (bad_index(group, sosindex, true, "SOS_set_marked: Invalid SOS index %d\n")) return FALSE;
  if (!has_set_kind(model_of(group), column)) return FALSE;
  if (sosindex > 0)
    return set_marked_in(group->sets[sosindex - 1], column, asactive) ? TRUE : FALSE;
  int done = 0;
  for_each_set_of(group, column, [&](int k) {
    if (set_marked_in(group->sets[k - 1], column, asactive)) done++;
    // Always continues, so a set in which the column was marked before does not keep the remaining
    // sets from being marked.
    return true;
  });
  return done == group->set_count ? TRUE : FALSE;
}

MYBOOL SOS_unmark(SOSgroup *group, int sosindex, int column) {
  if (bad_index(group, sosindex, true, "SOS_unmark: Invalid SOS index %d\n")) return FALSE;
  if (!has_set_kind(model_of(group), column)) return FALSE;
  if (sosindex > 0) return unmark_in(group->sets[sosindex - 1], column) ? TRUE : FALSE;
  int done = 0;
  for_each_set_of(group, column, [&](int k) {
    if (unmark_in(group->sets[k - 1], column)) done++;
    return true;
  });
  return done == group->set_count ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Fixing.
// ---------------------------------------------------------------------------
namespace {

void set_bound(REAL *bound, int index, REAL value, undoladder *changelog) {
  // When the undo ladder accepts the change, it is relied on to have stored the value as well;
  // otherwise the bound is written directly.
  if (changelog != nullptr && modifyUndoLadder(changelog, index, bound, value)) return;
  bound[index] = value;
}

// Sets the bound of unmarked members outside the window that can still become non-zero. Returns
// the number of bounds changed, or the negative bound index on a conflict with an original bound.
// Changes made before the conflict are not taken back here.
int fix_unmarked_in(SOSrec *s, int variable, REAL *bound, REAL value, bool isupper, int *diffcount,
                    undoladder *changelog) {
  lpmodel *lp = model_of(s->group);
  const int p = member_position(s, variable);
  if (p == 0) return 0;
  const int t = active_capacity(s);
  const int used = active_count(s);
  // The window runs from the first active member to the variable's position plus the free slots.
  // With capacity 2, the variable at position 3 and position 2 active, it is 2..4. With nothing
  // active it starts at 0, so no member before the variable is touched, and it ends at 5.
  const int first = used == 0 ? 0 : member_position(s, active_list(s)[0]);
  const int last = p + t - used;
  int count = 0;
  for (int m = 1; m <= s->size; m++) {
    if ((m >= first && m <= last) || s->members[m] < 0) continue;
    // Bounds are indexed with rows first, then columns. The member can be used unchanged, since
    // marked, negative ones were skipped above.
    const int ix = lp->rows + s->members[m];
    if (bound[ix] == value) continue;
    if (isupper ? value < lp->orig_lowbo[ix] : value > lp->orig_upbo[ix]) return -ix;
    set_bound(bound, ix, value, changelog);
    count++;
    // Counts the changed bounds whose variable has a different value in the current working
    // solution.
    if (diffcount != nullptr && lp->work_solution != nullptr && lp->work_solution[ix] != value)
      (*diffcount)++;
  }
  return count;
}

int fix_list_in(SOSrec *s, REAL *bound, const int *varlist, int isleft, undoladder *changelog) {
  lpmodel *lp = model_of(s->group);
  const int m = varlist[0];
  // The default range covers the whole list and applies when isleft is neither TRUE nor FALSE. For
  // 5 entries the left half is 1..2 and the right half 3..5, so the odd entry falls to the right.
  int from = 1, to = m;
  if (isleft == TRUE)
    to = m / 2;
  else if (isleft == FALSE)
    from = m / 2 + 1;
  int count = 0;
  for (int t = from; t <= to; t++) {
    const int j = varlist[t];
    if (j < 1 || j > lp->columns || member_position(s, j) == 0) continue;
    const int ix = lp->rows + j;
    // A column whose original lower bound is positive cannot be fixed at 0. This is tested before
    // the check for an unchanged bound, so the conflict is reported even if the bound is already
    // 0.
    if (lp->orig_lowbo[ix] > 0) return -ix;
    if (bound[ix] == 0) continue;
    set_bound(bound, ix, 0, changelog);
    count++;
  }
  return count;
}

}  // namespace

int SOS_fix_unmarked(SOSgroup *group, int sosindex, int variable, REAL *bound, REAL value,
                     MYBOOL isupper, int *diffcount, undoladder *changelog) {
  if (bad_index(group, sosindex, true, "SOS_fix_unmarked: Invalid SOS index %d\n")) return 0;
  if (!has_set_kind(model_of(group), variable)) return 0;
  if (sosindex > 0)
    return fix_unmarked_in(group->sets[sosindex - 1], variable, bound, value, isupper != FALSE,
                           diffcount, changelog);
  int total = 0;
  for_each_set_of(group, variable, [&](int k) {
    const int n = fix_unmarked_in(group->sets[k - 1], variable, bound, value, isupper != FALSE,
                                  diffcount, changelog);
    // A negative result from one set replaces the total and ends the walk, so a caller sees either
    // a count or a conflict, never a mix. Bounds changed in earlier sets remain changed.
    if (n < 0) {
      total = n;
      return false;
    }
    total += n;
    return true;
  });
  return total;
}

int SOS_fix_list(SOSgroup *group, int sosindex, int variable, REAL *bound, int *varlist,
                 MYBOOL isleft, undoladder *changelog) {
  if (bad_index(group, sosindex, true, "SOS_fix_list: Invalid index %d\n")) return 0;
  if (varlist == nullptr || !has_set_kind(model_of(group), variable)) return 0;
  if (sosindex > 0) {
    // The variable only selects the sets to work on; the columns to be fixed come from varlist,
    // and fix_list_in skips those that are not in the set.
    if (member_position(group->sets[sosindex - 1], variable) == 0) return 0;
    return fix_list_in(group->sets[sosindex - 1], bound, varlist, isleft, changelog);
  }
  int total = 0;
  for_each_set_of(group, variable, [&](int k) {
    const int n = fix_list_in(group->sets[k - 1], bound, varlist, isleft, changelog);
    if (n < 0) {
      total = n;
      return false;
    }
    total += n;
    return true;
  });
  return total;
}

// Collects the unmarked members with a positive upper bound from the sets containing column. The
// result is a new array with the count in list[0] and the columns in ascending order behind it,
// which the caller must free; null means no candidates or an error. A positive sosindex looks at
// one set, 0 at all of them, and a negative one stops after the first set that yields more than
// one.
int *SOS_get_candidates(SOSgroup *group, int sosindex, int column, MYBOOL excludetarget,
                        REAL *upbound, REAL *lobound) {
  lpmodel *lp = model_of(group);
  if (sosindex > group->set_count) {
    report(lp, IMPORTANT, "SOS_get_candidates: Invalid index %d\n", sosindex);
    return nullptr;
  }
  if (!has_set_kind(lp, column)) return nullptr;
  // One flag per column removes duplicates between sets, and reading the flags in order sorts the
  // result.
  std::vector<char> chosen(static_cast<std::size_t>(lp->columns) + 1, 0);
  bool bad = false;
  auto scan = [&](int k) {
    SOSrec *s = group->sets[k - 1];
    if (member_position(s, column) == 0) return 0;
    int found = 0;
    for (int m = 1; m <= s->size; m++) {
      const int j = s->members[m];
      if (j < 0) continue;
      const int ix = lp->rows + j;
      if (lobound[ix] > 0) {
        report(lp, IMPORTANT, "SOS_get_candidates: Invalid non-zero lower bound setting\n");
        bad = true;
        return 0;
      }
      if (upbound[ix] > 0) {
        chosen[j] = 1;
        found++;
      }
    }
    return found;
  };
  if (sosindex > 0) {
    scan(sosindex);
  } else {
    for (int k = 1; k <= group->set_count && !bad; k++)
      if (scan(k) > 1 && sosindex < 0) break;
  }
  if (bad) return nullptr;
  // Done after the scan, so the target still counts towards the "more than one" test for a
  // negative sosindex.
  if (excludetarget) chosen[column] = 0;
  int n = 0;
  for (int j = 1; j <= lp->columns; j++) n += chosen[j];
  if (n == 0) return nullptr;
  int *list = nullptr;
  if (!allocINT(lp, &list, n + 1, ALLOC_NEW)) return nullptr;
  list[0] = n;
  int t = 0;
  for (int j = 1; j <= lp->columns; j++)
    if (chosen[j]) list[++t] = j;
  return list;
}

// ---------------------------------------------------------------------------
// Feasibility.
// ---------------------------------------------------------------------------
namespace {

inline bool is_nonzero(const lpmodel *lp, REAL x) {
  return std::fabs(x) > lp->epsb;
}

inline bool is_semicont_column(const lpmodel *lp, int j) {
  return (lp->var_type[j] & ISSEMI) != 0 || lp->sc_bound[j] != 0;
}

// Returns 0 when the solution fits and the active list is full, -1 when it fits but slots are
// still free, 1 for too many non-zeros or one behind the allowed run, and 2 for one before the
// window or a gap inside it.
int satisfied_in(SOSrec *s, const REAL *solution) {
  lpmodel *lp = model_of(s->group);
  const int n = s->size, t = active_capacity(s);
  const int a = active_count(s);
  auto value = [&](int m) { return solution[lp->rows + std::abs(s->members[m])]; };
  if (a > 0) {
    const int q = member_position(s, active_list(s)[0]);
    // The first active member marks the start of the window, which covers as many positions as
    // there are active members: with 2 active and the first at position 3, it is 3..4. If that
    // member is not in the set, no window can be placed.
    if (q == 0) return 2;
    for (int m = 1; m < q; m++)
      if (is_nonzero(lp, value(m))) return 2;
    bool seen = false;
    const int end = std::min(n, q + a - 1);
    for (int m = q; m <= end; m++) {
      const bool nz = is_nonzero(lp, value(m));
      // Leading zeros are allowed; after the first non-zero the window
      // must stay non-zero.
      if (nz)
        seen = true;
      else if (seen)
        return 2;
    }
    for (int m = end + 1; m <= n; m++)
      if (is_nonzero(lp, value(m))) return 1;
  } else {
    // With nothing active, the non-zeros may form one run anywhere, at most as long as the
    // capacity. For capacity 2, values 0, 5, 3, 0 pass, whereas 5, 0, 3 fails at the second run.
    int m = 1;
    while (m <= n && !is_nonzero(lp, value(m))) m++;
    int run = 0;
    while (m <= n && is_nonzero(lp, value(m))) {
      run++;
      m++;
    }
    if (run > t) return 1;
    for (; m <= n; m++)
      if (is_nonzero(lp, value(m))) return 1;
  }
  return a == t ? 0 : -1;
}

bool feasible_in(SOSrec *s, const REAL *solution) {
  // Only sets of type 3 and above are examined; smaller types pass without a look at the solution.
  if (s->type <= 2) return true;
  lpmodel *lp = model_of(s->group);
  const int cap = active_capacity(s);
  const int *list = active_list(s);
  int runs = 0;
  bool inrun = false;
  for (int t = 0; t < cap && list[t] != 0; t++) {
    const bool nz = is_nonzero(lp, solution[lp->rows + list[t]]);
    // Counts the starts of non-zero runs in activation order. Active values 2, 0, 3 make two runs,
    // so the set is not feasible.
    if (nz && !inrun) runs++;
    inrun = nz;
  }
  return runs <= 1;
}

int infeasible_in(SOSrec *s) {
  lpmodel *lp = model_of(s->group);
  const bool hassc = lp->sc_count > 0;
  // A positive original lower bound forces the column to be non-zero. Semi-continuous columns are
  // exempt, as they may still be zero.
  auto fixed_on = [&](int m) {
    const int j = std::abs(s->members[m]);
    return lp->orig_lowbo[lp->rows + j] > 0 && !(hassc && is_semicont_column(lp, j));
  };
  int first = 1;
  while (first <= s->size && !fixed_on(first)) first++;
  // At most `type` consecutive members can be non-zero, so the first forced one limits the rest:
  // for type 2 and first = 2, a forced member from position 4 on cannot be met, and its column is
  // returned. If none is forced, first is size + 1 and the loop does not run.
  for (int m = first + s->type; m <= s->size; m++)
    if (fixed_on(m)) return std::abs(s->members[m]);
  return 0;
}

}  // namespace

int SOS_is_satisfied(SOSgroup *group, int sosindex, const REAL *solution) {
  if (bad_index(group, sosindex, true, "SOS_is_satisfied: Invalid index %d\n")) return 0;
  if (sosindex > 0) return satisfied_in(group->sets[sosindex - 1], solution);
  int result = 0;
  for (int k = 0; k < group->set_count; k++) {
    result = satisfied_in(group->sets[k], solution);
    // Codes 0 and -1 both mean no violation and let the scan go on; the first other code is
    // returned at once.
    if (result != 0 && result != -1) return result;
  }
  return result;
}

MYBOOL SOS_is_feasible(SOSgroup *group, int sosindex, const REAL *solution) {
  if (bad_index(group, sosindex, true, "SOS_is_feasible: Invalid SOS index %d\n")) return FALSE;
  if (sosindex > 0) return feasible_in(group->sets[sosindex - 1], solution) ? TRUE : FALSE;
  for (int k = 0; k < group->set_count; k++)
    if (!feasible_in(group->sets[k], solution)) return FALSE;
  return TRUE;
}

// Finds the first set whose non-zeros spread over more than `type` positions and returns its
// number, with a position at which to divide it; 0 with *split = 0 means no set needs a branch.
// Marks and the active list are not used.
int SOS_branch_split(SOSgroup *group, const REAL *solution, int *split) {
  *split = 0;
  if (group == nullptr) return 0;
  lpmodel *lp = model_of(group);
  auto nonzero = [&](int j) {
    if (is_nonzero(lp, solution[lp->rows + j])) return true;
    // A positive var_is_free entry names a second column tied to this one; the member counts as
    // non-zero if either of the two is.
    const int e = lp->var_is_free != nullptr ? lp->var_is_free[j] : 0;
    return e > 0 && e != j && e <= lp->columns && is_nonzero(lp, solution[lp->rows + e]);
  };
  for (int k = 0; k < group->set_count; k++) {
    const SOSrec *s = group->sets[k];
    const int n = s->size, t = s->type;
    int first = 0, last = 0;
    for (int m = 1; m <= n; m++)
      if (nonzero(std::abs(s->members[m]))) {
        if (first == 0) first = m;
        last = m;
      }
    // Passing this test means first + t - 1 <= last - 1, so the midpoint taken next lies between
    // the two and the last non-zero is beyond the split. For t = 2, first = 1 and last = 5 it is
    // (2 + 4) / 2 = 3.
    if (first == 0 || last - first < t) continue;
    *split = (first + t - 1 + last - 1) / 2;
    return k + 1;
  }
  return 0;
}

int SOS_infeasible(SOSgroup *group, int sosindex) {
  if (bad_index(group, sosindex, true, "SOS_infeasible: Invalid SOS index %d\n")) return 0;
  if (sosindex > 0) return infeasible_in(group->sets[sosindex - 1]);
  for (int k = 0; k < group->set_count; k++) {
    const int j = infeasible_in(group->sets[k]);
    if (j != 0) return j;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Model level.
// ---------------------------------------------------------------------------
namespace {

// Members must be existing columns for every type: a set that names a
// column outside 1..columns would later index past the model's arrays.
bool valid_members(lpmodel *lp, const char *who, int count, const int *sosvars,
                   const REAL *weights) {
  // A null list is acceptable when there are no members to read.
  if (count > 0 && sosvars == nullptr) {
    report(lp, IMPORTANT, "%s: No column list given for %d members\n", who, count);
    return false;
  }
  for (int k = 0; k < count; k++) {
    if (sosvars[k] < 1 || sosvars[k] > lp->columns) {
      report(lp, IMPORTANT, "%s: Invalid SOS variable definition for index %d\n", who, sosvars[k]);
      return false;
    }
    if (weights != nullptr && std::isnan(weights[k])) {
      report(lp, IMPORTANT, "%s: Invalid SOS weight for index %d\n", who, sosvars[k]);
      return false;
    }
  }
  return true;
}

// Returns the new set's position in the group, or 0 on failure. A group created here is freed
// again if its first set fails, which resets *groupref to null; a group that existed before is
// kept.
int append_new_set(lpmodel *lp, SOSgroup **groupref, const char *name, int type, int priority,
                   int count, const int *sosvars, const REAL *weights, bool gub) {
  const bool created = *groupref == nullptr;
  if (created) {
    *groupref = create_SOSgroup(lp);
    if (*groupref == nullptr) return 0;
  }
  SOSgroup *group = *groupref;
  // The set starts empty so that is_gub can be set before append_SOSrec reads it to choose between
  // ISSOS and ISGUB for the columns.
  SOSrec *SOS = create_SOSrec(group, name, type, priority, 0, nullptr, nullptr);
  if (SOS != nullptr) {
    SOS->is_gub = gub ? TRUE : FALSE;
    if (count > 0 && append_SOSrec(SOS, count, sosvars, weights) < 0) {
      free_SOSrec(SOS);
      SOS = nullptr;
    }
  }
  const int pos = SOS != nullptr ? append_SOSgroup(group, SOS) : 0;
  if (pos == 0) {
    // A position of 0 means the group did not take the set, so it still has to be released here.
    // It may also be null already.
    free_SOSrec(SOS);
    if (created) free_SOSgroup(groupref);
  }
  return pos;
}

}  // namespace

extern "C" int add_SOS(lpmodel *lp, const char *name, int sostype, int priority, int count,
                       const int *sosvars, const REAL *weights) {
  if (lp == nullptr) return 0;
  if (count < 0 || sostype < 1) {
    report(lp, IMPORTANT, "add_SOS: Invalid SOS type definition %d\n", sostype);
    return 0;
  }
  if (!valid_members(lp, "add_SOS", count, sosvars, weights)) return 0;
  if (sostype > 2) {
    // Checked before the set is built, so a rejected call leaves no kind bits behind in var_type.
    for (int k = 0; k < count; k++) {
      const int j = sosvars[k];
      if (!(lp->var_type[j] & ISINTEGER) && !is_semicont_column(lp, j)) {
        report(lp, IMPORTANT,
               "add_SOS: SOS3+ members all have to be integer or semi-continuous.\n");
        return 0;
      }
    }
  }
  return append_new_set(lp, &lp->SOS, name, sostype, priority, count, sosvars, weights, false);
}

int add_GUB(lpmodel *lp, const char *name, int priority, int count, const int *sosvars) {
  if (count < 0) {
    report(lp, IMPORTANT, "add_GUB: Invalid GUB member count %d\n", count);
    return 0;
  }
  if (!valid_members(lp, "add_GUB", count, sosvars, nullptr)) return 0;
  // GUB sets live in their own group as type 1 sets; without weights the members keep the order of
  // sosvars.
  return append_new_set(lp, &lp->GUB, name, 1, priority, count, sosvars, nullptr, true);
}

extern "C" MYBOOL is_SOS_var(lpmodel *lp, int colnr) {
  if (colnr < 1 || colnr > lp->columns) {
    report(lp, IMPORTANT, "is_SOS_var: Column %d out of range\n", colnr);
    return FALSE;
  }
  return (lp->var_type[colnr] & ISSOS) != 0 ? TRUE : FALSE;
}

int SOS_count(lpmodel *lp) {
  return lp->SOS == nullptr ? 0 : lp->SOS->set_count;
}
int GUB_count(lpmodel *lp) {
  return lp->GUB == nullptr ? 0 : lp->GUB->set_count;
}
// Adds up unlike things: integer columns, semi-continuous columns and whole SOS sets, not their
// members. GUB sets are left out.
int MIP_count(lpmodel *lp) {
  return lp->int_count + lp->sc_count + SOS_count(lp);
}

int bin_count(lpmodel *lp, MYBOOL working) {
  int n = 0;
  for (int j = 1; j <= lp->columns; j++) {
    const int k = lp->rows + j;
    // Only bounds are looked at, in unscaled units; whether the column is integer does not matter
    // here. The working count needs just an upper bound of 1, the other one an original lower
    // bound of 0 as well.
    if (working) {
      if (lp->upbo != nullptr && std::fabs(unscaled_value(lp, lp->upbo[k], k) - 1) < lp->epsel) n++;
    } else if (std::fabs(unscaled_value(lp, lp->orig_lowbo[k], k)) < lp->epsel &&
               std::fabs(unscaled_value(lp, lp->orig_upbo[k], k) - 1) < lp->epsel) {
      n++;
    }
  }
  return n;
}

// An equality row i with right-hand side r is a GUB row when it has entries
// and every entry a satisfies |a - r| / (|r| + 1) <= epsb, its column has
// lower bound 0 and sign(r) * (a * upper - r) >= -epsb, and at most one of
// its columns is not integer. Values are compared in the caller's units.
int identify_GUB(lpmodel *lp, int mark) {
  // The rows are read through row_ends and row_order, so the row map has to be valid. With mark 1
  // the rows found are flagged for prepare_GUB, with mark 2 the search ends at the first one, and
  // other values only count.
  if (lp->equalities == 0 || lp->matrix == nullptr || !mat_validate(lp->matrix)) return 0;
  sparsematrix *mat = lp->matrix;
  int found = 0;
  for (int i = 1; i <= lp->rows; i++) {
    if ((lp->row_type[i] & ROWTYPE_CONSTRAINT) != ROWTYPE_EQ) continue;
    const int start = mat->row_ends[i - 1], end = mat->row_ends[i];
    if (start >= end) continue;
    const REAL r = unscaled_value(lp, lp->orig_rhs[i], i);
    const REAL sgn = r < 0 ? -1 : 1;
    int nonint = 0;
    bool gub = true;
    for (int p = start; p < end && gub; p++) {
      const int pos = mat->row_order[p];
      const int j = mat->elem_col[pos];
      if (j < 1 || j > lp->columns) {
        report(lp, IMPORTANT, "is_int: Column %d out of range\n", j);
        nonint++;
      } else if (!(lp->var_type[j] & ISINTEGER)) {
        nonint++;
      }
      const int k = lp->rows + j;
      const REAL a = unscaled_mat(lp, mat->elem_value[pos], i, j);
      // For a column outside the model lo is set to 1, which fails the test lo == 0 without
      // reading the bound arrays.
      const REAL lo = j >= 1 && j <= lp->columns ? unscaled_value(lp, lp->orig_lowbo[k], k) : 1;
      const REAL up = j >= 1 && j <= lp->columns ? unscaled_value(lp, lp->orig_upbo[k], k) : 0;
      // The row 3x + 3y = 3 with integer x, y in 0..1 passes: each entry equals the right-hand
      // side, and 3 * 1 - 3 = 0 shows that each variable alone can satisfy the row.
      gub = std::fabs(a - r) / (std::fabs(r) + 1) <= lp->epsb && lo == 0 &&
            sgn * (a * up - r) >= -lp->epsb && nonint <= 1;
    }
    if (!gub) continue;
    found++;
    if (mark == 1) lp->row_type[i] |= ROWTYPE_GUB;
    if (mark == 2) return 1;
  }
  return found;
}

// Turns the rows flagged by identify_GUB with mark 1 into GUB sets and returns how many were made.
// The flag is cleared in either case, so a second call does not add the same row again.
int prepare_GUB(lpmodel *lp) {
  if (lp->equalities == 0 || lp->matrix == nullptr || !mat_validate(lp->matrix)) return 0;
  sparsematrix *mat = lp->matrix;
  int made = 0;
  std::vector<int> cols;
  for (int i = 1; i <= lp->rows; i++) {
    if (!(lp->row_type[i] & ROWTYPE_GUB)) continue;
    if (!mat_validate(mat)) break;
    const int start = mat->row_ends[i - 1], end = mat->row_ends[i];
    cols.clear();
    for (int p = start; p < end; p++) cols.push_back(mat->elem_col[mat->row_order[p]]);
    char name[32];
    std::snprintf(name, sizeof(name), "GUB_%d", i);
    // A priority one above the current count places each new set behind those made before it in
    // this loop, so the sets follow the row order.
    if (add_GUB(lp, name, GUB_count(lp) + 1, static_cast<int>(cols.size()), cols.data()) > 0)
      made++;
    lp->row_type[i] &= ~ROWTYPE_GUB;
    const REAL r = unscaled_value(lp, lp->orig_rhs[i], i);
    // With |r - 1| divided by 2 this is a relative test against 1. For 3x + 3y = 3 the value is 1,
    // so the right-hand side and all coefficients of the row are replaced by 1.
    if (std::fabs(r - 1) / 2 > lp->epsb) {
      // Normalise to sum x = 1: the stored values carry the row's factors.
      lp->orig_rhs[i] = scaled_value(lp, 1, i);
      for (int p = start; p < end; p++) {
        const int pos = mat->row_order[p];
        // Only values change, not positions, so the row map being walked stays usable.
        mat->elem_value[pos] = scaled_mat(lp, 1, i, mat->elem_col[pos]);
      }
      // Changed coefficients and right-hand sides make the current basis factors and solution
      // values outdated, so their renewal is requested.
      set_action(&lp->pending_actions, PENDING_REBASE | PENDING_RECOMPUTE | PENDING_REINVERT);
    }
  }
  return made;
}
