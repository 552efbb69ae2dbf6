// lp_lib_test.cpp - model creation, capacities, copying, resizing, the entry tables.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "matrix/lp_matrix.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "presolve/lp_presolve_undo.h"
#include "support/lp_utils.h"
#include "test_support.h"

namespace {

using testsupport::kAddressSanitizer;
using testsupport::Model;
using testsupport::quiet_model;

// Writes every entry each array must hold; under the address sanitizer an
// undersized array fails here.
void touch_all_entries(lpmodel *lp) {
  // The bounds are inclusive: slot 0 exists beside slots 1..rows_alloc, so these arrays need
  // rows_alloc + 1 entries. Assigning an entry to itself touches the memory without changing the
  // model, so a test can go on checking its contents afterwards.
  for (int i = 0; i <= lp->rows_alloc; i++) {
    lp->orig_rhs[i] = lp->orig_rhs[i];
    lp->rhs[i] = lp->rhs[i];
    lp->row_type[i] = lp->row_type[i];
    lp->basis_list[i] = lp->basis_list[i];
  }
  for (int j = 0; j <= lp->columns_alloc; j++) {
    lp->orig_obj[j] = lp->orig_obj[j];
    lp->var_type[j] = lp->var_type[j];
    lp->sc_bound[j] = lp->sc_bound[j];
  }
  // These arrays use the combined index, rows first and columns after them, so they are sized by
  // total_alloc rather than by one dimension.
  for (int i = 0; i <= lp->total_alloc; i++) {
    lp->orig_upbo[i] = lp->orig_upbo[i];
    lp->upbo[i] = lp->upbo[i];
    lp->orig_lowbo[i] = lp->orig_lowbo[i];
    lp->lowbo[i] = lp->lowbo[i];
    lp->work_solution[i] = lp->work_solution[i];
    lp->incumbent[i] = lp->incumbent[i];
    lp->is_basic[i] = lp->is_basic[i];
    lp->is_lower[i] = lp->is_lower[i];
  }
}

// Checks that the counts add up and fit their capacities, then touches the arrays up to those
// capacities. A 3 x 4 model must have total 7, and total_alloc must equal the two capacities added
// together, because the combined arrays hold both dimensions. Tests call it after creation,
// refused growth, real growth, shrinking and copying.
void expect_capacity_invariants(lpmodel *lp) {
  EXPECT_EQ(lp->total, lp->rows + lp->columns);
  EXPECT_LE(lp->rows, lp->rows_alloc);
  EXPECT_LE(lp->columns, lp->columns_alloc);
  EXPECT_LE(lp->total, lp->total_alloc);
  EXPECT_EQ(lp->total_alloc, lp->rows_alloc + lp->columns_alloc);
  touch_all_entries(lp);
}

TEST(MakeLp, DimensionsAndInitialState) {
  struct Case {
    int rows, columns;
  };
  // The shapes cover an empty model, rows without columns, columns without rows, and one with a
  // few hundred entries.
  for (const Case &c : {Case{0, 0}, Case{3, 4}, Case{1, 0}, Case{0, 7}, Case{250, 120}}) {
    Model lp = quiet_model(c.rows, c.columns);
    ASSERT_TRUE(lp) << c.rows << "x" << c.columns;
    lpmodel *m = lp.get();
    EXPECT_EQ(get_Nrows(m), c.rows);
    EXPECT_EQ(get_Ncolumns(m), c.columns);
    EXPECT_EQ(m->total, c.rows + c.columns);
    EXPECT_EQ(m->matrix->rows, c.rows);
    EXPECT_EQ(m->matrix->columns, c.columns);
    EXPECT_EQ(get_Lrows(m), 0);
    EXPECT_STREQ(get_lp_name(m), "");
    EXPECT_FALSE(is_maxim(m));
    EXPECT_EQ(m->row_type[0], ROWTYPE_OFMIN);
    EXPECT_EQ(m->status, SOLVE_NOT_RUN);
    EXPECT_EQ(m->lag_status, SOLVE_NOT_RUN);
    EXPECT_EQ(m->basis_list[0], 2);
    EXPECT_FALSE(m->basis_valid);
    EXPECT_EQ(m->simplex_mode, 16);
    EXPECT_EQ(m->solve_count, 0);
    EXPECT_FALSE(m->names_used);
    EXPECT_TRUE(m->use_row_names);
    EXPECT_TRUE(m->use_col_names);
    EXPECT_TRUE(m->wasPreprocessed);
    EXPECT_NE(m->work_pool, nullptr);
    ASSERT_NE(m->presolve_undo, nullptr);
    EXPECT_EQ(m->presolve_undo->orig_rows, 0);
    EXPECT_EQ(m->presolve_undo->orig_columns, 0);
    EXPECT_NE(m->rejectpivot, nullptr);
    ASSERT_NE(m->bfp, nullptr);  // the built-in factorization package is selected
    EXPECT_EQ(m->hBFP, nullptr);
    EXPECT_GT(m->time_created, 0);
    for (int i = 1; i <= c.rows; i++) {
      EXPECT_EQ(m->row_type[i], ROWTYPE_EMPTY);
      EXPECT_EQ(m->orig_rhs[i], 0);
    }
    for (int j = 1; j <= c.columns; j++) {
      EXPECT_EQ(m->orig_obj[j], 0);
      EXPECT_EQ(m->var_type[j], 0);
      // Column j sits at combined index rows + j: in the 3 x 4 case column 1 is entry 4. A new
      // column starts with the range 0 to 1e30, where 1e30 stands for no upper bound.
      EXPECT_EQ(m->orig_lowbo[c.rows + j], 0);
      EXPECT_EQ(m->orig_upbo[c.rows + j], 1e30);
    }
    for (int i = 0; i <= m->total; i++) EXPECT_EQ(m->incumbent[i], 0);
    EXPECT_EQ(m->orig_lowbo[0], 0);
    expect_capacity_invariants(m);
  }
}

// A negative count in either position must give null, even when the other count is valid.
TEST(MakeLp, RejectsNegativeCounts) {
  EXPECT_EQ(make_lp(-1, 5), nullptr);
  EXPECT_EQ(make_lp(5, -1), nullptr);
  EXPECT_EQ(make_lp(INT_MIN, 0), nullptr);
}

// Running out of memory needs an address-space limit, which AddressSanitizer's
// shadow mappings rule out; the check runs in a child process.
TEST(MakeLpDeathTest, FailedReservationGivesNull) {
  if (kAddressSanitizer) GTEST_SKIP() << "address-space limit unusable under AddressSanitizer";
  // The threadsafe style starts the test program afresh for the child, so the child does not
  // inherit the memory state and threads of the tests that ran before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each step leaves with its own exit code, so a failure tells where it stopped: 11 the limit
  // could not be set, 12 the huge row request succeeded, 13 the huge column request succeeded, 14
  // the small model could not be made afterwards.
  auto body = [] {
    rlimit lim{};
    // 1 << 29 bytes is 512 MiB of address space. Soft and hard limit are both lowered, which an
    // ordinary process cannot undo; this is one reason to do it in a child.
    lim.rlim_cur = lim.rlim_max = 1ULL << 29;
    if (setrlimit(RLIMIT_AS, &lim) != 0) std::exit(11);
    // Tens of gigabytes of row and column arrays: some reservation fails.
    if (make_lp(200000000, 0) != nullptr) std::exit(12);
    if (make_lp(0, 200000000) != nullptr) std::exit(13);
    // A small model must still fit under the same limit after two failed attempts, which would not
    // hold if those attempts kept large blocks.
    lpmodel *lp = make_lp(3, 3);  // memory made before the failure was returned
    if (lp == nullptr) std::exit(14);
    delete_lp(lp);
    std::exit(0);
  };
  EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
}

TEST(Capacity, RequestsBeyondTheIndexRangeFailCleanly) {
  Model lp = quiet_model(3, 4);
  lpmodel *m = lp.get();
  set_verbose(m, NEUTRAL);
  // Both requests overflow an int somewhere. With 3 rows, INT_MAX - 3 more gives exactly INT_MAX,
  // which leaves no number for the extra slot 0 or for the columns in the combined index; with 4
  // columns the sum is already one too large.
  for (int delta : {INT_MAX, INT_MAX - 3}) {
    m->status = SOLVE_NOT_RUN;
    EXPECT_FALSE(inc_row_space(m, delta)) << delta;
    EXPECT_EQ(m->status, SOLVE_NO_MEMORY);
    // The status is reset between the calls, so the second check cannot pass on the value the
    // first failure left behind.
    m->status = SOLVE_NOT_RUN;
    EXPECT_FALSE(inc_col_space(m, delta)) << delta;
    EXPECT_EQ(m->status, SOLVE_NO_MEMORY);
  }
  // A refused request must leave the counts and arrays as they were, so the model is still usable.
  EXPECT_EQ(m->rows, 3);
  EXPECT_EQ(m->columns, 4);
  expect_capacity_invariants(m);
}

// delete_lp takes the model pointer, while free_lp takes the address of that pointer and sets it
// to null after freeing. For free_lp both a null address and the address of a null pointer must be
// accepted.
TEST(MakeLp, DeleteAndFreeAcceptNull) {
  delete_lp(nullptr);
  free_lp(nullptr);
  lpmodel *none = nullptr;
  free_lp(&none);
  lpmodel *lp = make_lp(2, 2);
  ASSERT_NE(lp, nullptr);
  free_lp(&lp);
  EXPECT_EQ(lp, nullptr);
}

TEST(Lifecycle, NameVersionAndCounts) {
  Model lp = quiet_model(2, 3);
  EXPECT_TRUE(set_lp_name(lp.get(), "first"));
  EXPECT_STREQ(get_lp_name(lp.get()), "first");
  // The 5000 characters must come back in full, so a name may not be cut to a fixed buffer.
  const std::string long_name(5000, 'n');
  EXPECT_TRUE(set_lp_name(lp.get(), long_name.c_str()));
  EXPECT_EQ(std::string(get_lp_name(lp.get())), long_name);
  // A null name clears the stored one; the getter then returns an empty string, not null.
  EXPECT_TRUE(set_lp_name(lp.get(), nullptr));
  EXPECT_STREQ(get_lp_name(lp.get()), "");

  // The outputs start at -1, so one that is not written shows up. The later calls pass null for
  // outputs the caller does not want, and those must be skipped.
  int v[4] = {-1, -1, -1, -1};
  quoril_version(&v[0], &v[1], &v[2], &v[3]);
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[1], 5);
  EXPECT_EQ(v[2], 0);
  EXPECT_EQ(v[3], 7);
  quoril_version(nullptr, &v[1], nullptr, nullptr);
  quoril_version(nullptr, nullptr, nullptr, nullptr);
}

