// lp_matrix_test.cpp - the sparse constraint matrix: storage, lines, elements,
// row map, shifts and compaction, transposition and whole-matrix operations.
#include "matrix/lp_matrix.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "model/lp_varmap.h"
#include "presolve/lp_presolve_undo.h"
#include "support/lp_linklist.h"
#include "support/lp_utils.h"
#include "test_support.h"

namespace {

using testsupport::Model;

// Owns work matrices only; a model's own lp->matrix is always used as a raw pointer and must not
// be wrapped here. mat_free takes the address of a pointer and gets that of the local copy. Each
// matrix is created with a model, so tests declare the Matrix after its Model and it is destroyed
// first.
struct MatrixDeleter {
  void operator()(sparsematrix *m) const { mat_free(&m); }
};
using Matrix = std::unique_ptr<sparsematrix, MatrixDeleter>;

// Same pattern as MatrixDeleter: freeLink receives the address of the parameter, a local copy of
// the pointer that unique_ptr holds.
struct LinkDeleter {
  void operator()(linklist *l) const { freeLink(&l); }
};
using Link = std::unique_ptr<linklist, LinkDeleter>;

// Collects every message of a model.
struct Log {
  std::vector<std::string> lines;
  // Substring search, so a test can give just the characteristic part of a message and ignore
  // whatever surrounds it.
  bool has(const std::string &text) const {
    for (auto &l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

// The handle is the Log address that new_model stored in loghandle. Storing into a std::string
// copies the text, so the entry does not depend on the caller's buffer afterwards.
void collect(lpmodel *, void *handle, char *buf) {
  static_cast<Log *>(handle)->lines.push_back(buf);
}

// The model keeps the raw Log pointer, so the Log has to outlive it; the tests declare the Log
// first for that reason. Tests that search for messages depend on the verbosity set here, and some
// lower it again for quiet runs or to exercise the level itself.
Model new_model(int rows, int columns, Log *log) {
  Model lp(make_lp(rows, columns));
  if (lp) {
    set_outputfile(lp.get(), "");
    lp->verbosity = 6;
    lp->writelog = collect;
    lp->loghandle = log;
  }
  return lp;
}

// Stored elements keyed by (row, column); stored zeros are entries too.
using Entries = std::map<std::pair<int, int>, double>;

// Column j occupies the half-open range col_ends[j-1] to col_ends[j], with columns counted from 1.
// The walk uses m->columns, so after a shift the count must be corrected before calling this. A
// map hides storage order and would merge duplicate positions, which is why tests pair it with
// consistent().
Entries entries_of(const sparsematrix *m) {
  Entries e;
  for (int j = 1; j <= m->columns; j++)
    for (int k = m->col_ends[j - 1]; k < m->col_ends[j]; k++)
      e[{m->elem_row[k], j}] = m->elem_value[k];
  return e;
}

// The storage invariants and, after building it, the row map.
::testing::AssertionResult consistent(sparsematrix *m) {
  // The column storage is checked first because the row map is built from it; each failure names
  // the first offending place. The counts m->rows and m->columns must already match the stored
  // elements, so a test that shifts lines sets them before calling.
  if (m->col_ends[0] != 0) return ::testing::AssertionFailure() << "col_ends[0] != 0";
  for (int j = 1; j <= m->columns; j++) {
    if (m->col_ends[j] < m->col_ends[j - 1])
      return ::testing::AssertionFailure() << "col_ends decreases at " << j;
    for (int k = m->col_ends[j - 1]; k < m->col_ends[j]; k++) {
      int r = m->elem_row[k];
      if (r < 0 || r > m->rows) return ::testing::AssertionFailure() << "row " << r << " at " << k;
      // Strict increase within a column rules out duplicate rows as well as disorder. The first
      // element of a column has no predecessor and is exempt.
      if (k > m->col_ends[j - 1] && r <= m->elem_row[k - 1])
        return ::testing::AssertionFailure() << "column " << j << " not strictly increasing";
      // elem_col repeats what col_ends already implies, so an operation that moves elements has to
      // update both.
      if (m->elem_col[k] != j) return ::testing::AssertionFailure() << "elem_col at " << k;
    }
  }
  // Validation builds row_order and row_ends, so the row checks below are meaningful only after it
  // succeeded. It fails while elements marked for deletion are still stored.
  if (!mat_validate(m)) return ::testing::AssertionFailure() << "mat_validate failed";
  const int nz = mat_nonzeros(m);
  if (m->row_ends[m->rows] != nz) return ::testing::AssertionFailure() << "row_ends total";
  // Counts how often the row map refers to each storage position. Range checks alone would miss an
  // element that is absent from the map or listed twice.
  std::vector<int> seen(nz, 0);
  for (int i = 0; i <= m->rows; i++) {
    int start, end;
    if (!mat_indexrange(m, i, TRUE, &start, &end))
      return ::testing::AssertionFailure() << "indexrange of row " << i;
    // Starting at 0 makes the first column number have to be at least 1, and the comparison below
    // then forces columns to increase along the row.
    int prevcol = 0;
    for (int p = start; p < end; p++) {
      int pos = m->row_order[p];
      // The bounds on pos are tested first, so that the short-circuit keeps a bad map entry from
      // indexing outside the element arrays.
      if (pos < 0 || pos >= nz || m->elem_row[pos] != i || m->elem_col[pos] <= prevcol)
        return ::testing::AssertionFailure() << "row map of row " << i;
      prevcol = m->elem_col[pos];
      seen[pos]++;
    }
    if (mat_rowlength(m, i) != end - start) return ::testing::AssertionFailure() << "rowlength";
  }
  // With exactly one reference per position the row map is a permutation of the stored elements.
  for (int k = 0; k < nz; k++)
    if (seen[k] != 1)
      return ::testing::AssertionFailure() << "position " << k << " mapped " << seen[k];
  return ::testing::AssertionSuccess();
}

// A work matrix (not the model's main matrix) with the given entries.
Matrix work_matrix(lpmodel *lp, int rows, int columns, const Entries &e) {
  // The last argument is the zero threshold: smaller magnitudes count as zero in the tests below.
  // The map iterates by row and then column, so elements reach different columns in turn and each
  // insertion has to move the columns stored behind it.
  Matrix m(mat_create(lp, rows, columns, 1e-12));
  for (auto &kv : e) EXPECT_TRUE(mat_setitem(m.get(), kv.first.first, kv.first.second, kv.second));
  return m;
}

// Builds a map of surviving lines: used[i] is TRUE for a line that stays, and slot 0 is present
// only because lines count from 1. The caller owns the resulting list through Link.
Link keep_list(int size, const std::vector<int> &keep) {
  std::vector<MYBOOL> used(size + 1, FALSE);
  for (int i : keep) used[i] = TRUE;
  linklist *l = nullptr;
  createLink(size, &l, used.data());
  return Link(l);
}

// Reference renumbering: entries whose line passes keep() move to the new
// numbers given by renum.
template <class F>
Entries map_rows(const Entries &e, F renum) {
  // Row 0 is a legal row, so a deleted row is signalled by a negative number and anything from 0
  // up is kept.
  Entries out;
  for (auto &kv : e) {
    int r = renum(kv.first.first);
    if (r >= 0) out[{r, kv.first.second}] = kv.second;
  }
  return out;
}
template <class F>
Entries map_cols(const Entries &e, F renum) {
  // Columns start at 1, so here a result of 0 or below means that the column is gone.
  Entries out;
  for (auto &kv : e) {
    int c = renum(kv.first.second);
    if (c >= 1) out[{kv.first.first, c}] = kv.second;
  }
  return out;
}

// Eleven entries in 4 rows and 5 columns. Column 4 has an entry in row 0, which a work matrix
// stores like any other, and column 5 holds a single element in row 2, so removing that row
// empties the column. Rows 1 to 4 hold 2, 3, 2 and 3 entries; the expected counts below follow
// from these.
const Entries kSample = {{{1, 1}, 1.5}, {{3, 1}, -2}, {{2, 2}, 4},  {{4, 2}, 0.25},
                         {{1, 3}, 7},   {{2, 3}, 8},  {{3, 3}, 9},  {{4, 3}, -1},
                         {{0, 4}, 5},   {{4, 4}, 6},  {{2, 5}, 3.5}};

// ---------------------------------------------------------------------------
// Creation and growth.
// ---------------------------------------------------------------------------

TEST(MatrixStorage, NewMatrixIsEmptyWithStartCapacities) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m(mat_create(lp.get(), 5, 3, 1e-12));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->col_ends[0], 0);
  EXPECT_EQ(mat_nonzeros(m.get()), 0);
  for (int j = 1; j <= 3; j++) EXPECT_EQ(mat_collength(m.get(), j), 0);
  // Element capacity has a floor that applies even though nothing is stored yet.
  EXPECT_GE(m->mat_alloc, 10000);
  EXPECT_TRUE(consistent(m.get()));
  // A negative dimension gives a null result instead of a matrix.
  EXPECT_EQ(mat_create(lp.get(), -1, 3, 1e-12), nullptr);
}

// Pins the exact capacities, so a change to the growth factor or to the minimum sizes shows up
// here with its numbers.
TEST(MatrixStorage, GrowthFollowsTheRule) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m(mat_create(lp.get(), 0, 0, 1e-12));
  // First allocation: max(100, floor(0 * f)) = 100.
  EXPECT_EQ(m->rows_alloc, 100);
  EXPECT_EQ(m->columns_alloc, 100);
  // delta 1000 from 0 rows: f = min(1.33, 1.5^(1000/1001)) = 1.33, grow 1330.
  ASSERT_TRUE(inc_matrow_space(m.get(), 1000));
  // The growth is added to the old capacity: 100 + 1330.
  EXPECT_EQ(m->rows_alloc, 1430);
  // Within capacity nothing changes.
  ASSERT_TRUE(inc_matcol_space(m.get(), 99));
  EXPECT_EQ(m->columns_alloc, 100);
  // With no columns in use, 99 more still fit in a capacity of 100 but 100 more do not, so this is
  // the first delta that triggers growth. The factor is again capped at 1.33, which gives 100 +
  // 133 = 233.
  ASSERT_TRUE(inc_matcol_space(m.get(), 100));
  EXPECT_EQ(m->columns_alloc, 233);
  // The slots gained by growing must hold the end of the last used column, here 0; otherwise a
  // newly opened column would appear to contain elements.
  for (int j = 0; j <= m->columns_alloc; j++) EXPECT_EQ(m->col_ends[j], 0);
  // Elements: need floor(20000 * 1.33) = 26600; 10000 grows by a quarter
  // (integer division) until it exceeds that: 12500, 15625, 19531, 24413, 30516.
  EXPECT_EQ(m->mat_alloc, 10000);
  ASSERT_TRUE(inc_mat_space(m.get(), 20000));
  EXPECT_EQ(m->mat_alloc, 30516);
}

// The growth functions must detect overflow before they change anything: they report failure, set
// the status and leave capacities and contents as they were.
TEST(MatrixStorage, GrowthBeyondThe32BitRangeFailsCleanly) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m(mat_create(lp.get(), 10, 10, 1e-12));
  // One stored element, so that the end of the test can show that the data survived the failed
  // requests.
  ASSERT_TRUE(mat_setitem(m.get(), 1, 1, 2.0));
  const int rows_alloc = m->rows_alloc, cols_alloc = m->columns_alloc, mat_alloc = m->mat_alloc;
  struct Case {
    const char *name;
    MYBOOL (*grow)(sparsematrix *, int);
    int delta;
  } cases[] = {
      // rows + delta and columns + delta wrap in 32 bits.
      {"inc_matrow_space", inc_matrow_space, INT_MAX - 5},
      {"inc_matcol_space", inc_matcol_space, INT_MAX - 5},
      // delta * 1.33 exceeds the range although delta itself fits.
      {"inc_mat_space", inc_mat_space, 2000000000},
      {"inc_mat_space", inc_mat_space, INT_MAX},
  };
  // Status and log are reset for each case, so that one failure cannot stand in for the next. The
  // case name doubles as the text expected in the message.
  for (auto &c : cases) {
    lp->status = 0;
    log.lines.clear();
    EXPECT_FALSE(c.grow(m.get(), c.delta)) << c.name;
    EXPECT_EQ(lp->status, -2) << c.name;
    EXPECT_TRUE(log.has(c.name)) << c.name;
  }
  EXPECT_EQ(m->rows_alloc, rows_alloc);
  EXPECT_EQ(m->columns_alloc, cols_alloc);
  EXPECT_EQ(m->mat_alloc, mat_alloc);
  EXPECT_DOUBLE_EQ(mat_getitem(m.get(), 1, 1), 2.0);
  EXPECT_TRUE(consistent(m.get()));
}

