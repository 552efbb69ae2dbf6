// lusol_solve_test.cpp - accuracy of the LUSOL solves with A and Aᵀ and the singular-solve result
// codes.
#include <string>

#include "lusol_solve_fixture.h"

using namespace lusoltest;

namespace {

// Dense Gaussian elimination with partial pivoting: the reference solution.
std::vector<REAL> dense_solve(const SparseMat &A, std::vector<REAL> b) {
  const int n = A.n;
  std::vector<std::vector<REAL>> M(n + 1, std::vector<REAL>(n + 1, 0));
  for (int j = 1; j <= n; j++)
    for (auto &e : A.cols[j]) M[e.first][j] = e.second;
  for (int k = 1; k <= n; k++) {
    int p = k;
    for (int i = k + 1; i <= n; i++)
      if (std::fabs(M[i][k]) > std::fabs(M[p][k])) p = i;
    std::swap(M[k], M[p]);
    std::swap(b[k], b[p]);
    for (int i = k + 1; i <= n; i++) {
      const REAL f = M[i][k] / M[k][k];
      if (f == 0) continue;
      for (int j = k; j <= n; j++) M[i][j] -= f * M[k][j];
      b[i] -= f * b[k];
    }
  }
  std::vector<REAL> x(n + 1, 0);
  for (int k = n; k >= 1; k--) {
    REAL t = b[k];
    for (int j = k + 1; j <= n; j++) t -= M[k][j] * x[j];
    x[k] = t / M[k][k];
  }
  return x;
}

struct SolveCase {
  int n;
  double density;
  Shape shape;
  int pivotmodel;
};

}  // namespace

// Sizes 1..500, densities 0.5%..30%, nearly singular and badly scaled
// matrices, every pivoting model: both solves are backward stable.
TEST(LusolSolve, SolvesWithAAndItsTransposeAreBackwardStable) {
  const SolveCase cases[] = {
      {1, 1.0, Shape::Plain, LUSOL_PIVMOD_TPP},
      {2, 0.5, Shape::NearlySingular, LUSOL_PIVMOD_TPP},
      {7, 0.3, Shape::Plain, LUSOL_PIVMOD_TRP},
      {30, 0.1, Shape::WideRange, LUSOL_PIVMOD_TPP},
      {50, 0.3, Shape::NearlySingular, LUSOL_PIVMOD_TCP},
      {120, 0.02, Shape::Plain, LUSOL_PIVMOD_TPP},
      {200, 0.005, Shape::WideRange, LUSOL_PIVMOD_TPP},
      {300, 0.05, Shape::NearlySingular, LUSOL_PIVMOD_TPP},
      {500, 0.01, Shape::Plain, LUSOL_PIVMOD_TPP},
      {500, 0.3, Shape::WideRange, LUSOL_PIVMOD_TPP},
      {150, 0.1, Shape::Plain, LUSOL_PIVMOD_TSP},
      {250, 0.02, Shape::Plain, LUSOL_PIVMOD_TRP},
  };
  unsigned seed = 11;
  for (const auto &c : cases) {
    const std::string what = "n=" + std::to_string(c.n) + " density=" + std::to_string(c.density) +
                             " model=" + std::to_string(c.pivotmodel);
    const SparseMat A = random_matrix(seed++, c.n, c.density, c.shape);
    int inform = -99;
    LuPtr lu = factorize(A, &inform, c.pivotmodel);
    ASSERT_EQ(inform, LUSOL_LUSUCCESS) << what;
    ASSERT_EQ(lu->iparm.rank, c.n) << what;
    expect_accurate_solves(lu.get(), A, seed++, what.c_str());

    // Small well-scaled cases also match a dense reference solution.
    if (c.n <= 120 && c.shape == Shape::Plain) {
      const auto b = random_vector(seed++, c.n);
      auto x = b;
      LUSOL_ftran(lu.get(), x.data(), nullptr, FALSE);
      const auto ref = dense_solve(A, b);
      for (int j = 1; j <= c.n; j++) EXPECT_NEAR(x[j], ref[j], 1e-9 * (1 + norm_inf(ref))) << what;
    }
  }
}

// The optional row-wise L0 and column-wise U copies give the same solutions
// as the row-file solves.
TEST(LusolSolve, AcceleratedCopiesGiveTheSameSolutions) {
  const SparseMat A = random_matrix(5, 80, 0.05, Shape::Plain);
  int inform = 0;
  LuPtr plain = factorize(A, &inform);
  ASSERT_EQ(inform, 0);
  LuPtr fast = factorize(A, &inform, LUSOL_PIVMOD_TPP, LUSOL_ACCELERATE_L0 | LUSOL_ACCELERATE_U);
  ASSERT_EQ(inform, 0);
  const auto b = random_vector(9, A.n);
  auto x1 = b, x2 = b, y1 = b, y2 = b;
  LUSOL_ftran(plain.get(), x1.data(), nullptr, FALSE);
  LUSOL_ftran(fast.get(), x2.data(), nullptr, FALSE);
  LUSOL_btran(plain.get(), y1.data(), nullptr);
  LUSOL_btran(fast.get(), y2.data(), nullptr);
  EXPECT_NE(fast->u0_colwise, nullptr);
  EXPECT_NE(fast->l0_rowwise, nullptr);
  for (int i = 1; i <= A.n; i++) {
    EXPECT_NEAR(x1[i], x2[i], 1e-12 * (1 + norm_inf(x1)));
    EXPECT_NEAR(y1[i], y2[i], 1e-12 * (1 + norm_inf(y1)));
  }
}

// A right-hand side outside the range of a singular U: result 1, a positive
// residual, and zero components beyond the rank.
TEST(LusolSolve, SingularForwardSolveReportsResidual) {
  SparseMat A = random_matrix(3, 6, 0.3, Shape::Plain);
  A.cols[4].clear();  // a zero column: rank 5
  int inform = 0;
  LuPtr lu = factorize(A, &inform);
  ASSERT_EQ(inform, LUSOL_LUSINGULAR);
  ASSERT_EQ(lu->iparm.rank, 5);
  std::vector<REAL> b(7, 1.0);
  b[0] = 0;
  EXPECT_EQ(LUSOL_ftran(lu.get(), b.data(), nullptr, FALSE), LUSOL_LUSINGULAR);
  EXPECT_GT(lu->rparm.solve_resid, 0);
  EXPECT_EQ(b[lu->iq[6]], 0);

  // The transposed solve likewise meets the missing column.
  std::vector<REAL> c(7, 1.0);
  c[0] = 0;
  EXPECT_EQ(LUSOL_btran(lu.get(), c.data(), nullptr), LUSOL_LUSINGULAR);
  EXPECT_GT(lu->rparm.solve_resid, 0);
}