TEST(Capacity, GrowthKeepsCountsAndGivesNewEntriesTheirDefaults) {
#if defined(__GLIBC__) && defined(M_PERTURB)
  // Fresh heap memory is filled with a non-zero pattern, so an entry the
  // growth leaves unset cannot pass as 0 by chance.
  mallopt(M_PERTURB, 0x5a);
#endif
  Model lp = quiet_model(3, 4);
  lpmodel *m = lp.get();
  // The marks go up to total_alloc, not just to total, and differ per array, so lost entries as
  // well as mixed-up arrays are noticed.
  for (int i = 0; i <= m->total_alloc; i++) {
    m->incumbent[i] = 7;
    m->work_solution[i] = 8;
  }
  const int old_total_alloc = m->total_alloc;
  const int old_rows_alloc = m->rows_alloc, old_cols_alloc = m->columns_alloc;

  // Reserving room must not shift entries. The row count stays 3, so column j keeps its combined
  // index 3 + j even though rows_alloc has grown.
  ASSERT_TRUE(inc_row_space(m, 500));
  ASSERT_TRUE(inc_col_space(m, 900));
  EXPECT_EQ(m->rows, 3);
  EXPECT_EQ(m->columns, 4);
  // The argument is an amount on top of the current count, not a new size: 3 + 500 rows and 4 +
  // 900 columns.
  EXPECT_GE(m->rows_alloc, 503);
  EXPECT_GE(m->columns_alloc, 904);
  // The model's capacity follows the matrix's capacity in that dimension.
  EXPECT_EQ(m->rows_alloc, m->matrix->rows_alloc + 1);
  EXPECT_EQ(m->columns_alloc, m->matrix->columns_alloc + 1);
  expect_capacity_invariants(m);

  for (int i = 0; i <= old_total_alloc; i++) {
    EXPECT_EQ(m->incumbent[i], 7) << i;
    EXPECT_EQ(m->work_solution[i], 8) << i;
  }
  // Everything past the old capacity must hold its default: zero solution values, bounds 0 to
  // 1e30, not basic, and at the lower bound. A later row or column may land on any of these slots.
  for (int i = old_total_alloc + 1; i <= m->total_alloc; i++) {
    ASSERT_EQ(m->incumbent[i], 0) << i;
    ASSERT_EQ(m->work_solution[i], 0) << i;
    ASSERT_EQ(m->orig_upbo[i], 1e30) << i;
    ASSERT_EQ(m->upbo[i], 1e30) << i;
    ASSERT_EQ(m->orig_lowbo[i], 0) << i;
    ASSERT_EQ(m->lowbo[i], 0) << i;
    ASSERT_FALSE(m->is_basic[i]) << i;
    ASSERT_TRUE(m->is_lower[i]) << i;
  }
  for (int i = old_rows_alloc + 1; i <= m->rows_alloc; i++) {
    ASSERT_EQ(m->row_type[i], ROWTYPE_EMPTY);
    ASSERT_EQ(m->orig_rhs[i], 0);
    ASSERT_EQ(m->rhs[i], 0);
    // The default here is not zero: a new row slot names its own index.
    ASSERT_EQ(m->basis_list[i], i);
  }
  for (int j = old_cols_alloc + 1; j <= m->columns_alloc; j++) {
    ASSERT_EQ(m->orig_obj[j], 0);
    ASSERT_EQ(m->var_type[j], 0);
    ASSERT_EQ(m->sc_bound[j], 0);
  }

  // Enough room already: nothing moves.
  const int rows_alloc = m->rows_alloc;
  // The address is kept to show that a request which already fits does not reallocate, so pointers
  // into the arrays stay valid.
  REAL *rhs = m->orig_rhs;
  EXPECT_TRUE(inc_row_space(m, 1));
  EXPECT_EQ(m->rows_alloc, rows_alloc);
  EXPECT_EQ(m->orig_rhs, rhs);
#if defined(__GLIBC__) && defined(M_PERTURB)
  // The fill pattern is a setting of the whole process, so it is switched off again for the tests
  // that follow.
  mallopt(M_PERTURB, 0);
#endif
}