// The arguments are the spare rows, columns and elements to keep beyond the used counts, and one
// further slot is added to each.
TEST(MatrixStorage, MemoptTrimsButNeverGrows) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  ASSERT_TRUE(mat_memopt(m.get(), 2, 1, 3));
  EXPECT_EQ(m->rows_alloc, 4 + 2 + 1);
  EXPECT_EQ(m->columns_alloc, 5 + 1 + 1);
  // 11 stored elements + 3 spare + 1 = 15, far below the starting capacity.
  EXPECT_EQ(m->mat_alloc, (int)kSample.size() + 3 + 1);
  EXPECT_EQ(entries_of(m.get()), kSample);
  EXPECT_TRUE(consistent(m.get()));
  // 4 + 50 + 1 = 55 rows would exceed the capacity of 7 left by the first call; the call still
  // succeeds and the capacity stays 7.
  ASSERT_TRUE(mat_memopt(m.get(), 50, 50, 50000));
  EXPECT_EQ(m->rows_alloc, 7);
  // A negative reserve is refused.
  EXPECT_FALSE(mat_memopt(m.get(), -1, 0, 0));
}

// ---------------------------------------------------------------------------
// Appending and replacing lines.
// ---------------------------------------------------------------------------

TEST(MatrixLines, AppendColumnInputRules) {
  Log log;
  Model lp = new_model(0, 0, &log);
  struct Case {
    const char *name;
    std::vector<int> rows;  // empty: dense input
    std::vector<double> values;
    int result;
    Entries stored;  // in the new column 1
  } cases[] = {
      {"sparse sorted on entry", {3, 1}, {5.0, 2.0}, 2, {{{1, 1}, 2.0}, {{3, 1}, 5.0}}},
      {"repeated index", {1, 1}, {2.0, 4.0}, -1, {}},
      {"negative first index", {-1, 2}, {1.0, 1.0}, 0, {}},
      {"beyond last row stops", {2, 9}, {1.0, 1.0}, 1, {{{2, 1}, 1.0}}},
      {"below zero_eps skipped", {1, 2}, {1e-13, 3.0}, 1, {{{2, 1}, 3.0}}},
      {"snaps to integer", {2}, {2.9999999999999}, 1, {{{2, 1}, 3.0}}},
      {"dense", {}, {0.0, 1.0, 0.0, -4.0, 1e-14}, 2, {{{1, 1}, 1.0}, {{3, 1}, -4.0}}},
      {"dense all small", {}, {1e-13, 1e-14, 0.0, 0.0, 0.0}, 0, {}},
  };
  for (auto &c : cases) {
    Matrix m(mat_create(lp.get(), 4, 0, 1e-12));
    m->columns = 1;  // the caller raises the count first
    const int n = (int)c.values.size();
    // Dense input has an entry for row 0 in front, so five values mean a count of 4 rows. Sparse
    // input passes the number of index and value pairs instead.
    int r = c.rows.empty() ? mat_appendcol(m.get(), n - 1, c.values.data(), nullptr, 1.0, TRUE)
                           : mat_appendcol(m.get(), n, c.values.data(), c.rows.data(), 1.0, TRUE);
    EXPECT_EQ(r, c.result) << c.name;
    // After a rejected column only the return value is checked, not the storage.
    if (r < 0) continue;
    EXPECT_EQ(entries_of(m.get()), c.stored) << c.name;
    EXPECT_EQ(mat_nonzeros(m.get()), (int)c.stored.size()) << c.name;
    EXPECT_TRUE(consistent(m.get())) << c.name;
  }
}

