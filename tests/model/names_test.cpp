// Tests of row and column names: default names, lookup, renaming, shared names and deletions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/lp_model.h"
#include "model/lp_names.h"
#include "support/lp_linklist.h"
#include "test_support.h"

namespace {

using testsupport::Model;
using testsupport::quiet_model;

// Lets a missing name be compared and printed like any other: building a std::string from a null
// pointer is undefined, so null becomes "(null)".
std::string str(const char *text) {
  return text == nullptr ? "(null)" : text;
}

// A default name is made from the index when it is read and is not entered in the lookup. So row 3
// reads as "R3" while a search for "R3" gives -1, and reading names does not switch name storage
// on.
TEST(Names, DefaultNamesWithoutStorage) {
  Model lp = quiet_model(3, 2);
  EXPECT_EQ(str(get_row_name(lp.get(), 3)), "R3");
  EXPECT_EQ(str(get_row_name(lp.get(), 0)), "R0");
  EXPECT_EQ(str(get_col_name(lp.get(), 2)), "C2");
  EXPECT_EQ(str(get_origrow_name(lp.get(), 1)), "R1");
  EXPECT_EQ(get_nameindex(lp.get(), "R3", TRUE), -1);
  EXPECT_EQ(get_nameindex(lp.get(), "C2", FALSE), -1);
  EXPECT_FALSE(lp->names_used);
}

TEST(Names, SetReadAndFindByName) {
  Model lp = quiet_model(2, 2);
  // Index 0 is the objective row, which can be named and found like a constraint. Columns have no
  // such entry and start at 1.
  ASSERT_TRUE(set_row_name(lp.get(), 0, "cost"));
  ASSERT_TRUE(set_row_name(lp.get(), 2, "limit"));
  ASSERT_TRUE(set_col_name(lp.get(), 1, "x"));
  EXPECT_EQ(str(get_row_name(lp.get(), 0)), "cost");
  EXPECT_EQ(str(get_row_name(lp.get(), 1)), "R1");  // unnamed rows keep defaults
  EXPECT_EQ(str(get_row_name(lp.get(), 2)), "limit");
  EXPECT_EQ(str(get_col_name(lp.get(), 2)), "C2");
  EXPECT_EQ(get_nameindex(lp.get(), "cost", TRUE), 0);
  EXPECT_EQ(get_nameindex(lp.get(), "limit", TRUE), 2);
  EXPECT_EQ(get_nameindex(lp.get(), "x", FALSE), 1);
  EXPECT_EQ(get_nameindex(lp.get(), "X", FALSE), -1);  // case matters
  EXPECT_EQ(get_nameindex(lp.get(), "x", TRUE), -1);   // dimensions are separate

  // Renaming moves the lookup from the old text to the new one.
  ASSERT_TRUE(set_col_name(lp.get(), 2, "first"));
  ASSERT_TRUE(set_col_name(lp.get(), 2, "second"));
  EXPECT_EQ(get_nameindex(lp.get(), "second", FALSE), 2);
  EXPECT_EQ(get_nameindex(lp.get(), "first", FALSE), -1);
  // Giving a slot the text it already holds must succeed and leave the name readable, although old
  // and new text are equal.
  ASSERT_TRUE(set_col_name(lp.get(), 2, "second"));
  EXPECT_EQ(str(get_col_name(lp.get(), 2)), "second");

  // The second argument selects rows (TRUE) or columns (FALSE), the third switches the names on or
  // off. Switching off hides the stored row names without deleting them: row 2 reads as "R2" here
  // and as "limit" again once they are back on.
  set_use_names(lp.get(), TRUE, FALSE);
  EXPECT_FALSE(is_use_names(lp.get(), TRUE));
  EXPECT_TRUE(is_use_names(lp.get(), FALSE));
  EXPECT_EQ(str(get_row_name(lp.get(), 2)), "R2");
  EXPECT_EQ(str(get_col_name(lp.get(), 1)), "x");
  set_use_names(lp.get(), TRUE, TRUE);
  EXPECT_EQ(str(get_row_name(lp.get(), 2)), "limit");
}

// With two rows and two columns a setter accepts rows 0 to 3 and columns 1 to 3. Index 3 is one
// past the end and appends an item; index 4 would leave a hole and is refused.
TEST(Names, IndicesOutOfRangeFailAndTheNextIndexAppends) {
  Model lp = quiet_model(2, 2);
  EXPECT_FALSE(set_row_name(lp.get(), -1, "a"));
  EXPECT_FALSE(set_row_name(lp.get(), 4, "a"));
  EXPECT_FALSE(set_col_name(lp.get(), 0, "a"));
  EXPECT_FALSE(set_col_name(lp.get(), 4, "a"));
  EXPECT_FALSE(set_col_name(lp.get(), 1, nullptr));
  // The refused calls must not have added anything on the way to failing.
  EXPECT_EQ(lp->rows, 2);
  EXPECT_EQ(lp->columns, 2);
  // Readers accept existing items only.
  EXPECT_EQ(get_row_name(lp.get(), 3), nullptr);
  EXPECT_EQ(get_row_name(lp.get(), -1), nullptr);
  EXPECT_EQ(get_col_name(lp.get(), 3), nullptr);
  EXPECT_EQ(get_col_name(lp.get(), 0), nullptr);
  EXPECT_EQ(get_origrow_name(lp.get(), 3), nullptr);
  EXPECT_EQ(get_origrow_name(lp.get(), -1), nullptr);  // no index maps in force
  EXPECT_EQ(get_origcol_name(lp.get(), 0), nullptr);

  ASSERT_TRUE(set_col_name(lp.get(), 3, "new"));
  EXPECT_EQ(lp->columns, 3);
  EXPECT_EQ(get_nameindex(lp.get(), "new", FALSE), 3);
  ASSERT_TRUE(set_row_name(lp.get(), 3, "extra"));
  EXPECT_EQ(lp->rows, 3);
  EXPECT_EQ(str(get_row_name(lp.get(), 3)), "extra");
  // A row created by naming it has no relation yet, so its constraint type is 0.
  EXPECT_EQ(get_constr_type(lp.get(), 3), 0);
}

// A text given to two slots: each slot owns its own entry, so renaming or
// deleting either one leaves the other readable and findable.
TEST(Names, SharedNamesKeepOneEntryPerIndex) {
  Model lp = quiet_model(3, 0);
  ASSERT_TRUE(set_row_name(lp.get(), 1, "dup"));
  ASSERT_TRUE(set_row_name(lp.get(), 2, "dup"));
  EXPECT_EQ(str(get_row_name(lp.get(), 1)), "dup");
  EXPECT_EQ(str(get_row_name(lp.get(), 2)), "dup");
  EXPECT_EQ(get_nameindex(lp.get(), "dup", TRUE), 1);  // the first holder
  // This compares pointers, not text: the names are equal but the entries are separate.
  EXPECT_NE(lp->row_names[1], lp->row_names[2]);

  // Once row 1 gives up "dup", the lookup has to move on to the next holder, row 2.
  ASSERT_TRUE(set_row_name(lp.get(), 1, "other"));
  EXPECT_EQ(get_nameindex(lp.get(), "dup", TRUE), 2);
  EXPECT_EQ(str(get_row_name(lp.get(), 2)), "dup");
  // The rows are now "other", "dup", "other". Deleting the first leaves "dup" as row 1 and "other"
  // as row 2, so the lookup of "other" must pass from the deleted holder to the surviving one.
  ASSERT_TRUE(set_row_name(lp.get(), 3, "other"));
  ASSERT_TRUE(del_constraint(lp.get(), 1));
  EXPECT_EQ(get_nameindex(lp.get(), "other", TRUE), 2);  // the former row 3
  EXPECT_EQ(str(get_row_name(lp.get(), 1)), "dup");
  EXPECT_EQ(str(get_row_name(lp.get(), 2)), "other");
  ASSERT_TRUE(set_row_name(lp.get(), 1, "renamed"));
  EXPECT_EQ(get_nameindex(lp.get(), "dup", TRUE), -1);
  EXPECT_EQ(get_nameindex(lp.get(), "renamed", TRUE), 1);
}

TEST(Names, DeletionsShiftNamesAndKeepOriginalOnes) {
  Model lp = quiet_model(5, 3);
  const char *rows[] = {"a", "b", "c", "d", "e"};
  for (int i = 1; i <= 5; i++) ASSERT_TRUE(set_row_name(lp.get(), i, rows[i - 1]));
  ASSERT_TRUE(set_col_name(lp.get(), 2, "y"));
  ASSERT_TRUE(set_col_name(lp.get(), 3, "z"));

  // Leaves a, c, d, e. Current row 2 is now original row 3, and the checks below read both
  // numberings: get_row_name takes the current number, get_origrow_name the original one.
  ASSERT_TRUE(del_constraint(lp.get(), 2));
  EXPECT_EQ(str(get_row_name(lp.get(), 2)), "c");
  EXPECT_EQ(get_nameindex(lp.get(), "c", TRUE), 2);
  EXPECT_EQ(get_nameindex(lp.get(), "b", TRUE), -1);
  EXPECT_EQ(str(get_origrow_name(lp.get(), 2)), "b");  // the deleted row by its original number
  EXPECT_EQ(str(get_origrow_name(lp.get(), 3)), "c");
  EXPECT_EQ(get_orig_index(lp.get(), 2), 3);

  // Removes the one unnamed column, so "y" and "z" move from 2 and 3 to 1 and 2.
  ASSERT_TRUE(del_column(lp.get(), 1));
  EXPECT_EQ(str(get_col_name(lp.get(), 1)), "y");
  EXPECT_EQ(str(get_col_name(lp.get(), 2)), "z");
  EXPECT_EQ(get_nameindex(lp.get(), "z", FALSE), 2);
  EXPECT_EQ(str(get_origcol_name(lp.get(), 1)), "C1");  // it never had a name

  // A row added after the deletions has no original number: its default
  // name uses the lower-case form, and a name set for it stays its own.
  ASSERT_TRUE(add_constraint(lp.get(), std::vector<REAL>(lp->columns + 1, 0).data(), LE, 1));
  // Four original rows survive, so the new one is row 5. The lower-case letter keeps its default
  // name distinct from "R5", the form for an original fifth row.
  EXPECT_EQ(str(get_row_name(lp.get(), 5)), "r5");
  EXPECT_EQ(str(get_row_name(lp.get(), 4)), "e");
  ASSERT_TRUE(set_row_name(lp.get(), 5, "late"));
  EXPECT_EQ(str(get_row_name(lp.get(), 5)), "late");
  // Number 5 means two rows here: the current fifth row is "late", the original fifth row is "e",
  // now at position 4.
  EXPECT_EQ(str(get_origrow_name(lp.get(), 5)), "e");
  EXPECT_EQ(get_nameindex(lp.get(), "late", TRUE), 5);
  // The rows are now c, d, e, late. The added row shifts with the others, although it has no
  // original number.
  ASSERT_TRUE(del_constraint(lp.get(), 1));
  EXPECT_EQ(str(get_row_name(lp.get(), 4)), "late");
  EXPECT_EQ(str(get_row_name(lp.get(), 1)), "c");
  EXPECT_EQ(str(get_origrow_name(lp.get(), 1)), "a");
}

TEST(Names, DeletionByMapKeepsTheSurvivorsInOrder) {
  Model lp = quiet_model(4, 0);
  const char *rows[] = {"a", "b", "c", "d"};
  for (int i = 1; i <= 4; i++) ASSERT_TRUE(set_row_name(lp.get(), i, rows[i - 1]));
  // Despite its name the array marks the rows to delete: TRUE stands at 2 and 4, so b and d go
  // while a and c stay. Entry 0 is not a row.
  const MYBOOL keep[] = {FALSE, TRUE, FALSE, TRUE, FALSE};  // indexed 1..4
  linklist *map = nullptr;
  // The result is the number of marked entries, here 2. The list belongs to the test, which frees
  // it after the deletion.
  ASSERT_EQ(createLink(4, &map, keep), 2);
  ASSERT_TRUE(del_constraintex(lp.get(), map));
  freeLink(&map);
  ASSERT_EQ(lp->rows, 2);
  EXPECT_EQ(str(get_row_name(lp.get(), 1)), "a");
  EXPECT_EQ(str(get_row_name(lp.get(), 2)), "c");
  EXPECT_EQ(get_nameindex(lp.get(), "c", TRUE), 2);
  EXPECT_EQ(get_nameindex(lp.get(), "d", TRUE), -1);
  EXPECT_EQ(str(get_origrow_name(lp.get(), 2)), "b");
  EXPECT_EQ(str(get_origrow_name(lp.get(), 4)), "d");
  // The lookup table drops the deleted rows' entries, even though their names can still be read by
  // original number.
  EXPECT_EQ(hash_count(lp->row_name_hash), 2);
}

// Unnamed rows keep default names by their original numbers after deletions.
TEST(Names, DefaultNamesFollowOriginalNumbers) {
  Model lp = quiet_model(4, 1);
  ASSERT_TRUE(set_col_name(lp.get(), 1, "x"));  // names in use: deletions start the maps
  ASSERT_TRUE(del_constraint(lp.get(), 1));
  // Row 1 is gone, so current row 1 was row 2 and current row 3 was row 4; the default names keep
  // those older numbers.
  EXPECT_EQ(str(get_row_name(lp.get(), 1)), "R2");
  EXPECT_EQ(str(get_row_name(lp.get(), 3)), "R4");
}

TEST(Names, ManyNamesSurviveTableGrowth) {
  // Starts without columns, so each index in the loop is one past the end and the naming call also
  // appends the column. Name table and model grow together.
  Model lp = quiet_model(0, 0);
  const int n = 12000;  // beyond the first bucket count
  for (int j = 1; j <= n; j++)
    ASSERT_TRUE(set_col_name(lp.get(), j, ("v" + std::to_string(j)).c_str())) << j;
  EXPECT_EQ(lp->columns, n);
  // The bucket count must have grown to at least the number of names.
  EXPECT_GE(lp->col_name_hash->size, n);
  // A stride of 997 samples 13 columns, from 1 to 11965, which spreads the checks over the whole
  // range without looking up all 12000 names.
  for (int j = 1; j <= n; j += 997) {
    EXPECT_EQ(get_nameindex(lp.get(), ("v" + std::to_string(j)).c_str(), FALSE), j);
    EXPECT_EQ(str(get_col_name(lp.get(), j)), "v" + std::to_string(j));
  }
}

}  // namespace
