// lp_write_test.cpp - the LP-format writer: its text, and models that read back field by field.
#include "io/lp/lp_write.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "../mps/mps_test_util.h"
#include "instances/instance_reference.h"
#include "lp_test_util.h"

namespace {

using lptest::Model;

using testsupport::append_text;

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
                                      get_lp_name(lp),
                                      [&](int, const std::string &m) { log += m; }));
  ASSERT_NE(back, nullptr) << log << "\n" << text;
  // LP text gives a range by its two ends and the reader takes their
  // difference, which cannot always hit the stored width: the width may be
  // off by the rounding of that difference. Such rows are checked here and
  // then given the original width, so that everything else compares exactly.
  for (int i = 1; i <= get_Nrows(lp) && i <= get_Nrows(back.get()); i++) {
    const double wa = get_rh_range(lp, i), wb = get_rh_range(back.get(), i);
    if (wa == wb || wa >= 1e30 || wb >= 1e30 || get_rh(lp, i) != get_rh(back.get(), i)) continue;
    const double ends = std::fabs(get_rh(lp, i)) + wa;
    EXPECT_LE(std::fabs(wa - wb), 2 * DBL_EPSILON * ends) << "range of row " << i;
    set_rh_range(back.get(), i, wa);
  }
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
  EXPECT_EQ(lp_text(lp.get()).substr(0, 48), "/* small * / model */\n\n/* Objective function */\n");
}

struct TextCase {
  const char *what;
  void (*build)(lpmodel *lp);
  std::vector<const char *> lines;  // each must appear in the text
  bool names = true;                // compare names after the round trip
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
    {"sets whose weights and priorities run on from a start other than 1",
     [](lpmodel *lp) {
       int m[] = {1, 2, 3};
       double w[] = {3, 4, 5};
       add_SOS(lp, "a", 2, 3, 3, m, w);
       add_SOS(lp, "b", 2, 4, 2, m, w);
     },
     {"a: x:3,y:4,z:5 <= 2:3;\n", "b: x:3,y:4 <= 2:4;\n"}},
    {"a set without members, and one of type 3 over integer columns",
     [](lpmodel *lp) {
       int m[] = {1, 2};
       set_int(lp, 1, TRUE);
       set_int(lp, 2, TRUE);
       add_SOS(lp, "e", 2, 1, 0, nullptr, nullptr);
       add_SOS(lp, "t", 3, 1, 2, m, nullptr);
     },
     {"SOS\ne:: <= 2;\n", "SOS\nt: x,y <= 3:1;\n"}},
    {"columns that the rows would introduce out of order are named in the objective",
     [](lpmodel *lp) {
       add_row(lp, {{3, 1}, {2, 1}}, LE, 4);
       add_row(lp, {{1, 1}, {2, 2}}, GE, 1);
     },
     {"min: +0 x;\n", "\n+y +z <= 4;\n"}},
    {"names that LP text cannot hold are generated",
     [](lpmodel *lp) {
       set_col_name(lp, 2, "int");
       add_row(lp, {{1, 1}, {2, 1}}, LE, 4);
       add_row(lp, {{1, 1}, {3, 1}}, LE, 4);
       set_row_name(lp, 1, "max");
       set_row_name(lp, 2, "ok");
     },
     {"\n+C1 +C2 <= 4;\n+C1 +C3 <= 4;\n"},
     false},
    {"a name that reads as an infinity behind a sign is generated",
     [](lpmodel *lp) {
       set_col_name(lp, 1, "inf2");
       add_row(lp, {{1, 1}, {2, -1}}, LE, 4);
     },
     {"\n+C1 -C2 <= 4;\n"},
     false},
    {"the zero term of an empty row introduces no column",
     [](lpmodel *lp) {
       add_row(lp, {}, GE, 1);
       add_row(lp, {{2, 1}, {3, 1}}, LE, 4);
     },
     {"min: +0 x;\n", "R1: 0 x >= 1;\n"}},
    {"an empty row without any column",
     [](lpmodel *lp) {
       for (int j = 3; j >= 1; j--) del_column(lp, j);
       add_row(lp, {}, GE, 1);
       set_row_name(lp, 1, "e");
     },
     {"min: ;\n", "e: 0 x >= 1;\n"}},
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
    for (const char *line : c.lines)
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    mpstest::CompareOptions opt;
    opt.row_names = opt.col_names = c.names;
    expect_round_trip(lp.get(), opt);
  }
}

// Nothing is cut: a 600-character name and a row of 200 terms (some 2000
// characters) come back whole.
TEST(LpWrite, LongNamesAndRowsAreNotCut) {
  const int n = 200;
  Model lp = make_model(n);
  const std::string longname(600, 'v');
  set_col_name(lp.get(), 1, longname.c_str());
  std::vector<std::pair<int, double>> terms;
  for (int j = 1; j <= n; j++) terms.push_back({j, 1.0 / j});
  add_row(lp.get(), terms, LE, 1);
  set_row_name(lp.get(), 1, std::string(700, 'r').c_str());
  const std::string text = lp_text(lp.get());
  EXPECT_NE(text.find(std::string(700, 'r') + ": +" + longname + " "), std::string::npos);
  expect_round_trip(lp.get());
}