// The model's main matrix differs from a work matrix in two ways seen here: row 0 of a column goes
// to orig_obj instead of the element arrays, and rows of type GE are stored with the opposite
// sign.
TEST(MatrixLines, MainMatrixAppliesSignAndObjective) {
  Log log;
  Model lp = new_model(3, 0, &log);
  // Set before any column is appended, since the sign is applied as values are stored.
  lp->row_type[2] = ROWTYPE_GE;
  // Space comes first, then the column count, then total, which spans rows and columns together.
  // mat_appendcol fills the last counted column, so the count must be raised before it is called.
  ASSERT_TRUE(inc_col_space(lp.get(), 1));
  inc_columns(lp.get(), 1);
  lp->total++;
  // All matrix entries below zero_eps: nothing stored, the objective lands.
  const double small[] = {7.0, 1e-13, 1e-14, 0.0};
  // The return value counts matrix elements only, so it is 0 although the objective value 7 was
  // taken over.
  EXPECT_EQ(mat_appendcol(lp->matrix, 3, small, nullptr, 1.0, TRUE), 0);
  EXPECT_DOUBLE_EQ(lp->orig_obj[1], 7.0);
  ASSERT_TRUE(inc_col_space(lp.get(), 1));
  inc_columns(lp.get(), 1);
  lp->total++;
  const double col[] = {-1.0, 2.0, 3.0, 4.0};
  // Four nonzero values go in but 3 is returned, because the objective entry is not counted.
  EXPECT_EQ(mat_appendcol(lp->matrix, 3, col, nullptr, 1.0, TRUE), 3);
  EXPECT_DOUBLE_EQ(lp->orig_obj[2], -1.0);
  EXPECT_DOUBLE_EQ(mat_getitem(lp->matrix, 2, 2), -3.0);  // GE row stored negated
  // Expanded with the sign flag the caller's sign comes back, objective too.
  set_maxim(lp.get());
  std::vector<double> dense(4, -99);
  std::vector<int> nz(5, -1);
  // As with appending, the objective is delivered in dense[0] but not counted, and the index list
  // names only rows 1 to 3 behind its count in nz[0].
  EXPECT_EQ(mat_expandcolumn(lp->matrix, 2, dense.data(), nz.data(), TRUE), 3);
  EXPECT_EQ(dense, (std::vector<double>{-1.0, 2.0, 3.0, 4.0}));
  EXPECT_EQ(nz[0], 3);
  EXPECT_EQ((std::vector<int>{nz[1], nz[2], nz[3]}), (std::vector<int>{1, 2, 3}));
  // Without the sign flag the stored form is returned: row 2 keeps its negation and entry 0 equals
  // orig_obj as it stands after set_maxim.
  EXPECT_EQ(mat_expandcolumn(lp->matrix, 2, dense.data(), nullptr, FALSE), 3);
  EXPECT_DOUBLE_EQ(dense[2], -3.0);
  EXPECT_DOUBLE_EQ(dense[0], lp->orig_obj[2]);
  EXPECT_TRUE(consistent(lp->matrix));
}

TEST(MatrixLines, AppendRowKeepsColumnOrder) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  // The caller raises the row count first; the new elements go into the last counted row.
  m->rows = 5;
  // The indices are deliberately unsorted, so the test shows that each value follows its own
  // column: 10 to column 1, 11 to column 3 and -6 to column 5.
  const int cols[] = {5, 1, 3};
  const double vals[] = {-6.0, 10.0, 11.0};
  EXPECT_EQ(mat_appendrow(m.get(), 3, vals, cols, 1.0, TRUE), 3);
  Entries want = kSample;
  want[{5, 1}] = 10.0;
  want[{5, 3}] = 11.0;
  want[{5, 5}] = -6.0;
  EXPECT_EQ(entries_of(m.get()), want);
  EXPECT_TRUE(consistent(m.get()));
  // A sparse row with an index outside 1..columns is rejected untouched.
  m->rows = 6;
  // One list breaks the lower bound with column 0 and the other the upper bound with column 6 of
  // 5. Each also holds the valid column 2, so the unchanged entries show that nothing of a bad row
  // is stored.
  const int bad0[] = {0, 2};
  const int bad6[] = {2, 6};
  const double two[] = {1.0, 1.0};
  EXPECT_EQ(mat_appendrow(m.get(), 2, two, bad0, 1.0, TRUE), 0);
  EXPECT_EQ(mat_appendrow(m.get(), 2, two, bad6, 1.0, TRUE), 0);
  EXPECT_EQ(entries_of(m.get()), want);
  // Dense row: entries 1..columns.
  const double dense[] = {99.0, 0.0, 1.0, 0.0, 0.0, 2.0};
  // Entry 0 of a dense row is not a column, so the 99 must not appear; two nonzeros remain.
  EXPECT_EQ(mat_appendrow(m.get(), 5, dense, nullptr, 1.0, TRUE), 2);
  EXPECT_DOUBLE_EQ(mat_getitem(m.get(), 6, 2), 1.0);
  EXPECT_DOUBLE_EQ(mat_getitem(m.get(), 6, 5), 2.0);
  EXPECT_TRUE(consistent(m.get()));
}

TEST(MatrixElements, SetValueAddsReplacesAndRemoves) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  Entries want = kSample;
  ASSERT_TRUE(mat_setvalue(m.get(), 2, 1, 6.0, FALSE));  // new, between rows 1 and 3
  want[{2, 1}] = 6.0;
  ASSERT_TRUE(mat_setvalue(m.get(), 3, 3, -9.0, FALSE));  // replace
  want[{3, 3}] = -9.0;
  ASSERT_TRUE(mat_setvalue(m.get(), 4, 2, 0.0, FALSE));  // remove
  want.erase({4, 2});
  ASSERT_TRUE(mat_setvalue(m.get(), 1, 3, 1e-13, FALSE));  // below zero_eps: remove
  want.erase({1, 3});
  // Adding to an existing element sums, 3.5 + 1.5 = 5, while adding at an empty place below
  // creates the element.
  ASSERT_TRUE(mat_additem(m.get(), 2, 5, 1.5));
  want[{2, 5}] = 5.0;
  ASSERT_TRUE(mat_additem(m.get(), 1, 5, 2.0));
  want[{1, 5}] = 2.0;
  EXPECT_EQ(entries_of(m.get()), want);
  EXPECT_TRUE(consistent(m.get()));
  // A column beyond the count of a work matrix opens the missing columns.
  ASSERT_TRUE(mat_setvalue(m.get(), 1, 8, 3.0, FALSE));
  EXPECT_EQ(m->columns, 8);
  // Columns 6 and 7 come into being only to reach column 8 and must stay empty.
  EXPECT_EQ(mat_collength(m.get(), 6), 0);
  EXPECT_EQ(mat_collength(m.get(), 8), 1);
  EXPECT_TRUE(consistent(m.get()));
}

TEST(MatrixElements, SetValueBeyondMainColumnsAddsModelColumns) {
  Log log;
  Model lp = new_model(2, 1, &log);
  // Extending the main matrix goes through the model's column insertion, so the test has no
  // subject when that entry point is absent.
  if (lp->api.add_columnex == nullptr) GTEST_SKIP() << "column insertion not available";
  ASSERT_TRUE(mat_setvalue(lp->matrix, 1, 3, 4.0, FALSE));
  // Model and matrix must agree on the column count after columns 2 and 3 were opened, and the
  // flag checked below requests a new factorization because the matrix changed.
  EXPECT_EQ(lp->columns, 3);
  EXPECT_EQ(lp->matrix->columns, 3);
  EXPECT_DOUBLE_EQ(mat_getitem(lp->matrix, 1, 3), 4.0);
  EXPECT_TRUE(lp->pending_actions & PENDING_REINVERT);
}

TEST(MatrixElements, FindAndOutOfRangeReports) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  EXPECT_GE(mat_findelm(m.get(), 3, 3), 0);
  // Two different failures: -2 means that the position is valid but holds no element, -1 that the
  // row or column is out of range. Callers that insert rely on the distinction.
  EXPECT_EQ(mat_findelm(m.get(), 1, 2), -2);
  int ins = -1;
  // Column 2 holds rows 2 and 4, so row 3 belongs between them, one position after the start of
  // the column.
  EXPECT_EQ(mat_findins(m.get(), 3, 2, &ins, TRUE), -2);
  EXPECT_EQ(ins, m->col_ends[1] + 1);  // after row 2 of column 2
  struct Case {
    int row, col;
    const char *message;
  } cases[] = {
      {1, 0, "mat_findelm: Column 0 out of range"},
      {1, 6, "mat_findelm: Column 6 out of range"},
      {-1, 1, "mat_findelm: Row -1 out of range"},
      {5, 1, "mat_findelm: Row 5 out of range"},
  };
  for (auto &c : cases) {
    log.lines.clear();
    EXPECT_EQ(mat_findelm(m.get(), c.row, c.col), -1) << c.message;
    EXPECT_TRUE(log.has(c.message)) << c.message;
  }
  log.lines.clear();
  EXPECT_EQ(mat_findins(m.get(), 9, 1, &ins, TRUE), -1);
  EXPECT_TRUE(log.has("mat_findins: Row 9 out of range"));
  EXPECT_FALSE(mat_appendvalue(m.get(), 7, 1.0));
  EXPECT_TRUE(log.has("mat_appendvalue: Invalid row index 7 specified"));
  // The temporary vector lives until the end of the full expression, so its buffer is valid for
  // the whole call.
  EXPECT_EQ(mat_expandcolumn(m.get(), 6, std::vector<double>(5).data(), nullptr, FALSE), -1);
  EXPECT_TRUE(log.has("mat_expandcolumn: Column 6 out of range"));
  EXPECT_FALSE(mat_multcol(m.get(), 0, 2.0));
  EXPECT_TRUE(log.has("mult_column: Column 0 out of range"));
  EXPECT_FALSE(mat_multrow(m.get(), 5, 2.0));
  EXPECT_FALSE(mat_setcol(m.get(), 0, 0, nullptr, nullptr, FALSE, FALSE));
  EXPECT_FALSE(mat_setrow(m.get(), 5, 0, nullptr, nullptr, FALSE, FALSE));
  // None of the rejected calls may have changed a stored element.
  EXPECT_EQ(entries_of(m.get()), kSample);
}

