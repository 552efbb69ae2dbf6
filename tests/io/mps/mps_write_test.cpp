// mps_write_test.cpp - the MPS writer: its layout, and files that read back to the same model.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mps_test_util.h"

using mpstest::describe;
using mpstest::expect_same_model;
using mpstest::read_text;
using mpstest::write_text;

namespace {

// Builds models through the library calls, writes them to memory with write_text and checks the
// text itself or the model that read_text makes of it. Form 1 is the fixed form and form 2 the
// free form. The fixed form stores a maximisation as a negated minimisation, so comparing with the
// original then needs the negated option of expect_same_model. Several tests share small_model,
// while the others start from an empty model and add rows and columns with the helpers. Each
// model, built or read back, is released with delete_lp by the test that holds it.
lpmodel *new_model() {
  lpmodel *lp = make_lp(0, 0);
  set_outputfile(lp, "");
  return lp;
}

// The new row is the last one, so its index for the name is get_Nrows. A failed ASSERT returns
// only from this helper and the caller carries on, so code that depends on the row has to check
// HasFatalFailure.
void add_row(lpmodel *lp, std::vector<REAL> v, std::vector<int> c, int type, REAL rh,
             const char *name = nullptr) {
  ASSERT_TRUE(add_constraintex(lp, static_cast<int>(v.size()), v.data(), c.data(), type, rh));
  if (name != nullptr) {
    ASSERT_TRUE(set_row_name(lp, get_Nrows(lp), name));
  }
}

// r holds row numbers, with 0 for the objective: {2, 1, 1} with {0, 1, 2} gives cost 2 and a 1 in
// rows 1 and 2. Empty vectors add a column without entries.
void add_col(lpmodel *lp, std::vector<REAL> v, std::vector<int> r, const char *name = nullptr) {
  ASSERT_TRUE(add_columnex(lp, static_cast<int>(v.size()), v.data(), r.data()));
  if (name != nullptr) {
    ASSERT_TRUE(set_col_name(lp, get_Ncolumns(lp), name));
  }
}

// max 2a + 3b + 1.5 s.t. c1: a + b <= 4, c2: a - 2b >= -3 with range 10,
// a <= 3, b integer in [-1, 5], c free without entries.
lpmodel *small_model() {
  lpmodel *lp = new_model();
  // The rows come first and empty, because the columns added below bring the entries and refer to
  // rows 1 and 2.
  add_row(lp, {}, {}, LE, 4, "c1");
  add_row(lp, {}, {}, GE, -3, "c2");
  add_col(lp, {2, 1, 1}, {0, 1, 2}, "a");
  add_col(lp, {3, 1, -2}, {0, 1, 2}, "b");
  add_col(lp, {}, {}, "c");
  // On a >= row the range extends upwards from the right-hand side, so c2 runs from -3 to 7.
  set_rh_range(lp, 2, 10);
  // Row 0 is the objective, and its right-hand side as seen by the caller is the objective
  // constant.
  set_rh(lp, 0, 1.5);
  set_upbo(lp, 1, 3);
  set_int(lp, 2, TRUE);
  set_bounds(lp, 2, -1, 5);
  set_unbounded(lp, 3);
  set_maxim(lp);
  set_lp_name(lp, "small");
  return lp;
}

}  // namespace