TEST(Capacity, OptionalColumnListsGrowWithTheirOwnDefaults) {
  Model lp = quiet_model(1, 2);
  lpmodel *m = lp.get();
  const int old = m->columns_alloc;
  // The lists differ in their base. var_priority and bb_varbranch keep column j at j - 1 and hold
  // columns_alloc entries; var_is_free keeps it at j and needs one more. Growth has to respect
  // both layouts, which is why the checks below use different subscripts.
  ASSERT_TRUE(allocINT(m, &m->var_priority, old, ALLOC_CLEAR));
  ASSERT_TRUE(allocMYBOOL(m, &m->bb_varbranch, old, ALLOC_CLEAR));
  ASSERT_TRUE(allocINT(m, &m->var_is_free, old + 1, ALLOC_CLEAR));
  ASSERT_TRUE(inc_col_space(m, old + 50));
  ASSERT_GT(m->columns_alloc, old);
  for (int j = old + 1; j <= m->columns_alloc; j++) {
    // The default priority of a column is its own number, so zero filling is not enough for this
    // list.
    EXPECT_EQ(m->var_priority[j - 1], j);
    EXPECT_EQ(m->bb_varbranch[j - 1], BRANCH_DEFAULT);
    EXPECT_EQ(m->var_is_free[j], 0);
  }
}

