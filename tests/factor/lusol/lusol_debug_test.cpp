// lusol_debug_test.cpp - the diagnostic printouts of a LUSOL instance: the element-file dump and
// the dense picture of L0.
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>

#include "lusol_solve_fixture.h"

using namespace lusoltest;

namespace {

std::string read_stream(FILE *f) {
  std::string text;
  std::rewind(f);
  char buf[4096];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
  return text;
}

// Splits a dump into its blocks: label → the values written under it.
std::vector<std::pair<std::string, std::vector<double>>> parse_blocks(const std::string &text) {
  std::vector<std::pair<std::string, std::vector<double>>> blocks;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != ' ') {
      blocks.push_back({line, {}});
      continue;
    }
    std::istringstream vals(line);
    double v;
    while (vals >> v) blocks.back().second.push_back(v);
  }
  return blocks;
}

}  // namespace

// The dump lists every vector under its label in the fixed order, over 1..lena,
// 1..m or 1..n, integers twelve and reals four per line; without a stream it
// goes to "LUSOL.dbg".
TEST(LusolDebug, DumpWritesEveryVectorInOrder) {
  SparseMat A = random_matrix(5, 7, 0.3, Shape::Plain);
  int inform = 0;
  LuPtr lu = factorize(A, &inform);
  ASSERT_EQ(inform, 0);
  FILE *f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  LUSOL_dump(f, lu.get());
  const std::string text = read_stream(f);
  std::fclose(f);

  const auto blocks = parse_blocks(text);
  const struct {
    const char *label;
    int count;
    const INT *ints;
  } expected[] = {
      {"a", lu->lena, nullptr},    {"indc", lu->lena, lu->indc}, {"indr", lu->lena, lu->indr},
      {"ip", lu->m, lu->ip},       {"iq", lu->n, lu->iq},        {"lenc", lu->n, lu->lenc},
      {"lenr", lu->m, lu->lenr},   {"locc", lu->n, lu->locc},    {"locr", lu->m, lu->locr},
      {"iploc", lu->n, lu->iploc}, {"iqloc", lu->m, lu->iqloc},  {"ipinv", lu->m, lu->ipinv},
      {"iqinv", lu->n, lu->iqinv}};
  ASSERT_EQ(blocks.size(), std::size(expected));
  for (size_t b = 0; b < blocks.size(); b++) {
    const auto &e = expected[b];
    EXPECT_EQ(blocks[b].first, e.label);
    ASSERT_EQ((int)blocks[b].second.size(), e.count) << e.label;
    for (int i = 1; i <= e.count; i++) {
      const double want = e.ints != nullptr ? e.ints[i] : lu->a[i];
      EXPECT_NEAR(blocks[b].second[i - 1], want, 1e-5 * (1 + std::fabs(want))) << e.label << i;
    }
  }
  // Line layout: twelve integers per line, four reals.
  std::istringstream in(text);
  std::string line, label;
  while (std::getline(in, line)) {
    if (line[0] != ' ') {
      label = line;
      continue;
    }
    const size_t width = label == "a" ? 19 : 6;
    EXPECT_LE(line.size(), (label == "a" ? 4 : 12) * width) << label;
    EXPECT_EQ(line.size() % width, 0u) << label;
  }

  std::remove("LUSOL.dbg");
  LUSOL_dump(nullptr, lu.get());
  FILE *g = std::fopen("LUSOL.dbg", "r");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(read_stream(g), text);
  std::fclose(g);
  std::remove("LUSOL.dbg");
}

// The printed L0, read back, is strictly lower triangular in pivot order and
// applies as L0⁻¹: v[ip[r]] += L[r][c]·v[ip[c]] column by column gives LU6L.
TEST(LusolDebug, PrintedL0ReproducesTheForwardSolve) {
  SparseMat A = random_matrix(11, 9, 0.4, Shape::Plain);
  int inform = 0;
  LuPtr lu = factorize(A, &inform);
  ASSERT_EQ(inform, 0);
  ASSERT_GT(lu->iparm.l0_length, 0);
  const int m = lu->m;

  testing::internal::CaptureStdout();
  print_L0(lu.get());
  const std::string out = testing::internal::GetCapturedStdout();

  std::vector<std::vector<double>> L;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_EQ((int)line.size(), 10 * m);
    std::istringstream vals(line);
    L.emplace_back();
    double v;
    while (vals >> v) L.back().push_back(v);
    EXPECT_EQ((int)L.back().size(), m);
  }
  ASSERT_EQ((int)L.size(), m);
  int nonzeros = 0;
  for (int r = 0; r < m; r++)
    for (int c = 0; c < m; c++)
      if (L[r][c] != 0) {
        nonzeros++;
        EXPECT_GT(r, c) << "entry above the diagonal at " << r << "," << c;
      }
  EXPECT_EQ(nonzeros, lu->iparm.l0_length);

  auto v = random_vector(3, m);
  auto w = v;
  for (int c = 0; c < m; c++) {
    const REAL piv = w[lu->ip[c + 1]];
    for (int r = c + 1; r < m; r++) w[lu->ip[r + 1]] += L[r][c] * piv;
  }
  LU6L(lu.get(), &inform, v.data(), nullptr);
  for (int i = 1; i <= m; i++) EXPECT_NEAR(w[i], v[i], 1e-4 * (1 + std::fabs(v[i]))) << i;
}
