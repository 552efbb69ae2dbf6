// Tests of column bounds, kinds, branching data, row types, right-hand sides and ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "matrix/lp_matrix.h"
#include "model/lp_bounds.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "support/lp_utils.h"
#include "test_support.h"

namespace {

using testsupport::Model;
using testsupport::quiet_model;

// The tests build small models with quiet_model, drive the setters, and then check the results in
// two ways: through the getters, which speak in the caller's units, and through raw lp fields,
// which hold scaled, negated or counted data. Rows and columns share one index space in the stored
// arrays, so column j sits at rows + j, after the objective at 0 and the constraints. Table-driven
// tests create a new model for each case, so no state carries over. Failure tests also compare the
// model with its earlier state, because returning FALSE is only half of what they require. The NaN
// constant supplies the invalid numbers for them.
const REAL kNaN = std::numeric_limits<REAL>::quiet_NaN();

// Puts scale factors in force: row i gets rowscale, column j colscale.
void force_scaling(lpmodel *lp, REAL rowscale, REAL colscale) {
  // A failed ASSERT in a void helper returns from the helper alone, so the calling test would
  // carry on without scaling in force.
  ASSERT_TRUE(allocREAL(lp, &lp->scalars, lp->total_alloc + 1, ALLOC_NEW));
  // Neutral factors go into every allocated slot first, so entries beyond the current rows and
  // columns are defined as well.
  for (int i = 0; i <= lp->total_alloc; i++) lp->scalars[i] = 1;
  // Starting at 0 includes the objective row, which is why the objective constant is also scaled
  // in the tests that use this helper.
  for (int i = 0; i <= lp->rows; i++) lp->scalars[i] = rowscale;
  // Column factors follow the row factors. With 2 rows, column 1 uses scalars[3].
  for (int j = 1; j <= lp->columns; j++) lp->scalars[lp->rows + j] = colscale;
  // Only the factors and flags are set here; numbers already stored are not converted. Call this
  // before setting bounds and right-hand sides, or rewrite the stored values by hand afterwards.
  lp->scaling_used = TRUE;
  lp->columns_scaled = TRUE;
}

// The tolerance is relative for large values and absolute near zero: 7.25 may be off by 8.25e-12,
// and 0 by 1e-12. It absorbs rounding from scaling and unscaling.
void expect_near_rel(REAL expected, REAL actual) {
  EXPECT_NEAR(actual, expected, 1e-12 * (1 + std::fabs(expected)));
}

// ---------------------------------------------------------------------------
// Column bounds.
// ---------------------------------------------------------------------------
TEST(Bounds, SettersStoreSnappedClampedAndFixedValues) {
  // The b field is read only by op 2. For a single setter, the expected value of the other end is
  // the new column's default, 0 or 1e30. In the two fixed cases the surviving end depends on sign:
  // 3 and 3 + 1e-13 both become the lower value, while -2 and -2 + 1e-13 both become the upper
  // one.
  struct Case {
    const char *what;
    int op;  // 0 set_upbo(a), 1 set_lowbo(a), 2 set_bounds(a, b)
    REAL a, b;
    REAL lower, upper;
  } cases[] = {
      {"fixed within epsel", 2, 3, 3 + 1e-13, 3, 3},
      {"fixed negative takes upper", 2, -2, -2 + 1e-13, -2 + 1e-13, -2 + 1e-13},
      {"upper beyond infinity", 0, 1e31, 0, 0, 1e30},
      {"tiny lower snaps to 0", 1, 1e-15, 0, 0, 1e30},
      {"negative lower", 1, -5, 0, -5, 1e30},
      {"lower beyond -infinity", 1, -1e35, 0, -1e30, 1e30},
      {"both infinite", 2, -1e31, 1e31, -1e30, 1e30},
      {"tiny bounds snap", 2, -1e-14, 1e-14, 0, 0},
  };
  for (const Case &c : cases) {
    Model lp = quiet_model(2, 3);
    const MYBOOL ok = c.op == 0   ? set_upbo(lp.get(), 2, c.a)
                      : c.op == 1 ? set_lowbo(lp.get(), 2, c.a)
                                  : set_bounds(lp.get(), 2, c.a, c.b);
    EXPECT_TRUE(ok) << c.what;
    // Exact comparison is intended, since 3 + 1e-13 and 3 are different doubles and a tolerance
    // would hide a missing snap.
    EXPECT_EQ(get_lowbo(lp.get(), 2), c.lower) << c.what;
    EXPECT_EQ(get_upbo(lp.get(), 2), c.upper) << c.what;
    // The flag is expected even when the stored result equals the default, as when an upper bound
    // of 1e31 is clamped to 1e30.
    EXPECT_TRUE(is_action(lp->pending_actions, PENDING_REBASE)) << c.what;
  }
}

TEST(Bounds, TighterModeOnlyTightensAndRejectsCrossingBounds) {
  Model lp = quiet_model(0, 1);
  ASSERT_TRUE(set_bounds(lp.get(), 1, 2, 5));
  // The mode is switched on after the starting interval [2, 5] is in place, so the calls below are
  // judged against known bounds.
  set_bounds_tighter(lp.get(), TRUE);
  // Ignoring a looser bound still counts as success, so the return value alone does not tell a
  // caller that the bound changed.
  EXPECT_TRUE(set_upbo(lp.get(), 1, 10));  // looser: kept at 5
  EXPECT_EQ(get_upbo(lp.get(), 1), 5);
  EXPECT_TRUE(set_upbo(lp.get(), 1, 4));
  EXPECT_EQ(get_upbo(lp.get(), 1), 4);
  EXPECT_TRUE(set_lowbo(lp.get(), 1, 1));  // looser: kept at 2
  EXPECT_EQ(get_lowbo(lp.get(), 1), 2);
  EXPECT_TRUE(set_lowbo(lp.get(), 1, -1));  // a negative lower bound is always stored
  EXPECT_EQ(get_lowbo(lp.get(), 1), -1);
  // Crossing is checked against the current interval [-1, 4]: an upper bound of -3 lies below -1,
  // and a lower bound of 7 lies above 4.
  EXPECT_FALSE(set_upbo(lp.get(), 1, -3));
  EXPECT_FALSE(set_lowbo(lp.get(), 1, 7));
  EXPECT_EQ(get_lowbo(lp.get(), 1), -1);
  EXPECT_EQ(get_upbo(lp.get(), 1), 4);
  // set_bounds is not subject to the tightening rule.
  EXPECT_TRUE(set_bounds(lp.get(), 1, 0, 100));
  EXPECT_EQ(get_upbo(lp.get(), 1), 100);
}

TEST(Bounds, BadArgumentsFailAndLeaveTheModelAsItWas) {
  Model lp = quiet_model(2, 3);
  ASSERT_TRUE(set_bounds(lp.get(), 2, 1, 4));
  // Setup has raised pending flags. Clearing them lets the final check prove that no rejected call
  // raised one.
  lp->pending_actions = 0;
  // With three columns, these are the index just below the range, a negative one, and the one just
  // past the end. Column setters do not append a column at columns + 1, unlike set_constr_type for
  // rows.
  for (int col : {0, -1, 4}) {
    EXPECT_FALSE(set_upbo(lp.get(), col, 1)) << col;
    EXPECT_FALSE(set_lowbo(lp.get(), col, 1)) << col;
    EXPECT_FALSE(set_bounds(lp.get(), col, 0, 1)) << col;
    EXPECT_FALSE(set_unbounded(lp.get(), col)) << col;
    EXPECT_FALSE(set_int(lp.get(), col, TRUE)) << col;
    EXPECT_FALSE(set_binary(lp.get(), col, TRUE)) << col;
    EXPECT_FALSE(set_semicont(lp.get(), col, TRUE)) << col;
    EXPECT_FALSE(set_var_branch(lp.get(), col, BRANCH_CEILING)) << col;
    // A bad index reads as 0, which is also a valid bound, so only get_bounds reports the error to
    // its caller.
    EXPECT_EQ(get_upbo(lp.get(), col), 0) << col;
    EXPECT_EQ(get_lowbo(lp.get(), col), 0) << col;
    // The value -7 is a marker: a failing get_bounds must not write to its output.
    REAL l = -7, u = -7;
    EXPECT_FALSE(get_bounds(lp.get(), col, &l, &u)) << col;
    EXPECT_EQ(l, -7);
  }
  EXPECT_FALSE(set_upbo(lp.get(), 2, kNaN));
  EXPECT_FALSE(set_lowbo(lp.get(), 2, kNaN));
  EXPECT_FALSE(set_bounds(lp.get(), 2, kNaN, 1));
  EXPECT_FALSE(set_bounds(lp.get(), 2, 0, kNaN));
  EXPECT_FALSE(set_bounds(lp.get(), 2, 5, 1));  // lower above upper
  // The interval [1, 4] set at the start must survive all the rejected calls, including those
  // where just one of the two arguments was NaN.
  REAL l = 0, u = 0;
  ASSERT_TRUE(get_bounds(lp.get(), 2, &l, &u));
  EXPECT_EQ(l, 1);
  EXPECT_EQ(u, 4);
  EXPECT_EQ(lp->int_count, 0);
  EXPECT_EQ(lp->sc_count, 0);
  EXPECT_EQ(lp->pending_actions, 0);
  // Both output pointers are optional, so the call can serve as a plain index check.
  EXPECT_TRUE(get_bounds(lp.get(), 2, nullptr, nullptr));
}

TEST(Bounds, FreeAndNegativeColumns) {
  Model lp = quiet_model(0, 3);
  ASSERT_TRUE(set_unbounded(lp.get(), 1));
  // An upper bound of exactly 0 still counts as negative, while [-4, 1] does not because it
  // reaches above zero. The free column does not count either.
  ASSERT_TRUE(set_bounds(lp.get(), 2, -4, 0));
  ASSERT_TRUE(set_bounds(lp.get(), 3, -4, 1));
  EXPECT_TRUE(is_unbounded(lp.get(), 1));
  EXPECT_EQ(get_lowbo(lp.get(), 1), -1e30);
  EXPECT_FALSE(is_unbounded(lp.get(), 2));
  EXPECT_FALSE(is_negative(lp.get(), 1));
  EXPECT_TRUE(is_negative(lp.get(), 2));
  EXPECT_FALSE(is_negative(lp.get(), 3));
  // The extra column of a split free column counts as unbounded.
  ASSERT_TRUE(allocINT(lp.get(), &lp->var_is_free, lp->columns_alloc + 1, ALLOC_CLEAR));
  // The sign tells the two columns of a pair apart: column 2 points to its partner with 3, and
  // column 3 points back with -2. Only the negative entry makes is_splitvar true, and it makes
  // column 3 unbounded despite its finite bounds [-4, 1].
  lp->var_is_free[2] = 3;
  lp->var_is_free[3] = -2;
  EXPECT_TRUE(is_splitvar(lp.get(), 3));
  EXPECT_FALSE(is_splitvar(lp.get(), 2));
  EXPECT_TRUE(is_unbounded(lp.get(), 3));
}

// While scaling is in force the stored values are scaled, and every reader
// gives the caller's values back.
TEST(Bounds, ScaledModelReadsBackCallerValues) {
  Model lp = quiet_model(2, 2);
  // Scaling comes before the setters so that they do the conversion. Both factors are powers of
  // two, which keeps the stored values exact.
  force_scaling(lp.get(), 0.5, 4);
  ASSERT_TRUE(set_bounds(lp.get(), 1, -3, 7.25));
  ASSERT_TRUE(set_upbo(lp.get(), 2, 1e-3));
  ASSERT_TRUE(set_lowbo(lp.get(), 2, -1e30));
  // An upper bound is divided by its column factor, so 7.25 is stored as 1.8125.
  EXPECT_EQ(lp->orig_upbo[lp->rows + 1], 7.25 / 4);
  expect_near_rel(-3, get_lowbo(lp.get(), 1));
  expect_near_rel(7.25, get_upbo(lp.get(), 1));
  expect_near_rel(1e-3, get_upbo(lp.get(), 2));
  EXPECT_EQ(get_lowbo(lp.get(), 2), -1e30);  // infinity is never scaled

  ASSERT_TRUE(set_constr_type(lp.get(), 1, GE));
  ASSERT_TRUE(set_rh(lp.get(), 1, 3));
  ASSERT_TRUE(set_rh_range(lp.get(), 1, 2));
  // The right-hand side is multiplied by the row factor and then negated for a GE row: 3 * 0.5 =
  // 1.5, stored as -1.5.
  EXPECT_EQ(lp->orig_rhs[1], -1.5);
  expect_near_rel(3, get_rh(lp.get(), 1));
  expect_near_rel(2, get_rh_range(lp.get(), 1));
  expect_near_rel(3, get_rh_lower(lp.get(), 1));
  expect_near_rel(5, get_rh_upper(lp.get(), 1));
  ASSERT_TRUE(set_rh(lp.get(), 0, 10));
  expect_near_rel(10, get_rh(lp.get(), 0));
  // Changing the sense flips stored signs, and the constant must still read as 10 while the
  // objective row is scaled.
  set_maxim(lp.get());
  expect_near_rel(10, get_rh(lp.get(), 0));
}

// ---------------------------------------------------------------------------
// Column kinds and branching data.
// ---------------------------------------------------------------------------
TEST(Kinds, IntegerBinaryAndSemicontinuousKeepTheirCounts) {
  Model lp = quiet_model(0, 3);
  ASSERT_TRUE(set_int(lp.get(), 1, TRUE));
  ASSERT_TRUE(set_int(lp.get(), 1, TRUE));  // setting twice counts once
  EXPECT_EQ(lp->int_count, 1);
  ASSERT_TRUE(set_binary(lp.get(), 2, TRUE));
  EXPECT_EQ(lp->int_count, 2);
  EXPECT_TRUE(is_binary(lp.get(), 2));
  EXPECT_EQ(get_upbo(lp.get(), 2), 1);
  // Being binary is worked out from the integer mark together with the bounds. Widening the upper
  // bound to 2 ends it without touching the integer count.
  ASSERT_TRUE(set_upbo(lp.get(), 2, 2));
  EXPECT_FALSE(is_binary(lp.get(), 2));  // integer over [0, 2]
  EXPECT_TRUE(is_int(lp.get(), 2));
  // Turning binary off clears the integer mark even though the column no longer qualifies as
  // binary, and int_count drops from 2 to 1.
  ASSERT_TRUE(set_binary(lp.get(), 2, FALSE));
  EXPECT_FALSE(is_int(lp.get(), 2));
  EXPECT_EQ(get_upbo(lp.get(), 2), 2);  // bounds stay
  EXPECT_EQ(lp->int_count, 1);
  ASSERT_TRUE(set_int(lp.get(), 1, FALSE));
  EXPECT_EQ(lp->int_count, 0);

  ASSERT_TRUE(set_semicont(lp.get(), 3, TRUE));
  // The count follows changes of state, not calls, so the repeated call leaves it at 1 and a
  // single FALSE brings it back to 0.
  ASSERT_TRUE(set_semicont(lp.get(), 3, TRUE));
  EXPECT_TRUE(is_semicont(lp.get(), 3));
  EXPECT_EQ(lp->sc_count, 1);
  EXPECT_EQ(lp->sc_bound[3], 1);
  ASSERT_TRUE(set_semicont(lp.get(), 3, FALSE));
  EXPECT_FALSE(is_semicont(lp.get(), 3));
  EXPECT_EQ(lp->sc_count, 0);
  EXPECT_EQ(lp->sc_bound[3], 0);
}

TEST(Kinds, IntegerColumnsLeaveColumnScalingWithoutScaleIntegers) {
  Model lp = quiet_model(1, 2);
  ASSERT_TRUE(set_upbo(lp.get(), 1, 8));
  set_scaling(lp.get(), SCALE_GEOMETRIC);
  force_scaling(lp.get(), 1, 4);
  // The bound was stored as 8 before scaling was forced, so it is rewritten by hand: 2 times the
  // column factor 4 is 8.
  lp->orig_upbo[lp->rows + 1] = 2;  // 8 in scaled units
  // Marking the column integer must take it out of column scaling. The stored bound goes from 2
  // back to 8, so the caller's value stays the same.
  ASSERT_TRUE(set_int(lp.get(), 1, TRUE));
  EXPECT_FALSE(lp->columns_scaled);
  EXPECT_EQ(lp->orig_upbo[lp->rows + 1], 8);
  EXPECT_EQ(get_upbo(lp.get(), 1), 8);
}

TEST(Kinds, BranchingModesFallBackToTheModelDirection) {
  Model lp = quiet_model(0, 3);
  set_bb_floorfirst(lp.get(), BRANCH_CEILING);
  EXPECT_TRUE(set_var_branch(lp.get(), 1, BRANCH_DEFAULT));
  EXPECT_EQ(lp->bb_varbranch, nullptr);  // nothing stored for the default
  EXPECT_EQ(get_var_branch(lp.get(), 1), BRANCH_CEILING);
  // The first setting other than the default creates the array. Column 3, which was never set,
  // must still follow the model's direction afterwards.
  EXPECT_TRUE(set_var_branch(lp.get(), 2, BRANCH_AUTOMATIC));
  ASSERT_NE(lp->bb_varbranch, nullptr);
  EXPECT_EQ(get_var_branch(lp.get(), 2), BRANCH_AUTOMATIC);
  EXPECT_EQ(get_var_branch(lp.get(), 3), BRANCH_CEILING);
  EXPECT_EQ(get_var_branch(lp.get(), 9), BRANCH_CEILING);  // out of range
  EXPECT_FALSE(set_var_branch(lp.get(), 2, 7));
  EXPECT_FALSE(set_var_branch(lp.get(), 2, -1));
  EXPECT_EQ(get_var_branch(lp.get(), 2), BRANCH_AUTOMATIC);
}

TEST(Kinds, WeightsGiveAStableAscendingPriorityList) {
  Model lp = quiet_model(0, 5);
  EXPECT_EQ(get_var_priority(lp.get(), 4), 4);  // natural order without a list
  // Sorting by weight puts column 5 first (-5), then columns 2 and 4, tied at 1 and kept in index
  // order, then column 3 (2) and column 1 (3). The getter takes a position in this list and
  // returns a column.
  REAL weights[] = {3, 1, 2, 1, -5};
  ASSERT_TRUE(set_var_weights(lp.get(), weights));
  const int expected[] = {5, 2, 4, 3, 1};
  for (int k = 1; k <= 5; k++) EXPECT_EQ(get_var_priority(lp.get(), k), expected[k - 1]) << k;
  EXPECT_EQ(get_var_priority(lp.get(), 0), 0);
  EXPECT_EQ(get_var_priority(lp.get(), 6), 0);
  // The NaN comes after a valid entry, so the whole array has to be checked before the old list is
  // replaced.
  REAL bad[] = {1, kNaN, 2, 3, 4};
  EXPECT_FALSE(set_var_weights(lp.get(), bad));
  EXPECT_EQ(get_var_priority(lp.get(), 1), 5);  // the old list stays
  ASSERT_TRUE(set_var_weights(lp.get(), nullptr));
  EXPECT_EQ(lp->var_priority, nullptr);
  EXPECT_EQ(get_var_priority(lp.get(), 1), 1);
  EXPECT_FALSE(set_var_priority(lp.get()));  // no NODE_AUTOORDER
}

// ---------------------------------------------------------------------------
// Constraint types and right-hand sides.
// ---------------------------------------------------------------------------
// Row 1: x + 2y <= 4, as stored by the matrix (LE rows are not negated).
Model make_row_model() {
  // The row tests rely on these numbers: coefficients 1 and 2, and right-hand side 4. The type is
  // set before the values, so the starting row is stored with the LE sign.
  Model lp = quiet_model(1, 2);
  set_constr_type(lp.get(), 1, LE);
  mat_setvalue(lp->matrix, 1, 1, 1, FALSE);
  mat_setvalue(lp->matrix, 1, 2, 2, FALSE);
  set_rh(lp.get(), 1, 4);
  return lp;
}

TEST(RowTypes, ChangingTheSignStateNegatesTheStoredRowOnly) {
  Model lp = make_row_model();
  ASSERT_TRUE(set_constr_type(lp.get(), 1, GE));
  EXPECT_EQ(get_constr_type(lp.get(), 1), GE);
  EXPECT_TRUE(is_chsign(lp.get(), 1));
  // mat_getitem shows the stored sign, whereas get_rh undoes the negation. That is why the
  // coefficients read as -1 and -2 here while the right-hand side still reads as 4.
  EXPECT_EQ(mat_getitem(lp->matrix, 1, 1), -1);
  EXPECT_EQ(mat_getitem(lp->matrix, 1, 2), -2);
  EXPECT_EQ(lp->orig_rhs[1], -4);
  EXPECT_EQ(get_rh(lp.get(), 1), 4);
  EXPECT_EQ(get_rh_range(lp.get(), 1), 1e30);
  EXPECT_TRUE(is_action(lp->pending_actions, PENDING_REINVERT | PENDING_RECOMPUTE));
  ASSERT_TRUE(set_constr_type(lp.get(), 1, EQ));  // EQ is not negated
  EXPECT_EQ(mat_getitem(lp->matrix, 1, 1), 1);
  EXPECT_EQ(get_rh(lp.get(), 1), 4);
  EXPECT_EQ(get_rh_range(lp.get(), 1), 0);
  EXPECT_EQ(lp->equalities, 1);
  // Setting EQ again must not count the row twice in equalities.
  ASSERT_TRUE(set_constr_type(lp.get(), 1, EQ));
  EXPECT_EQ(lp->equalities, 1);
  // FR keeps an LE row with infinite right-hand side and range.
  ASSERT_TRUE(set_constr_type(lp.get(), 1, FR));
  // FR is not kept as a type of its own. The row reads back as LE, and its infinite right-hand
  // side and range are what make it free.
  EXPECT_EQ(get_constr_type(lp.get(), 1), LE);
  EXPECT_EQ(lp->equalities, 0);
  EXPECT_EQ(get_rh(lp.get(), 1), 1e30);
  EXPECT_EQ(get_rh_range(lp.get(), 1), 1e30);
  EXPECT_TRUE(is_constr_type(lp.get(), 1, LE));
  EXPECT_FALSE(is_constr_type(lp.get(), 1, GE));
}

TEST(RowTypes, RowRangeAndTypeErrorsLeaveTheModelAsItWas) {
  Model lp = make_row_model();
  // An invalid type on row rows + 1 must not append the row first.
  for (int type : {4, 8, -1, -3}) {
    // Row 2 is rows + 1, which a valid type would append, so the type has to be checked before the
    // row is created.
    EXPECT_FALSE(set_constr_type(lp.get(), 2, type)) << type;
    EXPECT_FALSE(set_constr_type(lp.get(), 1, type)) << type;
  }
  EXPECT_EQ(lp->rows, 1);
  EXPECT_EQ(get_constr_type(lp.get(), 1), LE);
  EXPECT_EQ(lp->equalities, 0);
  // Row 0 is the objective and row 3 is two past the end. Only the row directly after the last one
  // can be appended.
  for (int row : {0, 3, -1}) EXPECT_FALSE(set_constr_type(lp.get(), row, LE)) << row;
  EXPECT_EQ(get_constr_type(lp.get(), 2), -1);
  EXPECT_EQ(get_constr_type(lp.get(), -1), -1);
  EXPECT_FALSE(is_constr_type(lp.get(), 2, LE));
  // set_rh does not append, so the row number that set_constr_type accepts is an error here.
  EXPECT_FALSE(set_rh(lp.get(), 2, 1));
  EXPECT_FALSE(set_rh(lp.get(), -1, 1));
  EXPECT_FALSE(set_rh(lp.get(), 1, kNaN));
  EXPECT_EQ(get_rh(lp.get(), 2), 0);
  EXPECT_FALSE(set_rh_range(lp.get(), 0, 1));
  EXPECT_FALSE(set_rh_range(lp.get(), 2, 1));
  EXPECT_FALSE(set_rh_range(lp.get(), 1, kNaN));
  EXPECT_FALSE(set_rh_upper(lp.get(), 2, 1));
  EXPECT_FALSE(set_rh_lower(lp.get(), 0, 1));
  EXPECT_FALSE(set_rh_vec(lp.get(), nullptr));
  // Entry 0 is skipped by set_rh_vec, so the NaN is placed at row 1, where it is read.
  REAL bad[] = {0, kNaN};
  EXPECT_FALSE(set_rh_vec(lp.get(), bad));
  EXPECT_EQ(get_rh(lp.get(), 1), 4);
  EXPECT_EQ(get_rh_range(lp.get(), 1), 1e30);
  EXPECT_EQ(lp->rows, 1);
}

TEST(RowTypes, TypeOnTheNextRowAppendsIt) {
  Model lp = make_row_model();
  ASSERT_TRUE(set_constr_type(lp.get(), 2, EQ));
  EXPECT_EQ(lp->rows, 2);
  EXPECT_EQ(get_constr_type(lp.get(), 2), EQ);
  EXPECT_EQ(lp->equalities, 1);
  EXPECT_EQ(get_rh(lp.get(), 2), 0);
  // There are two rows by now, so row 4 would leave a gap and is refused.
  EXPECT_FALSE(set_constr_type(lp.get(), 4, LE));
  EXPECT_EQ(lp->rows, 2);
}

TEST(RowTypes, TypeTextsAndCodes) {
  Model lp = quiet_model(0, 0);
  const char *texts[] = {"FR", "LE", "GE", "EQ"};
  for (int t = 0; t <= 3; t++) EXPECT_STREQ(get_str_constr_type(lp.get(), t), texts[t]);
  EXPECT_STREQ(get_str_constr_type(lp.get(), 4), "Error");
  EXPECT_STREQ(get_str_constr_type(lp.get(), -1), "Error");
  EXPECT_STREQ(get_str_constr_class(lp.get(), ROWCLASS_GUB), "GUB");
  EXPECT_STREQ(get_str_constr_class(lp.get(), ROWCLASS_Unknown), "Unknown");
  EXPECT_STREQ(get_str_constr_class(lp.get(), 11), "Error");
  // The objective row gives a code outside the 0 to 3 range used for constraint types.
  EXPECT_EQ(get_constr_type(lp.get(), 0), 5);
}

TEST(RightHandSides, ObjectiveConstantReadsBackInBothSenses) {
  Model lp = quiet_model(1, 1);
  ASSERT_TRUE(set_rh(lp.get(), 0, 10));
  EXPECT_EQ(lp->orig_rhs[0], -10);  // minimising: stored negated
  EXPECT_EQ(get_rh(lp.get(), 0), 10);
  set_maxim(lp.get());
  EXPECT_EQ(lp->orig_rhs[0], 10);
  EXPECT_EQ(get_rh(lp.get(), 0), 10);
  ASSERT_TRUE(set_rh(lp.get(), 0, -2.5));
  EXPECT_EQ(get_rh(lp.get(), 0), -2.5);
  set_minim(lp.get());
  EXPECT_EQ(get_rh(lp.get(), 0), -2.5);
  ASSERT_TRUE(set_rh(lp.get(), 0, 0));
  // Zero and negative zero compare equal, so only the sign bit shows whether negating the constant
  // left -0 behind.
  EXPECT_FALSE(std::signbit(lp->orig_rhs[0]));  // never -0
  ASSERT_TRUE(set_rh(lp.get(), 1, 1e-13));
  EXPECT_EQ(get_rh(lp.get(), 1), 0);
  ASSERT_TRUE(set_rh(lp.get(), 1, -1e40));
  EXPECT_EQ(get_rh(lp.get(), 1), -1e30);
}

TEST(RightHandSides, VectorAndTextForms) {
  Model lp = quiet_model(3, 1);
  set_constr_type(lp.get(), 1, LE);
  set_constr_type(lp.get(), 2, GE);
  set_constr_type(lp.get(), 3, EQ);
  // The -2 belongs to a GE row and is stored as 2, while the last value is small enough to snap to
  // 0.
  REAL rh[] = {99, 1.5, -2, 1e-14};
  ASSERT_TRUE(set_rh_vec(lp.get(), rh));
  EXPECT_EQ(get_rh(lp.get(), 0), 0);  // entry 0 is not read
  EXPECT_EQ(get_rh(lp.get(), 1), 1.5);
  EXPECT_EQ(get_rh(lp.get(), 2), -2);
  EXPECT_EQ(lp->orig_rhs[2], 2);
  EXPECT_EQ(get_rh(lp.get(), 3), 0);

  // Leading blanks, tabs and exponents are accepted. Reading stops after one number per constraint
  // row, so the trailing word does no harm, and the objective has no entry in the text.
  ASSERT_TRUE(str_set_rh_vec(lp.get(), "  4 5e1\t-6.25 trailing"));
  EXPECT_EQ(get_rh(lp.get(), 1), 4);
  EXPECT_EQ(get_rh(lp.get(), 2), 50);
  EXPECT_EQ(get_rh(lp.get(), 3), -6.25);
  for (const char *bad : {"1 2 x", "1 2", "", "nan 1 2"}) {
    // Resetting the status makes each bad text prove that it sets SOLVE_BAD_INPUT itself.
    lp->status = 0;
    EXPECT_FALSE(str_set_rh_vec(lp.get(), bad)) << bad;
    EXPECT_EQ(lp->status, SOLVE_BAD_INPUT) << bad;
    // In "1 2 x" the first two numbers are valid, yet row 1 keeps its 4: the text has to be read
    // in full before any row is written.
    EXPECT_EQ(get_rh(lp.get(), 1), 4) << bad;
    EXPECT_EQ(get_rh(lp.get(), 3), -6.25) << bad;
  }
  EXPECT_FALSE(str_set_rh_vec(lp.get(), nullptr));
}

// ---------------------------------------------------------------------------
// Ranges and interval ends.
// ---------------------------------------------------------------------------
TEST(Ranges, RangeTurnsRowsIntoEqualitiesAndEqualitiesIntoIntervals) {
  // The right-hand side stays at 5 in all cases, and the delta decides where the other end lies.
  // For an EQ row its sign picks the direction: +2 gives GE over [5, 7] and -2 gives LE over [3,
  // 5]. For LE only the size counts, so 3 and -3 both give [2, 5].
  struct Case {
    const char *what;
    int type;
    REAL rh, delta;
    int newtype;
    REAL lower, upper;
  } cases[] = {
      {"zero range on LE", LE, 5, 0, EQ, 5, 5}, {"range below epsb", GE, 5, 1e-11, EQ, 5, 5},
      {"EQ opens upwards", EQ, 5, 2, GE, 5, 7}, {"EQ opens downwards", EQ, 5, -2, LE, 3, 5},
      {"LE gets a range", LE, 5, 3, LE, 2, 5},  {"LE with a negative delta", LE, 5, -3, LE, 2, 5},
      {"GE gets a range", GE, 5, 3, GE, 5, 8},  {"infinite range", LE, 5, 1e31, LE, -1e30, 5},
  };
  for (const Case &c : cases) {
    Model lp = quiet_model(1, 1);
    ASSERT_TRUE(set_constr_type(lp.get(), 1, c.type));
    ASSERT_TRUE(set_rh(lp.get(), 1, c.rh));
    ASSERT_TRUE(set_rh_range(lp.get(), 1, c.delta)) << c.what;
    EXPECT_EQ(get_constr_type(lp.get(), 1), c.newtype) << c.what;
    EXPECT_EQ(get_rh(lp.get(), 1), c.rh) << c.what;
    EXPECT_EQ(get_rh_lower(lp.get(), 1), c.lower) << c.what;
    EXPECT_EQ(get_rh_upper(lp.get(), 1), c.upper) << c.what;
    // The counter has to follow type changes caused by a range, both when a row becomes EQ and
    // when it stops being one.
    EXPECT_EQ(lp->equalities, c.newtype == EQ ? 1 : 0) << c.what;
  }
}

TEST(Ranges, IntervalEndsMoveOneEndAndKeepTheOther) {
  // The right-hand side is the upper end of an LE row and the lower end of a GE row. Moving that
  // end past the other one collapses the interval: LE over [2, 5] with upper 1 becomes [1, 1].
  // Moving the opposite end past the right-hand side fails instead, as with lower 6 on an LE row
  // at 5. Otherwise the range is recomputed to hold the other end still, so upper 7 on [2, 5]
  // widens it from 3 to 5.
  struct Case {
    const char *what;
    int type;
    REAL rh, range;
    int op;  // 0 set_rh_upper, 1 set_rh_lower
    REAL value;
    MYBOOL ok;
    REAL lower, upper;
  } cases[] = {
      {"LE upper, lower end kept", LE, 5, 3, 0, 7, TRUE, 2, 7},
      {"LE upper below lower end: range 0", LE, 5, 3, 0, 1, TRUE, 1, 1},
      {"LE upper without range", LE, 5, 1e30, 0, 9, TRUE, -1e30, 9},
      {"LE lower", LE, 5, 1e30, 1, 1, TRUE, 1, 5},
      {"LE lower above upper end fails", LE, 5, 1e30, 1, 6, FALSE, -1e30, 5},
      {"LE lower infinite", LE, 5, 2, 1, -1e30, TRUE, -1e30, 5},
      {"GE upper", GE, 5, 1e30, 0, 8, TRUE, 5, 8},
      {"GE upper below lower end fails", GE, 5, 1e30, 0, 4, FALSE, 5, 1e30},
      {"GE upper infinite", GE, 5, 2, 0, 1e30, TRUE, 5, 1e30},
      {"GE lower, upper end kept", GE, 5, 3, 1, 6, TRUE, 6, 8},
      {"GE lower above upper end: range 0", GE, 5, 3, 1, 9, TRUE, 9, 9},
      {"GE lower without range", GE, 5, 1e30, 1, -2, TRUE, -2, 1e30},
  };
  for (const Case &c : cases) {
    Model lp = quiet_model(1, 1);
    ASSERT_TRUE(set_constr_type(lp.get(), 1, c.type));
    ASSERT_TRUE(set_rh(lp.get(), 1, c.rh));
    // A range of 1e30 in the table means none is set, so the row keeps its default infinite range.
    if (c.range < 1e30) {
      ASSERT_TRUE(set_rh_range(lp.get(), 1, c.range));
    }
    const MYBOOL ok =
        c.op == 0 ? set_rh_upper(lp.get(), 1, c.value) : set_rh_lower(lp.get(), 1, c.value);
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(get_rh_lower(lp.get(), 1), c.lower) << c.what;
    EXPECT_EQ(get_rh_upper(lp.get(), 1), c.upper) << c.what;
    // This entry holds the row's range, which must not become negative. Moving [2, 5] to an upper
    // end of 1 would give 1 - 2 = -1 if it were not held at 0.
    EXPECT_GE(lp->orig_upbo[1], 0) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Sense and infinity.
// ---------------------------------------------------------------------------
TEST(Sense, SwitchingNegatesTheObjectiveAndSwapsInfiniteLimits) {
  Model lp = quiet_model(0, 2);
  lp->orig_obj[1] = 3;  // minimise 3 x1
  // A zero coefficient is included because a plain negation would turn it into -0.
  lp->orig_obj[2] = 0;
  EXPECT_EQ(set_sense(lp.get(), TRUE), 6);
  EXPECT_TRUE(is_maxim(lp.get()));
  EXPECT_EQ(lp->orig_obj[1], -3);
  EXPECT_FALSE(std::signbit(lp->orig_obj[2]));
  // The limits swap with the sense, since the worst objective value is -1e30 when maximising and
  // 1e30 when minimising.
  EXPECT_EQ(get_obj_bound(lp.get()), -1e30);
  EXPECT_EQ(get_break_at_value(lp.get()), 1e30);
  EXPECT_TRUE(is_action(lp->pending_actions, PENDING_REINVERT | PENDING_RECOMPUTE));
  // Clearing the flags shows that choosing the current sense again does nothing. A second negation
  // would also turn -3 back into 3.
  lp->pending_actions = 0;
  set_maxim(lp.get());  // no change: no negation, no pending work
  EXPECT_EQ(lp->orig_obj[1], -3);
  EXPECT_EQ(lp->pending_actions, 0);
  set_minim(lp.get());
  EXPECT_FALSE(is_maxim(lp.get()));
  EXPECT_EQ(lp->orig_obj[1], 3);
  EXPECT_EQ(get_obj_bound(lp.get()), 1e30);
  EXPECT_EQ(get_break_at_value(lp.get()), -1e30);
}

TEST(Sense, InfinityFollowsEveryInfiniteBound) {
  Model lp = quiet_model(1, 2);
  ASSERT_TRUE(set_unbounded(lp.get(), 1));
  ASSERT_TRUE(set_bounds(lp.get(), 2, -5, 5));
  // The sign is dropped, so -1e20 sets infinity to 1e20. Bounds stored at the old 1e30 have to
  // move with it, or they would no longer equal the model's infinity.
  set_infinite(lp.get(), -1e20);
  EXPECT_EQ(get_infinite(lp.get()), 1e20);
  EXPECT_EQ(get_lowbo(lp.get(), 1), -1e20);
  EXPECT_EQ(get_upbo(lp.get(), 1), 1e20);
  EXPECT_EQ(get_upbo(lp.get(), 2), 5);
  EXPECT_EQ(get_rh_range(lp.get(), 1), 1e20);
  EXPECT_EQ(get_obj_bound(lp.get()), 1e20);
  EXPECT_TRUE(is_infinite(lp.get(), -1e20));
  EXPECT_FALSE(is_infinite(lp.get(), 9e19));
  set_infinite(lp.get(), kNaN);  // ignored
  set_infinite(lp.get(), 0);
  EXPECT_EQ(get_infinite(lp.get()), 1e20);
}

// ---------------------------------------------------------------------------
// Row classes.
// ---------------------------------------------------------------------------
TEST(RowClass, ClassifiesByColumnKindsCoefficientsAndRightHandSide) {
  // Neighbouring cases differ in little, to pin down what decides the class. With binaries and
  // unit coefficients, LE moves from set cover to knapsack when the right-hand side goes from 1 to
  // 2, and EQ or GE at 1 gives GUB or set packing. With integers, changing the middle coefficient
  // from 3 to 1 turns a knapsack into the general class.
  struct Case {
    const char *what;
    int type;
    REAL rh;
    REAL coef[3];
    int kind;  // 0 continuous, 1 binary, 2 integer [0, 10], 3 mixed
    int expected;
  } cases[] = {
      {"set cover", LE, 1, {1, 1, 1}, 1, ROWCLASS_SetCover},
      {"knapsack BIN", LE, 2, {1, 1, 1}, 1, ROWCLASS_KnapsackBIN},
      {"GUB", EQ, 1, {1, 1, 1}, 1, ROWCLASS_GUB},
      {"set packing", GE, 1, {1, 1, 1}, 1, ROWCLASS_SetPacking},
      {"general BIN", LE, 4, {2, 1, 1}, 1, ROWCLASS_GeneralBIN},
      {"knapsack INT", LE, 7, {2, 3, 4}, 2, ROWCLASS_KnapsackINT},
      {"general INT", LE, 7, {2, 1, 4}, 2, ROWCLASS_GeneralINT},
      {"general MIP", LE, 7, {2, 1, 4}, 3, ROWCLASS_GeneralMIP},
      {"general REAL", LE, 7, {2, 1, 4}, 0, ROWCLASS_GeneralREAL},
  };
  for (const Case &c : cases) {
    Model lp = quiet_model(1, 3);
    ASSERT_TRUE(set_constr_type(lp.get(), 1, c.type));
    for (int j = 1; j <= 3; j++) {
      mat_setvalue(lp->matrix, 1, j, c.coef[j - 1], FALSE);
      // Kind 3 makes only column 1 binary and leaves the other two continuous, which is enough for
      // the mixed class.
      if (c.kind == 1 || (c.kind == 3 && j == 1)) set_binary(lp.get(), j, TRUE);
      if (c.kind == 2) {
        set_int(lp.get(), j, TRUE);
        set_upbo(lp.get(), j, 10);
      }
    }
    ASSERT_TRUE(set_rh(lp.get(), 1, c.rh));
    EXPECT_EQ(get_constr_class(lp.get(), 1), c.expected) << c.what;
  }
  Model lp = quiet_model(1, 1);
  EXPECT_EQ(get_constr_class(lp.get(), 1), ROWCLASS_GeneralREAL);  // empty row
  // The objective row and a row past the end both give 0 rather than a class.
  EXPECT_EQ(get_constr_class(lp.get(), 0), 0);
  EXPECT_EQ(get_constr_class(lp.get(), 2), 0);
}

}  // namespace
