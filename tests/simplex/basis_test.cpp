// basis_test.cpp - starting bases: slack basis, caller bases and their checks, crash bases on small
// models and on Netlib models, guessed bases.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/lp_model.h"
#include "model/lp_varmap.h"
#include "quoril.h"
#include "simplex/lp_crash.h"

namespace {

struct Deleter {
  void operator()(lpmodel *lp) const { delete_lp(lp); }
};
using Model = std::unique_ptr<lpmodel, Deleter>;

// min -x1 - x2  s.t.  r1: x1 + x2 <= 4,  r2: x1 = 2;  optimum x = (2, 2), -4.
Model two_row_model() {
  Model lp(make_lp(0, 2));
  set_verbose(lp.get(), NEUTRAL);
  REAL obj[] = {0, -1, -1};
  set_obj_fn(lp.get(), obj);
  REAL r1[] = {0, 1, 1};
  REAL r2[] = {0, 1, 0};
  add_constraint(lp.get(), r1, LE, 4);
  add_constraint(lp.get(), r2, EQ, 2);
  return lp;
}

std::vector<int> basis_of(lpmodel *lp, bool nonbasic) {
  std::vector<int> v(static_cast<size_t>(get_Nrows(lp) + (nonbasic ? get_Ncolumns(lp) : 0)) + 1,
                     99);
  EXPECT_TRUE(get_basis(lp, v.data(), nonbasic ? TRUE : FALSE));
  return v;
}

TEST(StartingBasis, DefaultBasisListsSlacksThenColumnsAtLowerBounds) {
  Model lp = two_row_model();
  EXPECT_FALSE(get_basis(lp.get(), std::vector<int>(5).data(), TRUE));  // no basis yet
  default_basis(lp.get());
  EXPECT_EQ(basis_of(lp.get(), true), (std::vector<int>{0, -1, -2, -3, -4}));
  EXPECT_EQ(basis_of(lp.get(), false), (std::vector<int>{0, -1, -2}));
  EXPECT_EQ(lp->basis_list[0], 1);
  EXPECT_TRUE(is_slackbasis(lp.get()));
  reset_basis(lp.get());
  EXPECT_FALSE(get_basis(lp.get(), std::vector<int>(5).data(), TRUE));
  EXPECT_FALSE(is_slackbasis(lp.get()));
}

// A refused vector leaves the basis exactly as it was, valid or not.
TEST(StartingBasis, SetBasisAcceptsConsistentVectorsAndKeepsTheOldBasisOtherwise) {
  struct Case {
    const char *what;
    std::vector<int> vector;  // entries 0..total (entry 0 not read)
    bool nonbasic;
    bool ok;
    std::vector<int> expect;  // get_basis with the non-basic part, when ok
  };
  const std::vector<Case> cases = {
      {"column basic in place of slack 2", {0, -1, -3, -2, -4}, true, true, {0, -1, -3, -2, -4}},
      {"positive non-basic entries at their finite upper bounds",
       {0, 3, 4, 1, 2},
       true,
       true,
       {0, -3, -4, 1, 2}},
      {"basic part only", {0, 4, -1}, false, true, {0, -4, -1, -2, -3}},
      {"basic entry repeated", {0, 3, -3, -1, -2}, true, false, {}},
      {"entry 0", {0, 0, -2, -3, -4}, true, false, {}},
      {"entry beyond total", {0, -1, -5, -3, -4}, true, false, {}},
      {"most negative int", {0, INT_MIN, -2, -3, -4}, true, false, {}},
      {"non-basic part names a basic variable",
       {0, -1, -2, -1, -3},
       true,
       true,
       {0, -1, -2, -3, -4}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Model lp = two_row_model();
    set_upbo(lp.get(), 2, 10);     // finite upper bounds for column 2
    set_rh_range(lp.get(), 1, 4);  // and for the slack of row 1 (range 4)
    // Before any basis: a refused vector leaves the model without one.
    EXPECT_EQ(set_basis(lp.get(), c.vector.data(), c.nonbasic ? TRUE : FALSE), c.ok);
    if (!c.ok) {
      EXPECT_FALSE(lp->basis_valid);
      // Over a valid basis of its own: the basis stays, flags and all.
      const int old[] = {0, -1, 4, -3, 2};
      ASSERT_TRUE(set_basis(lp.get(), old, TRUE));
      EXPECT_FALSE(set_basis(lp.get(), c.vector.data(), c.nonbasic ? TRUE : FALSE));
      EXPECT_EQ(basis_of(lp.get(), true), (std::vector<int>{0, -1, -4, 2, -3}));
      EXPECT_TRUE(verify_basis(lp.get()));
      continue;
    }
    EXPECT_TRUE(lp->basis_valid);
    EXPECT_EQ(lp->basis_list[0], 0);
    EXPECT_TRUE(verify_basis(lp.get()));
    EXPECT_EQ(basis_of(lp.get(), true), c.expect);
  }
}

TEST(StartingBasis, UpperBoundFlagNeedsAFiniteUpperBound) {
  Model lp = two_row_model();  // columns without upper bounds, row 1 without a range
  const int v[] = {0, -1, -2, 3, 4};
  ASSERT_TRUE(set_basis(lp.get(), v, TRUE));
  EXPECT_EQ(basis_of(lp.get(), true), (std::vector<int>{0, -1, -2, -3, -4}));
  set_upbo(lp.get(), 1, 5);
  ASSERT_TRUE(set_basis(lp.get(), v, TRUE));
  EXPECT_EQ(basis_of(lp.get(), true), (std::vector<int>{0, -1, -2, 3, -4}));
  EXPECT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
  EXPECT_NEAR(get_objective(lp.get()), -4, 1e-9);
}

// A non-basic column keeps resting at a finite bound across a re-solve: when
// the bound it rests at is dropped, and when a column with only an upper bound
// is turned around for the solve (its upper bound becomes its lower one).
TEST(StartingBasis, NonbasicColumnsRestAtAFiniteBound) {
  // min -x1 s.t. x1 + x2 <= 5, x1 <= 2: x1 rests at 2; without the bound x1 = 5.
  Model lp(make_lp(0, 2));
  set_verbose(lp.get(), NEUTRAL);
  REAL r[] = {0, 1, 1}, obj[] = {0, -1, 0};
  add_constraint(lp.get(), r, LE, 5);
  set_obj_fn(lp.get(), obj);
  set_upbo(lp.get(), 1, 2);
  ASSERT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
  ASSERT_NEAR(get_objective(lp.get()), -2, 1e-9);
  set_upbo(lp.get(), 1, 1e30);
  ASSERT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
  EXPECT_NEAR(get_objective(lp.get()), -5, 1e-9);

  // min -x1 + 4 x2 + x3 - x4 s.t. x1 - 2 x3 + 1.5 x4 >= -7,
  // -0.25 <= 0.25 x1 - 4 x3 <= 2.25, x3 <= 1, x4 <= -0.25 (both without lower
  // bounds); optimum x = (25, 0, 1, -0.25), -23.75. The basis guessed from
  // x = 0 has x3 and x4 non-basic at their upper bounds.
  Model m(make_lp(0, 4));
  set_verbose(m.get(), NEUTRAL);
  REAL r1[] = {0, 1, 0, -2, 1.5}, r2[] = {0, 0.25, 0, -4, 0}, c[] = {0, -1, 4, 1, -1};
  add_constraint(m.get(), r1, GE, -7);
  add_constraint(m.get(), r2, GE, -0.25);
  set_rh_range(m.get(), 2, 2.5);
  set_obj_fn(m.get(), c);
  set_bounds(m.get(), 3, -1e30, 1);
  set_bounds(m.get(), 4, -1e30, -0.25);
  const REAL guess[] = {0, 0, 0, 0, 0};
  std::vector<int> v(7, 0);
  guess_basis(m.get(), guess, v.data());
  ASSERT_EQ(v, (std::vector<int>{0, 1, 2, 5, -3, -4, 6}));
  ASSERT_TRUE(set_basis(m.get(), v.data(), TRUE));
  ASSERT_EQ(solve(m.get()), SOLVE_OPTIMAL);
  EXPECT_NEAR(get_objective(m.get()), -23.75, 1e-9);
  // The basis read back after the solve is in the caller's terms: x3 and x4
  // rest at their upper bounds.
  const std::vector<int> after = basis_of(m.get(), true);
  EXPECT_NE(std::find(after.begin() + 3, after.end(), 5), after.end());
  EXPECT_NE(std::find(after.begin() + 3, after.end(), 6), after.end());
}

// A deletion with names in use starts the index maps: a caller's vector no
// longer matches the numbering the caller built.
TEST(StartingBasis, RefusedWhileRowsOrColumnsHaveBeenRemoved) {
  Model lp = two_row_model();
  REAL r3[] = {0, 0, 1};
  add_constraint(lp.get(), r3, LE, 3);
  set_row_name(lp.get(), 1, "cap");
  default_basis(lp.get());
  ASSERT_TRUE(del_constraint(lp.get(), 3));
  ASSERT_TRUE(lp->varmap_locked);
  const int v[] = {0, -1, -2, -3, -4};
  EXPECT_FALSE(set_basis(lp.get(), v, TRUE));
  std::vector<int> out(5);
  EXPECT_FALSE(get_basis(lp.get(), out.data(), TRUE));
}

// The two crash procedures on the two-row model, traced by hand.
//   Most feasible: r2 (equality, one element) scores 3 - 10 = -7 against r1's
//   1 - 20 and is crashed first; its only column x1 enters at position 2;
//   then r1 takes x2. Least degenerate: x1 covers both non-zero right-hand
//   sides and enters at r1 (the first of the equal largest elements); after
//   the update only r1 keeps a non-zero value, x2 has no candidate row left.
TEST(CrashBasis, HandTracedBases) {
  struct Case {
    int mode;
    std::vector<int> expect;
  };
  for (const Case &c : {Case{CRASH_NONE, {0, -1, -2}}, Case{CRASH_MOSTFEASIBLE, {0, -4, -3}},
                        Case{CRASH_LEASTDEGENERATE, {0, -3, -2}}}) {
    SCOPED_TRACE(c.mode);
    Model lp = two_row_model();
    set_basiscrash(lp.get(), c.mode);
    ASSERT_TRUE(crash_basis(lp.get()));
    EXPECT_TRUE(verify_basis(lp.get()));
    EXPECT_EQ(basis_of(lp.get(), false), c.expect);
    EXPECT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp.get()), -4, 1e-9);
  }
}

