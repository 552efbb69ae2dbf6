// sos_test.cpp - special ordered sets and GUB sets: declaration, order, membership, marks,
// fixing, feasibility and GUB row detection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "mip/lp_undoladder.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "support/lp_linklist.h"
#include "support/lp_utils.h"
#include "test_support.h"

namespace {

using testsupport::Model;

// Collects every reported message.
struct Log {
  std::vector<std::pair<int, std::string>> lines;
  // Texts are compared whole, so an expected message has to carry its function prefix and its
  // closing newline; a fragment of a message does not match.
  bool has(const std::string &text) const {
    for (auto &l : lines)
      if (l.second == text) return true;
    return false;
  }
};
// The callback finds its log through this pointer, since it ignores the handle it is given. A test
// declares its Log before its Model, so the model is destroyed first and anything reported during
// its deletion still finds a live log.
Log *g_log = nullptr;
void log_func(lpmodel *, void *, char *buf) {
  // The text is copied into a string, so the buffer may be reused after the call. The number
  // stored with it is a constant 0 that no check reads.
  if (g_log != nullptr) g_log->lines.emplace_back(0, buf);
}

// A model of `columns` empty columns with bounds [0, 1e30] and `rows` rows.
Model new_model(int rows, int columns, Log *log = nullptr) {
  // With 0 rows the combined index of a column equals its column number. That is why most tests
  // here write orig_upbo[j] and orig_lowbo[j] without adding lp->rows.
  Model lp(make_lp(rows, columns));
  set_outputfile(lp.get(), "");
  if (log != nullptr) {
    g_log = log;
    lp->writelog = log_func;
    set_verbose(lp.get(), FULL);
  }
  return lp;
}

// The members of set k in stored order (marked ones negative).
std::vector<int> members(lpmodel *lp, int k) {
  // Set numbers start at 1 while the sets array starts at 0. Entry 0 of a member array holds the
  // member count, so the list itself begins at entry 1.
  SOSrec *s = lp->SOS->sets[k - 1];
  return std::vector<int>(s->members + 1, s->members + 1 + s->size);
}
// Returns the active list, which shares the member array: the count, the members, one capacity
// entry, then as many active slots as the set's type. For a type-2 set with 4 members the capacity
// is entry 5 and the slots are entries 6 and 7; an unused slot reads 0.
std::vector<int> active(lpmodel *lp, int k) {
  SOSrec *s = lp->SOS->sets[k - 1];
  return std::vector<int>(s->members + s->size + 2, s->members + s->size + 2 + s->type);
}

TEST(AddSOS, PriorityOrderWeightsAndKinds) {
  Log log;
  Model lp = new_model(0, 6, &log);
  const int c1[] = {1, 2, 3};
  const REAL w1[] = {3, 1, 2};
  // add_SOS answers with the position at which the set was placed, not with a running count.
  // "first" gets 1 here but stands at position 2 once "second" has been put before it.
  EXPECT_EQ(1, add_SOS(lp.get(), "first", 2, 5, 3, c1, w1));
  const int c2[] = {4, 5};
  EXPECT_EQ(1, add_SOS(lp.get(), "second", 1, 3, 2, c2, nullptr));  // priority 3 goes first
  const int c3[] = {6};
  EXPECT_EQ(3, add_SOS(lp.get(), "third", 1, 5, 1, c3, nullptr));  // equal priority: after "first"
  ASSERT_EQ(3, SOS_count(lp.get()));
  EXPECT_STREQ("second", lp->SOS->sets[0]->name);
  EXPECT_STREQ("first", lp->SOS->sets[1]->name);
  EXPECT_STREQ("third", lp->SOS->sets[2]->name);
  // "second" was declared second and now stands first, yet its tag is 2, so the tag does not
  // follow the priority order.
  EXPECT_EQ(2, lp->SOS->sets[0]->tag);
  EXPECT_EQ(2, lp->SOS->max_type);
  EXPECT_EQ(2, lp->SOS->type1_count);
  // Weights 3, 1, 2 are stored in weight order 1, 2, 3.
  EXPECT_EQ((std::vector<int>{2, 3, 1}), members(lp.get(), 2));
  SOSrec *s = lp->SOS->sets[1];
  EXPECT_EQ(1, s->weights[1]);
  EXPECT_EQ(3, s->weights[3]);
  // Entry 0 of the weights holds their sum: 3 + 1 + 2 = 6.
  EXPECT_EQ(6, s->weights[0]);
  // Without weights the members weigh 1, 2, ...
  EXPECT_EQ(2, lp->SOS->sets[0]->weights[2]);
  for (int j = 1; j <= 6; j++) EXPECT_TRUE(is_SOS_var(lp.get(), j)) << j;
  EXPECT_EQ(2, SOS_get_type(lp.get()->SOS, 2));
  EXPECT_EQ(3, SOS_member_count(lp->SOS, 2));
  // Positions count in weight order. In set 2 column 2 has the lowest weight and position 1, while
  // column 1 has weight 3 and position 3. A column outside the set gives a negative answer.
  EXPECT_EQ(1, SOS_member_index(lp->SOS, 2, 2));
  EXPECT_EQ(3, SOS_member_index(lp->SOS, 2, 1));
  EXPECT_LT(SOS_member_index(lp->SOS, 2, 4), 0);
  // No column is integer or semicontinuous, so the three sets alone make up this count.
  EXPECT_EQ(3, MIP_count(lp.get()));
}

// A tie in the weights is only a warning: the set is still added with all three members, in
// contrast to the declarations that RejectsBadDeclarations expects to fail.
TEST(AddSOS, EqualWeightsAreReportedAndKept) {
  Log log;
  Model lp = new_model(0, 3, &log);
  const int c[] = {1, 2, 3};
  const REAL w[] = {1, 2, 2};
  EXPECT_EQ(1, add_SOS(lp.get(), "tie", 2, 1, 3, c, w));
  EXPECT_EQ(3, SOS_member_count(lp->SOS, 1));
  EXPECT_TRUE(log.has("append_SOS_rec: Non-unique SOS variable weight for index 3\n"));
}

// Bad declarations are rejected for every type, reported, and leave no set.
TEST(AddSOS, RejectsBadDeclarations) {
  const int good[] = {1, 2};
  const int zero[] = {0, 1};
  // The models of this test have 3 columns, so 4 is the first number past the end.
  const int past[] = {1, 4};
  const int neg[] = {-2, 1};
  const REAL nanw[] = {1, std::nan("")};
  struct Case {
    const char *what;
    int type, count;
    const int *cols;
    const REAL *weights;
    const char *message;
  } cases[] = {
      {"type 0", 0, 2, good, nullptr, "add_SOS: Invalid SOS type definition 0\n"},
      {"negative count", 1, -1, good, nullptr, "add_SOS: Invalid SOS type definition 1\n"},
      {"type 1 column 0", 1, 2, zero, nullptr,
       "add_SOS: Invalid SOS variable definition for index 0\n"},
      {"type 2 column past the end", 2, 2, past, nullptr,
       "add_SOS: Invalid SOS variable definition for index 4\n"},
      {"type 1 negative column", 1, 2, neg, nullptr,
       "add_SOS: Invalid SOS variable definition for index -2\n"},
      {"type 2 null list", 2, 2, nullptr, nullptr, "add_SOS: No column list given for 2 members\n"},
      {"type 3 continuous members", 3, 2, good, nullptr,
       "add_SOS: SOS3+ members all have to be integer or semi-continuous.\n"},
      {"NaN weight", 2, 2, good, nanw, "add_SOS: Invalid SOS weight for index 2\n"},
  };
  // Each case gets its own log and model, so a message or a set left by one case cannot make a
  // later one pass.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    Model lp = new_model(0, 3, &log);
    EXPECT_EQ(0, add_SOS(lp.get(), "bad", c.type, 1, c.count, c.cols, c.weights));
    EXPECT_EQ(0, SOS_count(lp.get()));
    // A rejected declaration must not flag its members either. Several lists pair a valid column
    // with a bad one, so flags set before the whole list was checked would show up here.
    for (int j = 1; j <= 3; j++) EXPECT_EQ(0, lp->var_type[j]);
    EXPECT_TRUE(log.has(c.message));
  }
  // An integer member makes a type-3 set acceptable.
  Model lp = new_model(0, 3);
  // Both members need the type; column 3 stays continuous, which does not matter because it is not
  // in the set.
  lp->var_type[1] = lp->var_type[2] = ISINTEGER;
  EXPECT_EQ(1, add_SOS(lp.get(), "ints", 3, 1, 2, good, nullptr));
  // A GUB set checks its members the same way.
  EXPECT_EQ(0, add_GUB(lp.get(), "g", 1, 2, past));
  EXPECT_EQ(0, add_GUB(lp.get(), "g", 1, -1, good));
  // The answer 1 also shows that the two rejected calls before it left no GUB set behind.
  EXPECT_EQ(1, add_GUB(lp.get(), "g", 1, 2, good));
  // var_type is a set of flags and this column is already ISINTEGER, so the GUB bit is tested with
  // a mask and not by equality.
  EXPECT_TRUE(lp->var_type[1] & ISGUB);
  EXPECT_EQ(1, GUB_count(lp.get()));
}