TEST(MatrixElements, FindColumnOfPosition) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  for (int j = 1; j <= m->columns; j++)
    for (int k = m->col_ends[j - 1]; k < m->col_ends[j]; k++)
      EXPECT_EQ(mat_findcolumn(m.get(), k), j);
  // Valid positions run from 0 to the element count minus 1, so the count itself is already
  // outside.
  EXPECT_EQ(mat_findcolumn(m.get(), -1), -1);
  EXPECT_EQ(mat_findcolumn(m.get(), mat_nonzeros(m.get())), -1);
}

// Random edits of lines, elements and dimensions against a reference; the
// storage invariants and the row map must hold after each.
TEST(MatrixElements, RandomEditsKeepStorageAndRowMap) {
  // Each step picks one operation, applies it to the matrix and to the reference map, and compares
  // the two. An operation whose guard fails is skipped, but the comparison still runs.
  Log log;
  Model lp = new_model(0, 0, &log);
  lp->verbosity = 1;
  // The fixed seed repeats the same sequence of edits for a given standard library, so the step
  // number in a failure message leads back to the same edit.
  std::mt19937 rng(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // These values are exactly representable in binary and are only stored and moved, so exact
  // comparison is valid. The 0.0 is there so that edits also hit the rule for zeros.
  const double values[] = {1.0, -2.0, 3.25, 0.5, -0.125, 0.0, 7.0};
  auto value = [&]() { return values[pick(0, 6)]; };
  Matrix m(mat_create(lp.get(), 6, 5, 1e-12));
  Entries ref;
  for (int step = 0; step < 600; step++) {
    // Dimensions before the edit. The branches below need these old values even after m->rows or
    // m->columns has been changed.
    const int R = m->rows, C = m->columns;
    const int op = pick(0, 9);
    std::string what = "step " + std::to_string(step) + " op " + std::to_string(op);
    if (op <= 2 && C >= 1) {  // one element
      // Row 0 is included, which later decides whether a transposition can be tried.
      int i = pick(0, R), j = pick(1, C);
      double v = value();
      ASSERT_TRUE(mat_setvalue(m.get(), i, j, v, FALSE)) << what;
      if (v == 0)
        ref.erase({i, j});
      else
        ref[{i, j}] = v;
    } else if (op == 3 && C >= 1) {  // dense column
      // The dense form replaces the whole column: zeros are not stored, so each old entry is
      // erased first and only nonzeros are put back.
      int j = pick(1, C);
      std::vector<double> col(R + 1);
      for (auto &v : col) v = pick(0, 2) == 0 ? value() : 0.0;
      ASSERT_TRUE(mat_setcol(m.get(), j, R, col.data(), nullptr, FALSE, FALSE)) << what;
      for (int i = 0; i <= R; i++) {
        ref.erase({i, j});
        if (col[i] != 0) ref[{i, j}] = col[i];
      }
    } else if (op == 4 && C >= 1) {  // sparse row: given zeros are stored
      int i = pick(0, R);
      std::vector<int> idx;
      std::vector<double> val;
      // Runs from the last column down, so the index list arrives in descending order and the
      // library has to cope with it.
      for (int j = C; j >= 1; j--)
        if (pick(0, 2) == 0) {
          idx.push_back(j);
          val.push_back(value());
        }
      ASSERT_TRUE(mat_setrow(m.get(), i, (int)idx.size(), val.data(), idx.data(), FALSE, FALSE))
          << what;
      for (int j = 1; j <= C; j++) ref.erase({i, j});
      // Unlike the dense column above, a given 0.0 becomes an entry of the reference here, because
      // the sparse row form keeps it in storage.
      for (size_t k = 0; k < idx.size(); k++) ref[{i, idx[k]}] = val[k];
    } else if (op == 5 && R < 12) {  // insert rows
      // The base may be one past the last row, which appends.
      int base = pick(1, R + 1), d = pick(1, 2);
      ASSERT_EQ(mat_shiftrows(m.get(), base, d, nullptr), 0) << what;
      // mat_shiftrows renumbers the elements but leaves the row count to the caller, so it is
      // corrected here before the comparison. The column operations below follow the same
      // convention.
      m->rows += d;
      ref = map_rows(ref, [&](int r) { return r >= base ? r + d : r; });
    } else if (op == 6 && R > 2) {  // delete rows: immediate, marked or by map
      int base = pick(1, R), d = pick(1, 3);
      // Clips the range to the existing rows: with 6 rows, base 5 and d = 3, last is 6 and width
      // is 2.
      int last = std::min(base + d - 1, R), width = last - base + 1;
      int mode = pick(0, 2);
      if (mode == 0) {
        // Passes the unclipped d, so the library's own limit at the last row is exercised against
        // the clipped width used by the reference.
        ASSERT_GE(mat_shiftrows(m.get(), base, -d, nullptr), 0) << what;
      } else if (mode == 1) {
        // A negative base only marks the elements of those rows; the compaction on the next line
        // removes them. Until then the matrix does not validate.
        ASSERT_GE(mat_shiftrows(m.get(), -base, -d, nullptr), 0) << what;
        ASSERT_GE(mat_rowcompact(m.get(), FALSE), 0) << what;
      } else {
        std::vector<int> keep;
        for (int i = 1; i <= R; i++)
          if (i < base || i > last) keep.push_back(i);
        // The map names the survivors, and the base passed with it is 0. The delta has to equal
        // the number of rows left out, hence the clipped width rather than d.
        Link map = keep_list(R, keep);
        ASSERT_GE(mat_shiftrows(m.get(), 0, -width, map.get()), 0) << what;
        ASSERT_GE(mat_rowcompact(m.get(), FALSE), 0) << what;
      }
      m->rows -= width;
      // Rows before the gap keep their numbers, rows behind it move down by width, and the removed
      // ones return -1 so that map_rows drops them.
      ref = map_rows(ref, [&](int r) { return r < base ? r : (r > last ? r - width : -1); });
    } else if (op == 7 && C < 10) {  // insert columns
      int base = pick(1, C + 1), d = pick(1, 2);
      ASSERT_EQ(mat_shiftcols(m.get(), base, d, nullptr), 0) << what;
      m->columns += d;
      ref = map_cols(ref, [&](int c) { return c >= base ? c + d : c; });
    } else if (op == 8 && C > 2) {  // delete columns
      int base = pick(1, C), d = pick(1, 3);
      int last = std::min(base + d - 1, C), width = last - base + 1;
      int mode = pick(0, 2);
      if (mode == 0) {
        ASSERT_GE(mat_shiftcols(m.get(), base, -d, nullptr), 0) << what;
      } else if (mode == 1) {
        ASSERT_GE(mat_shiftcols(m.get(), -base, -d, nullptr), 0) << what;
        // Compaction gets the counts from before the deletion, since it has to walk the old
        // columns; m->columns is lowered only afterwards.
        ASSERT_GE(mat_colcompact(m.get(), R, C), 0) << what;
      } else {
        std::vector<int> keep;
        for (int j = 1; j <= C; j++)
          if (j < base || j > last) keep.push_back(j);
        Link map = keep_list(C, keep);
        ASSERT_GE(mat_shiftcols(m.get(), 0, -width, map.get()), 0) << what;
        ASSERT_GE(mat_colcompact(m.get(), R, C), 0) << what;
      }
      m->columns -= width;
      ref = map_cols(ref, [&](int c) { return c < base ? c : (c > last ? c - width : -1); });
    } else if (op == 9) {  // transpose there and back (needs an empty row 0)
      if (mat_rowlength(m.get(), 0) == 0) {
        // Two transpositions must give back the same entries, so the reference stays as it is.
        ASSERT_TRUE(mat_transpose(m.get())) << what;
        ASSERT_TRUE(mat_transpose(m.get())) << what;
      }
    }
    ASSERT_EQ(entries_of(m.get()), ref) << what;
    ASSERT_TRUE(consistent(m.get())) << what;
  }
}

// ---------------------------------------------------------------------------
// Shifts and compaction.
// ---------------------------------------------------------------------------

TEST(MatrixShift, RowCases) {
  Log log;
  Model lp = new_model(0, 0, &log);
  struct Case {
    const char *name;
    // The signs select the operation: a positive base with positive delta inserts, with negative
    // delta removes at once, a negative base marks, and base 0 goes with a map of survivors.
    int base, delta;
    std::vector<int> keep;  // map of surviving rows (empty: no map)
    int result;             // elements marked or removed
    int rows_after;
    Entries want;
  } cases[] = {
      {"insert before 2",
       2,
       2,
       {},
       0,
       6,
       {{{1, 1}, 1.5},
        {{5, 1}, -2},
        {{4, 2}, 4},
        {{6, 2}, 0.25},
        {{1, 3}, 7},
        {{4, 3}, 8},
        {{5, 3}, 9},
        {{6, 3}, -1},
        {{0, 4}, 5},
        {{6, 4}, 6},
        {{4, 5}, 3.5}}},
      {"remove 2..3 at once",
       2,
       -2,
       {},
       5,
       2,
       {{{1, 1}, 1.5}, {{2, 2}, 0.25}, {{1, 3}, 7}, {{2, 3}, -1}, {{0, 4}, 5}, {{2, 4}, 6}}},
      {"remove beyond the last row is limited",
       4,
       -5,
       {},
       3,
       3,
       {{{1, 1}, 1.5},
        {{3, 1}, -2},
        {{2, 2}, 4},
        {{1, 3}, 7},
        {{2, 3}, 8},
        {{3, 3}, 9},
        {{0, 4}, 5},
        {{2, 5}, 3.5}}},
      {"mark 2..3",
       -2,
       -2,
       {},
       5,
       2,
       {{{1, 1}, 1.5}, {{2, 2}, 0.25}, {{1, 3}, 7}, {{2, 3}, -1}, {{0, 4}, 5}, {{2, 4}, 6}}},
      {"map keeps 1 and 4",
       0,
       -2,
       {1, 4},
       5,
       2,
       {{{1, 1}, 1.5}, {{2, 2}, 0.25}, {{1, 3}, 7}, {{2, 3}, -1}, {{0, 4}, 5}, {{2, 4}, 6}}},
  };
  for (auto &c : cases) {
    Matrix m = work_matrix(lp.get(), 4, 5, kSample);
    Link map = c.keep.empty() ? Link() : keep_list(4, c.keep);
    // Counts elements, not rows: removing rows 2 and 3 gives 3 + 2 = 5, and removing row 4 gives
    // 3.
    EXPECT_EQ(mat_shiftrows(m.get(), c.base, c.delta, map.get()), c.result) << c.name;
    if (c.base < 0 || map) {
      // Marked elements stay in place until compaction.
      EXPECT_EQ(mat_nonzeros(m.get()), (int)kSample.size()) << c.name;
      // Compaction removes as many elements as the shift marked.
      EXPECT_EQ(mat_rowcompact(m.get(), FALSE), c.result) << c.name;
    }
    // Set only now, because the marked and mapped cases still need the old row count during
    // compaction.
    m->rows = c.rows_after;
    EXPECT_EQ(entries_of(m.get()), c.want) << c.name;
    EXPECT_TRUE(consistent(m.get())) << c.name;
  }
}

TEST(MatrixShift, ColumnCases) {
  Log log;
  Model lp = new_model(0, 0, &log);
  // Column 5 gets emptied first, so that a marked empty column is covered.
  const Entries sample = [] {
    Entries e = kSample;
    e.erase({2, 5});
    return e;
  }();
  // Old columns 3 and 4 become 2 and 3. Column 5 is already empty, so only the column count can
  // show that it was dropped too.
  const Entries without_2_and_5 = {{{1, 1}, 1.5}, {{3, 1}, -2}, {{1, 2}, 7}, {{2, 2}, 8},
                                   {{3, 2}, 9},   {{4, 2}, -1}, {{0, 3}, 5}, {{4, 3}, 6}};
  struct Case {
    const char *name;
    int base, delta;
    std::vector<int> keep;
    int columns_after;
    Entries want;
  } cases[] = {
      {"insert before 3",
       3,
       2,
       {},
       7,
       {{{1, 1}, 1.5},
        {{3, 1}, -2},
        {{2, 2}, 4},
        {{4, 2}, 0.25},
        {{1, 5}, 7},
        {{2, 5}, 8},
        {{3, 5}, 9},
        {{4, 5}, -1},
        {{0, 6}, 5},
        {{4, 6}, 6}}},
      {"insert at the end", 6, 1, {}, 6, sample},
      {"remove 2..3 at once",
       2,
       -2,
       {},
       3,
       {{{1, 1}, 1.5}, {{3, 1}, -2}, {{0, 2}, 5}, {{4, 2}, 6}}},
      {"remove the tail, limited",
       4,
       -9,
       {},
       3,
       {{{1, 1}, 1.5},
        {{3, 1}, -2},
        {{2, 2}, 4},
        {{4, 2}, 0.25},
        {{1, 3}, 7},
        {{2, 3}, 8},
        {{3, 3}, 9},
        {{4, 3}, -1}}},
      {"mark 4..5 (5 empty)",
       -4,
       -2,
       {},
       3,
       {{{1, 1}, 1.5},
        {{3, 1}, -2},
        {{2, 2}, 4},
        {{4, 2}, 0.25},
        {{1, 3}, 7},
        {{2, 3}, 8},
        {{3, 3}, 9},
        {{4, 3}, -1}}},
      {"map drops 2 and the empty 5", 0, -2, {1, 3, 4}, 3, without_2_and_5},
  };
  for (auto &c : cases) {
    Matrix m = work_matrix(lp.get(), 4, 5, sample);
    Link map = c.keep.empty() ? Link() : keep_list(5, c.keep);
    ASSERT_GE(mat_shiftcols(m.get(), c.base, c.delta, map.get()), 0) << c.name;
    // An empty column has no element that could carry a mark, so compaction must learn of its
    // removal from separate column marks. It runs with the old column count, which is lowered on
    // the next line.
    if (c.base < 0 || map) mat_colcompact(m.get(), m->rows, m->columns);
    m->columns = c.columns_after;
    EXPECT_EQ(entries_of(m.get()), c.want) << c.name;
    // Marks left behind would make a later compaction drop columns again, so none may remain once
    // the operation is complete.
    EXPECT_EQ(m->col_marks, nullptr) << c.name;
    EXPECT_TRUE(consistent(m.get())) << c.name;
  }
}

TEST(MatrixShift, MarkedRowsBlockTheRowMapUntilCompacted) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  // Row 3 has two elements, -2 in column 1 and 9 in column 3, and both are marked.
  ASSERT_EQ(mat_shiftrows(m.get(), -3, -1, nullptr), 2);
  lp->status = 0;
  // The first marked element, in column 1, carries row -1 and stops validation, which is the
  // position named in the message.
  EXPECT_FALSE(mat_validate(m.get()));
  EXPECT_EQ(lp->status, -5);
  EXPECT_TRUE(log.has("mat_validate: Matrix value storage error row -1 [0..4], column 1 [1..5]"));
  // Removes the two marked elements; with the row count lowered to 3 the matrix validates again.
  EXPECT_EQ(mat_rowcompact(m.get(), FALSE), 2);
  m->rows = 3;
  EXPECT_TRUE(consistent(m.get()));
}

