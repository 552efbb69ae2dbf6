// linprog_test.cpp - the one-call dense entry outside R: building, options, results, bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "quoril.h"

namespace {

constexpr REAL TOL = 1e-7;
constexpr REAL INF = std::numeric_limits<REAL>::infinity();

// One linprog call with every vector owned here, sized exactly as the entry
// documents (heap vectors, so a read past an end shows under the sanitizers).
struct Call {
  std::vector<REAL> obj, a, rhs, lower, upper, eps = std::vector<REAL>(6, 0.0), solution;
  std::vector<INT> ints, basis;
  INT rows = 0, columns = 0, first_eq = 1, pivoting = -1, simplex_type = -1, eps_level = -1,
      presolve = 0, status = 99;
  REAL objective = -99;
  std::string err;  // standard error of the call

  // obj and bounds per column, matrix by columns, rhs without the unused entry 0.
  Call(int m, int n, std::vector<REAL> c, std::vector<REAL> matrix, std::vector<REAL> b)
      : obj(std::move(c)), a(std::move(matrix)), rows(m), columns(n) {
    rhs.push_back(0);
    rhs.insert(rhs.end(), b.begin(), b.end());
    lower.assign(n, 0.0);
    upper.assign(n, INF);
    solution.assign(n, -1.0);
    basis.assign(m + 1, 1);  // entry 0 non-zero: no starting basis
    first_eq = m + 1;
  }