TEST(SOSQueries, InvalidIndicesAreReported) {
  Log log;
  Model lp = new_model(0, 3, &log);
  const int c[] = {1, 2};
  ASSERT_EQ(1, add_SOS(lp.get(), "s", 2, 1, 2, c, nullptr));
  SOSgroup *g = lp->SOS;
  // The failure value differs from query to query: 0 for a type or a membership count, -1 for a
  // member count, FALSE or a null pointer for the rest. A caller cannot test them all the same
  // way.
  EXPECT_EQ(0, SOS_get_type(g, 2));
  EXPECT_EQ(-1, SOS_member_count(g, 0));
  EXPECT_FALSE(SOS_is_marked(g, 5, 1));
  EXPECT_FALSE(delete_SOSrec(g, -1));
  EXPECT_EQ(0, SOS_memberships(g, 4));
  EXPECT_FALSE(is_SOS_var(lp.get(), 4));
  EXPECT_EQ(nullptr, SOS_get_candidates(g, 2, 1, FALSE, lp->orig_upbo, lp->orig_lowbo));
  EXPECT_FALSE(SOS_shift_col(g, 0, 0, 1, nullptr, FALSE));
  for (const char *m :
       {"SOS_get_type: Invalid SOS index 2\n", "SOS_member_count: Invalid SOS index 0\n",
        "SOS_is_marked: Invalid SOS index 5\n", "delete_SOSrec: Invalid SOS index -1\n",
        "SOS_memberships: Invalid variable index 4 given\n", "is_SOS_var: Column 4 out of range\n",
        "SOS_get_candidates: Invalid index 2\n",
        "SOS_shift_col: Invalid column 0 specified with delta 1\n"})
    EXPECT_TRUE(log.has(m)) << m;
  // The failed delete_SOSrec and SOS_shift_col calls must leave the one valid set in place.
  EXPECT_EQ(1, SOS_count(lp.get()));
}

