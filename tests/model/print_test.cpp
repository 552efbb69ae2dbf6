// print_test.cpp - printouts: exact layouts, long names, the trace lines, the diagnostic dump
// and the Matrix Market matrix dump.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/lp_model.h"
#include "model/lp_report_print.h"
#include "support/lp_utils.h"
#include "support/mmio.h"
#include "test_support.h"

namespace {

using testsupport::Model;
using testsupport::read_file;

// Builds a scratch file path from a tag. Tests that keep a file of their own pass a tag other than
// "capture", because capture() below sends the model's reports to the file with that tag.
std::string temp_path(const std::string &tag) {
  return testsupport::scratch_path("print_test_", tag + ".txt");
}

// What `print` writes to the model's report stream (a temporary file).
std::string capture(lpmodel *lp, const std::function<void()> &print) {
  // Each call starts its output afresh, so a test can capture several printouts in a row and
  // compare each one in full.
  const std::string path = temp_path("capture");
  // EXPECT is used because the fatal ASSERT macros need a function that returns void, and this one
  // returns the text.
  EXPECT_TRUE(set_outputfile(lp, path.c_str()));
  print();
  // The file is closed before it is read, because text still held in the stream's buffer would be
  // missing from the result. Afterwards the model has no report stream, so a later printout needs
  // a new capture() or an explicit stream.
  EXPECT_TRUE(set_outputfile(lp, ""));  // closes the file
  return read_file(path);
}

// Counts the directory entries of /proc/self/fd. The number includes "." and ".." and the
// descriptor opendir() itself holds, so it is only good for comparing a count taken before some
// calls with one taken after them. If the directory cannot be opened the result is 0.
int open_descriptors() {
  int n = 0;
  if (DIR *d = opendir("/proc/self/fd")) {
    while (readdir(d) != nullptr) n++;
    closedir(d);
  }
  return n;
}

// max 3x + 2y + 0z
//   c1: x + y       <= 4  (range: >= 1)
//   c2: x     - z   >= 1  (range: <= 6)
//   c3:     y + 2z   = 3
// x integer in [0, 10], y free, z in [-2, inf)
Model small_model() {
  // The model starts with three columns and no rows. The rows are appended further down, so the
  // names c1 to c3 and the ranges can only be set after the add_constraint() calls.
  Model lp(make_lp(0, 3));
  set_lp_name(lp.get(), "demo");
  set_col_name(lp.get(), 1, "x");
  set_col_name(lp.get(), 2, "y");
  set_col_name(lp.get(), 3, "z");
  // Coefficient arrays are indexed by column number from 1. Entry 0 belongs to no column, which is
  // why every array here has four entries for three columns.
  REAL obj[] = {0, 3, 2, 0};
  set_obj_fn(lp.get(), obj);
  set_maxim(lp.get());
  REAL r1[] = {0, 1, 1, 0}, r2[] = {0, 1, 0, -1}, r3[] = {0, 0, 1, 2};
  add_constraint(lp.get(), r1, LE, 4);
  add_constraint(lp.get(), r2, GE, 1);
  add_constraint(lp.get(), r3, EQ, 3);
  set_row_name(lp.get(), 1, "c1");
  set_row_name(lp.get(), 2, "c2");
  set_row_name(lp.get(), 3, "c3");
  // A range is given as a distance from the right-hand side, not as the second limit itself: 4 - 3
  // = 1 for the <= row and 1 + 5 = 6 for the >= row.
  set_rh_range(lp.get(), 1, -3);  // 1 <= c1 <= 4
  set_rh_range(lp.get(), 2, 5);   // 1 <= c2 <= 6
  set_int(lp.get(), 1, TRUE);
  set_upbo(lp.get(), 1, 10);
  set_unbounded(lp.get(), 2);
  set_lowbo(lp.get(), 3, -2);
  return lp;
}

// Puts a result into the model as a solve would leave it: the solution
// vector over the combined index and a valid basis.
void set_results(lpmodel *lp, const std::vector<REAL> &solution) {
  // The vector holds the objective at index 0, then the rows, then the columns. For small_model()
  // that is 1 + 3 + 3 = 7 values. A wrong count ends this helper before anything is written to the
  // model, but the calling test itself goes on.
  ASSERT_EQ(static_cast<int>(solution.size()), lp->total + 1);
  // Both solution arrays get the same values, so a printout shows them whichever of the two it
  // reads.
  for (int i = 0; i <= lp->total; i++) lp->incumbent[i] = lp->work_solution[i] = solution[i];
  lp->basis_valid = TRUE;
}

// The table shows the model as it was entered: the objective reads 3 2 0 and c2 reads 1 0 -1,
// although the DebugDump test below finds both stored with changed sign. A row with a range
// carries its second limit at the end of the line, as lowbo for the <= row and as upbo for the >=
// row.
TEST(PrintLp, WritesTheModelAsADenseTable) {
  Model lp = small_model();
  const std::string out = capture(lp.get(), [&] { print_lp(lp.get()); });
  const std::string expected =
      "Model name: demo\n"
      "                 x        y        z \n"
      "Maximize         3        2        0 \n"
      "c1               1        1        0 <=        4  lowbo =        1\n"
      "c2               1        0       -1 >=        1  upbo =        6\n"
      "c3               0        1        2  =        3\n"
      "Type           Int     Real     Real \n"
      "upbo            10      Inf      Inf \n"
      "lowbo            0     -Inf       -2 \n";
  EXPECT_EQ(out, expected);
}

TEST(PrintLp, InRowEntryModeOnlyReportsThatItCannotPrint) {
  Model lp(make_lp(0, 2));
  set_verbose(lp.get(), NORMAL);
  // The mode is switched on before the first row goes in and is never left, so print_lp() meets a
  // model whose rows are still being entered.
  ASSERT_TRUE(set_add_rowmode(lp.get(), TRUE));
  REAL row[] = {0, 1, 1};
  add_constraint(lp.get(), row, LE, 1);
  EXPECT_EQ(capture(lp.get(), [&] { print_lp(lp.get()); }),
            "REPORT_lp: Cannot print lp while in row entry mode.\n");
}

TEST(PrintSolution, EntriesPerLineAndLeavingOutSmallValues) {
  // The values are picked for the omission test: x is clearly nonzero, y is exactly 0 and z is
  // tiny but still printable.
  Model lp = small_model();
  // objective, rows c1..c3, columns x y z
  set_results(lp.get(), {12, 4, 3, 3, 3, 0, 1.5e-11});
  struct Case {
    int columns;
    int print_sol;
    std::string expected;
  };
  const std::string head = "\nActual values of the variables:\n";
  const std::string x = "x                               3";
  const std::string y = "y                               0";
  const std::string z = "z                         1.5e-11";
  const std::string gap = "       ";
  // The first argument is the number of entries per line, and both 0 and -4 give the same layout
  // as 2. The last entry on a full line is followed by a newline, the others by the gap. With
  // three variables and two per line, z is therefore followed by the gap and no newline.
  const Case cases[] = {
      {0, FALSE, head + x + gap + y + "\n" + z + gap},
      {2, FALSE, head + x + gap + y + "\n" + z + gap},
      {1, FALSE, head + x + "\n" + y + "\n" + z + "\n"},
      {3, FALSE, head + x + gap + y + gap + z + "\n"},
      {-4, TRUE, head + x + gap + y + "\n" + z + gap},
      // AUTOMATIC: values below the primal tolerance are left out.
      {1, AUTOMATIC, head + x + "\n"},
  };
  for (const Case &c : cases) {
    // The setting stays in the model between passes, so each case sets it anew rather than relying
    // on the case before.
    set_print_sol(lp.get(), c.print_sol);
    EXPECT_EQ(capture(lp.get(), [&] { print_solution(lp.get(), c.columns); }), c.expected)
        << "columns " << c.columns << ", print_sol " << c.print_sol;
  }
}

TEST(PrintSolution, ConstraintsAndObjective) {
  Model lp = small_model();
  set_results(lp.get(), {12.5, 4, 0, 3, 3, 0, 1.5});
  EXPECT_EQ(capture(lp.get(), [&] { print_constraints(lp.get(), 1); }),
            "\nActual values of the constraints:\n"
            "c1                              4\n"
            "c2                              0\n"
            "c3                              3\n");
  // With AUTOMATIC the zero row c2 drops out and takes no place on the line, so c1 and c3 end up
  // side by side in the two-entry layout. The capture before this one still lists c2 with its 0.
  set_print_sol(lp.get(), AUTOMATIC);
  EXPECT_EQ(capture(lp.get(), [&] { print_constraints(lp.get(), 2); }),
            "\nActual values of the constraints:\n"
            "c1                              4       "
            "c3                              3\n");
  EXPECT_EQ(capture(lp.get(), [&] { print_objective(lp.get()); }),
            "\nValue of objective function: 12.5\n");
}

// Fills the dual and sensitivity arrays as the sensitivity analysis leaves
// them (entry 0 unused), so that the getters hand them out.
void set_sensitivity(lpmodel *lp) {
  // The dual arrays run over rows and then columns, the cost arrays over columns only, and each
  // has one more entry for the unused index 0. In small_model() index 4 is x, so its dual line
  // reads 4 * 0.5 = 2, -4 and 40.
  const int n = lp->total + 1, m = lp->columns + 1;
  ASSERT_TRUE(allocREAL(lp, &lp->duals, n, ALLOC_CLEAR));
  ASSERT_TRUE(allocREAL(lp, &lp->dual_lower, n, ALLOC_CLEAR));
  ASSERT_TRUE(allocREAL(lp, &lp->dual_upper, n, ALLOC_CLEAR));
  ASSERT_TRUE(allocREAL(lp, &lp->cost_lower, m, ALLOC_CLEAR));
  ASSERT_TRUE(allocREAL(lp, &lp->cost_upper, m, ALLOC_CLEAR));
  ASSERT_TRUE(allocREAL(lp, &lp->limit_value, m, ALLOC_CLEAR));
  for (int i = 1; i < n; i++) {
    lp->duals[i] = i * 0.5;
    lp->dual_lower[i] = -i;
    // One entry in each upper array is 1e30, so the printouts are also tested with an infinite
    // limit among finite ones: c2 in the dual table, z in the cost table.
    lp->dual_upper[i] = i == 2 ? 1e30 : 10 * i;
  }
  for (int j = 1; j < m; j++) {
    lp->cost_lower[j] = j;
    lp->cost_upper[j] = j == 3 ? 1e30 : 2 * j + 0.25;
    lp->limit_value[j] = -1e30;
  }
}

TEST(PrintDuals, NothingWithoutResultsThenBothTables) {
  Model lp = small_model();
  // This check has to come before set_results(), while the model holds no solution at all.
  EXPECT_EQ(capture(lp.get(), [&] { print_duals(lp.get()); }), "");

  set_results(lp.get(), {12, 4, 3, 3, 3, 0, 1.5});
  set_sensitivity(lp.get());
  // Infinite limits appear as the number 1e+30 in these tables, whereas print_lp() writes Inf.
  // Index 0 of the arrays, which belongs to the objective, gets no line in either table.
  const std::string expected =
      "\nObjective function limits:\n"
      "                                 From            Till       FromValue\n"
      "x                                   1            2.25          -1e+30\n"
      "y                                   2            4.25          -1e+30\n"
      "z                                   3           1e+30          -1e+30\n"
      "\nDual values with from - till limits:\n"
      "                           Dual value            From            Till\n"
      "c1                                0.5              -1              10\n"
      "c2                                  1              -2           1e+30\n"
      "c3                                1.5              -3              30\n"
      "x                                   2              -4              40\n"
      "y                                 2.5              -5              50\n"
      "z                                   3              -6              60\n";
  EXPECT_EQ(capture(lp.get(), [&] { print_duals(lp.get()); }), expected);
}

TEST(PrintScales, OnlyWhileScalingIsInForce) {
  Model lp(make_lp(1, 1));
  set_row_name(lp.get(), 1, "r");
  set_col_name(lp.get(), 1, "c");
  EXPECT_EQ(capture(lp.get(), [&] { print_scales(lp.get()); }), "");
  // The array is sized by the allocated capacity, total_alloc, and not by the current number of
  // rows and columns.
  ASSERT_TRUE(allocREAL(lp.get(), &lp->scalars, lp->total_alloc + 1, ALLOC_CLEAR));
  // The factors follow the combined index: 0 is the objective row, printed as R0, 1 is the row r
  // and 2 is the column c.
  lp->scalars[0] = 1;
  lp->scalars[1] = 0.5;
  lp->scalars[2] = 4;
  lp->scaling_used = TRUE;
  EXPECT_EQ(capture(lp.get(), [&] { print_scales(lp.get()); }),
            "\nScale factors:\n"
            "R0                   scaled at 1\n"
            "r                    scaled at 0.5\n"
            "c                    scaled at 4\n");
  lp->scaling_used = FALSE;  // the model releases scalars only while in force
  allocFREE(lp.get(), &lp->scalars);
}

TEST(PrintStr, AlwaysPassesTheLevelFilterAndIsWrittenWhole) {
  Model lp(make_lp(0, 0));
  // The text is far longer than the 511 characters at which the message routing cuts a line for
  // the log callback, so any cut would make the comparison fail.
  const std::string text(3000, 'q');
  for (int verbosity : {0, 1, 6}) {
    set_verbose(lp.get(), verbosity);
    EXPECT_EQ(capture(lp.get(), [&] { print_str(lp.get(), text.c_str()); }), text);
  }
}

TEST(Print, WithoutAReportStreamNothingIsWritten) {
  Model lp = small_model();
  // With results in place the solution printouts would have something to show, so an empty log is
  // not just the effect of an empty model.
  set_results(lp.get(), {12, 4, 3, 3, 3, 0, 1.5});
  std::string log;
  // The callback is attached to show that, with no stream set, the printouts are dropped and not
  // diverted to the log.
  put_logfunc(lp.get(), testsupport::append_log, &log);
  ASSERT_TRUE(set_outputfile(lp.get(), ""));
  print_lp(lp.get());
  print_solution(lp.get(), 1);
  print_constraints(lp.get(), 1);
  print_objective(lp.get());
  print_duals(lp.get());
  print_scales(lp.get());
  print_tableau(lp.get());
  // Having nowhere to write does not count as a failure: the dump still returns TRUE.
  EXPECT_TRUE(print_debugdump(lp.get(), nullptr));
  EXPECT_EQ(log, "");
}

// Names far beyond the 512-character buffers of the message routing reach
// every printout whole (the printouts do not format into a fixed buffer).
TEST(Print, LongNamesAreWrittenWhole) {
  Model lp = small_model();
  const std::string longrow(700, 'r'), longcol(900, 'c');
  set_row_name(lp.get(), 2, longrow.c_str());
  set_col_name(lp.get(), 3, longcol.c_str());
  set_results(lp.get(), {12, 4, 3, 3, 3, 0, 1.5});
  set_sensitivity(lp.get());

  const std::string lp_text = capture(lp.get(), [&] { print_lp(lp.get()); });
  // In the heading row the name is followed directly by a blank and the end of the line, because z
  // is the last column. Finding it so shows that its tail was not cut off.
  EXPECT_NE(lp_text.find(" " + longcol + " \n"), std::string::npos);
  EXPECT_NE(lp_text.find("\n" + longrow + " "), std::string::npos);
  // The padding after a name vanishes once the name is wider than its column, and only the
  // right-aligned value field follows. For 1.5 that is ten blanks and three characters.
  EXPECT_NE(
      capture(lp.get(), [&] { print_solution(lp.get(), 1); }).find(longcol + "          1.5\n"),
      std::string::npos);
  EXPECT_NE(
      capture(lp.get(), [&] { print_constraints(lp.get(), 1); }).find(longrow + "            3\n"),
      std::string::npos);
  const std::string duals = capture(lp.get(), [&] { print_duals(lp.get()); });
  EXPECT_NE(duals.find(longcol + "                3           1e+30"), std::string::npos);
  EXPECT_NE(duals.find(longrow + "                1              -2"), std::string::npos);

  // The extended report goes through the routing: the stream gets every line
  // whole, the log callback each line cut to the routing's 511 characters.
  std::string log;
  put_logfunc(lp.get(), testsupport::append_log, &log);
  set_verbose(lp.get(), NORMAL);
  const std::string ext = capture(lp.get(), [&] { REPORT_extended(lp.get()); });
  // The figures after the name belong to z in the objective table: its cost 0, cost times value 0
  // * 1.5 = 0, and the limits 3 and 1e+30 from set_sensitivity().
  EXPECT_NE(ext.find("  " + longcol + "            0           0           3       1e+30\n"),
            std::string::npos);
  // The two leading blanks count towards the 511 characters, which leaves room for 509 characters
  // of the name.
  EXPECT_NE(log.find("  " + std::string(509, 'c')), std::string::npos);
}

TEST(ReportExtended, ThreeTablesWithZerosForMissingArrays) {
  Model lp(make_lp(1, 2));
  set_row_name(lp.get(), 1, "R");
  set_col_name(lp.get(), 1, "a");
  set_col_name(lp.get(), 2, "b");
  REAL obj[] = {0, 2, -1};
  set_obj_fn(lp.get(), obj);
  // Index 1 is the row R, 2 and 3 are the columns a and b. The objective table multiplies cost by
  // value, so b shows -1 * 4 = -4. The value of a is slightly above 1 to check that it is rounded
  // to a plain 1 in print, and its product to 2.
  set_results(lp.get(), {3, 5, 1.0000000001, 4});
  set_verbose(lp.get(), NORMAL);
  const std::string rule =
      "  --------------------------------------------------------------------------\n";
  // No sensitivity arrays are set up here, so the limits and the dual value print as 0. The 5
  // under Slack in the last table is the row's value from the solution vector.
  const std::string expected =
      " \nPrimal objective:\n \n"
      "  Column name                      Value   Objective         Min         Max\n" +
      rule +
      "  a                                    2           2           0           0\n"
      "  b                                   -1          -4           0           0\n"
      " \nPrimal variables:\n \n"
      "  Column name                      Value       Slack         Min         Max\n" +
      rule +
      "  a                                    1           0           0           0\n"
      "  b                                    4           0           0           0\n"
      " \nDual variables:\n \n"
      "  Row name                         Value       Slack         Min         Max\n" +
      rule +
      "  R                                    0           5           0           0\n"
      " \n";
  EXPECT_EQ(capture(lp.get(), [&] { REPORT_extended(lp.get()); }), expected);
  set_verbose(lp.get(), IMPORTANT);  // reported at NORMAL
  EXPECT_EQ(capture(lp.get(), [&] { REPORT_extended(lp.get()); }), "");
}

TEST(ReportModelinfo, SizesSetsAndConstraintClasses) {
  Model lp(make_lp(0, 3));
  set_lp_name(lp.get(), "kn");
  REAL r1[] = {0, 1, 1, 1}, r2[] = {0, 3, 2, 5};
  add_constraint(lp.get(), r1, LE, 1);
  add_constraint(lp.get(), r2, LE, 7);
  for (int j = 1; j <= 3; j++) set_binary(lp.get(), j, TRUE);
  set_verbose(lp.get(), NORMAL);
  EXPECT_EQ(capture(lp.get(), [&] { REPORT_modelinfo(lp.get(), TRUE, "SUBMITTED"); }),
            "\nModel name:  'kn' - run #0    \n"
            "Objective:   Minimize(R0)\n"
            " \n"
            "SUBMITTED\n"
            "Model size:        2 constraints,       3 variables,            6 non-zeros.\n"
            "Sets:                                   0 GUB,                  0 SOS.\n");
  // The set has two member columns. The second report therefore shows 2 SOS among the variable
  // types, which counts columns, but 1 SOS in the Sets line, which counts sets.
  int members[] = {1, 2};
  REAL weights[] = {1, 2};
  ASSERT_GT(add_SOS(lp.get(), "s", 1, 1, 2, members, weights), 0);
  EXPECT_EQ(capture(lp.get(), [&] { REPORT_modelinfo(lp.get(), FALSE, nullptr); }),
            "Model size:        2 constraints,       3 variables,            6 non-zeros.\n"
            "Var-types:         3 integer,           0 semi-cont.,           2 SOS.\n"
            "Sets:                                   0 GUB,                  1 SOS.\n");
  EXPECT_EQ(capture(lp.get(), [&] { REPORT_constraintinfo(lp.get(), "CLASSES"); }),
            "CLASSES\n"
            "General BIN        1\n"
            "Set cover          1\n");
}

TEST(Trace, IndentationByDepth) {
  Model lp(make_lp(0, 0));
  std::string log;
  put_logfunc(lp.get(), testsupport::append_log, &log);
  set_verbose(lp.get(), NEUTRAL);  // trace lines are level 0
  // Without a report stream the callback is the only receiver, so the log holds exactly what one
  // trace call produced.
  set_outputfile(lp.get(), "");
  struct Case {
    int depth;
    std::string expected;
  };
  // The depth is printed two characters wide, followed by two dashes per level: depth 3 gives six
  // dashes and depth 49 gives 98. From depth 50 on, a fixed text replaces the dashes, so the
  // prefix stops growing.
  const Case cases[] = {{0, " 0> "},
                        {1, " 1--> "},
                        {3, " 3------> "},
                        {49, "49" + std::string(98, '-') + "> "},
                        {50, "50 *** too deep ***> "},
                        {60, "60 *** too deep ***> "}};
  for (const Case &c : cases) {
    lp->bb_level = c.depth;
    log.clear();
    // With debug off neither call may write anything, not even the indentation.
    set_debug(lp.get(), FALSE);
    print_indent(lp.get());
    debug_print(lp.get(), "node %d\n", c.depth);
    EXPECT_EQ(log, "") << "debug off";
    set_debug(lp.get(), TRUE);
    print_indent(lp.get());
    EXPECT_EQ(log, c.expected);
    // debug_print() writes the indentation itself. The log is cleared first so that the prefix
    // from print_indent() is not found there twice.
    log.clear();
    debug_print(lp.get(), "node %d\n", c.depth);
    EXPECT_EQ(log, c.expected + "node " + std::to_string(c.depth) + "\n");
  }
}

TEST(Trace, LongMessagesAreCutNotOverrun) {
  Model lp(make_lp(0, 0));
  std::string log;
  put_logfunc(lp.get(), testsupport::append_log, &log);
  set_debug(lp.get(), TRUE);
  const std::string text(5000, 'm');
  const std::string out = capture(lp.get(), [&] { debug_print(lp.get(), "%s|", text.c_str()); });
  // The prefix is not part of the 511 characters; only the formatted message is cut. The closing
  // "|" of the format falls away with the rest. Here the stream gets the cut text too, unlike the
  // lines of REPORT_extended(), which reach it whole.
  EXPECT_EQ(out, " 0> " + std::string(511, 'm'));
  EXPECT_EQ(log, out);
}

TEST(Trace, SolutionAndBounds) {
  Model lp(make_lp(0, 3));
  set_col_name(lp.get(), 1, "a");
  set_col_name(lp.get(), 2, "b");
  set_col_name(lp.get(), 3, "c");
  set_results(lp.get(), {0, 1, 2.5, -3});
  set_debug(lp.get(), TRUE);
  lp->bb_level = 1;
  EXPECT_EQ(capture(lp.get(), [&] { debug_print_solution(lp.get()); }),
            " 1--> a                  1\n"
            " 1--> b                2.5\n"
            " 1--> c                 -3\n");
  // The three columns show the three outcomes. Equal bounds (a: 2 and 2) give a single "=" line,
  // the default range from 0 to infinity (b) gives no line, and other bounds (c: -1 and 4) give
  // one line each. These lines carry no depth prefix.
  REAL lower[] = {0, 2, 0, -1}, upper[] = {0, 2, 1e30, 4};
  EXPECT_EQ(capture(lp.get(), [&] { debug_print_bounds(lp.get(), lower, upper); }),
            "a =                  2\n"
            "c >                 -1\n"
            "c <                  4\n");
}

TEST(BlockWrite, ValuesPerLineAndLabels) {
  const std::string path = temp_path("block");
  int ints[14];
  for (int i = 0; i < 14; i++) ints[i] = i;
  REAL reals[] = {0, 1.5, -2, 3e10, 4, 5};
  MYBOOL flags[40] = {0};
  // Flag 39 lies beyond the 36 digits that fit on one line, so it checks that the values carry on
  // correctly after the line break.
  flags[1] = flags[39] = 1;
  std::FILE *f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // Both index limits are included, so 1 to 13 is thirteen values: a full line of twelve and a
  // second line with one.
  blockWriteINT(f, "ints", ints, 1, 13, FALSE);
  // The last argument leaves out the label, so "raw" does not occur in the expected text.
  blockWriteINT(f, "raw", ints, 1, 2, TRUE);
  blockWriteREAL(f, "reals", reals, 1, 5);
  // For flags the last argument chooses the form: TRUE writes digits, FALSE writes the words TRUE
  // and FALSE.
  blockWriteBOOL(f, "digits", flags, 0, 39, TRUE);
  blockWriteBOOL(f, "words", flags, 0, 1, FALSE);
  // An empty range (last index below the first) and, in the next call, a null array both leave
  // just the label line.
  blockWriteREAL(f, "none", reals, 1, 0);
  blockWriteINT(f, "null", nullptr, 1, 5, FALSE);
  std::fclose(f);
  std::string digits;
  for (int i = 0; i < 40; i++)
    digits += std::string(flags[i] ? " 1" : " 0") + (i == 35 ? "\n" : "");
  EXPECT_EQ(read_file(path),
            "ints\n"
            "     1     2     3     4     5     6     7     8     9    10    11    12\n"
            "    13\n"
            "     1     2\n"
            "reals\n"
            "                1.5                 -2              3e+10                  4\n"
            "                  5\n"
            "digits\n" +
                digits +
                "\n"
                "words\n"
                " FALSE  TRUE\n"
                "none\n"
                "null\n");
}

TEST(DebugDump, NamedFileIsWrittenAndClosed) {
  Model lp = small_model();
  const std::string path = temp_path("dump");
  const int before = open_descriptors();
  // The dump is repeated so that a file left open by any of the calls raises the descriptor count
  // checked next.
  for (int k = 0; k < 3; k++) ASSERT_TRUE(print_debugdump(lp.get(), path.c_str()));
  EXPECT_EQ(open_descriptors(), before);
  const std::string dump = read_file(path);
  // rfind() with start position 0 can only match at the very beginning, so this checks that the
  // dump starts with the heading.
  EXPECT_EQ(dump.rfind("\nGENERAL INFORMATION\n-------------------\n\n", 0), 0u);
  EXPECT_NE(dump.find("Model size:     3 rows (1 equalities, 0 Lagrangean), 3 columns (1 integers, "
                      "0 SC, 0 SOS, 0 GUB)\n"),
            std::string::npos);
  EXPECT_NE(dump.find("Parameters:     Maximize=1, Names used=1,"), std::string::npos);
  EXPECT_NE(dump.find("\nCORE DATA\n---------\n\n"), std::string::npos);
  // The list starts with the objective row at index 0, so four values appear for three
  // constraints.
  EXPECT_NE(dump.find("row_type\n     6     1     2     3\n"), std::string::npos);
  // The stored matrix: the objective negated while maximising, row c2 stored
  // with changed sign.
  EXPECT_NE(dump.find("A\n                 -3                 -2                  0\n"
                      "                  1                  1                  0\n"
                      "                 -1                  0                  1\n"),
            std::string::npos);
  EXPECT_EQ(dump.find("PROCESS DATA"), std::string::npos);  // never iterated

  // A file that cannot be created is reported through the return value, and the failed attempt
  // must not leave a descriptor open either.
  EXPECT_FALSE(print_debugdump(lp.get(), "/nonexistent-dir/dump.txt"));
  EXPECT_EQ(open_descriptors(), before);
}

TEST(DebugDump, WithoutANameTheReportStreamIsUsedAndKeptOpen) {
  Model lp = small_model();
  const std::string path = temp_path("dumpstream");
  std::FILE *mine = std::fopen(path.c_str(), "w");
  ASSERT_NE(mine, nullptr);
  set_outputstream(lp.get(), mine);
  ASSERT_TRUE(print_debugdump(lp.get(), nullptr));
  print_str(lp.get(), "after\n");  // the caller's stream is still open
  // The stream is detached before the test closes it, so the model does not keep a pointer to a
  // closed file when it is destroyed.
  set_outputstream(lp.get(), nullptr);
  ASSERT_EQ(std::fclose(mine), 0);
  const std::string text = read_file(path);
  EXPECT_EQ(text.rfind("\nGENERAL INFORMATION", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 6), "after\n");
}

TEST(MatrixMarket, BannerAndSizeLines) {
  const std::string path = temp_path("mmio");
  std::FILE *f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  struct Case {
    mm_typecode type;
    int result;
  };
  // The four letters stand for matrix, storage form, value type and symmetry. The last four cases
  // are refused: a wrong first letter, a dense array of pattern type, a real hermitian matrix and
  // an unknown value type. Refused banners write nothing, so the file below holds just four.
  const Case cases[] = {
      {{{'M', 'C', 'R', 'G'}}, MM_OK},           {{{'M', 'A', 'I', 'S'}}, MM_OK},
      {{{'M', 'C', 'C', 'H'}}, MM_OK},           {{{'M', 'C', 'P', 'K'}}, MM_OK},
      {{{'X', 'C', 'R', 'G'}}, MM_INVALID_TYPE}, {{{'M', 'A', 'P', 'G'}}, MM_INVALID_TYPE},
      {{{'M', 'C', 'R', 'H'}}, MM_INVALID_TYPE}, {{{'M', 'Q', 'R', 'G'}}, MM_INVALID_TYPE}};
  for (const Case &c : cases) EXPECT_EQ(mm_write_banner(f, c.type), c.result);
  EXPECT_EQ(mm_write_mtx_crd_size(f, 3, 4, 5), MM_OK);
  EXPECT_EQ(mm_write_mtx_array_size(f, 2, 1), MM_OK);
  EXPECT_EQ(mm_write_mtx_crd_size(f, -1, 4, 5), MM_INVALID_TYPE);
  EXPECT_EQ(mm_write_banner(nullptr, mm_real_general_coordinate()), MM_WRITE_ERROR);
  std::fclose(f);
  EXPECT_EQ(read_file(path),
            "%%MatrixMarket matrix coordinate real general\n"
            "%%MatrixMarket matrix array integer symmetric\n"
            "%%MatrixMarket matrix coordinate complex hermitian\n"
            "%%MatrixMarket matrix coordinate pattern skew-symmetric\n"
            "3 4 5\n"
            "2 1\n");
}

TEST(MatrixMarket, MatrixDumpLayoutsAndOwnership) {
  Model lp = small_model();
  const std::string path = temp_path("mm");
  const int before = open_descriptors();

  // A null list means all columns, and FALSE leaves out the objective row, so row 1 is c1. Entries
  // run column by column, with positions counted from 1 and values as stored: c2 is a >= row, so x
  // appears there as -1 and z as 1.
  ASSERT_TRUE(REPORT_mat_mmsave(lp.get(), path.c_str(), nullptr, FALSE, nullptr));
  EXPECT_EQ(read_file(path),
            "%%MatrixMarket matrix coordinate real general\n"
            "3 3 6\n"
            "1 1 1\n"
            "2 1 -1\n"
            "1 2 1\n"
            "3 2 1\n"
            "2 3 1\n"
            "3 3 2\n"
            "% End of MatrixMarket file\n");

  // A column list in the combined space (a slack gives its unit column), the
  // objective row included and a comment block.
  int list[] = {3, 2, 4, 6};
  ASSERT_TRUE(REPORT_mat_mmsave(lp.get(), path.c_str(), list, TRUE, "basis"));
  EXPECT_EQ(read_file(path),
            "%%MatrixMarket matrix coordinate real general\n"
            "%\n"
            "% basis\n"
            "%\n"
            "4 3 6\n"
            "3 1 1\n"
            "1 2 -3\n"
            "2 2 1\n"
            "3 2 -1\n"
            "3 3 1\n"
            "4 3 2\n"
            "% End of MatrixMarket file\n");
  EXPECT_EQ(open_descriptors(), before);

  // The list holds one index, 7, which is beyond the model's 3 rows + 3 columns = 6. The call must
  // fail and leave no file open.
  int bad[] = {1, 7};
  EXPECT_FALSE(REPORT_mat_mmsave(lp.get(), path.c_str(), bad, FALSE, nullptr));
  EXPECT_FALSE(REPORT_mat_mmsave(lp.get(), "/nonexistent-dir/m.mtx", nullptr, FALSE, nullptr));
  EXPECT_EQ(open_descriptors(), before);

  // To the model's stream, which stays open for the reports that follow.
  const std::string out = capture(lp.get(), [&] {
    // The assertion is allowed here because the lambda returns void. On failure it leaves only the
    // lambda, and capture() still closes the file.
    ASSERT_TRUE(REPORT_mat_mmsave(lp.get(), nullptr, list, FALSE, nullptr));
    print_str(lp.get(), "still open\n");
  });
  EXPECT_EQ(out,
            "%%MatrixMarket matrix coordinate real general\n"
            "3 3 5\n2 1 1\n1 2 1\n2 2 -1\n2 3 1\n3 3 2\n"
            "% End of MatrixMarket file\n"
            "still open\n");
}

}  // namespace

