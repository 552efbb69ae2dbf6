// quoril_cli_test.cpp - runs the built quoril program as a user would and checks output and exit
// status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

#ifdef QUORIL_CLI_PATH

namespace {

const std::string kExamples = QUORIL_EXAMPLES_DIR;
const std::string kData = QUORIL_DATA_DIR;
// SetUpTestSuite creates this folder. One refusal case also passes it to the program as a model
// file, to see a directory turned down.
const std::string kScratch = std::string(QUORIL_TEST_BINARY_DIR) + "/cli_scratch";

struct CliRun {
  // Stays -1 unless the command ends by a normal exit, so it cannot be mistaken for a real exit
  // status.
  int exit_code = -1;
  std::string out, err;
};

using testsupport::read_file;
using testsupport::write_file;

// Inside single quotes the shell interprets nothing. A single quote in the text closes the string,
// adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string quote(const std::string &arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Files of the running test: ctest runs the tests in parallel processes.
std::string scratch(const std::string &name) {
  // gtest sets the current test only while a test runs, so this must not be called from
  // SetUpTestSuite. The suite name is left out, which works as long as test names in this program
  // stay distinct.
  return kScratch + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
         name;
}

// Runs quoril with the arguments, standard input from stdin_file (or empty),
// and captures both output streams.
CliRun run_cli(const std::vector<std::string> &args, const std::string &stdin_file = "") {
  std::string cmd = quote(QUORIL_CLI_PATH);
  for (const auto &a : args) cmd += " " + quote(a);
  // /dev/null gives end of file at once, so a program that reads standard input cannot hang
  // waiting for a terminal.
  cmd += " < " + quote(stdin_file.empty() ? "/dev/null" : stdin_file);
  // Every run within a test writes the same two files, which is why the texts are copied into the
  // result before returning.
  cmd += " > " + quote(scratch("stdout.txt")) + " 2> " + quote(scratch("stderr.txt"));
  CliRun r;
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code, so the code has to be extracted with the
  // macros.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(scratch("stdout.txt"));
  r.err = read_file(scratch("stderr.txt"));
  return r;
}

// The value printed after "Value of objective function:"; NaN when absent.
double printed_objective(const std::string &out) {
  const std::string key = "Value of objective function:";
  const size_t at = out.find(key);
  // NaN fails every EXPECT_NEAR and EXPECT_GE, so output without an objective value cannot pass by
  // accident.
  if (at == std::string::npos) return std::nan("");
  // strtod skips the blanks after the colon and stops at the first character that is not part of
  // the number.
  return std::strtod(out.c_str() + at + key.size(), nullptr);
}

// The model text reduced to its tokens, with the model name left out and
// the objective row's name replaced, so that two files of the same model compare
// equal however the name of the objective row was kept.
std::string model_tokens(const std::string &mps_text) {
  std::istringstream in(mps_text);
  std::string line, objective_name, result;
  bool in_rows = false;
  while (std::getline(in, line)) {
    if (line.rfind("NAME", 0) == 0 || line.rfind("*", 0) == 0) continue;
    std::istringstream words(line);
    std::vector<std::string> tokens;
    // Splitting at white space drops the column layout, so files that differ only in spacing give
    // the same tokens.
    for (std::string w; words >> w;) tokens.push_back(w);
    if (tokens.empty()) continue;
    // Section headers start in the first column and data lines with a blank. The flag therefore
    // stays on from ROWS until the next header.
    if (line[0] != ' ') in_rows = tokens[0] == "ROWS";
    // Only the first N row is taken as the objective. Any further N row keeps its name and has to
    // match.
    if (in_rows && tokens.size() == 2 && tokens[0] == "N" && objective_name.empty())
      objective_name = tokens[1];
    // The name is replaced wherever it occurs as a token, including the column entries that refer
    // to the row. Until the objective is known its name is empty, which no token can equal.
    for (auto &t : tokens) result += (t == objective_name ? std::string("<objective>") : t) + " ";
    // The line breaks are kept, so the order of the lines and the way entries are grouped on them
    // are compared too.
    result += "\n";
  }
  return result;
}

class QuorilCli : public ::testing::Test {
 protected:
  // Runs before the first test of each process. With -p, mkdir also succeeds when the folder
  // exists, so parallel test processes do not disturb one another.
  static void SetUpTestSuite() { std::system(("mkdir -p " + quote(kScratch)).c_str()); }
};

TEST_F(QuorilCli, SolvesExampleAndNetlibModels) {
  struct Case {
    std::vector<std::string> args;
    std::string stdin_file;
    double objective;
  };
  const Case cases[] = {
      {{kExamples + "/production.lp"}, "", 6315.625},
      {{kExamples + "/projects.lp"}, "", 22},
      {{kExamples + "/diet.mps"}, "", 38},
      {{kData + "/netlib/afiro.mps.gz"}, "", -464.75314286},
      // Standard input: LP by default, MPS when asked.
      {{}, kExamples + "/production.lp", 6315.625},
      {{"--mps", "-"}, kExamples + "/diet.mps", 38},
      // The sense from the command line wins over the file's.
      {{"--min", kExamples + "/production.lp"}, "", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.empty() ? c.stdin_file : c.args.back());
    const CliRun r = run_cli(c.args, c.stdin_file);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // rfind with position 0 can match only at the start, so this checks that the output begins
    // with the status line.
    EXPECT_EQ(r.out.rfind("OPTIMAL solution\n", 0), 0u) << r.out;
    // The tolerance grows with the objective: about 0.063 for 6315.625, and 1e-5 where the
    // expected value is 0.
    EXPECT_NEAR(printed_objective(r.out), c.objective, 1e-5 * (1 + std::fabs(c.objective)));
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(QuorilCli, PrintsWhatWasAsked) {
  const std::string lp = kExamples + "/production.lp";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> present, absent;
  };
  // The padded strings fix the column layout along with the values, so a change of field width
  // fails here as well. The absent texts make sure that a section that was not requested is not
  // printed.
  const Case cases[] = {
      {{lp},
       {"Actual values of the variables:", "chairs                     21.875"},
       {"Actual values of the constraints:", "Dual value"}},
      {{"-o", lp}, {"Value of objective function: 6315.62"}, {"Actual values"}},
      {{"--constraints", lp},
       {"Actual values of the constraints:", "labour                       4000"},
       {"Dual value"}},
      {{"--duals", lp},
       {"Dual values with from - till limits:", "Objective function limits:",
        "labour                         1.0375"},
       {"Actual values of the constraints:"}},
      {{"--nonzero", kExamples + "/projects.lp"}, {"alpha", "gamma", "epsilon"}, {"beta", "delta"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.front());
    const CliRun r = run_cli(c.args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const auto &p : c.present)
      EXPECT_NE(r.out.find(p), std::string::npos) << p << "\n" << r.out;
    for (const auto &a : c.absent)
      EXPECT_EQ(r.out.find(a), std::string::npos) << a << "\n" << r.out;
  }
  // Quiet mode drops even the status line, which leaves the exit status as the only sign of the
  // outcome.
  const CliRun quiet = run_cli({"-q", lp});
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.out, "");
}

TEST_F(QuorilCli, ExitStatusTellsTheOutcome) {
  struct Case {
    const char *text;
    int exit_code;
    const char *status_line;
  };
  // The first model asks for x >= 3 and x <= 2 at once. In the second, y can grow without end,
  // since x - y <= 2 only gets looser. The third is solved by x = 3, y = 0.
  const Case cases[] = {
      {"min: x;\nc1: x >= 3;\nc2: x <= 2;\n", 2, "Model is primal INFEASIBLE\n"},
      {"max: x + y;\nc1: x - y <= 2;\n", 3, "Model is primal UNBOUNDED\n"},
      {"max: x + y;\nc1: x + 2 y <= 3.5;\nint x, y;\n", 0, "OPTIMAL solution\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    write_file(scratch("outcome.lp"), c.text);
    const CliRun r = run_cli({scratch("outcome.lp")});
    EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
    EXPECT_EQ(r.out.rfind(c.status_line, 0), 0u) << r.out;
  }
  // A search stopped by the time limit: exit 4, with the best solution printed.
  const CliRun timed = run_cli({"-o", "-t", "1", kData + "/miplib3/p0282.mps.gz"});
  // The test relies on one second being too short to finish this model: a completed search would
  // exit with 0.
  EXPECT_EQ(timed.exit_code, 4) << timed.out << timed.err;
  // The model is minimised and its optimum is 258411, so a solution found early can be equal or
  // worse but not lower. The factor allows about 0.26 for rounding.
  EXPECT_GE(printed_objective(timed.out), 258411 * (1 - 1e-6)) << timed.out;
}

TEST_F(QuorilCli, ConvertsBetweenFormatsToTheSameModel) {
  struct Case {
    std::string source;
    std::vector<std::string> read_source;  // format options for the source
  };
  const Case cases[] = {
      {kData + "/netlib/afiro.mps.gz", {}},
      {kExamples + "/projects.lp", {}},
      {kExamples + "/diet.mps", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.source);
    // source -> free MPS, and source -> LP -> free MPS: the same model.
    std::vector<std::string> first = c.read_source;
    // With -p the model is read and written but not solved. Both output files come from this one
    // run, so they describe the same model in memory.
    for (const char *a : {"-p", "--write-free-mps"}) first.push_back(a);
    first.push_back(scratch("direct.mps"));
    first.push_back("--write-lp");
    first.push_back(scratch("converted.lp"));
    first.push_back(c.source);
    const CliRun r1 = run_cli(first);
    // An assertion that stops the test, because the next run reads the converted.lp written here.
    ASSERT_EQ(r1.exit_code, 0) << r1.err;
    EXPECT_EQ(r1.out, "");  // parse-only prints no solution
    const CliRun r2 =
        run_cli({"-p", "--write-free-mps", scratch("via_lp.mps"), scratch("converted.lp")});
    ASSERT_EQ(r2.exit_code, 0) << r2.err;
    // Differences here come from the detour through LP format, since both files were written by
    // the same free MPS writer.
    EXPECT_EQ(model_tokens(read_file(scratch("direct.mps"))),
              model_tokens(read_file(scratch("via_lp.mps"))));
    // And the free MPS reads back and solves to the objective of the source.
    const CliRun a = run_cli({"-o", c.source});
    const CliRun b = run_cli({"-o", "--free-mps", scratch("via_lp.mps")});
    EXPECT_EQ(b.exit_code, 0) << b.err;
    // If either run fails to print an objective, its value is NaN and the comparison fails, so the
    // source run needs no check of its own.
    EXPECT_NEAR(printed_objective(a.out), printed_objective(b.out), 1e-9);
  }
  // Written to standard output when the file is "-".
  const CliRun to_stdout = run_cli({"-p", "--write-lp", "-", kExamples + "/production.lp"});
  EXPECT_EQ(to_stdout.exit_code, 0);
  EXPECT_NE(to_stdout.out.find("max: +143 chairs +60 tables;"), std::string::npos) << to_stdout.out;
}

TEST_F(QuorilCli, RefusesBadOptionsAndFiles) {
  write_file(scratch("broken.lp"), "max: 3x + 2y;\nc1: x + y <= ;\n");
  write_file(scratch("model.txt"), "max: x;\nc1: x <= 1;\n");
  write_file(scratch("bad.ini"), "[Default]\nEpsel=1e-9x\n");
  const std::string lp = kExamples + "/production.lp";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  // The exit codes group the failures: 64 for the command line, 65 for input that cannot be read
  // and 73 for output that cannot be written. Some values are bad in less obvious ways: 1e-400 is
  // too small for a double, and the 20-digit time limit exceeds a 64-bit integer. The -1 has to be
  // taken as the value of --time-limit and not as an option of its own, since the message names
  // --time-limit.
  const Case cases[] = {
      {{"--bogus", lp}, 64, "unknown option '--bogus'"},
      {{"-x", lp}, 64, "unknown option '-x'"},
      {{"--epsel", "nan", lp}, 64, "option '--epsel'"},
      {{"--epsel=inf", lp}, 64, "option '--epsel'"},
      {{"--epsb", "1e-400", lp}, 64, "option '--epsb'"},
      {{"--epsb", "0", lp}, 64, "option '--epsb'"},
      {{"--time-limit", "-1", lp}, 64, "option '--time-limit'"},
      {{"--time-limit", "1.5", lp}, 64, "option '--time-limit'"},
      {{"--time-limit", "99999999999999999999", lp}, 64, "option '--time-limit'"},
      {{lp, "-t"}, 64, "option '-t' needs a value"},
      {{"--parse-only=yes", lp}, 64, "takes no value"},
      {{"--eps-level", "4", lp}, 64, "option '--eps-level'"},
      {{"--pricing", "fastest", lp}, 64, "unknown value 'fastest'"},
      {{"--simplex", "7", lp}, 64, "option '--simplex'"},
      {{"--scaling", "mean+geometric", lp}, 64, "more than one"},
      {{"--presolve", "rows+", lp}, 64, "empty name"},
      {{"--verbose", "7", lp}, 64, "option '--verbose'"},
      {{lp, lp}, 64, "more than one model file"},
      {{scratch("missing.lp")}, 65, "No such file or directory"},
      {{kScratch}, 65, "is a directory"},
      {{scratch("model.txt")}, 65, "cannot tell the format"},
      {{scratch("broken.lp")}, 65, "cannot read the model"},
      {{"--mps", lp}, 65, "cannot read the model"},
      {{"--read-params", scratch("missing.ini"), lp}, 65, "cannot open parameter file"},
      {{"--read-params", scratch("bad.ini"), lp}, 65, "Invalid real value on line 2"},
      {{"-p", "--write-lp", kScratch + "/no/such/dir/x.lp", lp}, 73, "cannot write the model"},
  };
  for (const auto &c : cases) {
    std::string shown;
    for (const auto &a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const CliRun r = run_cli(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A refused command must stop before solving, so no objective may appear beside the error
    // message.
    EXPECT_EQ(r.out.find("Value of objective function"), std::string::npos);
  }
  // The format options read a file of any name.
  const CliRun named = run_cli({"--lp", "-o", scratch("model.txt")});
  // The same model.txt was turned down with 65 above, where no option gave its format.
  EXPECT_EQ(named.exit_code, 0) << named.err;
}

TEST_F(QuorilCli, HelpListsOptionsDefaultsAndExitStatuses) {
  const CliRun r = run_cli({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  const char *expected[] = {
      "Usage: quoril [options] [model-file]",
      "--time-limit SECONDS",
      "[default: 1e-12]",  // epsel, read from a fresh model
      "[default: devex]",
      "[default: dual-primal]",
      "[default: geometric+equilibrate+integers]",
      "[default: pseudononint+greedy+dynamic+rcostfixing]",
      "[default: -50]",
      "--write-free-mps FILE",
      "--read-params FILE",
      "Exit status:",
      "   4  the time limit was reached",
      "  64  bad command line",
  };
  // The texts are looked up independently, so the order of the help entries is free.
  for (const char *e : expected) EXPECT_NE(r.out.find(e), std::string::npos) << e;
  // Every option line stays within 100 columns.
  std::istringstream lines(r.out);
  // The loop measures the whole help text, including headings and the list of exit statuses. A
  // line of exactly 100 characters still passes.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
}

TEST_F(QuorilCli, ParameterFilesCarryTheSettings) {
  const std::string lp = kExamples + "/production.lp";
  const std::string first = scratch("first.ini"), second = scratch("second.ini");
  // Scratch names are the same in every run, so files left by an earlier one are removed first.
  // Otherwise old contents could affect what is written or hide a file that was not written at
  // all.
  std::remove(first.c_str());
  std::remove(second.c_str());
  const CliRun w =
      run_cli({"-p", "--pricing", "steepestedge", "--price-mode", "partial", "--epsel", "1e-11",
               "--bb-floor", "ceiling", "--write-params", first, "--params-section", "Tuned", lp});
  ASSERT_EQ(w.exit_code, 0) << w.err;
  const std::string text = read_file(first);
  // Flags of one setting are joined with " + ": the pricing rule and the price mode were given as
  // two options but share the pivoting entry.
  for (const char *line : {"[Tuned]", "pivoting=PRICER_STEEPESTEDGE + PRICE_PARTIAL", "epsel=1e-11",
                           "bb_floorfirst=BRANCH_CEILING"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // Read back (the section name in another case) and written again: the same settings.
  const CliRun rw = run_cli({"-p", "--read-params", first, "--params-section", "TUNED",
                             "--write-params", second, "--params-section", "Tuned", lp});
  ASSERT_EQ(rw.exit_code, 0) << rw.err;
  // The full text is compared, which also covers settings the list above does not name. Had the
  // read been ignored, the second file would hold the defaults for pricing, epsel and the
  // branching direction. The section header has to match as well, in the spelling given for
  // writing.
  EXPECT_EQ(read_file(second), text);
  // A section the file does not have leaves the defaults in force.
  const CliRun other = run_cli({"-o", "--read-params", first, "--params-section", "Other", lp});
  EXPECT_EQ(other.exit_code, 0) << other.err;
}

TEST_F(QuorilCli, ShowsProgressOnlyWhenAsked) {
  const std::string mip = kExamples + "/projects.lp";
  // Standard error is a file here: no progress unless asked for.
  const CliRun silent = run_cli({"-o", mip});
  EXPECT_EQ(silent.err, "");
  // An interval of 0 removes the wait between reports, so even a model solved almost at once can
  // show its progress.
  const CliRun shown = run_cli({"-o", "--progress", "--progress-interval", "0", mip});
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_NE(shown.err.find("quoril: progress"), std::string::npos) << shown.err;
  // The closing line of a search: nodes, the best solution, the bound and the gap.
  const size_t done = shown.err.find("quoril: done");
  // Has to stop the test on failure, because substr with npos would throw.
  ASSERT_NE(done, std::string::npos) << shown.err;
  // Cutting off the earlier reports makes sure that the parts below are found in the closing line
  // and not in a progress line before it.
  const std::string last = shown.err.substr(done);
  for (const char *part : {" iter", " nodes", "best 22", "bound ", "gap "})
    EXPECT_NE(last.find(part), std::string::npos) << part << "\n" << last;
  // An LP shows no search columns.
  const CliRun lp = run_cli({"-o", "--progress", kExamples + "/production.lp"});
  EXPECT_NE(lp.err.find("quoril: done"), std::string::npos);
  // This searches the whole error output, so the node count may not appear in the progress lines
  // either.
  EXPECT_EQ(lp.err.find("nodes"), std::string::npos) << lp.err;
}

}  // namespace

#endif  // QUORIL_CLI_PATH
