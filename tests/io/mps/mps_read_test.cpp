// mps_read_test.cpp - the MPS reader: small files of both forms and the models they must give.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mps_test_util.h"

using mpstest::describe;
using mpstest::fx;
using mpstest::lines;
using mpstest::read_text;

namespace {

// Feeds small MPS texts to the reader and compares the text that describe() makes of the resulting
// model with an expected string, so a difference in a name, row, bound, entry or set shows up as a
// string mismatch. The first test walks a table of in-memory texts. The second takes one model
// through a plain file, a compressed file and an open stream, and also tries calls that must fail.
// The third reads into a model that already exists. A test owns every model it gets and releases
// it with delete_lp.
struct ReadCase {
  const char *what;
  // Passed on unchanged to MPS_readex: 1 for fixed columns, 2 for free form.
  int form;
  // The whole file with its line ends; lines() ends each part with a newline, while the
  // carriage-return case spells out its own.
  std::string text;
  std::string model;         // describe() of the model read
  std::string log_contains;  // a message the read must report, or empty
};

// Expected strings follow describe(): entries are row=value, with row 0 the objective, and columns
// appear in order of creation. In the first case X4 comes last because only its closing PL bound
// creates it. A right-hand side on the objective changes sign, so -7.5 gives const=7.5. On E rows
// the sign of the range picks the side: MYEQN with 7 and 2 becomes GE 7 range=2, that is 7 to 9,
// while EQ2 with 2 and -1 becomes LE 2 range=1, that is 1 to 2.
const std::vector<ReadCase> &read_cases() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<ReadCase> cases = {
      {"fixed form: every section, marker and bound type", 1,
       lines({"* a comment line", "NAME          TESTLP", "ROWS", " N  COST", " L  LIM1",
              " G  LIM2", " E  MYEQN", " E  EQ2", " L  R 5", "COLUMNS",
              fx({"", "X1", "COST", "1.", "LIM1", "1."}), fx({"", "X1", "LIM2", "1."}),
              fx({"", "MARKER", "'MARKER'", "", "'INTORG'"}),
              fx({"", "X2", "COST", "2.", "LIM1", "1."}), fx({"", "X2", "MYEQN", "-1."}),
              fx({"", "MARKER", "'MARKER'", "", "'INTEND'"}),
              fx({"", "X3", "COST", "-1.", "MYEQN", "1."}), fx({"", "X3", "R 5", "3.5"}),
              // Only an explicit zero on a constraint row: X4 is not created here.
              fx({"", "X4", "EQ2", "0."}), fx({"", "X5", "LIM2", "1.", "EQ2", "1."}), "RHS",
              fx({"", "RHS", "COST", "-7.5", "LIM1", "4."}),
              fx({"", "RHS", "LIM2", "1.", "MYEQN", "7."}), fx({"", "RHS", "EQ2", "2."}), "RANGES",
              fx({"", "RNG", "LIM1", "2.5", "LIM2", "-3."}),
              fx({"", "RNG", "MYEQN", "2.", "EQ2", "-1."}), "BOUNDS", fx({"UP", "BND", "X1", "4."}),
              fx({"MI", "BND", "X2"}), fx({"UP", "BND", "X2", "-1."}),
              fx({"LO", "BND", "X3", "-2."}), fx({"UP", "BND", "X3", "3."}),
              fx({"FR", "BND", "X5"}), fx({"BV", "BND", "X6"}), fx({"FX", "BND", "X7", "2.5"}),
              fx({"UI", "BND", "X8", "9."}), fx({"LI", "BND", "X8", "2."}),
              fx({"SC", "BND", "X9", "0."}), fx({"SI", "BND", "X10", "5."}),
              fx({"PL", "BND", "X4"}), "ENDATA"}),
       lines({"MIN const=7.5 name=TESTLP obj=COST", "row LIM1 LE 4 range=2.5",
              "row LIM2 GE 1 range=3", "row MYEQN GE 7 range=2", "row EQ2 LE 2 range=1",
              "row R 5 LE 0 range=1e+30", "col X1 [0,4]: 0=1 1=1 2=1",
              "col X2 [-1e+30,-1] int: 0=2 1=1 3=-1", "col X3 [-2,3]: 0=-1 3=1 5=3.5",
              "col X5 [-1e+30,1e+30]: 2=1 4=1",
              "col X6 [0,1] int:", "col X7 [2.5,2.5]:", "col X8 [2,9] int:", "col X9 [0,1e+30] sc:",
              "col X10 [0,5] int sc:", "col X4 [0,1e+30]:"}),
       ""},
      {"free form: OBJSENSE, OBJNAME, lines without set names", 2,
       lines({"NAME free1",   "OBJSENSE",         "    MAX",
              "OBJNAME",      "    profit",       "ROWS",
              " N cost",      " N profit",        " L c1",
              " G c2",        "COLUMNS",          " x cost 5 profit 3",
              " x c1 1 c2 1", " y profit 2 c1 1", "RHS",
              " c1 10 c2 2",  " profit -1.5",     "RANGES",
              " c1 4",        "BOUNDS",           " UP x 8",
              " LO BND y 1",  " UI y 6",          " fr BND z",
              "ENDATA"}),
       lines({"MAX const=1.5 name=free1 obj=profit", "row c1 LE 10 range=4",
              "row c2 GE 2 range=1e+30", "col x [0,8]: 0=3 1=1 2=1", "col y [1,6] int: 0=2 1=1",
              "col z [-1e+30,1e+30]:"}),
       ""},
      {"free form: OBJSENSE on the header line", 2,
       lines({"NAME", "OBJSENSE MINIMIZE", "ROWS", " N obj", "COLUMNS", " x obj 1", "ENDATA"}),
       lines({"MIN const=0 name= obj=obj", "col x [0,1e+30]: 0=1"}), ""},
      {"a second N row is reported once and its entries are ignored", 1,
       lines({"NAME", "ROWS", " N  OBJ", " N  FREE1", " N  FREE2", " L  C1", "COLUMNS",
              fx({"", "X", "OBJ", "1.", "FREE1", "5."}), fx({"", "X", "FREE2", "6.", "C1", "1."}),
              "RHS", fx({"", "RHS", "FREE1", "3.", "C1", "2."}), "ENDATA"}),
       lines({"MIN const=0 name= obj=OBJ", "row C1 LE 2 range=1e+30", "col X [0,1e+30]: 0=1 1=1"}),
       "Unconstrained row FREE1 ignored\nFurther messages of this kind will be suppressed\n"},
      {"RANGES of 0 make L and G rows equalities and leave E rows alone", 1,
       lines({"NAME", "ROWS", " N  OBJ", " L  A", " G  B", " E  C", "COLUMNS",
              fx({"", "X", "A", "1.", "B", "1."}), fx({"", "X", "C", "1."}), "RHS",
              fx({"", "RHS", "A", "3.", "C", "4."}), "RANGES",
              fx({"", "RNG", "A", "0.", "B", "0."}), fx({"", "RNG", "C", "0."}), "ENDATA"}),
       lines({"MIN const=0 name= obj=OBJ", "row A EQ 3 range=0", "row B EQ 0 range=0",
              "row C EQ 4 range=0", "col X [0,1e+30]: 1=1 2=1 3=1"}),
       ""},
      {"SOS sets: sorted by priority, default names, new member columns", 1,
       lines({"NAME", "ROWS", " N  OBJ", " L  C1", "COLUMNS", fx({"", "X1", "C1", "1."}),
              fx({"", "X2", "C1", "1."}), fx({"", "X3", "C1", "1."}), "SOS",
              fx({"S1", "SOS", "s1", "5"}), fx({"", "SOS", "X1", "1"}), fx({"", "SOS", "X2", "2"}),
              fx({"S2", "SOS", "", "3"}), fx({"", "SOS", "X3", "1.5"}),
              fx({"", "SOS", "X4", "2.5"}), "ENDATA"}),
       lines({"MIN const=0 name= obj=OBJ", "row C1 LE 0 range=1e+30", "col X1 [0,1e+30]: 1=1",
              "col X2 [0,1e+30]: 1=1", "col X3 [0,1e+30]: 1=1", "col X4 [0,1e+30]:",
              "sos SOS_2 S2 prio=3: 3=1.5 4=2.5", "sos s1 S1 prio=5: 1=1 2=2"}),
       ""},
      {"free-form SOS lines with and without the SOS word", 2,
       lines({"NAME", "ROWS", " N OBJ", "COLUMNS", " a OBJ 1", " b OBJ 1", "SOS", " S2 SOS set 2",
              " SOS a 1", " b 2", "ENDATA"}),
       lines({"MIN const=0 name= obj=OBJ", "col a [0,1e+30]: 0=1", "col b [0,1e+30]: 0=1",
              "sos set S2 prio=2: 1=1 2=2"}),
       ""},
      {"carriage returns, trailing blanks and blank lines", 1,
       "NAME          CRLF\r\nROWS\r\n N  OBJ   \r\n\r\n   \r\nCOLUMNS\r\n" +
           fx({"", "X", "OBJ", "2."}) + "\r\nENDATA\r\n",
       lines({"MIN const=0 name=CRLF obj=OBJ", "col X [0,1e+30]: 0=2"}), ""},
      {"a line of exactly 510 characters is accepted", 1,
       lines({"NAME", "*" + std::string(509, 'x'), "ROWS", " N  OBJ", "ENDATA"}),
       lines({"MIN const=0 name= obj=OBJ"}), ""},
  };
  return cases;
}

}  // namespace