TEST(Capacity, GrowthAfterASolveDropsTheDualResults) {
  Model lp = quiet_model(2, 2);
  lpmodel *m = lp.get();
  ASSERT_TRUE(allocREAL(m, &m->duals, m->total_alloc + 1, ALLOC_CLEAR));
  ASSERT_TRUE(allocREAL(m, &m->dual_lower, m->total_alloc + 1, ALLOC_CLEAR));
  // Asking for the whole current capacity plus 10 on top of the existing columns cannot fit, so
  // the arrays really have to grow.
  ASSERT_TRUE(inc_col_space(m, m->columns_alloc + 10));
  EXPECT_NE(m->duals, nullptr);  // never solved: kept
  // The solve count is set by hand to stand for an earlier solve. With it above zero, growth frees
  // the dual lists and leaves null pointers, so code that reads them must check for null.
  m->solve_count = 1;
  ASSERT_TRUE(inc_row_space(m, m->rows_alloc + 10));
  EXPECT_EQ(m->duals, nullptr);
  EXPECT_EQ(m->dual_lower, nullptr);
}

TEST(Capacity, LagrangeanSpace) {
  Model lp = quiet_model(2, 3);
  lpmodel *m = lp.get();
  EXPECT_TRUE(inc_lag_space(m, 0, FALSE));
  EXPECT_EQ(get_Lrows(m), 0);
  ASSERT_TRUE(inc_lag_space(m, 2, FALSE));
  ASSERT_NE(m->lag_matrix, nullptr);
  EXPECT_EQ(m->Lrows, 2);
  EXPECT_EQ(get_Lrows(m), 2);
  EXPECT_EQ(m->lag_matrix->columns, 3);
  EXPECT_GE(m->lag_matrix->rows_alloc, 2);
  // The count adds to the existing rows: 2 + 3 gives 5. The loop below includes entry 0, so the
  // lists need Lrows + 1 slots.
  ASSERT_TRUE(inc_lag_space(m, 3, TRUE));
  EXPECT_EQ(m->Lrows, 5);
  for (int i = 0; i <= m->Lrows; i++) {
    EXPECT_EQ(m->lag_rhs[i], 0);
    EXPECT_EQ(m->lag_multipliers[i], 0);
    EXPECT_EQ(m->lag_type[i], 0);
  }
  // Columns added while Lagrangean rows exist also widen their matrix.
  inc_columns(m, 1);
  EXPECT_EQ(m->lag_matrix->columns, 4);
  EXPECT_EQ(m->matrix->columns, 4);
  inc_rows(m, 2);
  EXPECT_EQ(m->rows, 4);
  EXPECT_EQ(m->matrix->rows, 4);
}