TEST(MatrixShift, BadBasesAreRejected) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  struct Case {
    // Insertion accepts a base up to one past the last line, deletion only up to the last line.
    // With 4 rows and 5 columns the first bad values are therefore 6 and 7 when inserting, and 5
    // and 6 when deleting. A negative base is reported by its absolute value.
    bool rows;
    int base, delta;
    const char *message;
  } cases[] = {
      {true, 6, 1, "mat_shiftrows: Row 6 out of range"},
      {true, 0, -1, "mat_shiftrows: Row 0 out of range"},
      {true, -5, -1, "mat_shiftrows: Row 5 out of range"},
      {false, 0, 1, "mat_shiftcols: Column 0 out of range"},
      {false, 7, 1, "mat_shiftcols: Column 7 out of range"},
      {false, 6, -1, "mat_shiftcols: Column 6 out of range"},
  };
  for (auto &c : cases) {
    log.lines.clear();
    int r = c.rows ? mat_shiftrows(m.get(), c.base, c.delta, nullptr)
                   : mat_shiftcols(m.get(), c.base, c.delta, nullptr);
    EXPECT_EQ(r, -1) << c.message;
    EXPECT_TRUE(log.has(c.message)) << c.message;
  }
  EXPECT_EQ(entries_of(m.get()), kSample);
}