TEST(MpsRead, SmallFilesGiveTheirModels) {
  for (const ReadCase &c : read_cases()) {
    // Adds the case's title to each failure below, since all cases share the same assertions.
    SCOPED_TRACE(c.what);
    // A new string for each case, so a message from an earlier one cannot satisfy the log check.
    std::string log;
    lpmodel *lp = read_text(c.text, c.form, &log, IMPORTANT);
    // A failed read ends the whole test here, and later cases do not run; the log is printed to
    // show why.
    ASSERT_NE(lp, nullptr) << log;
    // EXPECT rather than ASSERT, so that a mismatch still reaches delete_lp and the remaining
    // cases.
    EXPECT_EQ(describe(lp), c.model);
    // An empty string skips the check; it does not demand an empty log.
    if (!c.log_contains.empty()) {
      EXPECT_NE(log.find(c.log_contains), std::string::npos) << log;
    }
    delete_lp(lp);
  }
}

// The steps depend on each other: the plain file is the source of the model from which the
// compressed one is written, and both must read back to the same description.
TEST(MpsRead, FileAndStreamFormsReadPlainAndCompressedFiles) {
  const std::string text = lines({"NAME          SMALL", "ROWS", " N  OBJ", " G  C1", "COLUMNS",
                                  mpstest::fx({"", "X", "OBJ", "1.", "C1", "2."}), "RHS",
                                  mpstest::fx({"", "RHS", "C1", "4."}), "ENDATA"});
  const std::string want = lines(
      {"MIN const=0 name=SMALL obj=OBJ", "row C1 GE 4 range=1e+30", "col X [0,1e+30]: 0=1 1=2"});
  const std::string dir = QUORIL_TEST_BINARY_DIR;
  // The .gz ending is all that asks write_mps for compression; the call has no other argument for
  // it.
  const std::string plain = dir + "/mps_read_small.mps", packed = dir + "/mps_read_small.mps.gz";
  FILE *fp = std::fopen(plain.c_str(), "w");
  ASSERT_NE(fp, nullptr);
  std::fputs(text.c_str(), fp);
  // Closing flushes the buffered text, which must be on disk before read_MPS opens the file by
  // name.
  std::fclose(fp);
  // A compressed copy written by the library itself.
  lpmodel *lp = read_MPS(plain.c_str(), NEUTRAL);
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(describe(lp), want);
  ASSERT_TRUE(write_mps(lp, packed.c_str()));
  delete_lp(lp);
  FILE *gz = std::fopen(packed.c_str(), "rb");
  ASSERT_NE(gz, nullptr);
  // MPS text cannot begin with this byte, so the check fails if the writer ignored the ending and
  // wrote plain text.
  EXPECT_EQ(std::fgetc(gz), 0x1f);  // the gzip magic number
  std::fclose(gz);

  lp = read_MPS(packed.c_str(), NEUTRAL);
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(describe(lp), want);
  delete_lp(lp);

  fp = std::fopen(plain.c_str(), "r");
  ASSERT_NE(fp, nullptr);
  lp = read_mps(fp, NEUTRAL);
  // The stream belongs to the test, which closes it after read_mps returns, before looking at the
  // result.
  std::fclose(fp);
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(describe(lp), want);
  delete_lp(lp);

  // A missing file must give a null model, both for a plain name in fixed form and for a .gz name
  // in free form.
  EXPECT_EQ(read_MPS((dir + "/no_such_file.mps").c_str(), NEUTRAL), nullptr);
  EXPECT_EQ(read_freeMPS((dir + "/no_such_file.mps.gz").c_str(), NEUTRAL), nullptr);
  // The file still exists at this point, so the null model pointer is what makes the call fail;
  // keep this ahead of the removals.
  EXPECT_FALSE(MPS_readfile(nullptr, plain.c_str(), 1, NEUTRAL));
  std::remove(plain.c_str());
  std::remove(packed.c_str());
}