// From a caller's basis a column that is basic already is not entered again.
TEST(CrashBasis, NeverEntersABasicColumnTwice) {
  for (int mode : {CRASH_MOSTFEASIBLE, CRASH_LEASTDEGENERATE}) {
    SCOPED_TRACE(mode);
    Model lp = two_row_model();
    const int v[] = {0, 3, -2, -1, -4};  // x1 basic at position 1
    ASSERT_TRUE(set_basis(lp.get(), v, TRUE));
    set_basiscrash(lp.get(), mode);
    ASSERT_TRUE(crash_basis(lp.get()));
    EXPECT_TRUE(verify_basis(lp.get()));
    EXPECT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
    EXPECT_NEAR(get_objective(lp.get()), -4, 1e-9);
  }
}

TEST(CrashBasis, ReportsTheSelectedProcedure) {
  struct Log {
    std::string text;
  } log;
  for (int mode : {CRASH_MOSTFEASIBLE, CRASH_LEASTDEGENERATE}) {
    Model lp = two_row_model();
    set_outputfile(lp.get(), "");
    set_verbose(lp.get(), NORMAL);
    put_logfunc(
        lp.get(), [](lpmodel *, void *h, char *buf) { static_cast<Log *>(h)->text += buf; }, &log);
    set_basiscrash(lp.get(), mode);
    ASSERT_EQ(solve(lp.get()), SOLVE_OPTIMAL);  // the solve builds its crash basis
  }
  EXPECT_NE(log.text.find("crash_basis: 'Most feasible' basis crashing selected\n"),
            std::string::npos);
  EXPECT_NE(log.text.find("crash_basis: 'Least degenerate' basis crashing selected\n"),
            std::string::npos);
}