TEST(MatrixShift, ZeroCompactRemovesStoredZerosAndSmallValues) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  // The sparse row form stores a given zero.
  const int cols[] = {1, 4};
  const double vals[] = {0.0, 2.0};
  // Replaces the whole of row 2, so its old elements in columns 2, 3 and 5 disappear as well.
  ASSERT_TRUE(mat_setrow(m.get(), 2, 2, vals, cols, FALSE, FALSE));
  EXPECT_GE(mat_findelm(m.get(), 2, 1), 0);
  // Written straight into the value array, since mat_setvalue would remove an element this small.
  m->elem_value[mat_findelm(m.get(), 3, 3)] = 1e-14;  // as left by an elimination
  Entries want = kSample;
  want.erase({2, 2});
  want.erase({2, 3});
  want.erase({2, 5});
  want.erase({3, 3});
  want[{2, 4}] = 2.0;
  // Row compaction removes only marked elements and finds none. The zero compaction that follows
  // drops the stored zero at (2,1) and the 1e-14 at (3,3).
  EXPECT_EQ(mat_rowcompact(m.get(), FALSE), 0);
  EXPECT_EQ(mat_zerocompact(m.get()), 2);
  EXPECT_EQ(entries_of(m.get()), want);
  EXPECT_TRUE(consistent(m.get()));
}

TEST(MatrixShift, ColumnCompactDropsColumnsPendingInTheIndexMaps) {
  Log log;
  Model lp = new_model(2, 3, &log);
  ASSERT_TRUE(mat_setitem(lp->matrix, 1, 1, 1.0));
  ASSERT_TRUE(mat_setitem(lp->matrix, 2, 3, 2.0));
  // Puts the index maps in use before the entry for column 2 is edited by hand. Columns follow the
  // rows in the map, hence the offset by lp->rows, and the negative value announces the deletion.
  ASSERT_TRUE(varmap_lock(lp.get()));
  // Column 2 has no elements: only the map says that it goes.
  lp->presolve_undo->current_to_orig[lp->rows + 2] = -2;
  EXPECT_EQ(mat_colcompact(lp->matrix, lp->rows, lp->columns), 0);
  // Compaction leaves the count to the caller. The element of old column 3 now belongs to column
  // 2.
  lp->matrix->columns = 2;
  EXPECT_EQ(entries_of(lp->matrix), (Entries{{{1, 1}, 1.0}, {{2, 2}, 2.0}}));
  EXPECT_TRUE(consistent(lp->matrix));
  lp->matrix->columns = 3;  // the model still counts three columns
}

// ---------------------------------------------------------------------------
// Internal form of the main matrix.
// ---------------------------------------------------------------------------

TEST(MatrixInternalForm, SignAndScaleOfTheMainMatrix) {
  Log log;
  Model lp = new_model(2, 2, &log);
  lp->row_type[2] = ROWTYPE_GE;
  // Indexed like the model's variables, rows first and then columns, and sized by capacity rather
  // than by the five entries filled here.
  ASSERT_TRUE(allocREAL(lp.get(), &lp->scalars, lp->total_alloc + 1, ALLOC_CLEAR));
  const double scale[] = {1.0, 2.0, 4.0, 0.5, 8.0};  // rows 0..2, then columns 1..2
  for (int i = 0; i <= 4; i++) lp->scalars[i] = scale[i];
  lp->scaling_used = TRUE;
  struct Case {
    int row, col;
    double value;
    MYBOOL doscale;
    double stored;
  } cases[] = {
      {1, 1, 3.0, TRUE, 3.0 * 2 * 0.5},
      {2, 1, 3.0, TRUE, -3.0 * 4 * 0.5},  // GE row: negated
      {1, 2, 3.0, FALSE, 3.0},
      {2, 2, 1.5, FALSE, -1.5},
  };
  for (auto &c : cases) {
    // With doscale the value is multiplied by the row and column scale: 3 * 2 * 0.5 = 3 and 3 * 4
    // * 0.5 = 6, the latter stored as -6 in the GE row. Without it the value is taken as already
    // scaled, but the sign of the row still applies, so 1.5 becomes -1.5.
    ASSERT_TRUE(mat_setvalue(lp->matrix, c.row, c.col, c.value, c.doscale));
    EXPECT_DOUBLE_EQ(mat_getitem(lp->matrix, c.row, c.col), c.stored) << c.row << "," << c.col;
  }
  EXPECT_TRUE(lp->pending_actions & PENDING_REINVERT);
  // Row 1 and row 2 hold 3.0 in column 1 in the caller's units and sign.
  ASSERT_TRUE(mat_setvalue(lp->matrix, 1, 2, 0.0, FALSE));
  ASSERT_TRUE(mat_setvalue(lp->matrix, 2, 2, 0.0, FALSE));
  // The stored elements are 3 and -6, so the rows are equal only if the comparison undoes scale
  // and sign.
  EXPECT_TRUE(mat_equalRows(lp->matrix, 1, 2));
  ASSERT_TRUE(mat_setvalue(lp->matrix, 2, 1, 3.1, TRUE));
  EXPECT_FALSE(mat_equalRows(lp->matrix, 1, 2));
  EXPECT_TRUE(consistent(lp->matrix));
}

// ---------------------------------------------------------------------------
// Transposition.
// ---------------------------------------------------------------------------

TEST(MatrixTranspose, SwapsOrientationAndTwiceRestores) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Entries e = kSample;
  e.erase({0, 4});  // row 0 has no place among the columns
  Matrix m = work_matrix(lp.get(), 4, 5, e);
  // Makes row and column capacities differ, so the checks below can tell whether they were really
  // swapped.
  ASSERT_TRUE(inc_matrow_space(m.get(), 300));  // unequal capacities
  const int ra = m->rows_alloc, ca = m->columns_alloc, ma = m->mat_alloc;
  ASSERT_TRUE(mat_transpose(m.get()));
  EXPECT_EQ(m->rows, 5);
  EXPECT_EQ(m->columns, 4);
  EXPECT_EQ(m->rows_alloc, ca);
  EXPECT_EQ(m->columns_alloc, ra);
  EXPECT_TRUE(m->row_entry_mode);
  Entries t;
  for (auto &kv : e) t[{kv.first.second, kv.first.first}] = kv.second;
  EXPECT_EQ(entries_of(m.get()), t);
  EXPECT_TRUE(consistent(m.get()));
  // Every slot of the capacities is usable after the swap.
  for (int j = 0; j <= m->columns_alloc; j++) m->col_ends[j] += 0;
  // The bound is inclusive because the arrays have slot 0 in addition to one slot per line.
  // Touching each slot lets a memory checker notice an array that was not sized for its new role.
  for (int i = 0; i <= m->rows_alloc; i++) m->row_ends[i] += 0;
  ASSERT_TRUE(mat_transpose(m.get()));
  EXPECT_FALSE(m->row_entry_mode);
  EXPECT_EQ(m->rows_alloc, ra);
  EXPECT_EQ(m->columns_alloc, ca);
  EXPECT_EQ(m->mat_alloc, ma);
  EXPECT_EQ(entries_of(m.get()), e);
  EXPECT_TRUE(consistent(m.get()));

  Matrix with_row0 = work_matrix(lp.get(), 4, 5, kSample);
  // The entry in row 0 would have to go to a column 0, so the call must refuse and leave
  // orientation and contents untouched.
  EXPECT_FALSE(mat_transpose(with_row0.get()));
  EXPECT_FALSE(with_row0->row_entry_mode);
  EXPECT_EQ(entries_of(with_row0.get()), kSample);
}