// The membership map follows every change of the sets without a caller
// having to rebuild it.
TEST(SOSMembership, MapStaysCurrent) {
  Model lp = new_model(0, 6);
  const int a[] = {1, 2, 3}, b[] = {3, 4}, c[] = {5, 6, 3};
  ASSERT_EQ(1, add_SOS(lp.get(), "a", 2, 2, 3, a, nullptr));
  EXPECT_EQ(1, SOS_memberships(lp->SOS, 3));
  ASSERT_EQ(2, add_SOS(lp.get(), "b", 2, 3, 2, b, nullptr));
  EXPECT_EQ(2, SOS_memberships(lp->SOS, 3));
  ASSERT_EQ(1, add_SOS(lp.get(), "c", 2, 1, 3, c, nullptr));  // goes first: set numbers move
  SOSgroup *g = lp->SOS;
  // The order is now "c", "a", "b", and column 3 belongs to all three.
  EXPECT_EQ(3, SOS_memberships(g, 3));
  // Column 0 asks for the number of different columns that are in some set. The sets hold 3 + 3 +
  // 2 = 8 entries, but column 3 appears three times, which leaves 6 columns.
  EXPECT_EQ(6, SOS_memberships(g, 0));
  EXPECT_TRUE(SOS_is_member_of_type(g, 5, 2));
  EXPECT_FALSE(SOS_is_member_of_type(g, 5, 1));
  // Marking through index 0 reaches set numbers as they are now.
  EXPECT_TRUE(SOS_set_marked(g, 0, 5, FALSE) == FALSE);  // only one of three sets holds 5
  EXPECT_TRUE(SOS_is_marked(g, 1, 5));
  EXPECT_FALSE(SOS_is_marked(g, 2, 5));
  EXPECT_TRUE(SOS_unmark(g, 1, 5));

  // Column 5 was only in "c", so its count falls to 0, and column 3 keeps its places in "a" and
  // "b".
  EXPECT_TRUE(delete_SOSrec(g, 1));  // "c" goes, "a" and "b" move down
  EXPECT_EQ(2, SOS_memberships(g, 3));
  EXPECT_EQ(0, SOS_memberships(g, 5));
  // A successful deletion answers with the number of entries removed. Set index 0 stands for all
  // sets, so deleting column 3 that way gives 2, one entry from each.
  EXPECT_EQ(1, SOS_member_delete(g, 1, 2));  // from "a"
  EXPECT_EQ(0, SOS_memberships(g, 2));
  EXPECT_EQ(2, SOS_member_delete(g, 0, 3));  // from both
  EXPECT_EQ(0, SOS_memberships(g, 3));
  EXPECT_EQ((std::vector<int>{1}), members(lp.get(), 1));
  EXPECT_EQ(1, SOS_member_index(g, 1, 1));
  // Only column 1 in "a" and column 4 in "b" are left.
  EXPECT_EQ(2, SOS_memberships(g, 0));
  // Column 4 is still a member of set 2, but not of set 1, the one asked for, hence -1.
  EXPECT_EQ(-1, SOS_member_delete(g, 1, 4));
}