// Pins the exact text, blanks included, so any change of layout shows here. Being fixed form, it
// holds -2 and -3 for the costs of a and b. The constant becomes -1.5 with the change of sense and
// is stored with the opposite sign in RHS, hence 1.5 there. The marker lines enclose only b, and
// the empty column c gets a zero objective entry so that it still appears in COLUMNS.
TEST(MpsWrite, FixedLayout) {
  lpmodel *lp = small_model();
  const std::string want =
      "*<meta creator='quoril v5.5'>\n"
      "*<meta rows=2>\n"
      "*<meta columns=3>\n"
      "*<meta equalities=0>\n"
      "*<meta integers=1>\n"
      "*<meta origsense='MAX'>\n"
      "*\n"
      "NAME          small\n"
      "ROWS\n"
      " N  R0      \n"
      " L  c1      \n"
      " G  c2      \n"
      "COLUMNS\n"
      "    a         R0        -2.000000000   c1        1.0000000000\n"
      "    a         c2        1.0000000000\n"
      "    MARK0000  'MARKER'                 'INTORG'\n"
      "    b         R0        -3.000000000   c1        1.0000000000\n"
      "    b         c2        -2.000000000\n"
      "    MARK0001  'MARKER'                 'INTEND'\n"
      "    c         R0        0.0000000000\n"
      "RHS\n"
      "    RHS       R0        1.5000000000   c1        4.0000000000\n"
      "    RHS       c2        -3.000000000\n"
      "RANGES\n"
      "    RGS       c2        10.000000000\n"
      "BOUNDS\n"
      " UP BND       a         3.0000000000\n"
      " UP BND       b         5.0000000000\n"
      " LO BND       b         -1.000000000\n"
      " FR BND       c       \n"
      "ENDATA\n";
  EXPECT_EQ(write_text(lp, 1), want);
  delete_lp(lp);
}

TEST(MpsWrite, FreeFormKeepsTheSenseAndFixedFormNegatesIt) {
  lpmodel *lp = small_model();
  const std::string free_text = write_text(lp, 2);
  // The sense has to stand between NAME and ROWS; checking the joined lines pins that order as
  // well as the text.
  EXPECT_NE(free_text.find("NAME          small\nOBJSENSE\n MAX\nROWS\n"), std::string::npos)
      << free_text;
  lpmodel *back = read_text(free_text, 2);
  ASSERT_NE(back, nullptr);
  expect_same_model(lp, back);
  delete_lp(back);

  back = read_text(write_text(lp, 1), 1);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(is_maxim(back));
  EXPECT_EQ(get_mat(back, 0, 1), -2);
  EXPECT_EQ(get_rh(back, 0), -1.5);
  // The third flag says that the copy is the negated minimisation, so the objective row and
  // constant are compared with their sign turned and everything else as it is.
  expect_same_model(lp, back, {true, true, true});
  delete_lp(back);
  delete_lp(lp);
}

