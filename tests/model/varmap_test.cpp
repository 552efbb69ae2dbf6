// varmap_test.cpp - insertion and deletion of rows and columns against a plain
// reference copy, index maps and basis maintenance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_varmap.h"
#include "support/lp_linklist.h"
#include "support/lp_utils.h"
#include "test_support.h"

namespace {

using testsupport::Model;

struct LinkDeleter {
  // freeLink wants the address of a pointer, and the deleter receives the pointer by value, so a
  // local copy is passed.
  void operator()(linklist *l) const {
    linklist *p = l;
    freeLink(&p);
  }
};
using Link = std::unique_ptr<linklist, LinkDeleter>;

// Keep-map over 1..keep.size()-1 (entry 0 unused).
Link make_map(const std::vector<MYBOOL> &keep) {
  // The vector has one entry more than there are items, because slot 0 is unused; the map
  // therefore covers size - 1 items. The caller gets sole ownership.
  linklist *map = nullptr;
  createLink(static_cast<int>(keep.size()) - 1, &map, keep.data());
  return Link(map);
}

// The reference: plain vectors, 0-based, with the original number of every
// item (0 for items added after the maps started).
struct RefRow {
  int type;
  // Kept in the caller's sign; check() does the conversion for GE rows.
  double rhs;
  int orig;
  std::string name;
};
struct RefCol {
  // The objective coefficient lives here and not in the matrix a, which holds constraint rows
  // only.
  double obj, lo, up;
  bool isint;
  int orig;
  std::string name;
};
struct Reference {
  std::vector<RefRow> rows;
  std::vector<RefCol> cols;
  std::vector<std::vector<double>> a;  // a[row][col]
  // The counts at the moment the maps start. They stay fixed afterwards, however many rows and
  // columns come and go.
  int orig_rows = 0, orig_cols = 0;
};

class Shuffler {
 public:
  // A fixed seed gives the same sequence of edits on every run with the same standard library, so
  // a failing step can be repeated.
  explicit Shuffler(unsigned seed) : rng_(seed) {}
  // Both ends are included.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  // Values that print and read back exactly.
  double value() { return chance(0.45) ? 0.0 : pick(-40, 40) / 4.0; }

 private:
  std::mt19937 rng_;
};

// Each number gets a leading blank. An empty vector gives an empty string, which is the right text
// for a row of a model without columns.
std::string text_of(const std::vector<double> &v) {
  std::string s;
  char buf[40];
  for (double x : v) {
    std::snprintf(buf, sizeof buf, " %.17g", x);
    s += buf;
  }
  return s;
}

struct Harness {
  Model lp;
  Reference ref;
  Shuffler rnd;
  // maps: index maps are active. basis: a basis is kept valid through the edits. names: each new
  // row and column is named. maps can become true later, see maps_start_here().
  bool maps, basis, names;
  // Shared by rows and columns and never reset, so no name is used twice and a name left on the
  // wrong item is noticed.
  int serial = 0;

  Harness(unsigned seed, bool locked, bool maintained, bool named)
      : lp(make_lp(0, 0)), rnd(seed), maps(locked), basis(maintained), names(named) {
    lp->verbosity = 0;
  }

  void add_row() {
    // Can be 0 after deletions. Then coef is empty, and dense still has its unused slot, so data()
    // points at something.
    const int n = static_cast<int>(ref.cols.size());
    std::vector<double> coef(n);
    for (auto &c : coef) c = rnd.value();
    const int type = rnd.pick(1, 3);
    const double rhs = rnd.pick(-20, 20) / 2.0;
    std::vector<double> dense(n + 1, 0.0);
    // The reference counts from 0 and the library from 1, hence the shift by one.
    for (int j = 0; j < n; j++) dense[j + 1] = coef[j];
    // The writer form is picked at random, so all three meet models of many shapes, with and
    // without maps, names and a basis.
    switch (rnd.pick(0, 2)) {
      case 0:
        ASSERT_TRUE(add_constraint(lp.get(), dense.data(), type, rhs));
        break;
      case 1: {
        std::vector<double> v;
        std::vector<int> idx;
        // Descending indices with the zeros left out; j - 1 leads back to the 0-based reference.
        for (int j = n; j >= 1; j--)
          if (coef[j - 1] != 0) {
            v.push_back(coef[j - 1]);
            idx.push_back(j);
          }
        ASSERT_TRUE(add_constraintex(lp.get(), static_cast<int>(v.size()), v.data(), idx.data(),
                                     type, rhs));
        break;
      }
      default:
        ASSERT_TRUE(str_add_constraint(lp.get(), text_of(coef).c_str(), type, rhs));
    }
    // The original number is 0: a row added after the maps started has none. start() and
    // maps_start_here() fill in the numbers of the rows that exist at that moment.
    RefRow r{type, rhs, 0, ""};
    ref.rows.push_back(r);
    ref.a.push_back(coef);
    // Has to come after the push, because name_row writes the name into the reference entry too.
    name_row(static_cast<int>(ref.rows.size()));
  }

