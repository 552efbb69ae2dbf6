// presolve_test.cpp - the presolve framework: working record and index lists, removal and
// finalization with names and maps, reconstruction entries and postsolve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/lp_model.h"
#include "model/lp_varmap.h"
#include "presolve/lp_presolve.h"
#include "presolve/lp_presolve_undo.h"
#include "quoril.h"
#include "support/lp_linklist.h"
#include "support/lp_utils.h"
#include "test_support.h"

namespace {

constexpr REAL INF = 1e30;

// min x1 + 2 x2 + 3 x3
//   R1:  x1 +   x2        <= 4
//   R2:  x1         - x3  >= -2
//   R3:         2 x2 + x3  = 3
// x3 in [-1, 5]; names on rows and columns.
lpmodel *small_model() {
  lpmodel *lp = make_lp(0, 3);
  set_verbose(lp, 0);
  REAL obj[] = {0, 1, 2, 3};
  set_obj_fn(lp, obj);
  REAL r1[] = {0, 1, 1, 0}, r2[] = {0, 1, 0, -1}, r3[] = {0, 0, 2, 1};
  add_constraint(lp, r1, LE, 4);
  add_constraint(lp, r2, GE, -2);
  add_constraint(lp, r3, EQ, 3);
  set_bounds(lp, 3, -1, 5);
  const char *rows[] = {"R1", "R2", "R3"}, *cols[] = {"A", "B", "C"};
  for (int i = 0; i < 3; i++) set_row_name(lp, i + 1, rows[i]);
  for (int j = 0; j < 3; j++) set_col_name(lp, j + 1, cols[j]);
  return lp;
}

TEST(PresolveRecord, ListsAndCounts) {
  lpmodel *lp = small_model();
  ASSERT_TRUE(varmap_lock(lp));
  presolverec *ps = presolve_init(lp);
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(presolve_rowcount(ps), 3);
  EXPECT_EQ(presolve_colcount(ps), 3);
  EXPECT_TRUE(isActiveLink(ps->le_rows, 1));
  EXPECT_TRUE(isActiveLink(ps->eq_rows, 3));
  EXPECT_FALSE(isActiveLink(ps->le_rows, 2));  // GE rows are in neither list
  EXPECT_EQ(ps->epsvalue, 0.1 * lp->epsb);

  struct Count {
    int item, nz, pos, neg, span;
  };
  // Row R2 holds +1 and -1 in the caller's sign; column C (bounds [-1, 5])
  // spans zero in R2 and R3.
  for (const Count &c : std::vector<Count>{{1, 2, 2, 0, 0}, {2, 2, 1, 1, 1}, {3, 2, 2, 0, 1}}) {
    SCOPED_TRACE(c.item);
    ASSERT_NE(ps->rows->nz_list[c.item], nullptr);
    EXPECT_EQ(ps->rows->nz_list[c.item][0], c.nz);
    EXPECT_EQ(ps->rows->pos_count[c.item], c.pos);
    EXPECT_EQ(ps->rows->neg_count[c.item], c.neg);
    EXPECT_EQ(ps->rows->span_count[c.item], c.span);
  }
  for (const Count &c : std::vector<Count>{{1, 2, 2, 0, 0}, {2, 2, 2, 0, 0}, {3, 2, 1, 1, 2}}) {
    SCOPED_TRACE(100 + c.item);
    EXPECT_EQ(ps->cols->nz_list[c.item][0], c.nz);
    EXPECT_EQ(ps->cols->pos_count[c.item], c.pos);
    EXPECT_EQ(ps->cols->neg_count[c.item], c.neg);
    EXPECT_EQ(ps->cols->span_count[c.item], c.span);
  }
  EXPECT_EQ(presolve_debugcheck(ps), 0);

  // Removing R1 and R3 leaves column B without entries: it goes on the
  // column empty stack; removing column A empties R2's list from one side.
  presolve_rowremove(ps, 1, TRUE);
  presolve_rowremove(ps, 3, TRUE);
  EXPECT_EQ(ps->cols->empty[0], 1);
  EXPECT_EQ(ps->cols->empty[1], 2);
  EXPECT_EQ(ps->cols->nz_list[1][0], 1);
  EXPECT_EQ(ps->cols->nz_list[3][0], 1);
  EXPECT_FALSE(isActiveLink(ps->eq_rows, 3));
  EXPECT_EQ(presolve_colremove(ps, 1, TRUE), 2);   // next active column
  EXPECT_EQ(presolve_colremove(ps, 1, TRUE), -1);  // no longer active
  EXPECT_EQ(ps->rows->nz_list[2][0], 1);
  EXPECT_EQ(presolve_debugcheck(ps), 0);
  presolve_free(&ps);
  EXPECT_EQ(ps, nullptr);
  delete_lp(lp);
}

// Finalization deletes the inactive items; names stay with the survivors and
// the maps lead back to the original numbers.
TEST(PresolveRecord, FinalizeKeepsNamesAndMaps) {
  lpmodel *lp = small_model();
  ASSERT_TRUE(varmap_lock(lp));
  presolverec *ps = presolve_init(lp);
  ASSERT_NE(ps, nullptr);
  presolve_rowremove(ps, 1, FALSE);
  presolve_colremove(ps, 2, FALSE);
  ASSERT_TRUE(presolve_finalize(ps));
  presolve_free(&ps);

  ASSERT_EQ(get_Nrows(lp), 2);
  ASSERT_EQ(get_Ncolumns(lp), 2);
  EXPECT_STREQ(get_row_name(lp, 1), "R2");
  EXPECT_STREQ(get_row_name(lp, 2), "R3");
  EXPECT_STREQ(get_col_name(lp, 1), "A");
  EXPECT_STREQ(get_col_name(lp, 2), "C");
  EXPECT_EQ(get_nameindex(lp, "C", FALSE), 2);
  EXPECT_EQ(get_nameindex(lp, "R3", TRUE), 2);
  EXPECT_EQ(get_Norig_rows(lp), 3);
  EXPECT_EQ(get_Norig_columns(lp), 3);
  EXPECT_EQ(get_orig_index(lp, 1), 2);      // row R2
  EXPECT_EQ(get_orig_index(lp, 2 + 2), 3);  // column C
  EXPECT_STREQ(get_origcol_name(lp, 2), "B");
  // The remaining coefficients belong to the right rows and columns.
  EXPECT_EQ(get_mat(lp, 2, 2), 1);   // R3, C
  EXPECT_EQ(get_mat(lp, 1, 2), -1);  // R2, C
  EXPECT_EQ(get_mat(lp, 0, 2), 3);
  delete_lp(lp);
}

// Entries are evaluated from the last to the first, so that a value
// reconstructed later in presolve's order can feed an earlier one.
TEST(PresolveUndo, ReconstructionOrderAndTolerance) {
  lpmodel *lp = small_model();
  ASSERT_TRUE(varmap_lock(lp));
  const int orows = get_Norig_rows(lp);
  ASSERT_TRUE(addUndoPresolve(lp, TRUE, 1, 10, 2, 2));     // x1 = 10 - 2 x2
  ASSERT_TRUE(addUndoPresolve(lp, TRUE, 2, 3, 0, 0));      // x2 = 3 (evaluated first)
  ASSERT_TRUE(addUndoPresolve(lp, TRUE, 3, 1e-13, 0, 0));  // below epsel: left alone
  ASSERT_TRUE(addUndoPresolve(lp, TRUE, 3, 0, 0, 0));
  ASSERT_TRUE(appendUndoPresolve(lp, TRUE, -1, 3 + 3));  // + row 3 of the original rows
  EXPECT_EQ(presolve_undocount(lp, TRUE), 4);
  std::vector<REAL> full(orows + 3 + 1, 0.0);
  full[orows + 3] = 7;
  full[3] = 0.5;  // row 3 value used by the last term, then cleared
  ASSERT_TRUE(allocREAL(lp, &lp->unreduced_solution, orows + 4, ALLOC_CLEAR));
  // A second solution (a re-solve, duals built again) is rebuilt the same way.
  for (int pass = 1; pass <= 2; pass++) {
    SCOPED_TRACE(pass);
    std::copy(full.begin(), full.end(), lp->unreduced_solution);
    ASSERT_TRUE(presolve_rebuildUndo(lp, TRUE));
    EXPECT_EQ(lp->unreduced_solution[orows + 2], 3);
    EXPECT_EQ(lp->unreduced_solution[orows + 1], 4);
    EXPECT_EQ(lp->unreduced_solution[orows + 3], 0.5);  // 0 - (-1) * 0.5; the tiny entry left it
    EXPECT_EQ(lp->unreduced_solution[3], 0);
    EXPECT_EQ(presolve_undocount(lp, TRUE), 4);
  }
  delete_lp(lp);
}

// A model that presolve solves completely still gets the values of its
// removed columns back through postsolve.
TEST(PresolveUndo, PostsolveOfPresolvedModelReconstructs) {
  lpmodel *lp = small_model();
  set_presolve(lp, PRESOLVE_ROWS | PRESOLVE_COLS, -1);
  ASSERT_TRUE(varmap_lock(lp));
  const int orows = get_Norig_rows(lp);
  ASSERT_TRUE(allocREAL(lp, &lp->unreduced_solution, orows + 4, ALLOC_CLEAR));
  presolverec *ps = presolve_init(lp);
  ASSERT_NE(ps, nullptr);
  for (int j = 1; j <= 3; j++) {
    addUndoPresolve(lp, TRUE, j, 0.25 * j, 0, 0);
    presolve_colremove(ps, j, FALSE);
  }
  for (int i = 1; i <= 3; i++) presolve_rowremove(ps, i, FALSE);
  ASSERT_TRUE(presolve_finalize(ps));
  presolve_free(&ps);
  ASSERT_EQ(get_Ncolumns(lp), 0);
  ASSERT_TRUE(postsolve(lp, SOLVE_PRESOLVED));
  for (int j = 1; j <= 3; j++) {
    EXPECT_EQ(lp->unreduced_solution[orows + j], 0.25 * j);
    EXPECT_EQ(get_var_primalresult(lp, orows + j), 0.25 * j);
  }
  delete_lp(lp);
}

TEST(PresolveDriver, OnlyDualBitsDoNotPresolve) {
  lpmodel *lp = small_model();
  set_presolve(lp, PRESOLVE_DUALS | PRESOLVE_SENSDUALS, 0);
  ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
  EXPECT_EQ(lp->unreduced_solution, nullptr);  // the presolve set-up did not run
  EXPECT_EQ(get_Nrows(lp), 3);
  delete_lp(lp);
}

// With presolve options on, the solve still maps everything back: results by
// the original numbering equal the current ones, and a second solve does
// not presolve again.
TEST(PresolveDriver, PresolvedSolveReadsBackByOriginalIndex) {
  lpmodel *lp = small_model();
  set_presolve(lp, PRESOLVE_ROWS | PRESOLVE_COLS, -1);
  for (int pass = 0; pass < 2; pass++) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(solve(lp), SOLVE_OPTIMAL);
    std::vector<REAL> x(get_Ncolumns(lp));
    get_variables(lp, x.data());
    const int orows = get_Norig_rows(lp);
    for (int j = 1; j <= get_Ncolumns(lp); j++)
      EXPECT_DOUBLE_EQ(get_var_primalresult(lp, orows + get_orig_index(lp, get_Nrows(lp) + j)),
                       x[j - 1]);
    EXPECT_TRUE(lp->wasPresolved);
  }
  delete_lp(lp);
}