// Each builder fills an empty model, which is then written and read back in both forms. Everything
// but the names must survive in both, and names_kept tells for each form whether the names must
// survive too.
TEST(MpsWrite, TrickyModelsReadBackUnchanged) {
  struct Case {
    const char *what;
    // A plain function pointer is enough because the builders capture nothing. They return void,
    // which the ASSERT macros inside them require.
    void (*build)(lpmodel *lp);
    bool names_kept[2];  // fixed, free: whether the written names are the model's
  };
  const Case cases[] = {
      {"bounds in every combination",
       [](lpmodel *lp) {
         add_row(lp, {}, {}, LE, 1, "r");
         const REAL inf = get_infinite(lp);
         // Covers fixed, free and one-sided ranges, with negative and zero ends. Pairs such as
         // {-inf, -2} and {-7, 0} matter because a column starts from a lower bound of 0, so both
         // ends have to be carried by the file.
         const REAL bounds[][2] = {{-5, -2},  {-inf, -2}, {-3, -3}, {0, 0},  {2, 2},   {-inf, inf},
                                   {-inf, 4}, {1, inf},   {0, 1},   {-7, 0}, {-inf, 0}};
         int j = 0;
         for (const auto &b : bounds) {
           const std::string name = "x" + std::to_string(++j);
           add_col(lp, {1}, {1}, name.c_str());
           ASSERT_TRUE(set_bounds(lp, j, b[0], b[1]));
         }
         add_col(lp, {1}, {1}, "bin");
         set_binary(lp, get_Ncolumns(lp), TRUE);
         add_col(lp, {1}, {1}, "int01");  // integer [0, 1] written as BV
         set_int(lp, get_Ncolumns(lp), TRUE);
         set_upbo(lp, get_Ncolumns(lp), 1);
       },
       {true, true}},
      {"semicontinuous columns with finite, zero and infinite upper bounds",
       [](lpmodel *lp) {
         add_row(lp, {}, {}, GE, 1, "r");
         // Read together with lows, column by column: [2, 10], [0, 0], [0, infinity] and [-4, -1].
         const REAL ups[] = {10, 0, get_infinite(lp), -1};
         const REAL lows[] = {2, 0, 0, -4};
         for (int j = 1; j <= 4; j++) {
           add_col(lp, {1, 1}, {0, 1});
           set_semicont(lp, j, TRUE);
           ASSERT_TRUE(set_bounds(lp, j, lows[j - 1], ups[j - 1]));
         }
         set_int(lp, 1, TRUE);  // an SI column
       },
       {true, true}},
      {"empty columns keep their place and kind; empty rows stay",
       [](lpmodel *lp) {
         add_row(lp, {}, {}, EQ, 0, "empty");
         add_row(lp, {}, {}, LE, 2, "used");
         add_col(lp, {}, {}, "e1");
         add_col(lp, {1}, {2}, "x");
         add_col(lp, {}, {}, "e2");
         // Column 3 is e2, so an integer column without entries has to keep its kind as well as
         // its place between x and e3.
         set_int(lp, 3, TRUE);
         add_col(lp, {}, {}, "e3");
       },
       {true, true}},
      {"ranges on L and G rows, equalities, free rows and an objective constant",
       [](lpmodel *lp) {
         add_col(lp, {}, {}, "x");
         add_col(lp, {}, {}, "y");
         add_row(lp, {1, 2}, {1, 2}, LE, 4, "le");
         add_row(lp, {1, -1}, {1, 2}, GE, -1, "ge");
         add_row(lp, {3, 1}, {1, 2}, EQ, 7, "eq");
         add_row(lp, {1, 1}, {1, 2}, LE, 0, "fr");
         // The row is added as <= and freed afterwards, while its entries in x and y stay and have
         // to be written.
         set_constr_type(lp, 4, FR);
         // On a <= row the range extends downwards, so le runs from 1.5 to 4; the >= row after it
         // runs from -1 to -0.5.
         set_rh_range(lp, 1, 2.5);
         set_rh_range(lp, 2, 0.5);
         set_rh(lp, 0, -7.113);
         set_mat(lp, 0, 1, 1.0 / 1024);
       },
       {true, true}},
      {"special ordered sets",
       [](lpmodel *lp) {
         add_row(lp, {}, {}, LE, 1, "r");
         for (int j = 1; j <= 5; j++) add_col(lp, {1}, {1});
         const int c1[] = {1, 2, 3};
         const REAL w1[] = {1, 2, 3};
         // The members are not in column order, only their weights ascend, so the order 4, 5, 2
         // must come back with each weight at its own member. The priorities 7 and 2 also differ
         // from the order of creation, and the comparison goes by position in the set list.
         const int c2[] = {4, 5, 2};
         const REAL w2[] = {0.5, 1.5, 2.25};
         ASSERT_GT(add_SOS(lp, "first", 1, 7, 3, c1, w1), 0);
         ASSERT_GT(add_SOS(lp, "second", 2, 2, 3, c2, w2), 0);
       },
       {true, true}},
      {"long names: generated in the fixed form, kept in the free form",
       [](lpmodel *lp) {
         add_row(lp, {}, {}, LE, 1, "a_rather_long_row_name");
         add_col(lp, {1}, {1}, "a_rather_long_column_name_1");
         add_col(lp, {1}, {1}, "a_rather_long_column_name_2");
         const std::string huge(120, 'h');
         add_col(lp, {1}, {1}, huge.c_str());
       },
       {false, true}},
      {"names that agree in their first 8 characters, rows as well",
       [](lpmodel *lp) {
         // Cut to 8 characters both rows would be called row_name, so the fixed form has to use
         // generated names for them. The column name x fits, but one flag covers rows and columns
         // in the comparison.
         add_row(lp, {}, {}, LE, 1, "row_name_a");
         add_row(lp, {}, {}, LE, 1, "row_name_b");
         add_col(lp, {1, 1}, {1, 2}, "x");
       },
       {false, true}},
      {"names with blanks, and names that look like numbers",
       [](lpmodel *lp) {
         // The fixed form finds names by column and can keep the blank; in the free form "row 1"
         // would read as two words, so other names are written.
         add_row(lp, {}, {}, LE, 1, "row 1");
         add_col(lp, {1}, {1}, "x y");
       },
       {true, false}},
      {"names that look like numbers, in every section",
       [](lpmodel *lp) {
         // In the free form such names stand right beside real values, so this goes through rows,
         // ranges, columns, each kind of bound used here and a set, to see that none is taken for
         // a number.
         add_row(lp, {}, {}, LE, 1, "30121");
         add_row(lp, {}, {}, GE, 2, "1e5");
         set_rh_range(lp, 2, 3);
         add_col(lp, {1, 2}, {1, 2}, "12");
         add_col(lp, {1}, {1}, "-4.5");
         set_unbounded(lp, 2);
         add_col(lp, {1}, {2}, "7");
         set_binary(lp, 3, TRUE);
         add_col(lp, {1}, {2}, "8");
         set_semicont(lp, 4, TRUE);
         const int c[] = {1, 2};
         const REAL w[] = {1, 2};
         ASSERT_GT(add_SOS(lp, "99", 1, 1, 2, c, w), 0);
       },
       {true, true}},
      {"a row named like the default name of the unnamed objective",
       [](lpmodel *lp) {
         // The unnamed objective is already called R0, so writing this name would put two rows of
         // the same name in the file. Both forms fall back to generated names.
         add_row(lp, {}, {}, LE, 1, "R0");
         add_col(lp, {1, 1}, {0, 1}, "x");
       },
       {false, false}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lpmodel *lp = new_model();
    c.build(lp);
    // A failed ASSERT inside a builder or helper leaves only that function, so without this check
    // a half-built model would be written and compared.
    if (::testing::Test::HasFatalFailure()) {
      delete_lp(lp);
      return;
    }
    for (int form : {1, 2}) {
      SCOPED_TRACE(form == 1 ? "fixed" : "free");
      bool ok = false;
      const std::string text = write_text(lp, form, &ok);
      ASSERT_TRUE(ok);
      std::string log;
      lpmodel *back = read_text(text, form, &log, IMPORTANT);
      ASSERT_NE(back, nullptr) << log << "\n" << text;
      const bool kept = c.names_kept[form - 1];
      // The last flag stays false because none of these models is a maximisation, so the fixed
      // form has no sign to turn.
      expect_same_model(lp, back, {kept, kept, false});
      delete_lp(back);
    }
    delete_lp(lp);
  }
}

// One name that does not fit replaces the names of all rows, the objective included, but leaves
// the column names alone: the row comes back as R1 while x stays x. The free form has room for the
// long row name and keeps it.
TEST(MpsWrite, NamesThatCannotBeWrittenAreGeneratedPerDimension) {
  lpmodel *lp = new_model();
  add_row(lp, {}, {}, LE, 1, "longer_than_8");
  add_col(lp, {1, 1}, {0, 1}, "x");
  set_lp_name(lp, "two words");
  lpmodel *back = read_text(write_text(lp, 1), 1);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(get_row_name(back, 0), "R0");
  EXPECT_STREQ(get_row_name(back, 1), "R1");
  EXPECT_STREQ(get_col_name(back, 1), "x");
  EXPECT_STREQ(get_lp_name(back), "");  // one word only after NAME
  delete_lp(back);
  back = read_text(write_text(lp, 2), 2);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(get_row_name(back, 1), "longer_than_8");
  delete_lp(back);
  delete_lp(lp);
}

// A value is rounded only if no exact text fits the field. 0.1 fits, but 1/3 and 1234.56789012345,
// which takes 16 characters, do not. They lose about 3e-11 and 2e-8, which the tolerances below
// allow for.
TEST(MpsWrite, FixedFormRoundsOnlyWhatItsFieldCannotHold) {
  lpmodel *lp = new_model();
  add_row(lp, {}, {}, LE, 1.0 / 3, "r");
  add_col(lp, {0.1, 1234.56789012345}, {0, 1}, "x");  // the objective coefficient fits
  std::string log;
  // The log goes on the model being written, since it is the writer that reports the rounding;
  // read_text uses a model of its own.
  lp->writelog = testsupport::append_log;
  lp->loghandle = &log;
  set_verbose(lp, NORMAL);
  lpmodel *back = read_text(write_text(lp, 1), 1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(get_mat(back, 0, 1), get_mat(lp, 0, 1));
  EXPECT_NEAR(get_mat(back, 1, 1), 1234.56789012345, 1e-7);
  EXPECT_NEAR(get_rh(back, 1), 1.0 / 3, 1e-10);
  // The two are the coefficient in row r and its right-hand side; the objective coefficient 0.1
  // must not be counted.
  EXPECT_NE(log.find("2 values were rounded"), std::string::npos) << log;
  delete_lp(back);
  back = read_text(write_text(lp, 2), 2);
  ASSERT_NE(back, nullptr);
  expect_same_model(lp, back);
  delete_lp(back);
  lp->writelog = nullptr;
  delete_lp(lp);
}

TEST(MpsWrite, StreamFormLeavesTheReportStreamAlone) {
  lpmodel *lp = small_model();
  // Kept for the comparison after the write, which must not leave the model's own output stream
  // pointing at fp.
  FILE *before = lp->output_stream;
  FILE *fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  ASSERT_TRUE(write_freeMPS(lp, fp));
  EXPECT_EQ(lp->output_stream, before);
  // Writing leaves the position at the end of the file, so without this the reader would find
  // nothing.
  std::rewind(fp);
  lpmodel *back = read_freemps(fp, NEUTRAL);
  std::fclose(fp);
  ASSERT_NE(back, nullptr);
  expect_same_model(lp, back);
  delete_lp(back);
  // Reports after the caller closed its stream go where they went before.
  set_verbose(lp, NORMAL);
  // fp is closed by now, so a model still holding it would write to a dead stream here.
  report(lp, NORMAL, "after the write\n");
  delete_lp(lp);
}

TEST(MpsWrite, RefusesRowEntryModeUnknownFormsAndFailingOutput) {
  lpmodel *lp = small_model();
  std::string log;
  lp->writelog = testsupport::append_log;
  lp->loghandle = &log;
  set_verbose(lp, IMPORTANT);
  // Starts as true so that the first refusal has to change it.
  bool ok = true;
  write_text(lp, 3, &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(log.find("MPS_writefile: unrecognized MPS name type."), std::string::npos) << log;
  ASSERT_TRUE(set_add_rowmode(lp, TRUE));
  write_text(lp, 1, &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(log.find("Cannot write to MPS file while in row entry mode."), std::string::npos);
  // Row entry mode has to be off again, or the two calls below would be refused for the mode and
  // never reach the failing output.
  set_add_rowmode(lp, FALSE);
  // Returning 0 reports that the text could not be written, and the writer has to pass this on as
  // its own failure.
  auto refuse = [](void *, char *) { return 0; };
  EXPECT_FALSE(MPS_writefileex(lp, 1, nullptr, refuse));
  EXPECT_FALSE(write_mps(lp, "/nonexistent-dir/x.mps"));
  lp->writelog = nullptr;
  delete_lp(lp);
}