// The target model has a name but no rows or columns, so those in the description must come from
// the text.
TEST(MpsRead, ReadingIntoAnExistingModelAddsToIt) {
  lpmodel *lp = make_lp(0, 0);
  ASSERT_NE(lp, nullptr);
  set_outputfile(lp, "");
  // The text below has no NAME line, so this name must survive the read.
  ASSERT_TRUE(set_lp_name(lp, "kept"));
  const std::string text =
      lines({"ROWS", " N  OBJ", " L  C1", "COLUMNS", mpstest::fx({"", "X", "C1", "1."}), "ENDATA"});
  mpstest::TextSource src{&text};
  // MPS_readex takes the address of the model pointer and could change it; a separate copy lets
  // the test compare it with lp afterwards.
  lpmodel *same = lp;
  ASSERT_TRUE(MPS_readex(&same, &src, mpstest::read_text_line, 1, NEUTRAL));
  EXPECT_EQ(same, lp);
  // C1 gets no right-hand side in the text and so shows 0, and X has an entry in row 1 only.
  EXPECT_EQ(describe(lp), lines({"MIN const=0 name=kept obj=OBJ", "row C1 LE 0 range=1e+30",
                                 "col X [0,1e+30]: 1=1"}));
  // One release is enough, as both pointers name the same model.
  delete_lp(lp);
}