TEST(MatrixTranspose, RowEntryModeOfTheMainMatrix) {
  Log log;
  Model lp = new_model(0, 3, &log);
  ASSERT_TRUE(mat_transpose(lp->matrix));  // columns are now the model's rows
  EXPECT_TRUE(lp->matrix->row_entry_mode);
  // A model row arrives as a matrix column; a GE row is negated by the caller's multiplier.
  ASSERT_TRUE(inc_row_space(lp.get(), 1));
  inc_rows(lp.get(), 1);
  const int cols[] = {3, 1};
  const double vals[] = {2.0, 5.0};
  // Called as usual with model rows, but the matrix is transposed, so the row is stored as one of
  // its columns. The column indices are again unsorted.
  EXPECT_EQ(mat_appendrow(lp->matrix, 2, vals, cols, 1.0, TRUE), 2);
  ASSERT_TRUE(mat_transpose(lp->matrix));
  EXPECT_FALSE(lp->matrix->row_entry_mode);
  // Transposing back turns the one stored line into row 1, while the three columns remain although
  // column 2 is empty.
  EXPECT_EQ(lp->matrix->rows, 1);
  EXPECT_EQ(lp->matrix->columns, 3);
  EXPECT_DOUBLE_EQ(mat_getitem(lp->matrix, 1, 1), 5.0);
  EXPECT_DOUBLE_EQ(mat_getitem(lp->matrix, 1, 3), 2.0);
  EXPECT_TRUE(consistent(lp->matrix));
}

// ---------------------------------------------------------------------------
// Arithmetic and statistics.
// ---------------------------------------------------------------------------

TEST(MatrixArith, MultiplyRowsAndColumns) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  ASSERT_TRUE(mat_multrow(m.get(), 4, -2.0));
  ASSERT_TRUE(mat_multcol(m.get(), 3, 0.5));
  Entries want = kSample;
  // The element in row 4 of column 3 gets both factors: -1 * -2 * 0.5 = 1.
  for (auto &kv : want) {
    if (kv.first.first == 4) kv.second *= -2.0;
    if (kv.first.second == 3) kv.second *= 0.5;
  }
  EXPECT_EQ(entries_of(m.get()), want);
  ASSERT_TRUE(mat_multcol(m.get(), 1, 1.0));
  EXPECT_EQ(entries_of(m.get()), want);
  EXPECT_TRUE(consistent(m.get()));
}

TEST(MatrixArith, MultiplyMainColumnTakesObjectiveAndNeverGivesNegativeZero) {
  Log log;
  Model lp = new_model(2, 2, &log);
  const double col[] = {3.0, 1.0, -4.0};
  // The dense column starts with the objective entry 3, which the multiplication below must also
  // change.
  ASSERT_TRUE(mat_setcol(lp->matrix, 1, 2, col, nullptr, FALSE, FALSE));
  ASSERT_TRUE(mat_multcol(lp->matrix, 1, -2.0));
  EXPECT_DOUBLE_EQ(lp->orig_obj[1], -6.0);
  EXPECT_DOUBLE_EQ(mat_getitem(lp->matrix, 2, 1), 8.0);
  // Column 2 is empty and has cost 0, and 0 * -1 is negative zero in floating point. Since -0.0
  // compares equal to 0.0, the sign bit has to be tested separately.
  ASSERT_TRUE(mat_multcol(lp->matrix, 2, -1.0));
  EXPECT_EQ(lp->orig_obj[2], 0.0);
  EXPECT_FALSE(std::signbit(lp->orig_obj[2]));
}

TEST(MatrixArith, MultAddAddsColumnsOfIdentityAndA) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  // One entry for each row from 0 to 4.
  std::vector<double> v(5, 1.0);
  mat_multadd(m.get(), v.data(), 2, 3.0);  // slack of row 2
  EXPECT_EQ(v, (std::vector<double>{1, 1, 4, 1, 1}));
  // Indices above the row count mean columns, so 7 is column 3 with 4 rows. Subtracting 7, 8, 9
  // and -1 from 1, 4, 1 and 1 gives -6, -4, -8 and 2.
  mat_multadd(m.get(), v.data(), 4 + 3, -1.0);  // column 3
  EXPECT_EQ(v, (std::vector<double>{1, -6, -4, -8, 2}));
  // The main matrix adds the objective coefficient into entry 0.
  Model main = new_model(2, 1, &log);
  const double col[] = {3.0, 1.0, -4.0};
  ASSERT_TRUE(mat_setcol(main->matrix, 1, 2, col, nullptr, FALSE, FALSE));
  std::vector<double> w(3, 0.0);
  // Index 3 is column 1 behind two rows. The factor 2 applies to the cost as well, 2 * 3 = 6.
  mat_multadd(main->matrix, w.data(), 3, 2.0);
  EXPECT_EQ(w, (std::vector<double>{6, 2, -8}));
}

TEST(MatrixArith, ComputeMaxMagnitudes) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  ASSERT_TRUE(mat_computemax(m.get()));
  EXPECT_DOUBLE_EQ(m->col_maxabs[1], 2.0);
  EXPECT_DOUBLE_EQ(m->col_maxabs[3], 9.0);
  EXPECT_DOUBLE_EQ(m->row_maxabs[4], 6.0);
  EXPECT_DOUBLE_EQ(m->row_maxabs[2], 8.0);
  EXPECT_DOUBLE_EQ(m->max_abs, 9.0);
  // Slot 0 of both arrays holds the overall maximum, not the maximum of row 0, which would be 5.
  EXPECT_DOUBLE_EQ(m->row_maxabs[0], 9.0);
  EXPECT_DOUBLE_EQ(m->col_maxabs[0], 9.0);
  // Ratio of the largest to the smallest stored magnitude, 9 / 0.25 = 36.
  EXPECT_DOUBLE_EQ(m->dyn_range, 9.0 / 0.25);

  log.lines.clear();
  Matrix empty(mat_create(lp.get(), 3, 3, 1e-12));
  ASSERT_TRUE(mat_computemax(empty.get()));
  EXPECT_TRUE(log.has("0 matrix contains zero-valued coefficients."));
  // With no elements there is no smallest magnitude to divide by, so the range is reported as the
  // model's infinity.
  EXPECT_EQ(empty->dyn_range, lp->infinity);

  log.lines.clear();
  // A zero threshold of 0 is needed here; with 1e-12 the value 1e-17 would not be stored at all.
  // The tiny value is reported but still enters the range, 1 / 1e-17.
  Matrix tiny(mat_create(lp.get(), 2, 1, 0.0));
  ASSERT_TRUE(mat_setitem(tiny.get(), 1, 1, 1e-17));
  ASSERT_TRUE(mat_setitem(tiny.get(), 2, 1, 1.0));
  ASSERT_TRUE(mat_computemax(tiny.get()));
  EXPECT_TRUE(log.has("1 matrix coefficients below machine precision were found."));
  EXPECT_DOUBLE_EQ(tiny->dyn_range, 1e17);
}

TEST(MatrixArith, EqualRows) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 5, 3,
                         {{{1, 1}, 2.0},
                          {{1, 3}, -1.0},
                          {{2, 1}, 2.0},
                          {{2, 3}, -1.0 + 1e-11},
                          {{3, 1}, 2.0},
                          {{3, 2}, -1.0},
                          {{4, 1}, 2.0},
                          {{4, 3}, -1.1},
                          {{5, 1}, 2.0}});
  // Row 2 differs from row 1 by 1e-11, which is within the tolerance. The unequal rows cover a
  // different column, a different value and a missing last element, and row 0 covers empty rows on
  // one or both sides.
  struct Case {
    int a, b;
    bool equal;
  } cases[] = {{1, 2, true},  {1, 1, true}, {1, 3, false}, {1, 4, false},
               {1, 5, false}, {0, 0, true}, {0, 5, false}};
  for (auto &c : cases)
    EXPECT_EQ(mat_equalRows(m.get(), c.a, c.b) != FALSE, c.equal) << c.a << "," << c.b;
  // A row beyond the last one gives FALSE rather than an error value.
  EXPECT_FALSE(mat_equalRows(m.get(), 1, 6));
}

TEST(MatrixArith, CheckCountsReportsEmptyLinesWhenTracing) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, {{{1, 1}, 1.0}, {{3, 1}, 1.0}, {{3, 4}, 2.0}});
  // The filler -7 shows which slots were written. Row slot 0 is expected to become 0, while column
  // slot 0 is left out of the comparison.
  std::vector<int> rows(5, -7), cols(6, -7);
  EXPECT_EQ(mat_checkcounts(m.get(), rows.data(), cols.data(), FALSE), 0);  // presolve off
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 0, 2, 0}));
  EXPECT_EQ((std::vector<int>(cols.begin() + 1, cols.end())), (std::vector<int>{2, 0, 0, 1, 0}));
  lp->do_presolve = PRESOLVE_ROWS;
  log.lines.clear();
  // Five lines are empty: rows 2 and 4 and columns 2, 3 and 5. With presolve off the same matrix
  // gave 0 above, although the counts were still filled in.
  EXPECT_EQ(mat_checkcounts(m.get(), nullptr, nullptr, FALSE), 5);
  EXPECT_TRUE(log.has("mat_checkcounts: Variable C2 is not used in any constraints"));
  EXPECT_TRUE(log.has("mat_checkcounts: Constraint R4 empty"));
  lp->verbosity = 4;
  EXPECT_EQ(mat_checkcounts(m.get(), nullptr, nullptr, TRUE), 0);
}