  void run() {
    INT nint = static_cast<INT>(ints.size());
    testing::internal::CaptureStderr();
    linprog(obj.data(), a.data(), &rows, &columns, &first_eq, rhs.data(), lower.data(),
            upper.data(), &nint, ints.data(), &pivoting, &simplex_type, basis.data(), &eps_level,
            eps.data(), &presolve, &objective, solution.data(), &status);
    err = testing::internal::GetCapturedStderr();
  }
};

// min -3x - 2y  s.t.  x + y <= 4,  x + 3y <= 6,  x <= 3: optimum (3, 1), -11.
Call small_lp() {
  return Call(3, 2, {-3, -2}, {1, 1, 1, 1, 3, 0}, {4, 6, 3});
}

TEST(Linprog, SolvesAndWritesBack) {
  Call c = small_lp();
  c.run();
  EXPECT_EQ(c.status, SOLVE_OPTIMAL);
  EXPECT_NEAR(c.objective, -11, TOL);
  EXPECT_NEAR(c.solution[0], 3, TOL);
  EXPECT_NEAR(c.solution[1], 1, TOL);
  EXPECT_EQ(c.err, "");
  // Zero tolerances keep the defaults, which come back in the vector's order.
  const std::vector<REAL> defaults = {1e-10, 1e-9, 1e-12, 1e-7, 1e-5, 2e-7};
  EXPECT_EQ(c.eps, defaults);
}

TEST(Linprog, FirstEqualityIsClampedToTheRows) {
  // Row 1 as equality: x + y = 4 with x <= 3, x + 3y <= 6 gives the same
  // optimum; with every row an equality (x = 3, y = 1 still fits) as well.
  // Values outside 1..rows + 1 are clamped, never used to reach past rhs or basis.
  struct Case {
    INT first_eq;
    REAL objective;
  };
  const Case cases[] = {{4, -11}, {100, -11}, {1, -11}, {0, -11}, {-7, -11}};
  for (const Case &k : cases) {
    Call c = small_lp();
    c.first_eq = k.first_eq;
    c.basis[0] = 0;  // a starting basis is read: entries 1..rows only
    c.basis[1] = 1, c.basis[2] = 2, c.basis[3] = 3;
    c.run();
    EXPECT_EQ(c.status, SOLVE_OPTIMAL) << k.first_eq;
    EXPECT_NEAR(c.objective, k.objective, TOL) << k.first_eq;
  }
  // All equalities where they conflict: x + y = 4, x + 3y = 6, x = 3 has no solution.
  Call c = Call(3, 2, {-3, -2}, {1, 1, 1, 1, 3, 0}, {4, 7, 3});
  c.first_eq = 0;
  c.run();
  EXPECT_EQ(c.status, SOLVE_INFEASIBLE);
}

TEST(Linprog, BoundsMapTheHostInfinities) {
  // min x - y + z  s.t.  x + y <= 5,  -x <= 2,  x in (-Inf, 5), y free, z in [-2, Inf):
  // optimum x = -2, y = 7, z = -2, objective -11.
  Call c(2, 3, {1, -1, 1}, {1, -1, 1, 0, 0, 0}, {5, 2});
  c.lower = {-INF, -INF, -2};
  c.upper = {5, INF, INF};
  c.run();
  EXPECT_EQ(c.status, SOLVE_OPTIMAL);
  EXPECT_NEAR(c.objective, -11, TOL);
  EXPECT_NEAR(c.solution[0], -2, TOL);
  EXPECT_NEAR(c.solution[1], 7, TOL);
  EXPECT_NEAR(c.solution[2], -2, TOL);
  // A half-infinite column receives the library's infinity; a free one keeps the host's.
  EXPECT_EQ(c.lower[0], -1e30);
  EXPECT_EQ(c.upper[0], 5);
  EXPECT_EQ(c.lower[1], -INF);
  EXPECT_EQ(c.upper[1], INF);
  EXPECT_EQ(c.upper[2], 1e30);
}

TEST(Linprog, StatusOfInfeasibleUnboundedAndEmptyModels) {
  Call infeasible(1, 1, {1}, {1}, {-1});  // x <= -1, x >= 0
  infeasible.run();
  EXPECT_EQ(infeasible.status, SOLVE_INFEASIBLE);

  Call unbounded(1, 2, {-1, 0}, {0, 1}, {1});  // min -x, x unrestricted above
  unbounded.run();
  EXPECT_EQ(unbounded.status, SOLVE_UNBOUNDED);

  // No rows: the bounds alone decide.
  Call no_rows(0, 2, {1, -1}, {}, {});
  no_rows.lower = {-3, 0};
  no_rows.upper = {4, 2};
  no_rows.run();
  EXPECT_EQ(no_rows.status, SOLVE_OPTIMAL);
  EXPECT_NEAR(no_rows.objective, -5, TOL);
  EXPECT_NEAR(no_rows.solution[0], -3, TOL);
  EXPECT_NEAR(no_rows.solution[1], 2, TOL);

  // An infinite right-hand side is the library's infinity: the row never binds.
  Call inf_rhs(1, 1, {-1}, {1}, {INF});
  inf_rhs.upper = {8};
  inf_rhs.run();
  EXPECT_EQ(inf_rhs.status, SOLVE_OPTIMAL);
  EXPECT_NEAR(inf_rhs.objective, -8, TOL);
}

TEST(Linprog, IntegerColumns) {
  // max 5x + 4y  s.t.  6x + 4y <= 24,  x + 2y <= 6, integer: (4, 0) gives 20
  // (the relaxation's (3, 1.5) gives 21).
  Call c(2, 2, {-5, -4}, {6, 1, 4, 2}, {24, 6});
  c.run();
  EXPECT_NEAR(c.objective, -21, TOL);
  c.ints = {1, 2};
  c.run();
  EXPECT_EQ(c.status, SOLVE_OPTIMAL);
  EXPECT_NEAR(c.objective, -20, TOL);
  EXPECT_NEAR(c.solution[0], 4, TOL);
  EXPECT_NEAR(c.solution[1], 0, TOL);
}

TEST(Linprog, Tolerances) {
  // Positive entries are set in the order epsb, epsd, epsel, epsint,
  // epsperturb, epspivot; others keep their defaults.
  Call c = small_lp();
  c.eps = {1e-9, -1, 1e-11, 0, 1e-4, 1e-6};
  c.run();
  const std::vector<REAL> given = {1e-9, 1e-9, 1e-11, 1e-7, 1e-4, 1e-6};
  EXPECT_EQ(c.eps, given);

  // A level overrides the vector, which then holds the level's values.
  struct Case {
    INT level;
    std::vector<REAL> eps;
  };
  const Case levels[] = {
      {0, {1e-10, 1e-9, 1e-12, 1e-7, 1e-5, 2e-7}},
      {1, {1e-9, 1e-8, 1e-11, 1e-7, 1e-5, 2e-6}},
      {2, {1e-8, 1.0000000000000001e-7, 1e-10, 1e-6, 1e-5, 1.9999999999999998e-5}},
      {3,
       {1.0000000000000001e-7, 1.0000000000000002e-6, 1e-9, 9.999999999999999e-6, 1e-5,
        1.9999999999999998e-4}},
  };
  for (const Case &k : levels) {
    Call l = small_lp();
    l.eps_level = k.level;
    l.eps = {1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3};
    l.run();
    EXPECT_EQ(l.eps, k.eps) << "level " << k.level;
    EXPECT_EQ(l.status, SOLVE_OPTIMAL);
  }
}

TEST(Linprog, StartingBasis) {
  // A valid basis (x, y basic in rows 1-2, slack 3 basic) is accepted quietly;
  // an invalid one is reported and the solve still starts (from the slack basis).
  struct Case {
    std::vector<INT> basis;
    bool warned;
  };
  const Case cases[] = {
      {{1, 9, 9, 9}, false},     // entry 0 non-zero: ignored
      {{0, 1, 2, 3}, false},     // the slack basis
      {{0, -4, -5, -3}, false},  // columns x, y and slack 3: the optimal basis
      {{0, 1, 1, 3}, true},      // a repeated variable
      {{0, 1, 2, 6}, true},      // beyond rows + columns
      {{0, 0, 1, 2}, true},      // zero
  };
  for (const Case &k : cases) {
    Call c = small_lp();
    c.basis = k.basis;
    c.run();
    EXPECT_EQ(c.status, SOLVE_OPTIMAL);
    EXPECT_NEAR(c.objective, -11, TOL);
    EXPECT_EQ(
        c.err.find("user supplied basis was invalid - using phase 1 simplex") != std::string::npos,
        k.warned)
        << c.err;
  }
}

TEST(Linprog, BadInputFailsBeforeAnyModelExists) {
  // Each case is reported on standard error with SOLVE_BAD_INPUT; nothing else
  // is written back.
  struct Case {
    const char *what;
    void (*spoil)(Call &);
    const char *message;
  };
  const Case cases[] = {
      {"negative rows", [](Call &c) { c.rows = -1; }, "number of rows is -1"},
      {"negative columns", [](Call &c) { c.columns = -2; }, "number of columns is -2"},
      {"NaN coefficient", [](Call &c) { c.a[4] = NAN; }, "row 2, column 2"},
      {"infinite objective", [](Call &c) { c.obj[1] = INF; }, "objective coefficient of column 2"},
      {"NaN right-hand side", [](Call &c) { c.rhs[3] = NAN; }, "right-hand side of row 3"},
      {"crossed bounds",
       [](Call &c) {
         c.lower[0] = 2;
         c.upper[0] = 1;
       },
       "column 1 has bounds [2, 1]"},
      {"lower bound +Inf", [](Call &c) { c.lower[1] = INF; }, "column 2 has bounds"},
      {"integer column out of range", [](Call &c) { c.ints = {3}; }, "integer column 3"},
  };
  for (const Case &k : cases) {
    Call c = small_lp();
    k.spoil(c);
    c.run();
    EXPECT_EQ(c.status, SOLVE_BAD_INPUT) << k.what;
    EXPECT_EQ(c.objective, -99) << k.what;
    EXPECT_EQ(c.solution, std::vector<REAL>(2, -1.0)) << k.what;
    EXPECT_NE(c.err.find("linprog error: linprog: "), std::string::npos) << k.what;
    EXPECT_NE(c.err.find(k.message), std::string::npos) << k.what << ": " << c.err;
  }
}

TEST(Linprog, NegativeIntegerCountAndMissingVectors) {
  Call c = small_lp();
  INT nint = -3;
  testing::internal::CaptureStderr();
  linprog(c.obj.data(), c.a.data(), &c.rows, &c.columns, &c.first_eq, c.rhs.data(), c.lower.data(),
          c.upper.data(), &nint, nullptr, &c.pivoting, &c.simplex_type, c.basis.data(),
          &c.eps_level, c.eps.data(), &c.presolve, &c.objective, c.solution.data(), &c.status);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(c.status, SOLVE_BAD_INPUT);
  EXPECT_NE(err.find("number of integer columns is -3"), std::string::npos) << err;

  // A matrix is needed once there are rows and columns; a status is always needed.
  nint = 0;
  c.status = 99;
  testing::internal::CaptureStderr();
  linprog(c.obj.data(), nullptr, &c.rows, &c.columns, &c.first_eq, c.rhs.data(), c.lower.data(),
          c.upper.data(), &nint, nullptr, &c.pivoting, &c.simplex_type, c.basis.data(),
          &c.eps_level, c.eps.data(), &c.presolve, &c.objective, c.solution.data(), &c.status);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(c.status, SOLVE_BAD_INPUT);
  EXPECT_NE(err.find("a data vector is missing"), std::string::npos) << err;

  testing::internal::CaptureStderr();
  linprog(c.obj.data(), c.a.data(), &c.rows, &c.columns, &c.first_eq, c.rhs.data(), c.lower.data(),
          c.upper.data(), &nint, nullptr, &c.pivoting, &c.simplex_type, c.basis.data(),
          &c.eps_level, c.eps.data(), &c.presolve, &c.objective, c.solution.data(), nullptr);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("is missing"), std::string::npos) << err;
}

}  // namespace