// An inequality whose two ends have met holds its row at one value: it is
// written as an equality, and reads back with the same interval.
TEST(LpWrite, InequalityWithoutRangeWidthIsWrittenAsEquality) {
  Model lp = make_model(2);
  add_row(lp.get(), {{1, 1}, {2, 1}}, LE, 5);
  add_row(lp.get(), {{1, 1}, {2, -1}}, GE, 5);
  set_rh_range(lp.get(), 1, 2);
  set_rh_range(lp.get(), 2, 2);
  ASSERT_TRUE(set_rh_upper(lp.get(), 1, 1));  // below the lower end 3: [1, 1]
  ASSERT_TRUE(set_rh_lower(lp.get(), 2, 8));  // above the upper end 7: [8, 8]
  const std::string text = lp_text(lp.get());
  EXPECT_NE(text.find("\n+C1 +C2 = 1;\n+C1 -C2 = 8;\n"), std::string::npos) << text;
  lptest::Source src{text};
  Model back(quoril::lp::read_lp_text(nullptr, &src, &lptest::Source::read, CRITICAL, nullptr,
                                      [](int, const std::string &) {}));
  ASSERT_NE(back, nullptr) << text;
  for (int i = 1; i <= 2; i++) {
    EXPECT_EQ(get_rh_lower(back.get(), i), get_rh_lower(lp.get(), i)) << "row " << i;
    EXPECT_EQ(get_rh_upper(back.get(), i), get_rh_upper(lp.get(), i)) << "row " << i;
  }
}

TEST(LpWrite, RefusalsAndFailures) {
  Model lp = make_model(2);
  std::string log;
  put_logfunc(lp.get(), testsupport::append_log, &log);
  add_row(lp.get(), {{1, 1}, {2, 1}}, LE, 4);

  // Row-entry mode: refused before anything is written.
  ASSERT_TRUE(set_add_rowmode(lp.get(), TRUE));
  bool ok = true;
  EXPECT_EQ(lp_text(lp.get(), &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_NE(log.find("LP_writefile: Cannot write to LP file while in row entry mode.\n"),
            std::string::npos);
  ASSERT_TRUE(set_add_rowmode(lp.get(), FALSE));

  // A write function that refuses the text makes the write fail.
  log.clear();
  EXPECT_FALSE(write_lpex(lp.get(), nullptr, [](void *, char *) { return 0; }));
  EXPECT_NE(log.find("LP_writefile: Writing the LP file failed"), std::string::npos);

  // Text the reader could not take back is refused with a reason.
  int members[] = {1, 2};
  double weights[] = {-1, 1};
  ASSERT_GT(add_SOS(lp.get(), "s", 1, 1, 2, members, weights), 0);
  log.clear();
  EXPECT_FALSE(write_lpex(lp.get(), &log, append_text));
  EXPECT_NE(log.find("negative weight or priority"), std::string::npos);
  EXPECT_EQ(log.find("min:"), std::string::npos) << "nothing may be written";

  EXPECT_FALSE(write_lp(lp.get(), "/nonexistent-folder/model.lp"));
  EXPECT_FALSE(write_lpex(nullptr, &log, append_text));
  EXPECT_FALSE(write_LP(lp.get(), nullptr));
}

// The stream form writes to the caller's stream without making it the
// model's report stream: reports after the caller closed it must not touch it.
TEST(LpWrite, StreamIsNotTakenOver) {
  Model lp = make_model(2);
  add_row(lp.get(), {{1, 1}, {2, 1}}, GE, 1);
  FILE *report_stream = std::tmpfile();
  ASSERT_NE(report_stream, nullptr);
  set_outputstream(lp.get(), report_stream);
  FILE *out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(write_LP(lp.get(), out));
  EXPECT_GT(std::ftell(out), 0);
  std::fclose(out);
  EXPECT_EQ(lp->output_stream, report_stream);
  report(lp.get(), IMPORTANT, "after the write\n");
  set_outputfile(lp.get(), "");
  std::fclose(report_stream);
}

// The file forms, plain and gzip-compressed, read back with read_LP.
TEST(LpWrite, FilesReadBack) {
  Model lp = make_model(2);
  set_col_name(lp.get(), 1, "x");
  set_col_name(lp.get(), 2, "y");
  add_row(lp.get(), {{1, 2}, {2, 3}}, GE, 1.5);
  set_int(lp.get(), 2, TRUE);
  set_maxim(lp.get());
  for (const char *suffix : {".lp", ".lp.gz"}) {
    const std::string path = std::string(QUORIL_TEST_BINARY_DIR) + "/lp_write_test" + suffix;
    ASSERT_TRUE(write_lp(lp.get(), path.c_str())) << path;
    Model back(read_LP(path.c_str(), CRITICAL, ""));
    ASSERT_NE(back, nullptr) << path;
    mpstest::expect_same_model(lp.get(), back.get());
    std::remove(path.c_str());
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

}  // namespace

// Every benchmark model, read from MPS, written as LP text and read back.
// Under the sanitizers the largest ones are left out unless
// QUORIL_MPS_ALL_MODELS is set.
TEST(LpWrite, DataModelsRoundTrip) {
  for (const char *folder : {"netlib", "infeasible", "miplib3"}) {
    const std::vector<instances::Instance> models = instances::load(folder);
    ASSERT_FALSE(models.empty()) << "no reference.tsv in " << QUORIL_DATA_DIR << "/" << folder;
    for (const instances::Instance &m : models) {
      if (testsupport::skip_large_model(m.nonzeros)) continue;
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
