// price_weights_test.cpp - Devex and steepest-edge weights: restarts, pricing factors, and updates
// checked against norms recomputed from scratch after the pivot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../matrix/basis_test_model.h"
#include "matrix/lp_basis_products.h"
#include "simplex/lp_pricePSE.h"
#include "simplex/lp_simplex.h"

using basis_test::BasisModel;

namespace {

// Tolerance for comparing weights and solves that come from different floating-point routes;
// values that are assigned rather than computed are compared exactly with EXPECT_EQ.
constexpr double kTol = 1e-9;

// Report callback: the handle is the vector that capture stored in loghandle. Each message is
// copied into a std::string, so buf may be reused once this returns.
void collect(lpmodel *, void *handle, char *buf) {
  static_cast<std::vector<std::string> *>(handle)->push_back(buf);
}

bool logged(const std::vector<std::string> &log, const std::string &text) {
  for (const std::string &line : log)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Sends reports at level 2 and above to a list instead of a stream.
void capture(lpmodel *lp, std::vector<std::string> *log) {
  // The model keeps only a pointer to the list, so a test can clear its vector between checks and
  // later messages still arrive there.
  set_outputfile(lp, "");
  set_verbose(lp, SEVERE);
  lp->writelog = collect;
  lp->loghandle = log;
}

// Primal true norm 1 + |B_A^-1 a_j|^2 and dual true norm |e_i^T B_A^-1|^2
// from the dense reference.
double primal_norm(const BasisModel &t, int var) {
  // The leading 1 is the entering variable's own component. The sum starts at index 1, leaving out
  // entry 0 of the solved column. With the identity basis, a column holding 2 and 1 gives 1 + 4 +
  // 1 = 6.
  const std::vector<double> x = t.solved(var);
  double s = 1;
  for (int i = 1; i <= t.m; i++) s += x[i] * x[i];
  return s;
}
double dual_norm(const BasisModel &t, int pos) {
  // Unlike the primal norm there is no added 1: a unit row of the inverse gives exactly 1.
  const std::vector<double> r = t.inverse_row(pos);
  double s = 0;
  for (int k = 1; k <= t.m; k++) s += r[k] * r[k];
  return s;
}

// Makes variable q basic at position r in place of the current one.
void apply_pivot(BasisModel &t, int r, int q) {
  // Changes only the basis bookkeeping. The factorization still describes the old basis until the
  // caller runs invert, and updatePricer has to be called before this because it works from the
  // old basis.
  lpmodel *lp = t.lp;
  const int p = lp->basis_list[r];
  lp->basis_list[r] = q;
  lp->is_basic[p] = FALSE;
  lp->is_basic[q] = TRUE;
  // Both flags are set to lower, so an entering variable that rested at its upper bound loses that
  // state when it becomes basic.
  lp->is_lower[p] = TRUE;
  lp->is_lower[q] = TRUE;
}

TEST(PriceWeights, OtherRulesUseNoWeights) {
  for (int rule : {PRICER_FIRSTINDEX, PRICER_DANTZIG}) {
    BasisModel t(true);
    set_pivoting(t.lp, rule);
    ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
    // FALSE here means that the rule keeps no weights; pricing then goes on with the neutral
    // factor 1 in both modes.
    EXPECT_FALSE(restartPricer(t.lp, FALSE)) << rule;
    EXPECT_EQ(getPricer(t.lp, 1, FALSE), 1.0);
    EXPECT_EQ(getPricer(t.lp, 1, TRUE), 1.0);
    std::vector<double> pcol(t.m + 1, 0.0);
    // A real entering column is solved first, so the refusal by updatePricer comes from the rule
    // and not from missing input.
    fsolve(t.lp, 5, pcol.data(), nullptr, 0, 1.0, FALSE);
    EXPECT_FALSE(updatePricer(t.lp, 2, 5, pcol.data(), nullptr, nullptr));
    EXPECT_FALSE(verifyPricer(t.lp));
    EXPECT_FALSE(initPricer(t.lp));
  }
}

TEST(PriceWeights, FactorsBeforeRestartAndAcrossModes) {
  BasisModel t(true);
  std::vector<std::string> log;
  capture(t.lp, &log);
  set_pivoting(t.lp, PRICER_DEVEX);
  // initPricer succeeds without making the weights usable: until a restart, getPricer answers 1
  // and reports the premature call.
  ASSERT_TRUE(initPricer(t.lp));
  EXPECT_EQ(getPricer(t.lp, 1, FALSE), 1.0);
  EXPECT_TRUE(logged(log, "getPricer: Called without having being initialized!"));

  ASSERT_TRUE(restartPricer(t.lp, FALSE));
  // The factor is the square root of the stored weight, so 4 is read back as 2 and, further down,
  // 9 as 3.
  t.lp->price_weights[5] = 4;
  EXPECT_EQ(getPricer(t.lp, 5, FALSE), 2.0);
  EXPECT_EQ(getPricer(t.lp, 2, TRUE), 1.0);  // dual weights do not apply
  // Marks the weights as dual. The primal query for variable 5 now gets the neutral 1 instead of
  // 2.
  simplexPricer(t.lp, TRUE);
  EXPECT_EQ(getPricer(t.lp, 5, FALSE), 1.0);
  t.lp->price_weights[t.lp->basis_list[2]] = 9;
  EXPECT_EQ(getPricer(t.lp, 2, TRUE), 3.0);  // indexed by the basic variable

  // Drops the earlier messages so that the next matches can only come from the calls below.
  log.clear();
  // A zero weight is reported and replaced by the factor 1, whereas a negative one yields NaN,
  // which needs isnan because NaN never compares equal.
  t.lp->price_weights[t.lp->basis_list[1]] = 0;
  EXPECT_EQ(getPricer(t.lp, 1, TRUE), 1.0);
  EXPECT_TRUE(logged(log, "getPricer: Detected a zero-valued price"));
  t.lp->price_weights[t.lp->basis_list[3]] = -1;
  EXPECT_TRUE(std::isnan(getPricer(t.lp, 3, TRUE)));
  EXPECT_TRUE(logged(log, "getPricer: Invalid dual reduced cost norm"));
  EXPECT_FALSE(verifyPricer(t.lp));
  EXPECT_TRUE(logged(log, "verifyPricer: Invalid norm"));
}

// The dual scan takes the root of a positive weight itself: the vector is
// handed out only in the states in which getPricer reads it, and then gives
// getPricer's factors bit for bit.
TEST(PriceWeights, DualWeightsHandedOutOnlyWhereGetPricerReadsThem) {
  struct Case {
    int rule;
    bool restart, dual, handed_out;
  } cases[] = {
      {PRICER_DANTZIG, true, true, false},      // no weights under this rule
      {PRICER_DEVEX, false, true, false},       // not initialised
      {PRICER_DEVEX, true, false, false},       // primal weights
      {PRICER_DEVEX, true, true, true},         //
      {PRICER_STEEPESTEDGE, true, true, true},  //
  };
  for (const Case &c : cases) {
    BasisModel t(true);
    std::vector<std::string> log;
    capture(t.lp, &log);
    set_pivoting(t.lp, c.rule);
    ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
    if (c.restart) restartPricer(t.lp, c.dual ? TRUE : FALSE);
    const REAL *w = dualPricerWeights(t.lp);
    EXPECT_EQ(w != nullptr, c.handed_out) << c.rule << c.restart << c.dual;
    if (w == nullptr) continue;
    for (int i = 1; i <= t.m; i++) t.lp->price_weights[t.lp->basis_list[i]] = 0.5 + 1.7 * i;
    for (int i = 1; i <= t.m; i++)
      EXPECT_EQ(std::sqrt(w[t.lp->basis_list[i]]), getPricer(t.lp, i, TRUE)) << i;
  }
}

TEST(PriceWeights, KeepModeRestartServesTheSimplexInProgress) {
  struct Case {
    int simplex_mode;
    // Element 0 of price_weights holds the mode rather than a weight: -1 for none, 0 for primal, 1
    // for dual. It is a double because it shares the array with the weights.
    double expected_mode;
  };
  const Case cases[] = {
      {SIMPLEX_DYNAMIC, -1}, {SIMPLEX_Phase1_PRIMAL, 0}, {SIMPLEX_Phase2_DUAL, 1}};
  for (const Case &c : cases) {
    BasisModel t(true);
    set_pivoting(t.lp, PRICER_DEVEX);
    ASSERT_TRUE(initPricer(t.lp));
    // Set by hand because no solve is running; PRICER_KEEPMODE makes the restart take its mode
    // from this field.
    t.lp->simplex_mode = c.simplex_mode;
    ASSERT_TRUE(restartPricer(t.lp, PRICER_KEEPMODE));
    EXPECT_EQ(t.lp->price_weights[0], c.expected_mode) << c.simplex_mode;
    if (c.expected_mode >= 0) {
      EXPECT_TRUE(verifyPricer(t.lp));
    }
    t.lp->simplex_mode = SIMPLEX_DYNAMIC;
  }
}

TEST(PriceWeights, TrueNormRestart) {
  for (bool objin : {true, false}) {
    BasisModel t(objin);
    set_pivoting(t.lp, PRICER_STEEPESTEDGE | PRICE_TRUENORMINIT);
    // True norms are solved with the factorized basis, so invert has to come before the restart.
    ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
    ASSERT_TRUE(restartPricer(t.lp, FALSE));
    for (int j = 1; j <= t.lp->total; j++) {
      // Primal weights belong to the nonbasic variables and dual weights to the basic ones, so
      // each half of the test checks only its own set.
      if (!t.lp->is_basic[j]) {
        EXPECT_NEAR(t.lp->price_weights[j], primal_norm(t, j), kTol) << j;
      }
    }
    ASSERT_TRUE(restartPricer(t.lp, TRUE));
    for (int i = 1; i <= t.m; i++)
      EXPECT_NEAR(t.lp->price_weights[t.lp->basis_list[i]], dual_norm(t, i), kTol) << i;
    EXPECT_TRUE(verifyPricer(t.lp));
  }
}

TEST(PriceWeights, UnitRestartAndSlackBasis) {
  BasisModel t(true);
  // Variables 1 to 3 are the slacks, which makes the basis the identity.
  t.set_basis_vars({1, 2, 3});
  set_pivoting(t.lp, PRICER_DEVEX | PRICE_TRUENORMINIT);
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  ASSERT_TRUE(restartPricer(t.lp, FALSE));
  // With the identity basis a column's weight is 1 + |a_j|^2.
  EXPECT_NEAR(t.lp->price_weights[t.m + 1], 1 + 4 + 1, kTol);
  // Without PRICE_TRUENORMINIT the same basis restarts from unit weights, so the column that had
  // weight 6 now has factor 1.
  set_pivoting(t.lp, PRICER_DEVEX);
  ASSERT_TRUE(restartPricer(t.lp, FALSE));
  for (int j = t.m + 1; j <= t.lp->total; j++) EXPECT_EQ(getPricer(t.lp, j, FALSE), 1.0);
}

// Steepest-edge updates must give the norms of the new basis exactly.
struct Pivot {
  bool objin;
  int r;  // leaving position
  int q;  // entering variable (7 is x4, resting at its upper bound)
};
// The cases cover both objin settings, an entering variable at its upper bound (7) and an entering
// slack (1).
const Pivot kPivots[] = {{true, 2, 5}, {false, 2, 5}, {true, 1, 7}, {false, 3, 7}, {true, 2, 1}};

TEST(PriceWeights, SteepestEdgeDualUpdateMatchesRecomputedNorms) {
  for (const Pivot &pv : kPivots) {
    BasisModel t(pv.objin);
    set_pivoting(t.lp, PRICER_STEEPESTEDGE | PRICE_TRUENORMINIT);
    ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
    ASSERT_TRUE(restartPricer(t.lp, TRUE));
    // The updates divide by this pivot element, and a zero here would also make the new basis
    // singular.
    ASSERT_GT(std::fabs(t.solved(pv.q)[pv.r]), 1e-6);

    const int total = t.lp->total;
    std::vector<double> pcol(t.m + 1, 0.0), prow(total + 1, 0.0), drow(total + 1, 0.0);
    std::vector<int> nzp(total + 1, 0), nzd(total + 1, 0);
    fsolve(t.lp, pv.q, pcol.data(), nullptr, 0, 1.0, FALSE);
    // Only prow and its index list go on to updatePricer; the test does not read drow and nzd
    // again.
    bsolve_xA2(t.lp, nullptr, pv.r, prow.data(), 0, nzp.data(), 0, drow.data(), 0, nzd.data(),
               ROUND_REDUCEDCOSTS);
    ASSERT_TRUE(updatePricer(t.lp, pv.r, pv.q, pcol.data(), prow.data(), nzp.data()));
    // A copy is needed because the invert below overwrites price_weights. Its size is total + 1
    // because element 0 is the mode.
    const std::vector<double> updated(t.lp->price_weights, t.lp->price_weights + total + 1);

    apply_pivot(t, pv.r, pv.q);
    ASSERT_TRUE(invert(t.lp, TRUE, TRUE));  // restarts with the true norms
    for (int i = 1; i <= t.m; i++) {
      // Read after the pivot, so at position pv.r this is the entering variable, whose weight the
      // update had to create.
      const int k = t.lp->basis_list[i];
      EXPECT_NEAR(updated[k], t.lp->price_weights[k], kTol) << "pivot " << pv.r << "/" << pv.q;
      // The dense reference is a second check, able to expose an error that the update and the
      // restart have in common.
      EXPECT_NEAR(updated[k], dual_norm(t, i), kTol);
    }
  }
}

TEST(PriceWeights, SteepestEdgePrimalUpdateMatchesRecomputedNorms) {
  for (const Pivot &pv : kPivots) {
    BasisModel t(pv.objin);
    set_pivoting(t.lp, PRICER_STEEPESTEDGE | PRICE_TRUENORMINIT);
    ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
    ASSERT_TRUE(restartPricer(t.lp, FALSE));
    ASSERT_GT(std::fabs(t.solved(pv.q)[pv.r]), 1e-6);

    std::vector<double> pcol(t.m + 1, 0.0);
    fsolve(t.lp, pv.q, pcol.data(), nullptr, 0, 1.0, FALSE);
    // No pivot row is passed, so the update has to obtain what it needs from the model, whose
    // basis is still the old one here.
    ASSERT_TRUE(updatePricer(t.lp, pv.r, pv.q, pcol.data(), nullptr, nullptr));
    const int total = t.lp->total;
    const std::vector<double> updated(t.lp->price_weights, t.lp->price_weights + total + 1);

    apply_pivot(t, pv.r, pv.q);
    ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
    for (int j = 1; j <= total; j++) {
      if (t.lp->is_basic[j]) continue;
      EXPECT_NEAR(updated[j], primal_norm(t, j), kTol)
          << "pivot " << pv.r << "/" << pv.q << " var " << j;
    }
  }
}

TEST(PriceWeights, DevexDualUpdateAndRestartBeyondLimit) {
  BasisModel t(true);
  set_pivoting(t.lp, PRICER_DEVEX);
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  ASSERT_TRUE(restartPricer(t.lp, TRUE));
  const int r = 2, q = 5;
  std::vector<double> pcol(t.m + 1, 0.0);
  fsolve(t.lp, q, pcol.data(), nullptr, 0, 1.0, FALSE);
  // The expected values come from the dense reference, independent of the fsolve result given to
  // the update.
  const std::vector<double> alpha = t.solved(q);
  ASSERT_TRUE(updatePricer(t.lp, r, q, pcol.data(), nullptr, nullptr));
  const REAL *w = t.lp->price_weights;
  // All reference weights are 1 after the restart. For example, alpha[r] = 0.5 would give the
  // entering variable 4, and another row with alpha[i] = 1 would have h = 2 and weight 5.
  EXPECT_NEAR(w[q], 1 / (alpha[r] * alpha[r]), kTol);
  for (int i = 1; i <= t.m; i++) {
    if (i == r) continue;
    const double h = alpha[i] / alpha[r];
    EXPECT_NEAR(w[t.lp->basis_list[i]], 1 + h * h, kTol) << i;
  }

  // A reference weight beyond the limit resets the framework: unit weights
  // for the basic variables, the entering one through the pivot.
  ASSERT_TRUE(restartPricer(t.lp, TRUE));
  t.lp->price_weights[t.lp->basis_list[r]] = 1e12;
  ASSERT_TRUE(updatePricer(t.lp, r, q, pcol.data(), nullptr, nullptr));
  // The basis list is never changed in this test, so position r still names the leaving variable
  // and it too must be back at 1.
  for (int i = 1; i <= t.m; i++) EXPECT_EQ(w[t.lp->basis_list[i]], 1.0) << i;
  EXPECT_NEAR(w[q], 1 / (alpha[r] * alpha[r]), kTol);
}

// A model grown while a rule without weights was in force, then switched to
// Devex: every writer brings the vector up to the model's capacity.
TEST(PriceWeights, WritersCoverAModelGrownUnderAnotherRule) {
  enum Writer { kRestart, kRelabel };
  for (Writer writer : {kRestart, kRelabel}) {
    BasisModel t(true);
    lpmodel *lp = t.lp;
    ASSERT_NE(lp->price_weights, nullptr);
    set_pivoting(lp, PRICER_DANTZIG);
    const int before = lp->price_weights_alloc;
    for (int k = 0; k < 300; k++) ASSERT_TRUE(add_columnex(lp, 0, nullptr, nullptr));
    // Confirms that the growth really outran the weight vector; the extra 1 is for element 0.
    ASSERT_GT(lp->total_alloc + 1, before);
    // No solve runs here to set up the working bounds of the added columns, so they are copied
    // from the original ones.
    for (int j = 1; j <= lp->total; j++) {
      lp->upbo[j] = lp->orig_upbo[j];
      lp->lowbo[j] = lp->orig_lowbo[j];
    }
    set_pivoting(lp, PRICER_DEVEX);
    // simplexPricer sets only the mode for its caller, yet it too must extend the vector and leave
    // usable unit weights in the new part.
    if (writer == kRestart)
      ASSERT_TRUE(restartPricer(lp, FALSE));
    else
      simplexPricer(lp, FALSE);
    EXPECT_GE(lp->price_weights_alloc, lp->total_alloc + 1);
    // The last variable has the highest index in use, so it shows that the added range was filled.
    EXPECT_EQ(getPricer(lp, lp->total, FALSE), 1.0);
    EXPECT_TRUE(verifyPricer(lp));
  }
}

TEST(PriceWeights, FormWeightsCopiesOrSolves) {
  BasisModel t(true);
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  REAL *w = nullptr;
  // With no column given, formWeights solves for variable 5 itself; otherwise it copies the m + 1
  // = 4 given values. In both cases the result is a new array to be released with freeWeights.
  ASSERT_TRUE(formWeights(t.lp, 5, nullptr, &w));
  const std::vector<double> ref = t.solved(5);
  for (int i = 0; i <= t.m; i++) EXPECT_NEAR(w[i], ref[i], kTol);
  freeWeights(w);
  std::vector<double> given = {1, 2, 3, 4};
  ASSERT_TRUE(formWeights(t.lp, 5, given.data(), &w));
  EXPECT_EQ(std::vector<double>(w, w + 4), given);
  freeWeights(w);
}

}  // namespace

// A weight that the update would leave vanishing (here from a vanishing
// reference weight of the pivot's partner) restarts from the unit weight:
// the variable changing sides must not be priced with an absurd score.
TEST(PriceWeights, VanishingUpdatedWeightIsReset) {
  struct Case {
    const char *what;
    MYBOOL isdual;
    int rule;
  };
  const Case cases[] = {
      {"primal Devex", FALSE, PRICER_DEVEX},
      {"primal steepest edge", FALSE, PRICER_STEEPESTEDGE},
      {"dual Devex", TRUE, PRICER_DEVEX},
      {"dual steepest edge", TRUE, PRICER_STEEPESTEDGE},
  };
  for (const Case &c : cases) {
    BasisModel t(true);
    set_pivoting(t.lp, c.rule);
    ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
    ASSERT_TRUE(restartPricer(t.lp, c.isdual));
    const int r = 2, q = 5;
    const int p = t.lp->basis_list[r];
    std::vector<double> pcol(t.m + 1, 0.0);
    fsolve(t.lp, q, pcol.data(), nullptr, 0, 1.0, FALSE);
    // The weight carried across the pivot: the entering column's (primal)
    // or the leaving position's (dual).
    t.lp->price_weights[c.isdual ? p : q] = 1e-300;
    updatePricer(t.lp, r, q, pcol.data(), nullptr, nullptr);
    // The weight moves to the other variable of the pivot: dual weights follow the entering
    // variable into the basis, primal ones the leaving variable out of it. Carried over unreset,
    // 1e-300 divided by the squared pivot would remain vanishingly small.
    const REAL moved = t.lp->price_weights[c.isdual ? q : p];
    EXPECT_GE(moved, 1.0) << c.what;
    // Needed besides the lower bound, since infinity would also pass a check for at least 1.
    EXPECT_TRUE(std::isfinite(moved)) << c.what;
  }
}