  void add_col() {
    const int m = static_cast<int>(ref.rows.size());
    // Slot 0 is the objective coefficient, so the vector is never empty, even when the model has
    // no rows.
    std::vector<double> col(m + 1);
    for (auto &c : col) c = rnd.value();
    switch (rnd.pick(0, 2)) {
      case 0:
        ASSERT_TRUE(add_column(lp.get(), col.data()));
        break;
      case 1: {
        std::vector<double> v;
        std::vector<int> idx;
        for (int i = m; i >= 0; i--)
          if (col[i] != 0) {
            v.push_back(col[i]);
            idx.push_back(i);
          }
        ASSERT_TRUE(add_columnex(lp.get(), static_cast<int>(v.size()), v.data(), idx.data()));
        break;
      }
      default:
        ASSERT_TRUE(str_add_column(lp.get(), text_of(col).c_str()));
    }
    RefCol c{col[0], 0, lp->infinity, false, 0, ""};
    // Bounds and kinds are written straight into the model arrays: the point
    // here is that they travel with their column.
    const int j = lp->columns;
    // The lower bound is at most 0 and a finite upper bound at least 1, so the bounds cannot
    // cross.
    c.lo = rnd.pick(-5, 0);
    c.up = rnd.chance(0.5) ? lp->infinity : rnd.pick(1, 9);
    lp->orig_lowbo[lp->rows + j] = c.lo;
    lp->orig_upbo[lp->rows + j] = c.up;
    if (rnd.chance(0.3)) {
      c.isint = true;
      // The flag and the counter must change together, since check() counts the integer columns
      // and compares the total with int_count.
      lp->var_type[j] |= ISINTEGER;
      lp->int_count++;
    }
    ref.cols.push_back(c);
    // Slot 0 went into the column's objective field, so row i takes its value from slot i + 1.
    for (int i = 0; i < m; i++) ref.a[i].push_back(col[i + 1]);
    name_col(j);
  }

  void name_row(int i) {
    if (!names) return;
    // The counter is raised before use, so the first name ends in 1. The same text goes to the
    // reference and to the model.
    ref.rows[i - 1].name = "row" + std::to_string(++serial);
    ASSERT_TRUE(set_row_name(lp.get(), i, ref.rows[i - 1].name.c_str()));
  }
  void name_col(int j) {
    if (!names) return;
    ref.cols[j - 1].name = "col" + std::to_string(++serial);
    ASSERT_TRUE(set_col_name(lp.get(), j, ref.cols[j - 1].name.c_str()));
  }

  // Removes the reference items whose keep flag (1-based) is clear.
  void drop_rows(const std::vector<MYBOOL> &keep) {
    // Runs from the end, so that an erase does not move items still to be looked at. With rows 2
    // and 3 of 3 to go, row 3 is erased first and row 2 is still at its old place.
    for (int i = static_cast<int>(ref.rows.size()); i >= 1; i--)
      if (!keep[i]) {
        ref.rows.erase(ref.rows.begin() + (i - 1));
        ref.a.erase(ref.a.begin() + (i - 1));
      }
  }
  void drop_cols(const std::vector<MYBOOL> &keep) {
    for (int j = static_cast<int>(ref.cols.size()); j >= 1; j--)
      if (!keep[j]) {
        ref.cols.erase(ref.cols.begin() + (j - 1));
        // A column is spread over all rows of the reference, so one entry goes from each.
        for (auto &row : ref.a) row.erase(row.begin() + (j - 1));
      }
  }