// A member that no longer names a column is reported (with a proper
// conversion, the column and the column count) and left out of the map.
TEST(SOSMembership, OutOfRangeMemberIsReportedAndSkipped) {
  Log log;
  Model lp = new_model(0, 3, &log);
  const int c[] = {1, 2, 3};
  ASSERT_EQ(1, add_SOS(lp.get(), "s", 2, 1, 3, c, nullptr));
  // The member is overwritten behind the group's back, so the map has to be rebuilt by hand. The
  // rebuild answers with the 2 columns it could map, and column 3 drops to no memberships because
  // nothing names it any more.
  lp->SOS->sets[0]->members[3] = 9;
  EXPECT_EQ(2, SOS_member_updatemap(lp->SOS));
  EXPECT_TRUE(
      log.has("SOS_member_updatemap: Member 9 of SOS number 1 is out of column range (3)\n"));
  EXPECT_EQ(0, SOS_memberships(lp->SOS, 3));
  EXPECT_EQ(1, SOS_memberships(lp->SOS, 2));
}

TEST(SOSMembership, DeleteKeepsWeightsWithTheirMembers) {
  Model lp = new_model(0, 4);
  const int c[] = {1, 2, 3, 4};
  const REAL w[] = {10, 20, 30, 40};
  ASSERT_EQ(1, add_SOS(lp.get(), "s", 3 - 1, 1, 4, c, w));
  EXPECT_EQ(1, SOS_member_delete(lp->SOS, 1, 2));
  SOSrec *s = lp->SOS->sets[0];
  EXPECT_EQ((std::vector<int>{1, 3, 4}), members(lp.get(), 1));
  // Weights move down together with the members behind the gap: column 3 goes from position 2 + 1
  // to 2 and keeps its 30. The sum in entry 0 falls from 100 to 80.
  EXPECT_EQ(30, s->weights[2]);
  EXPECT_EQ(40, s->weights[3]);
  EXPECT_EQ(80, s->weights[0]);
  EXPECT_EQ(2, SOS_member_index(lp->SOS, 1, 3));
  EXPECT_EQ(2, s->members[s->size + 1]);  // capacity entry moved with the end
}

TEST(SOSShift, InsertionAndDeletionRenumberMembers) {
  Model lp = new_model(0, 8);
  const int c[] = {2, 4, 6, 8};
  ASSERT_EQ(1, add_SOS(lp.get(), "s", 2, 1, 4, c, nullptr));
  SOSgroup *g = lp->SOS;
  // Marking with TRUE also enters column 6 in the active list, so the shifts below have to
  // renumber two places: the negative member entry and the active slot.
  ASSERT_TRUE(SOS_set_marked(g, 1, 6, TRUE));

  // Two columns inserted before column 4.
  EXPECT_TRUE(SOS_shift_col(g, 0, 4, 2, nullptr, FALSE));
  // Columns from 4 upwards gain 2: 4, 6 and 8 become 6, 8 and 10, and the marked one keeps its
  // sign. Only the set's numbers are shifted here; the model itself keeps its 8 columns.
  EXPECT_EQ((std::vector<int>{2, 6, -8, 10}), members(lp.get(), 1));
  EXPECT_EQ((std::vector<int>{8, 0}), active(lp.get(), 1));
  EXPECT_EQ(2, SOS_member_index(g, 1, 6));

  // Columns 5..7 removed: member 6 is dropped, 8 and 10 move down by 3.
  EXPECT_TRUE(SOS_shift_col(g, 0, 5, -3, nullptr, FALSE));
  EXPECT_EQ((std::vector<int>{2, -5, 7}), members(lp.get(), 1));
  EXPECT_EQ((std::vector<int>{5, 0}), active(lp.get(), 1));
  EXPECT_EQ(3, lp->SOS->sets[0]->size);

  // Deletion by a map of surviving columns 1..7: keep 1, 2, 3, 7.
  linklist *map = nullptr;
  // The map lists the columns that survive, and a member's new number is its rank among them.
  // Column 2 stays 2, column 7 is the fourth survivor and becomes 4, and the marked column 5 is
  // missing, so it leaves both the members and the active list. The test still owns the map after
  // the shift and frees it.
  ASSERT_GE(createLink(7, &map, nullptr), 0);
  for (int j : {1, 2, 3, 7}) appendLink(map, j);
  EXPECT_TRUE(SOS_shift_col(g, 0, 1, -3, map, FALSE));
  freeLink(&map);
  EXPECT_EQ((std::vector<int>{2, 4}), members(lp.get(), 1));
  EXPECT_EQ((std::vector<int>{0, 0}), active(lp.get(), 1));
  EXPECT_EQ(2, SOS_member_index(g, 1, 4));
}

