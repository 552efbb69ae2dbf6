// lp_write_test.cpp - the LP-format writer: its text, and models that read back field by field.
#include "io/lp/lp_write.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../mps/mps_test_util.h"
#include "lp_test_util.h"

namespace {

using lptest::Model;

int append_text(void *handle, char *text) {
  static_cast<std::string *>(handle)->append(text);
  return 1;
}

// The model as LP text; empty when the writer failed.
std::string lp_text(lpmodel *lp, bool *ok = nullptr) {
  std::string out;
  const MYBOOL done = write_lpex(lp, &out, append_text);
  if (ok != nullptr) *ok = done != FALSE;
  return out;
}

// Writes, reads back (with the original's model name) and compares.
void expect_round_trip(lpmodel *lp, const mpstest::CompareOptions &opt = {}) {
  bool ok = false;
  const std::string text = lp_text(lp, &ok);
  ASSERT_TRUE(ok);
  lptest::Source src{text};
  std::string log;
  Model back(quoril::lp::read_lp_text(nullptr, &src, &lptest::Source::read, CRITICAL,
                                      get_lp_name(lp), [&](int, const std::string &m) {
                                        log += m;
                                      }));
  ASSERT_NE(back, nullptr) << log << "\n" << text;
  mpstest::expect_same_model(lp, back.get(), opt);
}

// A small model built through the programming interface.
Model make_model(int columns) {
  Model lp(make_lp(0, columns));
  set_outputfile(lp.get(), "");
  return lp;
}

void add_row(lpmodel *lp, std::vector<std::pair<int, double>> terms, int type, double rhs) {
  std::vector<double> v;
  std::vector<int> c;
  for (auto &t : terms) {
    c.push_back(t.first);
    v.push_back(t.second);
  }
  ASSERT_TRUE(add_constraintex(lp, static_cast<int>(v.size()), v.data(), c.data(), type, rhs));
}

TEST(LpWrite, SmallModelText) {
  Model lp = make_model(2);
  set_col_name(lp.get(), 1, "a");
  set_col_name(lp.get(), 2, "b");
  double obj[] = {0, 2, 3};
  set_obj_fn(lp.get(), obj);
  set_maxim(lp.get());
  add_row(lp.get(), {{1, 1}, {2, 1}}, LE, 4);
  add_row(lp.get(), {{1, 1}, {2, -2}}, GE, -3);
  set_row_name(lp.get(), 1, "c1");
  set_upbo(lp.get(), 1, 3);
  set_int(lp.get(), 2, TRUE);
  EXPECT_EQ(lp_text(lp.get()),
            "/* Objective function */\n"
            "max: +2 a +3 b;\n"
            "\n"
            "/* Constraints */\n"
            "c1: +a +b <= 4;\n"
            "+a -2 b >= -3;\n"
            "\n"
            "/* Variable bounds */\n"
            "a <= 3;\n"
            "\n"
            "/* Integer definitions */\n"
            "int b;\n");
  // A model name comes first, with an empty line after it.
  set_lp_name(lp.get(), "small */ model");
  EXPECT_EQ(lp_text(lp.get()).substr(0, 48),
            "/* small * / model */\n\n/* Objective function */\n");
}

struct TextCase {
  const char *what;
  void (*build)(lpmodel *lp);
  std::vector<const char *> lines;  // each must appear in the text
  bool set_names = true;            // an unnamed set reads back named "SOS"
};

// Lines the writer must produce for one feature each (3 columns x, y, z).
const TextCase kTexts[] = {
    {"bounds",
     [](lpmodel *lp) {
       set_unbounded(lp, 1);
       set_bounds(lp, 2, -5, 10);
       set_bounds(lp, 3, 2.5, 2.5);
     },
     {"x >= -Inf;\n", "-5 <= y <= 10;\n", "z = 2.5;\n"}},
    {"lower bounds only, negative upper bound",
     [](lpmodel *lp) {
       set_lowbo(lp, 1, -1e30);
       set_upbo(lp, 1, 4);
       set_lowbo(lp, 2, 3);
       set_upbo(lp, 3, -2);
     },
     {"-Inf <= x <= 4;\n", "y >= 3;\n", "z <= -2;\n"}},
    {"unnamed single-term and empty rows are labelled",
     [](lpmodel *lp) {
       add_row(lp, {{1, 3}}, GE, 2);
       add_row(lp, {}, LE, 5);
       add_row(lp, {{1, 1}, {2, 1}}, EQ, 1);
     },
     {"R1: +3 x >= 2;\n", "R2: 0 x <= 5;\n", "\n+x +y = 1;\n"}},
    {"ranges and infinite right-hand sides",
     [](lpmodel *lp) {
       add_row(lp, {{1, 1}, {2, 1}}, GE, -5);
       set_rh_range(lp, 1, 15);
       add_row(lp, {{1, 1}, {3, 2}}, LE, 8);
       set_rh_range(lp, 2, -6);
       add_row(lp, {{2, 1}, {3, 1}}, LE, 1e30);
     },
     {"-5 <= +x +y <= 10;\n", "+8 >= +x +2 z >= 2;\n", "+y +z <= +Inf;\n"}},
    {"objective constant and kinds",
     [](lpmodel *lp) {
       set_mat(lp, 0, 2, -1);
       set_rh(lp, 0, 7);
       set_int(lp, 1, TRUE);
       set_int(lp, 3, TRUE);
       set_semicont(lp, 2, TRUE);
       set_upbo(lp, 2, 9);
     },
     {"min: +0 x -y +0 z +7;\n", "int x,z;\n", "sec y;\n"}},
    {"sets: weights and priorities left out when they are running numbers",
     [](lpmodel *lp) {
       int m[] = {1, 2, 3};
       double w1[] = {1, 2, 3}, w2[] = {2, 4};
       add_SOS(lp, "s1", 2, 1, 3, m, w1);
       add_SOS(lp, "s2", 1, 2, 2, m, w2);
       add_SOS(lp, "s3", 2, 7, 2, m + 1, nullptr);
     },
     {"SOS\ns1: x,y,z <= 2;\n", "SOS\ns2: x:2,y:4 <= 1;\n", "SOS\ns3: y,z <= 2:7;\n"}},
    {"first set with priority 5",
     [](lpmodel *lp) {
       int m[] = {1, 2};
       add_SOS(lp, nullptr, 1, 5, 2, m, nullptr);
     },
     {"\n/* SOS definitions */\nSOS\nSOS: x,y <= 1:5;\n"},
     false},
};

TEST(LpWrite, FeatureLinesAndRoundTrip) {
  for (const TextCase &c : kTexts) {
    SCOPED_TRACE(c.what);
    Model lp = make_model(3);
    set_col_name(lp.get(), 1, "x");
    set_col_name(lp.get(), 2, "y");
    set_col_name(lp.get(), 3, "z");
    c.build(lp.get());
    const std::string text = lp_text(lp.get());
    for (const char *line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    mpstest::CompareOptions opt;
    opt.row_names = c.set_names;
    expect_round_trip(lp.get(), opt);
  }
}

// The names of one dimension are written as they are when every one is a
// valid LP name and none repeats (otherwise generated names replace them).
bool names_kept(lpmodel *lp, bool isrow) {
  std::set<std::string> seen;
  const int n = isrow ? get_Nrows(lp) : get_Ncolumns(lp);
  for (int i = 1; i <= n; i++) {
    const std::string name = isrow ? get_row_name(lp, i) : get_col_name(lp, i);
    if (!quoril::lp::is_lp_name(name) || !seen.insert(name).second) return false;
  }
  return true;
}

struct DataModel {
  std::string path;
  int nonzeros = 0;
};

std::vector<DataModel> data_models(const std::string &folder) {
  std::vector<DataModel> models;
  std::ifstream in(std::string(QUORIL_DATA_DIR) + "/" + folder + "/reference.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int rows = 0, columns = 0;
    DataModel m;
    fields >> name >> rows >> columns >> m.nonzeros;
    m.path = std::string(QUORIL_DATA_DIR) + "/" + folder + "/" + name + ".mps.gz";
    if (fields) models.push_back(m);
  }
  return models;
}

bool sanitized_build() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace

// Every benchmark model, read from MPS, written as LP text and read back.
// Under the sanitizers the largest ones are left out unless
// QUORIL_MPS_ALL_MODELS is set.
TEST(LpWrite, DataModelsRoundTrip) {
  const bool skip_large = sanitized_build() && std::getenv("QUORIL_MPS_ALL_MODELS") == nullptr;
  for (const char *folder : {"netlib", "infeasible", "miplib3"}) {
    const std::vector<DataModel> models = data_models(folder);
    ASSERT_FALSE(models.empty()) << "no reference.tsv in " << QUORIL_DATA_DIR << "/" << folder;
    for (const DataModel &m : models) {
      if (skip_large && m.nonzeros > 20000) continue;
      SCOPED_TRACE(m.path);
      Model lp(read_MPS(m.path.c_str(), CRITICAL));
      ASSERT_NE(lp, nullptr);
      set_outputfile(lp.get(), "");
      mpstest::CompareOptions opt;
      opt.row_names = names_kept(lp.get(), true);
      opt.col_names = names_kept(lp.get(), false);
      expect_round_trip(lp.get(), opt);
      if (::testing::Test::HasFailure()) return;
    }
  }
}