TEST(Resize, GrowingReservesOnlyShrinkingDeletesTrailingRowsAndColumns) {
  Model lp = quiet_model(4, 5);
  lpmodel *m = lp.get();
  // Rows 2 and 4 equalities, columns 2 and 5 integer, distinct column bounds.
  m->row_type[2] = ROWTYPE_EQ;
  m->row_type[4] = ROWTYPE_EQ;
  m->equalities = 2;
  m->var_type[2] = ISINTEGER;
  m->var_type[5] = ISINTEGER;
  m->int_count = 2;
  // Each column gets bounds of its own and each element the value 10 * i + j, so 23 can only be
  // row 2, column 3. After the shrink a misplaced entry is then recognised by its value.
  for (int j = 1; j <= 5; j++) {
    m->orig_lowbo[4 + j] = -j;
    m->orig_upbo[4 + j] = 10 * j;
    for (int i = 1; i <= 4; i++) ASSERT_TRUE(mat_setvalue(m->matrix, i, j, 10.0 * i + j, FALSE));
  }
  ASSERT_EQ(mat_nonzeros(m->matrix), 20);

  ASSERT_TRUE(resize_lp(m, 40, 60));
  EXPECT_EQ(m->rows, 4);
  EXPECT_EQ(m->columns, 5);
  EXPECT_GE(m->rows_alloc, 40);
  EXPECT_GE(m->columns_alloc, 60);

  ASSERT_TRUE(resize_lp(m, 2, 3));
  EXPECT_EQ(get_Nrows(m), 2);
  EXPECT_EQ(get_Ncolumns(m), 3);
  EXPECT_EQ(m->total, 5);
  // Row 4 and column 5 are gone, so one equality (row 2) and one integer column (column 2) remain.
  // The counters must follow the deletions.
  EXPECT_EQ(m->equalities, 1);
  EXPECT_EQ(m->int_count, 1);
  EXPECT_EQ(m->matrix->rows, 2);
  EXPECT_EQ(m->matrix->columns, 3);
  EXPECT_EQ(mat_nonzeros(m->matrix), 6);
  for (int j = 1; j <= 3; j++) {
    // With 4 rows column 1 was at combined index 5; with 2 rows it is at 3. Its bounds have to
    // move there, or they would be read as those of another column.
    EXPECT_EQ(m->orig_lowbo[2 + j], -j) << j;  // moved down with the rows
    EXPECT_EQ(m->orig_upbo[2 + j], 10 * j) << j;
    for (int i = 1; i <= 2; i++) EXPECT_EQ(mat_getitem(m->matrix, i, j), 10.0 * i + j);
  }
  expect_capacity_invariants(m);

  ASSERT_TRUE(resize_lp(m, 0, 0));
  EXPECT_EQ(m->total, 0);
  EXPECT_EQ(m->equalities, 0);
  EXPECT_EQ(m->int_count, 0);
  EXPECT_EQ(mat_nonzeros(m->matrix), 0);

  // Negative sizes are refused, also for a model that is already empty.
  EXPECT_FALSE(resize_lp(m, -1, 0));
  EXPECT_FALSE(resize_lp(m, 0, -1));
}

