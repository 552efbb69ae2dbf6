// lusol_update_test.cpp - LUSOL column replacement: accuracy after many updates and the replacement
// result codes.
#include <cmath>
#include <random>
#include <string>

#include "lusol_solve_fixture.h"

using namespace lusoltest;

namespace {

// Replaces column j of A by `col` through LUSOL_replaceColumn (mode 1/1) or, on
// alternate calls, through a prepared forward solve and LU8RPC with the kept
// L⁻¹a (mode 1/2, as the factorization interface does).
int replace(LUSOLstate *lu, SparseMat &A, int j, const std::vector<std::pair<int, REAL>> &col,
            bool prepared) {
  A.cols[j] = col;
  auto dense = A.dense_column(j);
  if (!prepared) return LUSOL_replaceColumn(lu, j, dense.data());
  LUSOL_ftran(lu, dense.data(), nullptr, TRUE);
  int inform = 0;
  REAL diag = 0, vnorm = 0;
  LU8RPC(lu, LUSOL_UPDATE_OLDNONEMPTY, LUSOL_UPDATE_USEPREPARED, j, nullptr, nullptr, &inform,
         &diag, &vnorm);
  return inform;
}

struct UpdateCase {
  int n;
  double density;
  int lena_factor;  // element file as a multiple of the entries
  bool tight;       // the file is too small for 100 updates: code 7 asks for a refactorization
};

}  // namespace

// 100 successive replacements keep the solves backward stable, and they match
// a fresh factorization of the updated matrix.
TEST(LusolUpdate, HundredReplacementsStayAccurate) {
  const UpdateCase cases[] = {{40, 0.1, 20, false}, {300, 0.01, 20, false}, {150, 0.03, 3, true}};
  unsigned seed = 101;
  for (const auto &c : cases) {
    const std::string what = "n=" + std::to_string(c.n);
    SparseMat A = random_matrix(seed++, c.n, c.density, Shape::Plain);
    int inform = 0;
    // A small element file makes the growing row file compress on the way.
    LuPtr lu = factorize(A, &inform, LUSOL_PIVMOD_TPP, 0, c.lena_factor);
    ASSERT_EQ(inform, 0) << what;

    std::mt19937 rng(seed++);
    std::uniform_int_distribution<int> pick(1, c.n);
    int done = 0;
    for (int t = 0; done < 100 && t < 400; t++) {
      const int j = pick(rng);
      auto col = random_column(rng, c.n, c.density);
      SparseMat B = A;
      const int r = replace(lu.get(), B, j, col, (t % 2) == 1);
      if (!c.tight) {
        ASSERT_NE(r, LUSOL_ANEEDMEM) << what;
      }
      if (r == LUSOL_LUSUCCESS) {
        A = B;
        done++;
      } else {
        // Rank lost, unstable or out of room: refactorize the current matrix.
        lu = factorize(A, &inform, LUSOL_PIVMOD_TPP, 0, c.lena_factor);
        ASSERT_EQ(inform, 0) << what;
      }
    }
    ASSERT_EQ(done, 100) << what;
    EXPECT_GE(lu->iparm.update_count, 1);
    expect_accurate_solves(lu.get(), A, seed++, what.c_str());

    LuPtr fresh = factorize(A, &inform);
    ASSERT_EQ(inform, 0) << what;
    const auto b = random_vector(seed++, c.n);
    auto x1 = b, x2 = b, y1 = b, y2 = b;
    LUSOL_ftran(lu.get(), x1.data(), nullptr, FALSE);
    LUSOL_ftran(fresh.get(), x2.data(), nullptr, FALSE);
    LUSOL_btran(lu.get(), y1.data(), nullptr);
    LUSOL_btran(fresh.get(), y2.data(), nullptr);
    for (int i = 1; i <= c.n; i++) {
      EXPECT_NEAR(x1[i], x2[i], 1e-8 * (1 + norm_inf(x2))) << what;
      EXPECT_NEAR(y1[i], y2[i], 1e-8 * (1 + norm_inf(y2))) << what;
    }
  }
}