TEST(SOSClean, DeletesSetsThatCannotBeViolated) {
  Model lp = new_model(0, 6);
  const int two[] = {1, 2}, three[] = {3, 4, 5}, one[] = {6};
  add_SOS(lp.get(), "empty", 1, 1, 0, nullptr, nullptr);
  add_SOS(lp.get(), "two", 2, 2, 2, two, nullptr);
  add_SOS(lp.get(), "three", 2, 3, 3, three, nullptr);
  add_SOS(lp.get(), "one", 1, 4, 1, one, nullptr);
  // A set with no more members than its type allows non-zeros restricts nothing. That holds for 0
  // members in type 1, 2 in type 2 and 1 in type 1; only "three", with 3 members in type 2, can be
  // violated.
  EXPECT_EQ(3, clean_SOSgroup(lp->SOS, FALSE));
  ASSERT_EQ(1, SOS_count(lp.get()));
  EXPECT_STREQ("three", lp->SOS->sets[0]->name);
  EXPECT_EQ(2, lp->SOS->max_type);
  EXPECT_EQ(0, SOS_memberships(lp->SOS, 1));
  EXPECT_EQ(1, SOS_memberships(lp->SOS, 4));
}

TEST(SOSMarks, MarkUnmarkRestoresExactly) {
  Model lp = new_model(0, 5);
  const int c[] = {1, 2, 3, 4, 5};
  ASSERT_EQ(1, add_SOS(lp.get(), "s", 2, 1, 5, c, nullptr));
  SOSgroup *g = lp->SOS;
  const std::vector<int> before = members(lp.get(), 1);

  EXPECT_TRUE(SOS_can_activate(g, 1, 3));  // empty list
  // A mark turns the stored member negative, and TRUE adds the column to the active list as well.
  // From here on only a neighbour of an active column may be activated: 2 or 4, but not 5.
  EXPECT_TRUE(SOS_set_marked(g, 1, 3, TRUE));
  EXPECT_EQ(-1, SOS_is_member(g, 1, 3));
  EXPECT_TRUE(SOS_is_marked(g, 0, 3));
  EXPECT_TRUE(SOS_is_active(g, 1, 3));
  EXPECT_FALSE(SOS_set_marked(g, 1, 3, TRUE));  // already marked
  EXPECT_FALSE(SOS_can_activate(g, 1, 3));      // already active
  EXPECT_TRUE(SOS_can_activate(g, 1, 4));       // neighbour of the last active
  EXPECT_TRUE(SOS_can_activate(g, 1, 2));
  EXPECT_FALSE(SOS_can_activate(g, 1, 5));
  EXPECT_TRUE(SOS_set_marked(g, 1, 4, TRUE));
  EXPECT_EQ((std::vector<int>{3, 4}), active(lp.get(), 1));
  EXPECT_TRUE(SOS_is_full(g, 1, 3, TRUE));
  EXPECT_FALSE(SOS_can_activate(g, 1, 5));  // list full

  // Unmarking also takes the column out of the active list and closes the gap, so 4 moves into the
  // first slot.
  EXPECT_TRUE(SOS_unmark(g, 1, 3));
  EXPECT_EQ((std::vector<int>{4, 0}), active(lp.get(), 1));
  EXPECT_TRUE(SOS_unmark(g, 0, 4));
  // Every sign is positive again and both slots are empty. Undoing a branch relies on marks
  // leaving nothing behind.
  EXPECT_EQ(before, members(lp.get(), 1));
  EXPECT_EQ((std::vector<int>{0, 0}), active(lp.get(), 1));
  EXPECT_EQ(1, SOS_is_member(g, 1, 3));
  EXPECT_FALSE(SOS_is_full(g, 1, 3, FALSE));
  // A column without a set kind is no member of anything.
  Model other = new_model(0, 2);
  const int one[] = {1};
  add_SOS(other.get(), "o", 1, 1, 1, one, nullptr);
  // Column 2 is valid but in no set, so the answer is a plain 0 and marking it is refused.
  EXPECT_EQ(0, SOS_is_member(other->SOS, 0, 2));
  EXPECT_FALSE(SOS_set_marked(other->SOS, 0, 2, TRUE));
}