namespace {

// max 3x + 2y  s.t.  c1: x + y <= 4,  c2: x + 3y <= 9,  x <= 3.
// Optimum x = 3, y = 1, objective 11; c1 binding (dual 2), c2 slack (dual 0),
// x at its upper bound (reduced cost 1).
Model solved_model() {
  Model lp(make_lp(0, 2));
  set_col_name(lp.get(), 1, "x");
  set_col_name(lp.get(), 2, "y");
  REAL obj[] = {0, 3, 2}, r1[] = {0, 1, 1}, r2[] = {0, 1, 3};
  set_obj_fn(lp.get(), obj);
  set_maxim(lp.get());
  add_constraint(lp.get(), r1, LE, 4);
  add_constraint(lp.get(), r2, LE, 9);
  set_row_name(lp.get(), 1, "c1");
  set_row_name(lp.get(), 2, "c2");
  // The limit on x is a bound and not a third constraint, so its price shows up as the reduced
  // cost of x. One more unit of x brings 3 but displaces a unit of y worth 2 in c1, which gives 1.
  set_upbo(lp.get(), 1, 3);
  set_verbose(lp.get(), NEUTRAL);
  return lp;
}

TEST(PrintAfterSolve, ValuesAndDualsOfARealSolve) {
  Model lp = solved_model();
  ASSERT_TRUE(set_outputfile(lp.get(), ""));
  ASSERT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
  EXPECT_EQ(capture(lp.get(),
                    [&] {
                      print_objective(lp.get());
                      print_solution(lp.get(), 1);
                      print_constraints(lp.get(), 1);
                    }),
            "\nValue of objective function: 11\n"
            "\nActual values of the variables:\n"
            "x                               3\n"
            "y                               1\n"
            "\nActual values of the constraints:\n"
            "c1                              4\n"
            "c2                              6\n");

  // The getter fills plain arrays from index 0 without an objective entry: c1, c2, x, y. This
  // differs from the model's own arrays, where entry 0 is unused.
  REAL duals[4], from[4], till[4];
  ASSERT_TRUE(get_sensitivity_rhs(lp.get(), duals, from, till));
  EXPECT_DOUBLE_EQ(duals[0], 2);
  EXPECT_DOUBLE_EQ(duals[1], 0);
  EXPECT_DOUBLE_EQ(duals[2], 1);
  const std::string out = capture(lp.get(), [&] { print_duals(lp.get()); });
  std::string expected_duals =
      "\nDual values with from - till limits:\n"
      "                           Dual value            From            Till\n";
  const char *names[] = {"c1", "c2", "x", "y"};
  // The expected lines are formatted from the getter's numbers, so the test checks that
  // print_duals() agrees with get_sensitivity_rhs() without fixing the limits themselves. One line
  // takes 70 characters plus the terminator, well within the buffer.
  for (int i = 0; i < 4; i++) {
    char line[128];
    std::snprintf(line, sizeof(line), "%-20s  %15.7g %15.7g %15.7g\n", names[i], duals[i], from[i],
                  till[i]);
    expected_duals += line;
  }
  EXPECT_NE(out.find("\nObjective function limits:\n"), std::string::npos);
  // Without this check a shorter output would make the unsigned subtraction in the next line wrap
  // round.
  ASSERT_GE(out.size(), expected_duals.size());
  EXPECT_EQ(out.substr(out.size() - expected_duals.size()), expected_duals);

  const std::string tableau = capture(lp.get(), [&] { print_tableau(lp.get()); });
  // Header, basis list, column names, then per basis position its basic
  // variable and the tableau row: 1 under its own variable, 0 under the
  // other basic variable.
  std::istringstream in(tableau);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("Tableau at iter ", 0), 0u);
  std::getline(in, line);
  // The basis list follows the colon on the second line and is compared with the model's own
  // basis_list, whose positions start at 1.
  std::istringstream basis(line.substr(line.find(':') + 1));
  int b1 = 0, b2 = 0;
  basis >> b1 >> b2;
  EXPECT_EQ(lp->basis_list[1], b1);
  EXPECT_EQ(lp->basis_list[2], b2);
  std::getline(in, line);  // column names c1 c2 x y rhs
  for (int pos = 1; pos <= 2; pos++) {
    ASSERT_TRUE(std::getline(in, line));
    std::istringstream row(line);
    std::string name;
    REAL v[5];
    row >> name >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
    // The stream fails if the line has fewer than a name and five numbers, which guards the checks
    // below against unread values.
    ASSERT_TRUE(row) << line;
    // 3 - pos turns position 1 into 2 and 2 into 1. The basis holds combined indices from 1, while
    // names and v start at 0: index 4 is y, found at names[3] and v[3].
    const int own = lp->basis_list[pos], other = lp->basis_list[3 - pos];
    EXPECT_EQ(name, names[own - 1]);
    EXPECT_NEAR(v[own - 1], 1, 1e-9) << line;
    EXPECT_NEAR(v[other - 1], 0, 1e-9) << line;
  }

  // Once the solver has iterated, the dump adds its working data.
  const std::string path = temp_path("dumpsolved");
  ASSERT_TRUE(print_debugdump(lp.get(), path.c_str()));
  const std::string dump = read_file(path);
  EXPECT_NE(dump.find("(engine is "), std::string::npos);
  const size_t process = dump.find("\nPROCESS DATA\n------------\n\n");
  ASSERT_NE(process, std::string::npos);
  // The search starts at the PROCESS DATA heading, so a label that occurs only in an earlier
  // section does not count.
  for (const char *label : {"Active rhs\n", "Basic variables\n", "is_basic\n", "lowbo\n", "upbo\n"})
    EXPECT_NE(dump.find(label, process), std::string::npos) << label;
}

}  // namespace