  // With names in use the first deletion starts the index maps, as
  // identities of the model before that deletion.
  void maps_start_here() {
    // Must run before the deletion, while the reference still has its old size. Without names,
    // deletions do not start maps; maps locked in start() are already running and keep their
    // numbering.
    if (maps || !names) return;
    maps = true;
    // Rows added later have 0 from add_row, so only the rows present now get a number.
    for (std::size_t i = 0; i < ref.rows.size(); i++) ref.rows[i].orig = static_cast<int>(i) + 1;
    for (std::size_t j = 0; j < ref.cols.size(); j++) ref.cols[j].orig = static_cast<int>(j) + 1;
    ref.orig_rows = static_cast<int>(ref.rows.size());
    ref.orig_cols = static_cast<int>(ref.cols.size());
  }

  // Single (random), leading, trailing or by map.
  void delete_rows() {
    const int m = static_cast<int>(ref.rows.size());
    if (m == 0) return;
    maps_start_here();
    std::vector<MYBOOL> keep(m + 1, TRUE);
    // 0 deletes a random row, 1 the first, 2 the last and 3 several at once through a map. The
    // first and the last are the edge cases for shifting arrays.
    const int how = rnd.pick(0, 3);
    if (how < 3) {
      const int i = how == 0 ? rnd.pick(1, m) : (how == 1 ? 1 : m);
      keep[i] = FALSE;
      ASSERT_TRUE(del_constraint(lp.get(), i));
    } else {
      // Each row stays with probability 0.6, so a map may also keep every row or none.
      for (int i = 1; i <= m; i++) keep[i] = rnd.chance(0.6) ? TRUE : FALSE;
      Link map = make_map(keep);
      ASSERT_TRUE(del_constraintex(lp.get(), map.get()));
    }
    // The reference changes only after the model call has succeeded; a failed ASSERT above returns
    // first.
    drop_rows(keep);
  }
  void delete_cols() {
    const int n = static_cast<int>(ref.cols.size());
    if (n == 0) return;
    maps_start_here();
    std::vector<MYBOOL> keep(n + 1, TRUE);
    // The same four ways as for rows.
    const int how = rnd.pick(0, 3);
    if (how < 3) {
      const int j = how == 0 ? rnd.pick(1, n) : (how == 1 ? 1 : n);
      keep[j] = FALSE;
      ASSERT_TRUE(del_column(lp.get(), j));
    } else {
      for (int j = 1; j <= n; j++) keep[j] = rnd.chance(0.6) ? TRUE : FALSE;
      Link map = make_map(keep);
      ASSERT_TRUE(del_columnex(lp.get(), map.get()));
    }
    drop_cols(keep);
  }

  // Brings a random column into the maintained basis in place of a slack.
  void pivot_in() {
    // With no basis, no rows or no columns there is nothing to exchange, and pick() would be given
    // an empty range.
    if (!basis || lp->rows == 0 || lp->columns == 0) return;
    const int p = rnd.pick(1, lp->rows);
    // Basis entries number the rows first and then the columns, so column j is rows + j.
    const int var = lp->rows + rnd.pick(1, lp->columns);
    // Putting a variable into the basis that is already there would list it twice.
    if (lp->is_basic[var]) return;
    // Whatever sits at position p leaves. The flags and the list are changed together, which keeps
    // one flag set for each list entry. Only the indices are kept consistent; nothing is
    // factorised here.
    lp->is_basic[lp->basis_list[p]] = FALSE;
    lp->basis_list[p] = var;
    lp->is_basic[var] = TRUE;
  }