TEST(SOSFix, UnmarkedOutsideWindowAndLists) {
  Model lp = new_model(0, 6);
  const int c[] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(1, add_SOS(lp.get(), "s", 2, 1, 6, c, nullptr));
  SOSgroup *g = lp->SOS;
  for (int j = 1; j <= 6; j++) lp->orig_upbo[j] = 10;
  // The fixing works on this copy, so the bounds stored in the model stay at 10 throughout.
  std::vector<REAL> upper(lp->orig_upbo, lp->orig_upbo + lp->total + 1);

  // Branch on column 2 (position 2), nothing active: window 0 .. 2 + 2.
  SOS_set_marked(g, 1, 2, FALSE);
  undoladder *ladder = createUndoLadder(lp.get(), lp->columns, 4);
  ASSERT_NE(nullptr, ladder);
  // A level has to be open before the ladder accepts a record; SOS_fix_unmarked then saves the old
  // bound of each column it changes.
  incrementUndoLadder(ladder);
  EXPECT_EQ(2, SOS_fix_unmarked(g, 0, 2, upper.data(), 0, TRUE, nullptr, ladder));
  EXPECT_EQ((std::vector<REAL>{10, 10, 10, 10, 0, 0}),
            std::vector<REAL>(upper.begin() + 1, upper.end()));
  EXPECT_EQ(2, countsUndoLadder(ladder));
  EXPECT_EQ(2, restoreUndoLadder(ladder, upper.data()));
  EXPECT_EQ(10, upper[5]);
  EXPECT_EQ(10, upper[6]);
  freeUndoLadder(&ladder);
  EXPECT_EQ(nullptr, ladder);

  // A member whose lower bound is above the value cannot be fixed.
  lp->orig_lowbo[6] = 1;
  // A failure is answered with the negated column number, here -6, so callers have to tell a
  // negative result from a count of fixed columns.
  EXPECT_EQ(-6, SOS_fix_unmarked(g, 1, 2, upper.data(), 0, TRUE, nullptr, nullptr));
  lp->orig_lowbo[6] = 0;

  // Lists: entry 0 the length; TRUE the left half, FALSE the right, 2 all.
  int list[] = {4, 1, 3, 5, 6};
  // A fresh copy, because the calls above have already changed upper.
  std::vector<REAL> b(lp->orig_upbo, lp->orig_upbo + lp->total + 1);
  // The list has 4 columns, so the left half is 1 and 3 and the right half is 5 and 6. Each call
  // answers with the number of columns it fixed.
  EXPECT_EQ(2, SOS_fix_list(g, 0, 1, b.data(), list, TRUE, nullptr));
  EXPECT_EQ(0, b[1]);
  EXPECT_EQ(0, b[3]);
  EXPECT_EQ(10, b[5]);
  EXPECT_EQ(2, SOS_fix_list(g, 1, 1, b.data(), list, FALSE, nullptr));
  EXPECT_EQ(0, b[6]);
  lp->orig_lowbo[5] = 2;
  // The two halves have already set these bounds to 0, so the copy is renewed before the failing
  // case, in which column 5 has a lower bound of 2 above the value 0.
  b.assign(lp->orig_upbo, lp->orig_upbo + lp->total + 1);
  EXPECT_EQ(-5, SOS_fix_list(g, 1, 1, b.data(), list, 2, nullptr));
}

TEST(SOSCandidates, UnmarkedWithPositiveUpperBound) {
  Log log;
  Model lp = new_model(0, 5, &log);
  const int c[] = {5, 1, 3, 2};
  ASSERT_EQ(1, add_SOS(lp.get(), "s", 2, 1, 4, c, nullptr));
  SOSgroup *g = lp->SOS;
  lp->orig_upbo[2] = 0;  // column 2 cannot be non-zero
  SOS_set_marked(g, 1, 3, FALSE);
  int *list = SOS_get_candidates(g, 1, 1, FALSE, lp->orig_upbo, lp->orig_lowbo);
  ASSERT_NE(nullptr, list);
  // Entry 0 is the length, so this reads as two candidates, columns 1 and 5. Column 3 is marked
  // and column 2 has upper bound 0. The result comes in column order, not in the stored order 5,
  // 1, 3, 2, and the caller frees it.
  EXPECT_EQ((std::vector<int>{2, 1, 5}), std::vector<int>(list, list + 3));
  allocFREE(lp.get(), &list);
  list = SOS_get_candidates(g, 0, 1, TRUE, lp->orig_upbo, lp->orig_lowbo);
  ASSERT_NE(nullptr, list);
  // This is a length of 1 followed by column 5, not two columns: TRUE leaves out column 1, the one
  // the call is made for.
  EXPECT_EQ((std::vector<int>{1, 5}), std::vector<int>(list, list + 2));
  allocFREE(lp.get(), &list);
  lp->orig_lowbo[5] = 1;
  EXPECT_EQ(nullptr, SOS_get_candidates(g, 1, 1, FALSE, lp->orig_upbo, lp->orig_lowbo));
  EXPECT_TRUE(log.has("SOS_get_candidates: Invalid non-zero lower bound setting\n"));
}

