// lp_options_test.cpp - option defaults, setter rules, tolerance levels and pivoting names.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "test_support.h"

namespace {

using testsupport::Model;

// Most option tests do not depend on the dimensions, so a small 2 x 3 model is the default.
Model new_model(int rows = 2, int columns = 3) {
  return testsupport::quiet_model(rows, columns);
}

// Holds only the options that reset_params restores, because it runs both on a new model and after
// a reset. Options set only when a model is made, such as the infinity value, are checked by the
// calling test instead.
void expect_defaults(lpmodel *lp) {
  EXPECT_EQ(get_verbose(lp), NORMAL);
  EXPECT_EQ(get_print_sol(lp), 0);
  EXPECT_FALSE(is_trace(lp));
  EXPECT_FALSE(is_debug(lp));
  EXPECT_FALSE(is_lag_trace(lp));
  EXPECT_EQ(get_timeout(lp), 0);
  EXPECT_DOUBLE_EQ(get_epsel(lp), 1e-12);
  EXPECT_DOUBLE_EQ(get_epsb(lp), 1e-10);
  EXPECT_DOUBLE_EQ(get_epsd(lp), 1e-9);
  EXPECT_DOUBLE_EQ(get_epspivot(lp), 2e-7);
  EXPECT_DOUBLE_EQ(get_epsperturb(lp), 1e-5);
  EXPECT_DOUBLE_EQ(get_epsint(lp), 1e-7);
  EXPECT_DOUBLE_EQ(get_mip_gap(lp, TRUE), 1e-11);
  EXPECT_DOUBLE_EQ(get_mip_gap(lp, FALSE), 1e-11);
  // Some tolerances are read straight from the model's fields here and not through a getter.
  EXPECT_DOUBLE_EQ(lp->epsmachine, 2.22e-16);
  EXPECT_DOUBLE_EQ(lp->epssolution, 1e-5);
  EXPECT_DOUBLE_EQ(lp->lag_accept, 1e-3);
  EXPECT_DOUBLE_EQ(get_negrange(lp), -1e6);
  EXPECT_FALSE(get_bounds_tighter(lp));
  EXPECT_EQ(get_scaling(lp), 196);
  EXPECT_DOUBLE_EQ(get_scalelimit(lp), 5);
  EXPECT_EQ(get_improve(lp), 6);
  EXPECT_EQ(get_anti_degen(lp), 5);
  EXPECT_EQ(get_presolve(lp), 0);
  EXPECT_EQ(get_presolveloops(lp), INT_MAX);
  EXPECT_EQ(get_simplextype(lp), 6);
  // The value 34 is the rule PRICER_DEVEX, 2, plus the mode bit 32 for PRICE_ADAPTIVE.
  EXPECT_EQ(get_pivoting(lp), 34);
  EXPECT_EQ(get_basiscrash(lp), 0);
  EXPECT_EQ(get_maxpivot(lp), 250);  // the built-in package's default interval
  EXPECT_EQ(get_bb_rule(lp), 17445);
  EXPECT_EQ(get_bb_floorfirst(lp), 2);
  EXPECT_EQ(get_bb_depthlimit(lp), -50);
  EXPECT_EQ(get_solutionlimit(lp), 1);
  EXPECT_EQ(lp->bb_PseudoCostMode, 7);
}

TEST(Options, DefaultsAfterMakeAndAfterReset) {
  Model lp = new_model();
  ASSERT_TRUE(lp);
  expect_defaults(lp.get());
  EXPECT_DOUBLE_EQ(get_infinite(lp.get()), 1e30);
  EXPECT_TRUE(is_obj_in_basis(lp.get()));
  EXPECT_FALSE(is_break_at_first(lp.get()));
  EXPECT_DOUBLE_EQ(get_obj_bound(lp.get()), 1e30);
  EXPECT_DOUBLE_EQ(get_break_at_value(lp.get()), -1e30);

  // reset_params restores everything it owns and leaves the make-only options.
  set_verbose(lp.get(), FULL);
  // Each value differs from its default, so an option that the reset forgets would show up in
  // expect_defaults.
  set_epsel(lp.get(), 1e-3);
  set_presolve(lp.get(), PRESOLVE_LINDEP, 7);
  set_pivoting(lp.get(), PRICER_DANTZIG);
  set_bb_rule(lp.get(), 0);
  set_timeout(lp.get(), 9);
  set_trace(lp.get(), TRUE);
  set_obj_in_basis(lp.get(), FALSE);
  set_break_at_first(lp.get(), TRUE);
  set_infinite(lp.get(), 1e20);
  reset_params(lp.get());
  expect_defaults(lp.get());
  // These three keep what was set above, since they are not among the options the reset restores.
  EXPECT_FALSE(is_obj_in_basis(lp.get()));
  EXPECT_TRUE(is_break_at_first(lp.get()));
  EXPECT_DOUBLE_EQ(get_infinite(lp.get()), 1e20);
  // The infinite defaults are never below 1e30.
  EXPECT_DOUBLE_EQ(get_obj_bound(lp.get()), 1e30);
  EXPECT_DOUBLE_EQ(get_break_at_value(lp.get()), -1e30);
}

// When maximising, the worst possible objective is minus infinity, so the defaults of both limits
// change sign. The values 5 and 6 are set first to make sure that the reset writes them, and the
// direction itself must survive.
TEST(Options, ResetWhileMaximisingFlipsInfiniteDefaults) {
  Model lp = new_model();
  set_maxim(lp.get());
  set_obj_bound(lp.get(), 5);
  set_break_at_value(lp.get(), 6);
  reset_params(lp.get());
  EXPECT_DOUBLE_EQ(get_obj_bound(lp.get()), -1e30);
  EXPECT_DOUBLE_EQ(get_break_at_value(lp.get()), 1e30);
  EXPECT_TRUE(is_maxim(lp.get()));
}

TEST(Options, SettersApplyTheirStorageRules) {
  Model lp = new_model();
  lpmodel *m = lp.get();
  // A comparison with NaN is false, so a floor written as "if value is below the minimum" would
  // let it through. The table expects NaN to end up at the floor as well.
  const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
  // Pairs a setter with its getter, so one loop can check the value given against the value
  // stored.
  struct Case {
    const char *what;
    void (*set)(lpmodel *, REAL);
    REAL (*get)(lpmodel *);
    REAL value, stored;
  };
  // The cases show four rules: epsel, epsb and epsd are raised to at least 2.22e-16, a positive
  // negrange becomes 0, scalelimit loses its sign, and the remaining options are stored as given,
  // even when tiny or zero.
  const Case cases[] = {
      {"epsel floor", set_epsel, get_epsel, 1e-20, 2.22e-16},
      {"epsel", set_epsel, get_epsel, 1e-7, 1e-7},
      {"epsel NaN", set_epsel, get_epsel, nan, 2.22e-16},
      {"epsb zero", set_epsb, get_epsb, 0, 2.22e-16},
      {"epsb negative", set_epsb, get_epsb, -1, 2.22e-16},
      {"epsd floor", set_epsd, get_epsd, 1e-30, 2.22e-16},
      {"epsd", set_epsd, get_epsd, 1e-6, 1e-6},
      {"epspivot as given", set_epspivot, get_epspivot, 1e-20, 1e-20},
      {"epsint as given", set_epsint, get_epsint, 0.25, 0.25},
      {"epsperturb as given", set_epsperturb, get_epsperturb, 0, 0},
      {"negrange positive", set_negrange, get_negrange, 5, 0},
      {"negrange negative", set_negrange, get_negrange, -3, -3},
      {"negrange zero", set_negrange, get_negrange, 0, 0},
      {"scalelimit absolute", set_scalelimit, get_scalelimit, -4, 4},
      {"break value", set_break_at_value, get_break_at_value, -7.5, -7.5},
      {"objective bound", set_obj_bound, get_obj_bound, 3, 3},
  };
  for (const Case &c : cases) {
    c.set(m, c.value);
    EXPECT_DOUBLE_EQ(c.get(m), c.stored) << c.what;
  }

  // Here 2 reads back as FALSE, so a caller cannot rely on any non-zero value to switch the option
  // on.
  set_obj_in_basis(m, 2);
  EXPECT_FALSE(is_obj_in_basis(m));
  set_obj_in_basis(m, TRUE);
  EXPECT_TRUE(is_obj_in_basis(m));

  set_preferdual(m, TRUE);
  EXPECT_EQ(get_simplextype(m), SIMPLEX_DUAL_DUAL);
  set_preferdual(m, 2);  // only the low bit counts
  EXPECT_EQ(get_simplextype(m), SIMPLEX_PRIMAL_PRIMAL);

  // The flag selects one of two separate gaps. Setting them to different values and reading both
  // afterwards shows that the second call did not overwrite the first.
  set_mip_gap(m, TRUE, 0.5);
  set_mip_gap(m, FALSE, 0.25);
  EXPECT_DOUBLE_EQ(get_mip_gap(m, TRUE), 0.5);
  EXPECT_DOUBLE_EQ(get_mip_gap(m, FALSE), 0.25);

  // Multiple pricing: the divisor is at least 1; no candidate list exists
  // outside a solve, so the reader gives 0.
  EXPECT_EQ(m->multiblockdiv, 0);
  for (int v : {0, -3, 1, 7}) {
    set_multiprice(m, v);
    EXPECT_EQ(m->multiblockdiv, v < 1 ? 1 : v) << v;
    EXPECT_EQ(get_multiprice(m, FALSE), 0);
    EXPECT_EQ(get_multiprice(m, TRUE), 0);
  }

  // The product is 2^33, which does not fit an int. The getter must give INT_MAX; simply keeping
  // the low 32 bits would give 0.
  set_timeout(m, 2147483648L * 4);
  EXPECT_EQ(get_timeout(m), INT_MAX);
  set_timeout(m, 12);
  EXPECT_EQ(get_timeout(m), 12);
}

TEST(Options, PresolveLoopsReportTheStoredCodes) {
  Model lp = new_model();
  struct Case {
    int stored, reported;
  };
  // A negative code is reported as 0 loops, 0 as INT_MAX, and a positive code as itself. The
  // stored field keeps the original code, so -1 and -100 stay distinct there although both are
  // reported as 0.
  for (const Case &c : {Case{-1, 0}, Case{-100, 0}, Case{0, INT_MAX}, Case{1, 1}, Case{9, 9}}) {
    set_presolve(lp.get(), PRESOLVE_ROWS, c.stored);
    EXPECT_EQ(lp->presolveloops, c.stored);
    EXPECT_EQ(get_presolveloops(lp.get()), c.reported) << c.stored;
    EXPECT_EQ(get_presolve(lp.get()), PRESOLVE_ROWS);
  }
}

TEST(Options, MaskTests) {
  Model lp = new_model();
  lpmodel *m = lp.get();
  // One shared bit is enough for a match, so testing for PRESOLVE_LINDEP alone succeeds with two
  // flags set.
  set_presolve(m, PRESOLVE_ROWS | PRESOLVE_LINDEP, 0);
  EXPECT_TRUE(is_presolve(m, PRESOLVE_LINDEP));
  EXPECT_FALSE(is_presolve(m, PRESOLVE_COLS));
  set_presolve(m, PRESOLVE_NONE, 0);
  EXPECT_TRUE(is_presolve(m, PRESOLVE_NONE));  // equality also counts

  set_anti_degen(m, ANTIDEGEN_STALLING);
  // Only one of the two flags in the mask is set, and the test still holds: the mask means "any of
  // these", not "all of these".
  EXPECT_TRUE(is_anti_degen(m, ANTIDEGEN_STALLING | ANTIDEGEN_DYNAMIC));
  EXPECT_FALSE(is_anti_degen(m, ANTIDEGEN_NONE));

  // The scaling word combines a type with mode flags, and each part has its own test function.
  set_scaling(m, SCALE_CURTISREID + SCALE_INTEGERS);
  EXPECT_TRUE(is_scaletype(m, SCALE_CURTISREID));
  EXPECT_FALSE(is_scaletype(m, SCALE_MEAN));
  EXPECT_TRUE(is_scalemode(m, SCALE_INTEGERS));
  EXPECT_TRUE(is_integerscaling(m));
  // Setting a new value replaces the whole word, so the integer flag from the previous call is
  // gone.
  set_scaling(m, SCALE_GEOMETRIC);
  EXPECT_FALSE(is_integerscaling(m));

  set_bb_rule(m, NODE_FRACTIONSELECT | NODE_GUBMODE);
  EXPECT_TRUE(is_bb_mode(m, NODE_GUBMODE));
  EXPECT_FALSE(is_bb_mode(m, NODE_DEPTHFIRSTMODE));
  set_bb_rule(m, INT_MIN);  // the sign bit alone: (rule & mask) is negative
  EXPECT_FALSE(is_bb_mode(m, INT_MIN));
}

TEST(Options, PivotingRuleModeAndNames) {
  Model lp = new_model();
  lpmodel *m = lp.get();
  // These checks rely on the default pivoting of a new model and must come before the first
  // set_pivoting call.
  EXPECT_TRUE(is_piv_rule(m, PRICER_DEVEX));
  EXPECT_FALSE(is_piv_mode(m, PRICER_DEVEX));  // no mode bit in the mask
  EXPECT_TRUE(is_piv_mode(m, PRICE_ADAPTIVE));
  EXPECT_FALSE(is_piv_mode(m, PRICE_PARTIAL));

  struct Case {
    int value, rule;
    const char *name;
  };
  // The rule is the value with the mode bits 0x7FFC removed, so 0x7FFC | 3 gives 3. Higher bits
  // are kept: -1 has all bits set and becomes 0xFFFF8003, which matches no rule name.
  const Case cases[] = {
      {PRICER_FIRSTINDEX, 0, "Bland first index"},
      {PRICER_DANTZIG | PRICE_MULTIPLE, 1, "Dantzig"},
      {PRICER_DEVEX | PRICE_TRUENORMINIT, 2, "Devex"},
      {PRICER_STEEPESTEDGE | 0x7FFC, 3, "Steepest Edge"},
      // Rule bits from 0x8000 up and negative values name no rule.
      {0x8000 | PRICER_DEVEX, 0x8002, "Unknown"},
      {-1, static_cast<int>(0xFFFF8003u), "Unknown"},
      {INT_MIN, INT_MIN, "Unknown"},
  };
  for (const Case &c : cases) {
    set_pivoting(m, c.value);
    // The value is stored whole, and the split into rule and mode happens only when it is read.
    EXPECT_EQ(get_pivoting(m), c.value);
    EXPECT_EQ(get_piv_rule(m), c.rule) << c.value;
    EXPECT_TRUE(is_piv_rule(m, c.rule));
    EXPECT_STREQ(get_str_piv_rule(get_piv_rule(m)), c.name) << c.value;
  }
  // The named rules end at 3, so 4 is the first index past the names and INT_MAX the last. Both
  // must give the fallback text.
  EXPECT_STREQ(get_str_piv_rule(4), "Unknown");
  EXPECT_STREQ(get_str_piv_rule(INT_MAX), "Unknown");
}

TEST(Options, PivotingMessageNamesTheRuleAtLevelFive) {
  Model lp = new_model();
  std::string log;
  // The log hook appends each message to the string passed as its handle, so the test can compare
  // the exact text.
  lp->writelog = testsupport::append_log;
  lp->loghandle = &log;
  set_pivoting(lp.get(), PRICER_DANTZIG);
  EXPECT_EQ(log, "");  // verbosity 4 suppresses it
  set_verbose(lp.get(), DETAILED);
  // 0x10000 lies above the mode bits and so counts as part of the rule, which makes the name
  // "Unknown".
  set_pivoting(lp.get(), 0x10000);
  set_pivoting(lp.get(), PRICER_STEEPESTEDGE);
  EXPECT_EQ(log,
            "set_pivoting: Pricing strategy set to 'Unknown'\n"
            "set_pivoting: Pricing strategy set to 'Steepest Edge'\n");
}

TEST(Options, EpsilonLevelsAreExact) {
  Model lp = new_model();
  lpmodel *m = lp.get();
  struct Case {
    int level;
    REAL epsel, epsb, epsd, epspivot, epssolution, epsint, gap;
  };
  // From level 0 to 3, epsel, epsb, epsd and epspivot grow by a factor of 10 per level. The last
  // three columns start one step later: level 1 still has the level 0 values and level 2 the first
  // tenfold. Level 0 comes last to show that the defaults return after looser levels.
  const Case cases[] = {
      {1, 1e-11, 1e-9, 1e-8, 2e-6, 1e-5, 1e-7, 1e-11},
      {2, 1e-10, 1e-8, 1.0000000000000001e-7, 1.9999999999999998e-5, 1e-4, 1e-6,
       9.999999999999999e-11},
      {3, 1e-9, 1.0000000000000001e-7, 1.0000000000000002e-6, 1.9999999999999998e-4, 1e-3,
       9.999999999999999e-6, 9.999999999999999e-10},
      {0, 1e-12, 1e-10, 1e-9, 2e-7, 1e-5, 1e-7, 1e-11},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(set_epslevel(m, c.level));
    // EXPECT_EQ compares exactly, where EXPECT_DOUBLE_EQ would allow a few units in the last
    // place. The long literals in the table are the products as rounded, so the order of
    // multiplication matters.
    EXPECT_EQ(m->epsel, c.epsel) << c.level;
    EXPECT_EQ(m->epsb, c.epsb) << c.level;
    EXPECT_EQ(m->epsd, c.epsd) << c.level;
    EXPECT_EQ(m->epspivot, c.epspivot) << c.level;
    EXPECT_EQ(m->epssolution, c.epssolution) << c.level;
    EXPECT_EQ(m->epsint, c.epsint) << c.level;
    EXPECT_EQ(m->mip_absgap, c.gap) << c.level;
    EXPECT_EQ(m->mip_relgap, c.gap) << c.level;
  }
  // Level 2's epsd is the double next to 1e-7, not 1e-7 itself.
  set_epslevel(m, 2);
  EXPECT_NE(m->epsd, 1e-7);

  // Level 1 gives a known state that differs from the defaults, so a refused level that still
  // resets or changes a tolerance is noticed.
  set_epslevel(m, 1);
  for (int bad : {4, -1, INT_MAX, INT_MIN}) {
    EXPECT_FALSE(set_epslevel(m, bad)) << bad;
    EXPECT_EQ(m->epsel, 1e-11);
    EXPECT_EQ(m->epspivot, 2e-6);
  }
}

TEST(Options, ActionWords) {
  int word = 0;
  set_action(&word, PENDING_REBASE | PENDING_REINVERT);
  EXPECT_EQ(word, PENDING_REBASE | PENDING_REINVERT);
  // As with the option masks, one common bit is enough: PENDING_REINVERT is set and
  // PENDING_RECOMPUTE is not.
  EXPECT_TRUE(is_action(word, PENDING_REINVERT | PENDING_RECOMPUTE));
  EXPECT_FALSE(is_action(word, PENDING_RECOMPUTE));
  // Clearing a bit that is not set has no effect. PENDING_RECOMPUTE must not become set, as it
  // would if the bits were toggled.
  clear_action(&word, PENDING_REBASE | PENDING_RECOMPUTE);
  EXPECT_EQ(word, PENDING_REINVERT);
  // An empty mask matches nothing, even though the word is not zero.
  EXPECT_FALSE(is_action(word, 0));
}

}  // namespace