// Replacement result codes: out-of-range columns (8, factors untouched but
// counted), a zero column (-1, rank lost), a column that restores the rank (1).
TEST(LusolUpdate, ReplacementResultCodes) {
  SparseMat A = random_matrix(77, 8, 0.3, Shape::Plain);
  int inform = 0;
  LuPtr lu = factorize(A, &inform);
  ASSERT_EQ(inform, 0);
  lu->iparm.print_level = -1;

  for (int jrep : {0, 9}) {
    std::vector<REAL> v(9, 1.0);
    const int before = lu->iparm.update_count;
    EXPECT_EQ(LUSOL_replaceColumn(lu.get(), jrep, v.data()), LUSOL_FATALERR) << jrep;
    EXPECT_EQ(lu->iparm.update_count, before + 1);
  }
  expect_accurate_solves(lu.get(), A, 3, "after rejected replacements");

  REAL diag = 0, vnorm = 0;
  LU8RPC(lu.get(), LUSOL_UPDATE_OLDNONEMPTY, LUSOL_UPDATE_NEWEMPTY, 3, nullptr, nullptr, &inform,
         &diag, &vnorm);
  EXPECT_EQ(inform, LUSOL_RANKLOSS);
  EXPECT_EQ(lu->iparm.rank, 7);

  // Putting the original column back restores the full rank.
  auto col3 = A.dense_column(3);
  LU8RPC(lu.get(), LUSOL_UPDATE_OLDEMPTY, LUSOL_UPDATE_NEWNONEMPTY, 3, col3.data(), nullptr,
         &inform, &diag, &vnorm);
  EXPECT_EQ(inform, LUSOL_LUSINGULAR);
  EXPECT_EQ(lu->iparm.rank, 8);
  expect_accurate_solves(lu.get(), A, 4, "after the rank was restored");
}

// Updates must not run out of room: L only grows between factorizations, so
// an element file sized for the factors (100 slots here, or what LU1FAC needs
// at least) has to grow during the updates. 1000 replacements on small
// matrices without refactorizing, with both replacement forms.
TEST(LusolUpdate, ThousandReplacementsGrowTheElementFile) {
  const struct {
    int n;
    double density;
  } cases[] = {{3, 0.5}, {10, 0.3}, {25, 0.15}};
  unsigned seed = 900;
  for (const auto &c : cases) {
    const std::string what = "n=" + std::to_string(c.n);
    SparseMat A = random_matrix(seed++, c.n, c.density, Shape::Plain);
    int inform = 0;
    LuPtr lu = factorize(A, &inform, LUSOL_PIVMOD_TPP, 0, 0);
    ASSERT_EQ(inform, 0) << what;
    const int lena0 = lu->lena;

    std::mt19937 rng(seed++);
    std::uniform_int_distribution<int> pick(1, c.n);
    int done = 0, expansions = 0;
    for (int t = 0; done < 1000 && t < 20000; t++) {
      const int j = pick(rng);
      SparseMat B = A;
      B.cols[j] = random_column(rng, c.n, c.density);
      // Only replacements that keep the matrix well away from singular:
      // (A⁻¹a)[j] must not be small against the rest.
      auto x = B.dense_column(j);
      LUSOL_ftran(lu.get(), x.data(), nullptr, FALSE);
      if (std::fabs(x[j]) < 1e-2 * norm_inf(x)) continue;
      const int r = replace(lu.get(), B, j, B.cols[j], (t % 2) == 1);
      ASSERT_NE(r, LUSOL_ANEEDMEM) << what << " after " << done << " updates";
      if (r == LUSOL_LUSUCCESS) {
        A = B;
        done++;
        continue;
      }
      // Unstable: start again from the last good matrix with a file as small.
      expansions += lu->expand_count;
      lu = factorize(A, &inform, LUSOL_PIVMOD_TPP, 0, 0);
      ASSERT_EQ(inform, 0) << what;
    }
    ASSERT_EQ(done, 1000) << what;
    EXPECT_GE(expansions + lu->expand_count, 1) << what;
    EXPECT_GE(lu->lena, lena0) << what;
    expect_accurate_solves(lu.get(), A, seed++, what.c_str());
  }
}