// Zero is a valid reserve; a negative value in any of the three positions makes the call fail, and
// the model keeps its rows.
TEST(Resize, MemoptNeedsNonNegativeReserves) {
  Model lp = quiet_model(3, 3);
  EXPECT_TRUE(memopt_lp(lp.get(), 0, 0, 0));
  EXPECT_TRUE(memopt_lp(lp.get(), 5, 5, 5));
  EXPECT_FALSE(memopt_lp(lp.get(), -1, 0, 0));
  EXPECT_FALSE(memopt_lp(lp.get(), 0, -1, 0));
  EXPECT_FALSE(memopt_lp(lp.get(), 0, 0, -1));
  EXPECT_EQ(lp->rows, 3);
}

// A 2 x 3 model: row 1 LE with rhs 4, row 2 GE with rhs 1 and a range of 3,
// integer column 2, semicontinuous column 3, objective 1 2 3 (caller form).
Model build_source(bool maximise) {
  Model lp = quiet_model(2, 3);
  lpmodel *m = lp.get();
  if (maximise) set_maxim(m);
  // The row type is set before the coefficients, because mat_setvalue takes the caller's sign and
  // a GE row is stored negated: the 6 in row 2 is kept as -6.
  m->row_type[1] = ROWTYPE_LE;
  m->orig_rhs[1] = 4;
  m->row_type[2] = ROWTYPE_GE;
  m->orig_rhs[2] = -1;  // stored negated
  // A row's entry in orig_upbo holds the width of its range, so row 2 lies between 1 and 1 + 3 =
  // 4.
  m->orig_upbo[2] = 3;
  const REAL a[2][3] = {{1, 2, 0}, {0, 5, 6}};
  for (int i = 1; i <= 2; i++)
    for (int j = 1; j <= 3; j++)
      if (a[i - 1][j - 1] != 0) mat_setvalue(m->matrix, i, j, a[i - 1][j - 1], FALSE);
  // orig_obj is written directly, so the sign change that maximising needs is made here: 1 2 3 is
  // stored as -1 -2 -3.
  for (int j = 1; j <= 3; j++) m->orig_obj[j] = maximise ? -j : j;
  m->var_type[2] = ISINTEGER;
  // Writing var_type directly bypasses the counters, so int_count and sc_count are kept in step by
  // hand.
  m->int_count = 1;
  m->orig_upbo[2 + 2] = 9;
  m->var_type[3] = ISSEMI;
  m->sc_bound[3] = 1;
  m->sc_count = 1;
  m->orig_lowbo[2 + 1] = -2;
  return lp;
}