// ---------------------------------------------------------------------------
// Merging, extraction and replacement.
// ---------------------------------------------------------------------------

TEST(MatrixMerge, ExtractByMaps) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  Link rows = keep_list(4, {2, 4});
  Link cols = keep_list(5, {2, 3, 4});
  Matrix in(mat_extractmat(m.get(), rows.get(), cols.get(), FALSE));
  ASSERT_NE(in, nullptr);
  // Extraction keeps the original numbering and dimensions, so lines that were not selected are
  // simply empty.
  EXPECT_EQ(in->rows, 4);
  EXPECT_EQ(in->columns, 5);
  EXPECT_EQ(
      entries_of(in.get()),
      (Entries{{{2, 2}, 4}, {{4, 2}, 0.25}, {{2, 3}, 8}, {{4, 3}, -1}, {{0, 4}, 5}, {{4, 4}, 6}}));
  EXPECT_TRUE(consistent(in.get()));
  // The last argument inverts both maps, selecting rows 1 and 3 in columns 1 and 5. Column 5 has
  // its only element in row 2, so just column 1 contributes.
  Matrix out(mat_extractmat(m.get(), rows.get(), cols.get(), TRUE));
  EXPECT_EQ(entries_of(out.get()), (Entries{{{1, 1}, 1.5}, {{3, 1}, -2}}));
  // Null maps leave nothing out.
  Matrix all(mat_extractmat(m.get(), nullptr, nullptr, FALSE));
  EXPECT_EQ(entries_of(all.get()), kSample);
}

TEST(MatrixMerge, MergeAndMapReplaceByTags) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix target = work_matrix(lp.get(), 4, 5, kSample);
  Matrix repl = work_matrix(lp.get(), 3, 3, {{{1, 1}, 9.0}, {{3, 2}, -3.0}, {{2, 3}, 1.0}});
  // Slot 0 holds the number of tags and slot k the target column that source column k replaces:
  // source 1 goes to 2, source 2 to 5 and source 3 to 2.
  ASSERT_TRUE(allocINT(lp.get(), &repl->col_tags, 4, ALLOC_CLEAR));
  repl->col_tags[0] = 3;
  repl->col_tags[1] = 2;
  repl->col_tags[2] = 5;
  repl->col_tags[3] = 2;  // named again: the later column wins
  Entries want = kSample;
  // A tagged target column is replaced as a whole, so old elements in rows that the source does
  // not fill have to vanish too.
  for (int i = 0; i <= 4; i++) {
    want.erase({i, 2});
    want.erase({i, 5});
  }
  want[{3, 5}] = -3.0;
  want[{2, 2}] = 1.0;
  {
    Matrix t = work_matrix(lp.get(), 4, 5, kSample);
    ASSERT_TRUE(mat_mergemat(t.get(), repl.get(), TRUE));
    EXPECT_EQ(entries_of(t.get()), want);
    EXPECT_TRUE(consistent(t.get()));
  }
  // The result counts the three tagged source columns, although only two target columns change.
  EXPECT_EQ(mat_mapreplace(target.get(), nullptr, nullptr, repl.get()), 3);
  EXPECT_EQ(entries_of(target.get()), want);
  EXPECT_TRUE(consistent(target.get()));
  // Merging without tags: same column numbers; a taller source fails.
  Matrix small = work_matrix(lp.get(), 2, 1, {{{2, 1}, 4.0}});
  ASSERT_TRUE(mat_mergemat(target.get(), small.get(), FALSE));
  // Column 1 had two elements and the source column has one, so a length of 1 shows replacement
  // rather than mixing.
  EXPECT_EQ(mat_collength(target.get(), 1), 1);
  EXPECT_DOUBLE_EQ(mat_getitem(target.get(), 2, 1), 4.0);
  // The target has 4 rows and the source of the previous merge only 2, so in this direction
  // elements would not fit.
  EXPECT_FALSE(mat_mergemat(small.get(), target.get(), FALSE));
}

TEST(MatrixMerge, MapReplaceWithoutMatrixRemovesInactiveLines) {
  Log log;
  Model lp = new_model(0, 0, &log);
  Matrix m = work_matrix(lp.get(), 4, 5, kSample);
  Link rows = keep_list(4, {1, 3, 4});
  Link cols = keep_list(5, {1, 3, 4, 5});
  // Row 2 has three elements and column 2 has one more outside that row, which makes four removed.
  EXPECT_EQ(mat_mapreplace(m.get(), rows.get(), cols.get(), nullptr), 4);
  // Here the function lowers the dimensions itself, unlike the shift functions, where the caller
  // does. Old column 5 loses its only element with row 2 but survives as the empty column 4.
  EXPECT_EQ(m->rows, 3);
  EXPECT_EQ(m->columns, 4);
  EXPECT_EQ(entries_of(m.get()), (Entries{{{1, 1}, 1.5},
                                          {{2, 1}, -2},
                                          {{1, 2}, 7},
                                          {{2, 2}, 9},
                                          {{3, 2}, -1},
                                          {{0, 3}, 5},
                                          {{3, 3}, 6}}));
  EXPECT_TRUE(consistent(m.get()));
}

// ---------------------------------------------------------------------------
// Variable scan lists.
// ---------------------------------------------------------------------------

TEST(MatrixScan, ListsByKindStateAndUpperBound) {
  Log log;
  Model lp = new_model(3, 3, &log);
  ASSERT_TRUE(mat_setitem(lp->matrix, 1, 1, 1.0));
  ASSERT_TRUE(mat_setitem(lp->matrix, 2, 3, 1.0));  // column 2 stays empty
  // Indices 1 to 3 are the slacks and 4 to 6 the columns, so every slack is basic and every column
  // nonbasic. The two upper bounds set to 0 afterwards provide one fixed variable of each kind.
  for (int i = 1; i <= 6; i++) {
    lp->is_basic[i] = i <= 3;
    lp->upbo[i] = 10;
  }
  lp->upbo[2] = 0;  // slack 2
  lp->upbo[6] = 0;  // column 3
  struct Case {
    int flags, p1extra;
    std::vector<int> want;
  } cases[] = {
      {83, 0, {1, 3}},                                // structural and slack, basic, upper > 0
      {99, 0, {4}},                                   // ... nonbasic
      {SCAN_USERVARS | USE_NONBASICVARS, 0, {4, 6}},  // empty column 2 skipped
      {SCAN_USERVARS | USE_NONBASICVARS | OMIT_NONFIXED, 0, {6}},
      {SCAN_SLACKVARS | USE_BASICVARS | OMIT_NONFIXED, 0, {2}},
      {SCAN_SLACKVARS | SCAN_USERVARS | USE_BASICVARS | OMIT_FIXED | OMIT_NONFIXED, 0, {}},
      {SCAN_USERVARS | USE_NONBASICVARS, 1, {4}},  // column 3 is artificial
      {SCAN_ARTIFICIALVARS | USE_NONBASICVARS, 1, {6}},
      {SCAN_SLACKVARS | SCAN_ARTIFICIALVARS | USE_BASICVARS | USE_NONBASICVARS, 1, {1, 2, 3, 6}},
      {107, 0, {4}},  // no pricing blocks: one block
  };
  for (auto &c : cases) {
    // A value of 1 makes the last column, index 6, count as artificial instead of as an ordinary
    // structural column.
    lp->P1extraDim = c.p1extra;
    std::vector<int> list(8, -1);
    ASSERT_TRUE(get_colIndexA(lp.get(), c.flags, list.data(), FALSE)) << c.flags;
    // list[0] is the number of indices, which follow from slot 1.
    EXPECT_EQ(std::vector<int>(list.begin() + 1, list.begin() + 1 + list[0]), c.want) << c.flags;
  }
  lp->P1extraDim = 0;
  // In append mode the list already holds one index, 9. The new indices go behind it and the count
  // rises to 3, while the last slot must keep its -1 to show that nothing was written past the
  // end.
  std::vector<int> list = {1, 9, -1, -1, -1};
  ASSERT_TRUE(get_colIndexA(lp.get(), SCAN_USERVARS | USE_NONBASICVARS, list.data(), TRUE));
  EXPECT_EQ(list, (std::vector<int>{3, 9, 4, 6, -1}));
}

}  // namespace