TEST(PresolveStatus, SetStatusReportsInfeasibleAndUnbounded) {
  lpmodel *lp = small_model();
  std::string log;
  put_logfunc(lp, testsupport::append_log, &log);
  set_outputfile(lp, "");
  set_verbose(lp, NORMAL);
  presolverec *ps = presolve_init(lp);
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(presolve_setstatusex(ps, SOLVE_INFEASIBLE, 42, "/x/y/lp_presolve.cpp"),
            SOLVE_INFEASIBLE);
  EXPECT_EQ(presolve_setstatusex(ps, SOLVE_UNBOUNDED, 7, nullptr), SOLVE_UNBOUNDED);
  EXPECT_EQ(presolve_setstatusex(ps, SOLVE_RUNNING, 9, nullptr), SOLVE_RUNNING);
  EXPECT_NE(log.find("presolve_setstatus: Status set to 'INFEASIBLE' on code line 42, file "
                     "'lp_presolve.cpp'"),
            std::string::npos);
  EXPECT_NE(log.find("Status set to 'UNBOUNDED' on code line 7, file 'Unknown'"),
            std::string::npos);
  EXPECT_EQ(log.find("code line 9"), std::string::npos);
  int status = SOLVE_INFEASIBLE;
  EXPECT_FALSE(presolve_statuscheck(ps, &status));
  status = SOLVE_RUNNING;
  EXPECT_TRUE(presolve_statuscheck(ps, &status));
  presolve_free(&ps);
  delete_lp(lp);
}

}  // namespace