TEST(CopyLp, CopiesDataAndTheOptionSubset) {
  for (bool maximise : {false, true}) {
    Model src = build_source(maximise);
    lpmodel *s = src.get();
    // The options get values unlike the defaults, so a setting that is not carried over cannot
    // pass unnoticed.
    set_presolve(s, PRESOLVE_ROWS, -1);
    set_pivoting(s, PRICER_STEEPESTEDGE | PRICE_PARTIAL);
    set_epspivot(s, 3e-6);
    set_epsint(s, 2e-5);
    set_epsel(s, 1e-11);
    set_epsb(s, 1e-8);
    set_epsd(s, 1e-7);
    set_negrange(s, -10);
    set_infinite(s, 1e25);
    set_scaling(s, SCALE_MEAN);
    set_simplextype(s, SIMPLEX_PRIMAL_DUAL);
    set_lp_name(s, "source");
    set_bb_rule(s, NODE_GAPSELECT);  // not in the copied subset

    Model cp(copy_lp(s));
    ASSERT_TRUE(cp) << maximise;
    lpmodel *c = cp.get();
    EXPECT_EQ(is_maxim(c), maximise ? TRUE : FALSE);
    EXPECT_EQ(c->presolveloops, -1);  // the stored value, not the reported 0
    EXPECT_EQ(get_presolveloops(c), 0);
    EXPECT_EQ(get_presolve(c), PRESOLVE_ROWS);
    EXPECT_EQ(get_pivoting(c), PRICER_STEEPESTEDGE | PRICE_PARTIAL);
    EXPECT_DOUBLE_EQ(get_epspivot(c), 3e-6);
    EXPECT_DOUBLE_EQ(get_epsint(c), 2e-5);
    EXPECT_DOUBLE_EQ(get_epsel(c), 1e-11);
    EXPECT_DOUBLE_EQ(get_epsb(c), 1e-8);
    EXPECT_DOUBLE_EQ(get_epsd(c), 1e-7);
    EXPECT_DOUBLE_EQ(get_negrange(c), -10);
    EXPECT_DOUBLE_EQ(get_infinite(c), 1e25);
    EXPECT_EQ(get_scaling(c), SCALE_MEAN);
    EXPECT_EQ(get_simplextype(c), SIMPLEX_PRIMAL_DUAL);
    // The source was set to NODE_GAPSELECT; the copy keeps the value of a new model, and likewise
    // has no name.
    EXPECT_EQ(get_bb_rule(c), 17445);
    EXPECT_STREQ(get_lp_name(c), "");

    ASSERT_EQ(c->rows, 2);
    ASSERT_EQ(c->columns, 3);
    EXPECT_EQ(c->total, 5);
    for (int i = 0; i <= 2; i++) {
      EXPECT_EQ(c->row_type[i], s->row_type[i]) << i;
      EXPECT_EQ(c->orig_rhs[i], s->orig_rhs[i]) << i;
    }
    EXPECT_EQ(c->orig_upbo[1], 1e25);  // no range: infinite in the copy's units
    EXPECT_EQ(c->orig_upbo[2], 3);
    for (int j = 1; j <= 3; j++) {
      EXPECT_EQ(c->orig_obj[j], s->orig_obj[j]) << j;
      EXPECT_EQ(c->var_type[j], s->var_type[j]) << j;
      EXPECT_EQ(c->orig_lowbo[2 + j], s->orig_lowbo[2 + j]) << j;
      EXPECT_EQ(c->orig_upbo[2 + j], s->orig_upbo[2 + j]) << j;
      for (int i = 1; i <= 2; i++)
        EXPECT_EQ(mat_getitem(c->matrix, i, j), mat_getitem(s->matrix, i, j)) << i << "," << j;
    }
    EXPECT_EQ(mat_nonzeros(c->matrix), mat_nonzeros(s->matrix));
    EXPECT_EQ(c->int_count, 1);
    EXPECT_EQ(c->sc_count, 1);
    EXPECT_EQ(c->sc_bound[3], 1);
    expect_capacity_invariants(c);

    // The copy is independent of its source.
    src.reset();
    // The source has been destroyed by now, so an array shared between the two models would be
    // read after it was freed.
    EXPECT_EQ(c->orig_rhs[1], 4);
  }
}

TEST(CopyLp, UnscalesAScaledSource) {
  Model src = build_source(false);
  lpmodel *s = src.get();
  // Stored values are r_i a_ij s_j, r_i b_i, l_j / s_j.
  ASSERT_TRUE(allocREAL(s, &s->scalars, s->total_alloc + 1, ALLOC_NEW));
  // r[0] scales the objective and r[1], r[2] the rows. The factors are powers of two, so scaling
  // and unscaling are exact. Element (1,2) is stored as 2 * 2 * 0.25 = 1, and element (2,3) as -6
  // * 4 * 2 = -48.
  const REAL r[3] = {2, 4, 0.5}, col[3] = {8, 0.25, 2};
  for (int i = 0; i <= 2; i++) s->scalars[i] = r[i];
  for (int j = 1; j <= 3; j++) s->scalars[2 + j] = col[j - 1];
  for (int j = 1; j <= 3; j++) {
    for (int i = 1; i <= 2; i++) {
      // mat_getitem gives the stored sign, mat_setvalue takes the caller's.
      const REAL v = mat_getitem(s->matrix, i, j) * (is_chsign(s, i) ? -1 : 1);
      // The sign is undone before the value goes back in; otherwise the GE row would be negated
      // twice and end up positive.
      if (v != 0) mat_setvalue(s->matrix, i, j, v * r[i] * col[j - 1], FALSE);
    }
    s->orig_obj[j] *= r[0] * col[j - 1];
    s->orig_lowbo[2 + j] /= col[j - 1];
    // Column bounds are divided by the column factor: 9 becomes 9 / 0.25 = 36. An infinite bound
    // is left alone, since dividing 1e30 would turn it into an ordinary number or a different
    // infinity.
    if (s->orig_upbo[2 + j] < s->infinity) s->orig_upbo[2 + j] /= col[j - 1];
  }
  s->orig_rhs[1] *= r[1];
  s->orig_rhs[2] *= r[2];
  // The range is measured in units of the row, so it takes the row factor like the right-hand
  // side: 3 * 4 = 12.
  s->orig_upbo[2] *= r[2];
  // The factors alone do not mark the model as scaled; this flag goes with them. The copy must
  // come out unscaled, with the flag off and no factors.
  s->scaling_used = TRUE;

  Model cp(copy_lp(s));
  ASSERT_TRUE(cp);
  lpmodel *c = cp.get();
  EXPECT_FALSE(c->scaling_used);
  EXPECT_EQ(c->scalars, nullptr);
  EXPECT_DOUBLE_EQ(c->orig_rhs[1], 4);
  EXPECT_DOUBLE_EQ(c->orig_rhs[2], -1);
  EXPECT_DOUBLE_EQ(c->orig_upbo[2], 3);
  EXPECT_DOUBLE_EQ(mat_getitem(c->matrix, 1, 2), 2);
  EXPECT_DOUBLE_EQ(mat_getitem(c->matrix, 2, 3), -6);  // GE row: stored negated
  EXPECT_DOUBLE_EQ(c->orig_obj[3], 3);
  EXPECT_DOUBLE_EQ(c->orig_lowbo[2 + 1], -2);
  EXPECT_DOUBLE_EQ(c->orig_upbo[2 + 2], 9);
  EXPECT_EQ(c->orig_upbo[2 + 3], 1e30);
}