// The Netlib models of up to 3000 non-zeros: both crash procedures give a
// valid basis, and solves that crash their starting basis reach the
// reference objectives.
TEST(CrashBasis, NetlibModelsSolveFromCrashBases) {
  const std::string dir = std::string(QUORIL_DATA_DIR) + "/netlib/";
  std::ifstream in(dir + "reference.tsv");
  ASSERT_TRUE(in) << "no reference.tsv in " << dir;
  std::string line;
  int models = 0;
  int crashed[4] = {0, 0, 0, 0};  // structural columns put in, per mode
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int rows = 0, columns = 0, nonzeros = 0;
    double objective = 0;
    fields >> name >> rows >> columns >> nonzeros >> objective;
    if (nonzeros > 3000) continue;
    models++;
    for (int mode : {CRASH_MOSTFEASIBLE, CRASH_LEASTDEGENERATE}) {
      SCOPED_TRACE(name + " crash " + std::to_string(mode));
      Model lp(read_MPS((dir + name + ".mps.gz").c_str(), NEUTRAL));
      ASSERT_NE(lp, nullptr);
      set_basiscrash(lp.get(), mode);
      ASSERT_TRUE(crash_basis(lp.get()));
      EXPECT_TRUE(lp->basis_valid);
      EXPECT_TRUE(verify_basis(lp.get()));
      for (int k = 1; k <= lp->rows; k++) crashed[mode] += lp->basis_list[k] > lp->rows;

      reset_basis(lp.get());  // the solve crashes afresh from the slack basis
      ASSERT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
      EXPECT_NEAR(get_objective(lp.get()), objective, 1e-6 * (1 + std::fabs(objective)));
    }
  }
  EXPECT_GE(models, 20);
  // The procedures may stop at once on some models, but not on all.
  EXPECT_GT(crashed[CRASH_MOSTFEASIBLE], models);
  EXPECT_GT(crashed[CRASH_LEASTDEGENERATE], models);
}