TEST(SOSFeasibility, SatisfiedFeasibleAndInfeasible) {
  Model lp = new_model(0, 4);
  const int c[] = {1, 2, 3, 4};
  ASSERT_EQ(1, add_SOS(lp.get(), "s", 2, 1, 4, c, nullptr));
  SOSgroup *g = lp->SOS;
  struct Case {
    std::vector<REAL> x;
    int expected;
  } cases[] = {
      {{0, 2, 3, 0}, -1}, {{1, 0, 1, 0}, 1},  {{1, 1, 1, 0}, 1},
      {{0, 0, 0, 0}, -1}, {{0, 0, 0, 7}, -1}, {{0, 0, 1e-12, 7}, -1},
  };
  // Nothing is marked yet. -1 means the values respect the set while its active list is not full;
  // 1 means they break it, either by a gap (1, 0, 1) or by three non-zeros in a type-2 set.
  for (const Case &k : cases) {
    // Columns start at entry 1, so a leading entry is put before the values. The vectors in the
    // windows table below already contain it.
    std::vector<REAL> x(1, 0);
    x.insert(x.end(), k.x.begin(), k.x.end());
    EXPECT_EQ(k.expected, SOS_is_satisfied(g, 1, x.data()));
    EXPECT_EQ(k.expected, SOS_is_satisfied(g, 0, x.data()));
  }
  // With members 2 and 3 active (list full): non-zeros elsewhere break it.
  SOS_set_marked(g, 1, 2, TRUE);
  SOS_set_marked(g, 1, 3, TRUE);
  struct Window {
    std::vector<REAL> x;
    int expected;
  } windows[] = {
      {{0, 0, 1, 2, 0}, 0},  // non-zeros inside the active window
      {{0, 0, 0, 2, 0}, 0},  // leading zeros in the window
      {{0, 1, 1, 0, 0}, 2},  // a non-zero before the window
      {{0, 0, 1, 0, 0}, 2},  // a zero after a non-zero inside the window
      {{0, 0, 1, 2, 5}, 1},  // a non-zero after the window
  };
  for (const Window &w : windows) EXPECT_EQ(w.expected, SOS_is_satisfied(g, 1, w.x.data()));
  std::vector<REAL> left = {0, 1, 1, 0, 0};
  // The same values gave 2 from SOS_is_satisfied above, so the two checks cannot stand in for each
  // other.
  EXPECT_TRUE(SOS_is_feasible(g, 1, left.data()));  // type 2: always

  // Lower bounds: column 1 and column 4 forced positive in a type-2 set.
  lp->orig_lowbo[1] = 1;
  EXPECT_EQ(0, SOS_infeasible(g, 1));
  lp->orig_lowbo[4] = 1;
  // Columns 1 and 4 both have to be positive but are not neighbours, so no choice of values can
  // satisfy the set. The answer is the column that breaks it, and 0 means none does.
  EXPECT_EQ(4, SOS_infeasible(g, 0));
}

TEST(SOSChain, BranchingOrderFollowsRunningWeights) {
  Model lp = new_model(0, 5);
  const int a[] = {4, 2}, b[] = {2, 5, 1};
  const REAL wa[] = {1, 2}, wb[] = {1, 2, 3};
  add_SOS(lp.get(), "a", 1, 1, 2, a, wa);
  add_SOS(lp.get(), "b", 1, 2, 3, b, wb);
  // Weights add up across the sets in priority order: columns 4 and 2 of "a" reach 1 and 3, then
  // 2, 5 and 1 of "b" reach 4, 6 and 9. Column 2 is listed once, at its first place, which makes 4
  // entries out of 5; column 3 is in no set and is absent.
  EXPECT_EQ(4, make_SOSchain(lp.get(), TRUE));
  EXPECT_EQ((std::vector<int>{4, 2, 5, 1}),
            std::vector<int>(lp->sos_priority, lp->sos_priority + lp->sos_vars));
}

// Builds equality rows through the matrix column path.
Model gub_model(const std::vector<std::vector<REAL>> &rows, const std::vector<REAL> &rhs) {
  // At least one row is needed, because the first one gives the number of columns.
  const int m = static_cast<int>(rows.size()), n = static_cast<int>(rows[0].size());
  Model lp = new_model(m, 0);
  for (int i = 1; i <= m; i++) {
    lp->row_type[i] = ROWTYPE_EQ;
    lp->orig_rhs[i] = rhs[i - 1];
    // The upper bound of a row is its range; 0 makes it an equality.
    lp->orig_upbo[i] = 0;
  }
  lp->equalities = m;
  std::vector<REAL> col(m + 1);
  for (int j = 1; j <= n; j++) {
    col[0] = 0;
    for (int i = 1; i <= m; i++) col[i] = rows[i - 1][j - 1];
    // Room is made before the column is counted, and total is raised by hand to match. The bound
    // written at m + j below relies on the column having its place in the combined index.
    inc_col_space(lp.get(), 1);
    inc_columns(lp.get(), 1);
    lp->total++;
    mat_appendcol(lp->matrix, m, col.data(), nullptr, 1.0, FALSE);
    // Integer with an upper bound of 1 and a lower bound of 0 makes the column binary, as a GUB
    // row requires.
    lp->var_type[j] = ISINTEGER;
    lp->int_count++;
    lp->orig_upbo[m + j] = 1;
  }
  return lp;
}