TEST(CopyLp, CarriesTheResultsOfASolvedSource) {
  Model src = build_source(false);
  lpmodel *s = src.get();
  // The results are written in by hand, so no solver run is needed and the expected values are
  // known exactly.
  s->solve_count = 2;
  s->solutioncount = 1;
  for (int i = 0; i <= s->total; i++) s->incumbent[i] = 0.5 * i;
  s->basis_list[0] = 0;
  // Index 4 is column 2 (2 rows + 2). It replaces row 1 in the basis, so the is_basic flags of 1
  // and 4 are changed along with the list.
  s->basis_list[1] = 4;
  s->basis_list[2] = 2;
  s->is_basic[1] = FALSE;
  s->is_basic[4] = TRUE;
  ASSERT_TRUE(allocREAL(s, &s->duals, s->total_alloc + 1, ALLOC_CLEAR));
  s->duals[3] = -1.5;

  Model cp(copy_lp(s));
  ASSERT_TRUE(cp);
  lpmodel *c = cp.get();
  EXPECT_EQ(c->solve_count, 2);
  EXPECT_EQ(c->solutioncount, 1);
  for (int i = 0; i <= 2; i++) EXPECT_EQ(c->basis_list[i], s->basis_list[i]);
  for (int i = 0; i <= c->total; i++) {
    EXPECT_EQ(c->incumbent[i], 0.5 * i);
    EXPECT_EQ(c->is_basic[i], s->is_basic[i]);
  }
  ASSERT_NE(c->duals, nullptr);
  EXPECT_EQ(c->duals[3], -1.5);
  // Writing the last slot shows under the address sanitizer whether the copied list covers the
  // copy's full capacity and not just its current entries.
  c->duals[c->total_alloc] = 0;  // sized to the copy's capacity
}

TEST(EntryTables, SlotsReachTheOperations) {
  Model lp = quiet_model(3, 2);
  const lp_entries &e = lp->api;
  // The slots share one function pointer type, so the addresses are cast for comparison. A caller
  // has to cast a slot back to the function's real signature before calling it, as is done for the
  // two calls below.
  EXPECT_EQ(e.make_lp, reinterpret_cast<lp_entry_fn>(&make_lp));
  EXPECT_EQ(e.delete_lp, reinterpret_cast<lp_entry_fn>(&delete_lp));
  EXPECT_EQ(e.set_epslevel, reinterpret_cast<lp_entry_fn>(&set_epslevel));
  EXPECT_EQ(e.set_sense, reinterpret_cast<lp_entry_fn>(&set_sense));
  EXPECT_EQ(e.reserved0, nullptr);
  EXPECT_EQ(e.reserved1, nullptr);
  EXPECT_EQ(e.reserved2, nullptr);
  EXPECT_EQ(e.reserved3, nullptr);
  EXPECT_EQ(lp->internal.report, reinterpret_cast<lp_entry_fn>(&report));
  EXPECT_EQ(lp->internal.set_action, reinterpret_cast<lp_entry_fn>(&set_action));

  // A plug-in calls back through the record alone.
  auto nrows = reinterpret_cast<int (*)(lpmodel *)>(e.get_Nrows);
  auto setverbose = reinterpret_cast<void (*)(lpmodel *, int)>(e.set_verbose);
  EXPECT_EQ(nrows(lp.get()), 3);
  setverbose(lp.get(), SEVERE);
  EXPECT_EQ(get_verbose(lp.get()), SEVERE);
}

}  // namespace