TEST(GuessBasis, ViolatedAndInteriorValuesAndRestingBounds) {
  Model lp = two_row_model();
  set_upbo(lp.get(), 2, 1);
  // Scores of the guess x = (2, 3):
  //   r1 activity 5, bounds (-inf, 4]  -> +1 (violated)
  //   r2 activity 2, bounds [2, 2]     -> 0
  //   x1 = 2, bounds [0, inf)          -> -2
  //   x2 = 3, bounds [0, 1]            -> +2 (violated)
  const REAL guess[] = {0, 2, 3};
  std::vector<int> v(5, 0);
  ASSERT_TRUE(guess_basis(lp.get(), guess, v.data()));
  // Basic: x1 (3) and r2 (2); non-basic r1 (rests at its right-hand side:
  // no range, so at its lower bound) and x2 (above its lower bound, at upper).
  EXPECT_EQ(v, (std::vector<int>{0, 3, 2, -1, 4}));
  ASSERT_TRUE(set_basis(lp.get(), v.data(), TRUE));
  EXPECT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
  EXPECT_NEAR(get_objective(lp.get()), -3, 1e-9);

  const REAL bad[] = {0, NAN, 0};
  EXPECT_FALSE(guess_basis(lp.get(), bad, v.data()));
}

// The optimal values of afiro guessed back into a basis: a valid starting
// basis from which the solve needs fewer iterations than from the slack basis.
TEST(GuessBasis, FromAnOptimalSolution) {
  const std::string file = std::string(QUORIL_DATA_DIR) + "/netlib/afiro.mps.gz";
  Model lp(read_MPS(file.c_str(), NEUTRAL));
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
  std::vector<REAL> x(static_cast<size_t>(get_Ncolumns(lp.get())) + 1, 0.0);
  ASSERT_TRUE(get_variables(lp.get(), x.data() + 1));

  Model fresh(read_MPS(file.c_str(), NEUTRAL));
  std::vector<int> v(static_cast<size_t>(fresh->total) + 1, 0);
  ASSERT_TRUE(guess_basis(fresh.get(), x.data(), v.data()));
  ASSERT_TRUE(set_basis(fresh.get(), v.data(), TRUE));
  ASSERT_EQ(solve(fresh.get()), SOLVE_OPTIMAL);
  EXPECT_NEAR(get_objective(fresh.get()), get_objective(lp.get()), 1e-9);
  EXPECT_LT(get_total_iter(fresh.get()), get_total_iter(lp.get()));
}

}  // namespace