  void start() {
    // A few rows and columns first, then the maps and the basis start.
    for (int k = 0; k < 4; k++) add_col();
    // The rows come second, so they get coefficients in the four existing columns.
    for (int k = 0; k < 5; k++) add_row();
    if (maps) {
      // From here on the numbers of the 5 rows and 4 columns are their original numbers, and the
      // reference records the same identities.
      ASSERT_TRUE(varmap_lock(lp.get()));
      for (int i = 1; i <= lp->rows; i++) ref.rows[i - 1].orig = i;
      for (int j = 1; j <= lp->columns; j++) ref.cols[j - 1].orig = j;
      ref.orig_rows = lp->rows;
      ref.orig_cols = lp->columns;
    }
    if (basis) {
      lp->basis_list[0] = 0;
      // The starting basis holds the slack of row i at position i, with no columns in it.
      for (int i = 1; i <= lp->rows; i++) lp->basis_list[i] = i;
      for (int k = 1; k <= lp->total; k++) lp->is_basic[k] = k <= lp->rows ? TRUE : FALSE;
    }
  }

  void check(const std::string &step) {
    SCOPED_TRACE(step);
    const int m = static_cast<int>(ref.rows.size()), n = static_cast<int>(ref.cols.size());
    // The sizes are compared first, because the loops below index both the reference and the model
    // with them.
    ASSERT_EQ(lp->rows, m);
    ASSERT_EQ(lp->columns, n);
    ASSERT_EQ(lp->total, m + n);
    int nz = 0, eq = 0, ints = 0;
    std::vector<double> row(n + 1), col(m + 1);
    for (int i = 1; i <= m; i++) {
      const RefRow &r = ref.rows[i - 1];
      ASSERT_TRUE(get_row(lp.get(), i, row.data()));
      for (int j = 1; j <= n; j++) {
        // Exact equality is right: the values are quarters, which a double holds exactly, and the
        // model is not scaled.
        ASSERT_EQ(row[j], ref.a[i - 1][j - 1]) << "row " << i << " column " << j;
        if (row[j] != 0) nz++;
      }
      ASSERT_EQ(lp->row_type[i], r.type) << "row " << i;
      // Here the stored array is read directly, so a GE row must show its right-hand side negated.
      ASSERT_EQ(lp->orig_rhs[i], r.type == GE ? -r.rhs : r.rhs) << "row " << i;
      // The range width: 0 for an equality, infinity for the others.
      ASSERT_EQ(lp->orig_upbo[i], r.type == EQ ? 0.0 : lp->infinity) << "row " << i;
      if (r.type == EQ) eq++;
      if (maps) {
        ASSERT_EQ(get_orig_index(lp.get(), i), r.orig) << "row " << i;
      }
      if (names) {
        ASSERT_STREQ(get_row_name(lp.get(), i), r.name.c_str()) << "row " << i;
      }
    }
    for (int j = 1; j <= n; j++) {
      const RefCol &c = ref.cols[j - 1];
      ASSERT_TRUE(get_column(lp.get(), j, col.data()));
      ASSERT_EQ(col[0], c.obj) << "column " << j;
      for (int i = 1; i <= m; i++) {
        ASSERT_EQ(col[i], ref.a[i - 1][j - 1]) << "column " << j;
      }
      ASSERT_EQ(lp->orig_lowbo[m + j], c.lo) << "column " << j;
      ASSERT_EQ(lp->orig_upbo[m + j], c.up) << "column " << j;
      ASSERT_EQ((lp->var_type[j] & ISINTEGER) != 0, c.isint) << "column " << j;
      if (c.isint) ints++;
      if (maps) {
        // The index passed in counts the rows first, but the result is a plain column number, or 0
        // for a column added after the maps started.
        ASSERT_EQ(get_orig_index(lp.get(), m + j), c.orig) << "column " << j;
      }
      if (names) {
        ASSERT_STREQ(get_col_name(lp.get(), j), c.name.c_str()) << "column " << j;
      }
    }
    // The totals are kept by the model as it is edited, so they are compared with counts taken
    // from scratch above.
    ASSERT_EQ(get_nonzeros(lp.get()), nz);
    ASSERT_EQ(lp->equalities, eq);
    ASSERT_EQ(lp->int_count, ints);
    if (maps) {
      ASSERT_EQ(get_Norig_rows(lp.get()), ref.orig_rows);
      ASSERT_EQ(get_Norig_columns(lp.get()), ref.orig_cols);
      // Every original row and column points at its current place, or at 0.
      for (int k = 1; k <= ref.orig_rows; k++) {
        int at = 0;
        // A plain search through the reference gives the expected place. If no item carries the
        // number k, it was deleted and the expected answer is 0.
        for (int i = 0; i < m; i++)
          if (ref.rows[i].orig == k) at = i + 1;
        ASSERT_EQ(get_lp_index(lp.get(), k), at) << "original row " << k;
      }
      for (int k = 1; k <= ref.orig_cols; k++) {
        int at = 0;
        for (int j = 0; j < n; j++)
          if (ref.cols[j].orig == k) at = j + 1;
        // Original column k sits after all original rows, so the offset is the original row count,
        // not the current one.
        ASSERT_EQ(get_lp_index(lp.get(), ref.orig_rows + k), at) << "original column " << k;
      }
      ASSERT_TRUE(varmap_validate(lp.get(), 0));
    } else {
      // Without maps there is no memory of deleted items, so the original counts are the current
      // ones.
      ASSERT_EQ(get_Norig_rows(lp.get()), m);
      ASSERT_EQ(get_Norig_columns(lp.get()), n);
    }
    if (basis) {
      ASSERT_NE(lp->basis_list[0], 2);
      ASSERT_TRUE(verify_basis(lp.get()));
    }
  }
};

// The parameters are the seed, then whether maps are locked at the start, a basis is maintained
// and names are used.
struct MixedEdits : ::testing::TestWithParam<std::tuple<unsigned, bool, bool, bool>> {};

TEST_P(MixedEdits, EveryArrayFollowsTheReference) {
  const auto [seed, locked, maintained, named] = GetParam();
  Harness h(seed, locked, maintained, named);
  h.start();
  h.check("start");
  // A failed ASSERT in a Harness method only returns from that method, so the loop asks for fatal
  // failures itself and stops before later steps pile up errors.
  for (int step = 0; step < 250 && !::testing::Test::HasFatalFailure(); step++) {
    // Out of ten draws on average three add a row, two add a column, two delete rows, two delete
    // columns and one exchanges a basic variable.
    const int op = h.rnd.pick(0, 9);
    std::string what;
    if (op < 3) {
      h.add_row();
      what = "add row";
    } else if (op < 5) {
      h.add_col();
      what = "add column";
    } else if (op < 7) {
      h.delete_rows();
      what = "delete rows";
    } else if (op < 9) {
      h.delete_cols();
      what = "delete columns";
    } else {
      h.pivot_in();
      what = "pivot";
    }
    // The step number and the kind of edit go into the trace, so a failure names the edit that
    // caused it.
    h.check("step " + std::to_string(step) + ": " + what);
  }
}

// Three seeds times eight settings of the flags give 24 runs.
INSTANTIATE_TEST_SUITE_P(Seeds, MixedEdits,
                         ::testing::Combine(::testing::Values(1u, 7u, 2024u), ::testing::Bool(),
                                            ::testing::Bool(), ::testing::Bool()));

Model small_model(int rows, int cols) {
  Model lp(make_lp(0, cols));
  lp->verbosity = 0;
  std::vector<double> row(cols + 1, 1.0);
  for (int i = 1; i <= rows; i++) {
    // The first coefficient is the row number, so rows can be told apart after they move; this
    // needs at least one column. Every third row is an equality: four rows are LE, LE, EQ, LE.
    row[1] = i;
    EXPECT_TRUE(add_constraint(lp.get(), row.data(), i % 3 == 0 ? EQ : LE, i));
  }
  return lp;
}

void maintain_slack_basis(lpmodel *lp) {
  // The maintained basis starts as all slacks, position i holding row i; the tests then exchange
  // single entries by hand.
  lp->basis_list[0] = 0;
  for (int i = 1; i <= lp->rows; i++) lp->basis_list[i] = i;
  for (int k = 1; k <= lp->total; k++) lp->is_basic[k] = k <= lp->rows ? TRUE : FALSE;
}

TEST(IndexMaps, DeletionIsRecordedBothWays) {
  Model lp = small_model(5, 2);
  ASSERT_TRUE(varmap_lock(lp.get()));
  // Nothing has been deleted yet, so the maps hold no information that would be lost.
  EXPECT_TRUE(varmap_canunlock(lp.get()));
  ASSERT_TRUE(del_constraint(lp.get(), 2));
  // Old row 3 is now row 2; the two checks below ask the same question from the other side.
  EXPECT_EQ(get_orig_index(lp.get(), 2), 3);
  EXPECT_EQ(get_lp_index(lp.get(), 2), 0);
  EXPECT_EQ(get_lp_index(lp.get(), 3), 2);
  // Four rows are left, so index 5 is the first column. For an original index the old count of 5
  // rows applies, which makes index 7 the second column.
  EXPECT_EQ(get_orig_index(lp.get(), 4 + 1), 1) << "first column";
  EXPECT_EQ(get_lp_index(lp.get(), 5 + 2), 2) << "second original column";
  EXPECT_EQ(get_Norig_rows(lp.get()), 5);
  EXPECT_FALSE(varmap_canunlock(lp.get()));
  // A row added afterwards has no original number.
  const double row[] = {0, 1, 1};
  ASSERT_TRUE(add_constraint(lp.get(), row, GE, 1));
  // The new row is again number 5, but it is not the original row 5, which now sits at 4.
  EXPECT_EQ(get_orig_index(lp.get(), 5), 0);
  EXPECT_TRUE(varmap_validate(lp.get(), 0));
  varmap_clear(lp.get());
  // Five rows less one deleted plus one added is 5 again, this time as the current count.
  EXPECT_EQ(get_Norig_rows(lp.get()), 5) << "without maps the counts follow the model";
  EXPECT_EQ(get_orig_index(lp.get(), 5 + 1), 1);
}

TEST(IndexMaps, WithoutMapsOriginalCountsFollowTheModel) {
  Model lp = small_model(4, 3);
  ASSERT_TRUE(del_constraint(lp.get(), 1));
  ASSERT_TRUE(del_column(lp.get(), 3));
  EXPECT_FALSE(lp->varmap_locked) << "no names: nothing to remember";
  EXPECT_EQ(get_Norig_rows(lp.get()), 3);
  EXPECT_EQ(get_Norig_columns(lp.get()), 2);
  // Three rows remain, so index 5 is column 2, and without maps it is its own original.
  EXPECT_EQ(get_orig_index(lp.get(), 3 + 2), 2);
  EXPECT_EQ(get_lp_index(lp.get(), 2), 2);
  EXPECT_EQ(get_orig_index(lp.get(), 99), 0) << "out of range";
}

TEST(Basis, InsertionWithoutMaintainedBasisTouchesNothing) {
  Model lp = small_model(3, 2);
  // A copy of slots 0 to 3, the three positions and slot 0, to compare after the insertion.
  const std::vector<int> before(lp->basis_list, lp->basis_list + 4);
  const int actions = lp->pending_actions;
  const double row[] = {0, 1, 1};
  ASSERT_TRUE(add_constraint(lp.get(), row, LE, 1));
  EXPECT_EQ(std::vector<int>(lp->basis_list, lp->basis_list + 4), before);
  EXPECT_EQ(lp->pending_actions, actions);
}

TEST(Basis, NewRowSlackEntersAndBasicColumnsKeepTheirIdentity) {
  Model lp = small_model(3, 2);
  maintain_slack_basis(lp.get());
  // Column 1 replaces slack 2 in the basis.
  lp->is_basic[2] = FALSE;
  // Column 1 has index 4 while there are three rows.
  lp->basis_list[2] = 3 + 1;
  lp->is_basic[3 + 1] = TRUE;
  // Cleared so that the check below sees only what the insertion itself requests.
  lp->pending_actions = 0;
  const double row[] = {0, 2, 2};
  ASSERT_TRUE(add_constraint(lp.get(), row, LE, 1));
  EXPECT_EQ(lp->basis_list[4], 4) << "the new slack takes the last position";
  // The column is the same, but its index rises from 4 to 5 because a row was inserted before all
  // columns.
  EXPECT_EQ(lp->basis_list[2], 4 + 1) << "column 1 moved with the insertion";
  EXPECT_TRUE(lp->is_basic[4 + 1]);
  EXPECT_FALSE(lp->is_basic[4 + 2]);
  EXPECT_TRUE(is_action(lp->pending_actions, PENDING_REBASE | PENDING_REINVERT));
  EXPECT_TRUE(verify_basis(lp.get()));
}

TEST(Basis, DeletionRefillsWithNonEqualitySlacksFirst) {
  // Rows 1, 2 LE, 3 EQ, 4 LE; columns 1 and 2 basic at positions 1 and 4.
  Model lp = small_model(4, 2);
  // The list then becomes {5, 2, 3, 6}, and slacks 1 and 4, both LE, are free to fill holes.
  maintain_slack_basis(lp.get());
  for (int p : {1, 4}) lp->is_basic[p] = FALSE;
  lp->basis_list[1] = 4 + 1;
  lp->basis_list[4] = 4 + 2;
  lp->is_basic[4 + 1] = lp->is_basic[4 + 2] = TRUE;
  lp->pending_actions = 0;
  // Deleting basic column 1 leaves a hole: slack 1 (LE, nonbasic) fills it.
  ASSERT_TRUE(del_column(lp.get(), 1));
  EXPECT_TRUE(is_action(lp->pending_actions, PENDING_REBASE));
  EXPECT_TRUE(verify_basis(lp.get()));
  EXPECT_TRUE(lp->is_basic[1]);
  // Old column 2 had index 6; with one column less before it and still four rows it is now 5.
  EXPECT_TRUE(lp->is_basic[4 + 1]) << "old column 2 is now column 1";
  // Deleting rows 1 and 2 (both basic slacks): 2 rows remain (EQ, LE) and
  // the basis keeps column 1 and one slack.
  std::vector<MYBOOL> keep{FALSE, FALSE, FALSE, TRUE, TRUE};
  // Keeps rows 3 and 4 only; the entry for slot 0 is not used.
  Link map = make_map(keep);
  ASSERT_TRUE(del_constraintex(lp.get(), map.get()));
  EXPECT_EQ(lp->rows, 2);
  EXPECT_TRUE(verify_basis(lp.get()));
  // With two rows left, column 1 has index 3 and must still be basic.
  EXPECT_TRUE(lp->is_basic[2 + 1]);
  // A deleted nonbasic slack leaves one basic variable too many: it goes.
  Model lp2 = small_model(3, 1);
  maintain_slack_basis(lp2.get());
  // The basis is {4, 2, 3}. Deleting row 1, whose slack is not in it, leaves three basic variables
  // for two rows.
  lp2->is_basic[1] = FALSE;
  lp2->basis_list[1] = 3 + 1;
  lp2->is_basic[3 + 1] = TRUE;
  ASSERT_TRUE(del_constraint(lp2.get(), 1));
  EXPECT_TRUE(verify_basis(lp2.get()));
}

TEST(Basis, AppendingColumnsBeforeTheFirstSolveSetsOnlyTheOriginalBounds) {
  Model lp = small_model(2, 1);
  // With two rows and one column this is slot 4, where the first appended column will have its
  // bounds. The marker shows whether the append writes there.
  lp->upbo[lp->total + 1] = 123;  // a working value beyond the model
  ASSERT_TRUE(append_columns(lp.get(), 2));
  EXPECT_EQ(lp->columns, 3);
  EXPECT_EQ(lp->orig_upbo[2 + 2], lp->infinity);
  EXPECT_EQ(lp->orig_lowbo[2 + 2], 0);
  EXPECT_EQ(lp->upbo[2 + 2], 123) << "the solve sets up the working bounds";
  // Now the insertion of rows has to shift the column part of the arrays, while the matrix values
  // must stay in their rows.
  ASSERT_TRUE(append_rows(lp.get(), 2));
  EXPECT_EQ(lp->rows, 4);
  EXPECT_EQ(lp->row_type[4], 0);
  EXPECT_EQ(mat_getitem(lp->matrix, 1, 1), 1);
  EXPECT_EQ(get_mat(lp.get(), 2, 1), 2) << "column data stay with their rows";
}

// Column 1 is a free variable split into itself and the extra column 3.
Model split_model() {
  Model lp = small_model(2, 3);
  // Cleared, so that 0 marks an ordinary column. Slot 0 is unused, hence the extra element.
  EXPECT_TRUE(allocINT(lp.get(), &lp->var_is_free, lp->columns_alloc + 1, ALLOC_CLEAR));
  // The link goes both ways: the original holds the number of its extra column, and the extra
  // column holds the number of the original, negated.
  lp->var_is_free[1] = 3;
  lp->var_is_free[3] = -1;
  return lp;
}

TEST(SplitColumns, DeletingTheOriginalTakesTheExtraColumnAlong) {
  Model lp = split_model();
  ASSERT_TRUE(del_column(lp.get(), 1));
  // Columns 1 and 3 are both gone. What is left is old column 2, an ordinary column with entry 0.
  EXPECT_EQ(lp->columns, 1);
  EXPECT_EQ(lp->var_is_free[1], 0);
}

TEST(SplitColumns, DelSplitvarsRemovesExtraColumnsAndKeepsTheBasis) {
  Model lp = split_model();
  maintain_slack_basis(lp.get());
  lp->is_basic[2] = FALSE;
  // Index 5 is column 3 in a model with two rows. Deleting it without a replacement would leave
  // position 2 empty.
  lp->basis_list[2] = 2 + 3;  // the extra column is basic
  lp->is_basic[2 + 3] = TRUE;
  del_splitvars(lp.get());
  EXPECT_EQ(lp->columns, 2);
  EXPECT_EQ(lp->var_is_free, nullptr);
  // Column 1 has index 3, since the number of rows has not changed.
  EXPECT_EQ(lp->basis_list[2], 2 + 1) << "the original column took the position";
  EXPECT_TRUE(verify_basis(lp.get()));
}

std::vector<int> sos_members(lpmodel *lp, int k) {
  // Sets are numbered from 1 by the caller but stored from 0; the members inside a set start at
  // slot 1.
  const SOSrec *set = lp->SOS->sets[k - 1];
  return std::vector<int>(set->members + 1, set->members + 1 + set->size);
}

TEST(SpecialOrderedSets, MembersFollowColumnDeletionAndInsertion) {
  Model lp = small_model(2, 5);
  const int cols[] = {2, 3, 5};
  const double w[] = {1, 2, 3};
  ASSERT_GT(add_SOS(lp.get(), "s", 2, 1, 3, cols, w), 0);
  // Member 3 is dropped and column 5 becomes column 4, so {2, 3, 5} turns into {2, 4}.
  ASSERT_TRUE(del_column(lp.get(), 3));  // a member: reported, dropped
  EXPECT_EQ(sos_members(lp.get(), 1), (std::vector<int>{2, 4}));
  ASSERT_TRUE(del_column(lp.get(), 1));  // not a member: the others move down
  EXPECT_EQ(sos_members(lp.get(), 1), (std::vector<int>{1, 3}));
  const double col[] = {0, 1, 1};
  // Appended at the end as column 4, after all members, so no number in the set changes.
  ASSERT_TRUE(add_column(lp.get(), col));
  EXPECT_EQ(sos_members(lp.get(), 1), (std::vector<int>{1, 3}));
  std::vector<MYBOOL> keep{FALSE, TRUE, FALSE, TRUE, TRUE};
  // Deletes only column 2 of the four, which is not a member, so member 3 becomes 2 and the set is
  // {1, 2}.
  Link map = make_map(keep);
  ASSERT_TRUE(del_columnex(lp.get(), map.get()));
  EXPECT_EQ(sos_members(lp.get(), 1), (std::vector<int>{1, 2}));
  EXPECT_TRUE(is_SOS_var(lp.get(), 1));
  EXPECT_TRUE(is_SOS_var(lp.get(), 2));
  // Column 3 is the one added above, moved down from 4; the membership marks must not have stayed
  // behind at the old number.
  EXPECT_FALSE(is_SOS_var(lp.get(), 3));
}

}  // namespace