TEST(GUB, IdentifyAndPrepare) {
  Model lp = gub_model({{1, 1, 1, 0}, {2, 2, 0, 2}, {1, 3, 1, 0}}, {1, 2, 1});
  // Rows 1 and 2 qualify because all their coefficients equal the right-hand side: 1 = 1 and 2 =
  // 2. Row 3 has a 3 among its ones and does not.
  EXPECT_EQ(2, identify_GUB(lp.get(), 0));
  // With argument 2 the answer is 1 although two rows qualify, so this mode does not give the full
  // count.
  EXPECT_EQ(1, identify_GUB(lp.get(), 2));
  EXPECT_EQ(2, identify_GUB(lp.get(), 1));
  EXPECT_TRUE(lp->row_type[1] & ROWTYPE_GUB);
  EXPECT_TRUE(lp->row_type[2] & ROWTYPE_GUB);
  EXPECT_FALSE(lp->row_type[3] & ROWTYPE_GUB);
  EXPECT_EQ(2, prepare_GUB(lp.get()));
  EXPECT_EQ(2, GUB_count(lp.get()));
  // Once the set exists the row goes back to a plain equality, without the GUB flag.
  EXPECT_EQ(ROWTYPE_EQ, lp->row_type[2]);
  EXPECT_STREQ("GUB_2", lp->GUB->sets[1]->name);
  EXPECT_EQ(2, lp->GUB->sets[1]->priority);
  EXPECT_TRUE(lp->GUB->sets[1]->is_gub);
  EXPECT_EQ((std::vector<int>{1, 2, 4}),
            std::vector<int>(lp->GUB->sets[1]->members + 1, lp->GUB->sets[1]->members + 4));
  // Row 2 (2, 2, 2 = 2) is rewritten to 1, 1, 1 = 1; row 1 stays.
  EXPECT_EQ(1, lp->orig_rhs[2]);
  EXPECT_EQ(1, mat_getitem(lp->matrix, 2, 4));
  EXPECT_EQ(1, mat_getitem(lp->matrix, 1, 1));
  for (int j : {1, 2, 3, 4}) EXPECT_TRUE(lp->var_type[j] & ISGUB) << j;
  // GUB sets are kept in a group of their own and do not count as special ordered sets.
  EXPECT_EQ(0, SOS_count(lp.get()));

  // A continuous pair or a non-zero lower bound is no GUB row.
  Model cont = gub_model({{1, 1}}, {1});
  cont->var_type[1] = cont->var_type[2] = 0;
  EXPECT_EQ(0, identify_GUB(cont.get(), 0));
  Model low = gub_model({{1, 1}}, {1});
  // This model has one row, so combined index 2 is column 1.
  low->orig_lowbo[2] = 0.5;
  EXPECT_EQ(0, identify_GUB(low.get(), 0));
}

TEST(BinCount, StoredAndWorkingBounds) {
  Model lp = new_model(0, 3);
  for (int j = 1; j <= 3; j++) lp->orig_upbo[j] = 1;
  lp->orig_lowbo[3] = 0.5;
  // Both counts are 2 but cover different columns. By the stored bounds column 3 drops out for its
  // lower bound of 0.5; by the working bounds column 2 drops out for its upper bound of 4.
  for (int j = 1; j <= 3; j++) lp->upbo[j] = j == 2 ? 4 : 1;
  EXPECT_EQ(2, bin_count(lp.get(), FALSE));
  EXPECT_EQ(2, bin_count(lp.get(), TRUE));
}

}  // namespace

// GUB sets follow their members through column deletions and insertions, like SOS sets.
TEST(GUB, MembersAreRenumberedWithTheColumns) {
  Model lp = new_model(0, 4);
  const int members[] = {2, 4};
  ASSERT_EQ(1, add_GUB(lp.get(), "g", 1, 2, members));
  // Here the renumbering is reached through the model's own column calls instead of a direct
  // shift. With column 1 gone, members 2 and 4 become 1 and 3.
  ASSERT_TRUE(del_column(lp.get(), 1));
  SOSrec *set = lp->GUB->sets[0];
  ASSERT_EQ(2, set->members[0]);
  EXPECT_EQ(1, set->members[1]);
  EXPECT_EQ(3, set->members[2]);
  // The new empty column goes to the end as column 4, behind both members, so their numbers must
  // not move.
  ASSERT_TRUE(add_columnex(lp.get(), 0, nullptr, nullptr));
  EXPECT_EQ(1, set->members[1]);
  EXPECT_EQ(3, set->members[2]);
}
