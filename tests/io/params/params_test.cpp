// params_test.cpp - parameter files: every key written and read back, sections kept, bad lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "io/params/lp_params.h"
#include "model/lp_model.h"
#include "quoril.h"
#include "test_support.h"

namespace {

using testsupport::Model;
using testsupport::read_file;
using testsupport::write_file;

// A fresh model whose messages land in *log.
Model fresh(std::string *log = nullptr) {
  Model lp(make_lp(0, 0));
  set_outputfile(lp.get(), "");
  if (log != nullptr) put_logfunc(lp.get(), testsupport::append_log, log);
  return lp;
}

std::string path_of(const std::string &name) {
  return testsupport::scratch_path("params_test_", name);
}

// Every key of the table with a value other than its default, and how to
// read the option back.
struct Option {
  const char *key;
  std::function<void(lpmodel *)> set;
  std::function<double(lpmodel *)> get;
  bool active;  // written as a live line (others are written commented out)
};

const std::vector<Option> &options() {
  static const std::vector<Option> table = {
      {"ANTI_DEGEN", [](lpmodel *lp) { set_anti_degen(lp, 16 + 128 + 512); },
       [](lpmodel *lp) { return get_anti_degen(lp); }, true},
      {"BASISCRASH", [](lpmodel *lp) { set_basiscrash(lp, CRASH_MOSTFEASIBLE); },
       [](lpmodel *lp) { return get_basiscrash(lp); }, true},
      {"IMPROVE", [](lpmodel *lp) { set_improve(lp, IMPROVE_SOLUTION | IMPROVE_BBSIMPLEX); },
       [](lpmodel *lp) { return get_improve(lp); }, true},
      {"MAXPIVOT", [](lpmodel *lp) { set_maxpivot(lp, 123); },
       [](lpmodel *lp) { return get_maxpivot(lp); }, true},
      {"NEGRANGE", [](lpmodel *lp) { set_negrange(lp, -3.5e-7); },
       [](lpmodel *lp) { return get_negrange(lp); }, true},
      {"PIVOTING",
       [](lpmodel *lp) { set_pivoting(lp, PRICER_STEEPESTEDGE | PRICE_PARTIAL | 4096); },
       [](lpmodel *lp) { return get_pivoting(lp); }, true},
      // A stored loop count of -1 must come back as -1 (get_presolveloops
      // reports it as 0; a stored 0 would be reported as INT_MAX).
      {"PRESOLVE", [](lpmodel *lp) { set_presolve(lp, PRESOLVE_ROWS | PRESOLVE_LINDEP, -1); },
       [](lpmodel *lp) { return get_presolve(lp); }, true},
      {"PRESOLVELOOPS", [](lpmodel *) {}, [](lpmodel *lp) { return lp->presolveloops; }, true},
      {"SCALELIMIT", [](lpmodel *lp) { set_scalelimit(lp, 7.25); },
       [](lpmodel *lp) { return get_scalelimit(lp); }, true},
      {"SCALING", [](lpmodel *lp) { set_scaling(lp, SCALE_CURTISREID | 32 | 256); },
       [](lpmodel *lp) { return get_scaling(lp); }, true},
      {"SIMPLEXTYPE", [](lpmodel *lp) { set_simplextype(lp, SIMPLEX_PRIMAL_DUAL); },
       [](lpmodel *lp) { return get_simplextype(lp); }, true},
      {"OBJ_IN_BASIS", [](lpmodel *lp) { set_obj_in_basis(lp, FALSE); },
       [](lpmodel *lp) { return is_obj_in_basis(lp); }, false},
      {"BB_DEPTHLIMIT", [](lpmodel *lp) { set_bb_depthlimit(lp, 17); },
       [](lpmodel *lp) { return get_bb_depthlimit(lp); }, true},
      {"BB_FLOORFIRST", [](lpmodel *lp) { set_bb_floorfirst(lp, BRANCH_CEILING); },
       [](lpmodel *lp) { return get_bb_floorfirst(lp); }, true},
      {"BB_RULE",
       [](lpmodel *lp) { set_bb_rule(lp, NODE_USERSELECT | NODE_DEPTHFIRSTMODE | 32768); },
       [](lpmodel *lp) { return get_bb_rule(lp); }, true},
      {"BREAK_AT_FIRST", [](lpmodel *lp) { set_break_at_first(lp, TRUE); },
       [](lpmodel *lp) { return is_break_at_first(lp); }, false},
      {"BREAK_AT_VALUE", [](lpmodel *lp) { set_break_at_value(lp, 12.5); },
       [](lpmodel *lp) { return get_break_at_value(lp); }, false},
      {"MIP_GAP_ABS", [](lpmodel *lp) { set_mip_gap(lp, TRUE, 1e-6); },
       [](lpmodel *lp) { return get_mip_gap(lp, TRUE); }, true},
      // Needs more digits than "%g" gives to come back exactly.
      {"MIP_GAP_REL", [](lpmodel *lp) { set_mip_gap(lp, FALSE, 1.0000000000000001e-7); },
       [](lpmodel *lp) { return get_mip_gap(lp, FALSE); }, true},
      {"EPSINT", [](lpmodel *lp) { set_epsint(lp, 2e-6); },
       [](lpmodel *lp) { return get_epsint(lp); }, true},
      {"EPSB", [](lpmodel *lp) { set_epsb(lp, 3e-9); }, [](lpmodel *lp) { return get_epsb(lp); },
       true},
      {"EPSD", [](lpmodel *lp) { set_epsd(lp, 4e-8); }, [](lpmodel *lp) { return get_epsd(lp); },
       true},
      {"EPSEL", [](lpmodel *lp) { set_epsel(lp, 1.0 / 3e11); },
       [](lpmodel *lp) { return get_epsel(lp); }, true},
      {"EPSPERTURB", [](lpmodel *lp) { set_epsperturb(lp, 1e-4); },
       [](lpmodel *lp) { return get_epsperturb(lp); }, true},
      {"EPSPIVOT", [](lpmodel *lp) { set_epspivot(lp, 3e-6); },
       [](lpmodel *lp) { return get_epspivot(lp); }, true},
      {"INFINITE", [](lpmodel *lp) { set_infinite(lp, 1e25); },
       [](lpmodel *lp) { return get_infinite(lp); }, true},
      {"DEBUG", [](lpmodel *lp) { set_debug(lp, TRUE); }, [](lpmodel *lp) { return is_debug(lp); },
       false},
      {"OBJ_BOUND", [](lpmodel *lp) { set_obj_bound(lp, 99); },
       [](lpmodel *lp) { return get_obj_bound(lp); }, false},
      {"PRINT_SOL", [](lpmodel *lp) { set_print_sol(lp, TRUE); },
       [](lpmodel *lp) { return get_print_sol(lp); }, false},
      {"TIMEOUT", [](lpmodel *lp) { set_timeout(lp, 60); },
       [](lpmodel *lp) { return static_cast<double>(get_timeout(lp)); }, false},
      {"TRACE", [](lpmodel *lp) { set_trace(lp, TRUE); }, [](lpmodel *lp) { return is_trace(lp); },
       false},
      {"VERBOSE", [](lpmodel *lp) { set_verbose(lp, CRITICAL); },
       [](lpmodel *lp) { return get_verbose(lp); }, false},
  };
  return table;
}

TEST(Params, TableCoversEveryKeyInOrder) {
  ASSERT_EQ(quoril::params::key_count(), static_cast<int>(options().size()));
  for (int k = 0; k < quoril::params::key_count(); k++)
    EXPECT_STREQ(quoril::params::key_name(k), options()[static_cast<size_t>(k)].key);
}

// Written, then read into a fresh model with the section name in the other
// letter case: every live key comes back; the commented-out ones are not
// read and keep the fresh model's values.
TEST(Params, EveryKeyReadsBack) {
  const std::string path = path_of("all.ini");
  std::remove(path.c_str());
  Model a = fresh();
  for (const Option &o : options()) o.set(a.get());
  ASSERT_TRUE(write_params(a.get(), path.c_str(), "-p x -H Tuned"));
  Model b = fresh(), defaults = fresh(), pristine = fresh();
  // The infinite defaults of the break value and the objective bound follow
  // the value of infinity, which is read back.
  set_infinite(defaults.get(), get_infinite(a.get()));
  ASSERT_TRUE(read_params(b.get(), path.c_str(), "-h tuned"));
  for (const Option &o : options()) {
    SCOPED_TRACE(o.key);
    const double want = o.active ? o.get(a.get()) : o.get(defaults.get());
    EXPECT_EQ(o.get(b.get()), want);
    if (o.active) {
      EXPECT_NE(o.get(a.get()), o.get(pristine.get())) << "the test value must not be the default";
    }
  }
  EXPECT_EQ(get_presolveloops(b.get()), 0);
  std::remove(path.c_str());
}

TEST(Params, WrittenText) {
  const std::string path = path_of("text.ini");
  std::remove(path.c_str());
  Model lp = fresh();
  set_verbose(lp.get(), CRITICAL);
  ASSERT_TRUE(write_params(lp.get(), path.c_str(), nullptr));
  const std::string text = read_file(path);
  int major = 0, minor = 0, release = 0, build = 0;
  quoril_version(&major, &minor, &release, &build);
  const std::string head = "[Default]\n; quoril version " + std::to_string(major) + "." +
                           std::to_string(minor) + " settings\n\nanti_degen=";
  EXPECT_EQ(text.substr(0, head.size()), head);
  for (const char *line :
       {"\nanti_degen=ANTIDEGEN_FIXEDVARS + ANTIDEGEN_STALLING\n", "\nbasiscrash=CRASH_NONE\n",
        "\npivoting=PRICER_DEVEX + PRICE_ADAPTIVE\n", "\npresolve=PRESOLVE_NONE\n",
        "\npresolveloops=0\n", "\nscaling=SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS\n",
        "\nsimplextype=SIMPLEX_DUAL_PRIMAL\n", "\n;obj_in_basis=1\n",
        "\nbb_floorfirst=BRANCH_AUTOMATIC\n",
        "\nbb_rule=NODE_PSEUDONONINTSELECT + NODE_GREEDYMODE + NODE_DYNAMICMODE + "
        "NODE_RCOSTFIXING\n",
        "\nepsel=1e-12\n", "\ninfinite=1e+30\n", "\n;print_sol=0\n", "\n;verbose=CRITICAL\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;

  // Bits that no value name covers cannot be written: said so, not hidden.
  std::string log;
  put_logfunc(lp.get(), testsupport::append_log, &log);
  set_verbose(lp.get(), NORMAL);
  set_anti_degen(lp.get(), ANTIDEGEN_STALLING | 1024);
  ASSERT_TRUE(write_params(lp.get(), path.c_str(), nullptr));
  EXPECT_NE(read_file(path).find("\nanti_degen=ANTIDEGEN_STALLING\n"), std::string::npos);
  EXPECT_NE(log.find("write_params: The value 1028 of ANTI_DEGEN has bits without a name; 4 is "
                     "written\n"),
            std::string::npos)
      << log;
  std::remove(path.c_str());
}

// Replacing one of three sections keeps the other two, their comments and
// blank lines, in place.
TEST(Params, OtherSectionsAreKept) {
  const std::string path = path_of("three.ini");
  const std::string first = "; my settings\n[First]\nMaxPivot=11   \n\n";
  const std::string third = "[Third]\n; tuned by hand\nMAXPIVOT=33\nEpsEl = 1e-11\n";
  write_file(path, first + "[default]\nMaxPivot=22\nEpsilon=junk\n\n" + third);
  Model lp = fresh();
  set_maxpivot(lp.get(), 250);
  ASSERT_TRUE(write_params(lp.get(), path.c_str(), ""));
  const std::string text = read_file(path);
  // Trailing blanks of copied lines go; a header that follows a non-empty
  // line gets an empty line before it; the replaced section keeps its header.
  EXPECT_EQ(text.substr(0, 52), "; my settings\n\n[First]\nMaxPivot=11\n\n[default]\n; quor");
  EXPECT_EQ(text.find("MaxPivot=22"), std::string::npos);
  EXPECT_EQ(text.find("junk"), std::string::npos);
  ASSERT_GE(text.size(), third.size() + 1);
  EXPECT_EQ(text.substr(text.size() - third.size() - 1), "\n" + third);

  struct Case {
    const char *options;
    int maxpivot;
  } cases[] = {{"-h First", 11}, {nullptr, 250}, {"-h THIRD", 33}};
  for (const Case &c : cases) {
    Model back = fresh();
    ASSERT_TRUE(read_params(back.get(), path.c_str(), c.options));
    EXPECT_EQ(get_maxpivot(back.get()), c.maxpivot) << (c.options ? c.options : "(default)");
  }
  // A section not in the file is appended after an empty line.
  ASSERT_TRUE(write_params(lp.get(), path.c_str(), "-h New"));
  const std::string again = read_file(path);
  EXPECT_NE(again.find("EpsEl = 1e-11\n\n[New]\n"), std::string::npos);
  std::remove(path.c_str());
}

TEST(Params, ReadingLines) {
  const std::string path = path_of("read.ini");
  write_file(path,
             "[Other]\nMaxPivot=5\n[Default]\n  pIvOtInG = PRICER_DEVEX+PRICE_ADAPTIVE ; mode\n"
             "\n   \nScaling=SCALE_MEAN + SCALE_LOGARITHMIC\n;MaxPivot=7\nPrint_Sol=1\n"
             "Timeout= 42 \n[Next]\nMaxPivot=9\n");
  Model lp = fresh();
  set_pivoting(lp.get(), PRICER_DANTZIG);
  ASSERT_TRUE(read_params(lp.get(), path.c_str(), nullptr));
  EXPECT_EQ(get_pivoting(lp.get()), 34);
  EXPECT_EQ(get_scaling(lp.get()), 19);
  EXPECT_EQ(get_maxpivot(lp.get()), 250) << "lines of other sections and comments have no effect";
  EXPECT_EQ(get_print_sol(lp.get()), 1);
  EXPECT_EQ(get_timeout(lp.get()), 42);

  // No such section: nothing changes, TRUE. No such file: FALSE.
  EXPECT_TRUE(read_params(lp.get(), path.c_str(), "-h Missing"));
  EXPECT_FALSE(read_params(lp.get(), path_of("does-not-exist.ini").c_str(), nullptr));
  std::remove(path.c_str());
}

TEST(Params, BadLinesGiveTheirMessages) {
  struct Case {
    std::string line;
    const char *message;
  } cases[] = {
      {"Epsilon", "read_params: No equal sign on line 3\n"},
      {" = 5", "read_params: No parameter name before equal sign on line 3\n"},
      {"Bogus=1", "read_params: Unknown parameter name (BOGUS) before equal sign on line 3\n"},
      {"Pivoting=PRICER_DEVEX + PRICER_BOGUS",
       "read_params: Invalid parameter name (PRICER_BOGUS) on line 3\n"},
      {"Pivoting=SCALE_MEAN", "read_params: Inappropriate parameter name (SCALE_MEAN) on line 3\n"},
      {"MaxPivot=12x", "read_params: Invalid integer value on line 3\n"},
      {"MaxPivot=", "read_params: Invalid integer value on line 3\n"},
      {"MaxPivot=99999999999", "read_params: Invalid integer value on line 3\n"},
      {"EpsEl=1e-5x", "read_params: Invalid real value on line 3\n"},
      {"EpsEl=nan", "read_params: Invalid real value on line 3\n"},
      // A NUL byte is not the end of the value.
      {std::string("MaxPivot=12\0x", 13), "read_params: Invalid integer value on line 3\n"},
      {std::string("EpsEl=1e-5\0 x", 14), "read_params: Invalid real value on line 3\n"},
  };
  const std::string path = path_of("bad.ini");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    write_file(path, "[Default]\nMaxPivot=33\n" + c.line + "\nEpsB=0.5\n");
    std::string log;
    Model lp = fresh(&log);
    EXPECT_FALSE(read_params(lp.get(), path.c_str(), nullptr));
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_EQ(get_maxpivot(lp.get()), 33) << "earlier lines stay set";
    EXPECT_EQ(get_epsb(lp.get()), 1e-10) << "later lines are not read";
  }
  std::remove(path.c_str());
}

TEST(Params, SectionAndBackupNames) {
  struct Section {
    const char *options;
    const char *name;
  } sections[] = {{nullptr, "Default"},  {"", "Default"},    {"-p -h  Tuned -e 7", "Tuned"},
                  {"-H x", "x"},         {"-hName", "Name"}, {"-x-h", "Default"},
                  {"- h Not", "Default"}};
  for (const Section &s : sections)
    EXPECT_EQ(quoril::params::section_name(s.options), s.name) << (s.options ? s.options : "null");
  struct Backup {
    const char *file, *backup;
  } backups[] = {{"params.ini", "params_.ini"},       {"params", "params_"},
                 {"./params", "./params_"},           {"dir.d/params", "dir.d/params_"},
                 {"dir.d\\params", "dir.d\\params_"}, {"a/b.c/p.ini", "a/b.c/p_.ini"}};
  for (const Backup &b : backups) EXPECT_EQ(quoril::params::backup_name(b.file), b.backup);
}

// The user's file is never lost: with "/" in the path the backup lands next
// to it, and a backup that cannot be made stops the write before the file is
// touched.
TEST(Params, UsersFileIsKept) {
  const std::string dir = path_of("dir.d");
  mkdir(dir.c_str(), 0755);
  const std::string file = dir + "/params";
  write_file(file, "[Other]\nMaxPivot=5\n");
  Model lp = fresh();
  ASSERT_TRUE(write_params(lp.get(), file.c_str(), nullptr));
  EXPECT_EQ(read_file(file).substr(0, 30), "[Other]\nMaxPivot=5\n\n[Default]\n");
  struct stat st;
  EXPECT_NE(stat((file + "_").c_str(), &st), 0) << "the backup is removed after success";

  // The backup name is taken by a folder that is not empty: the rename fails
  // and the file must stay as it was.
  const std::string blocked = file + "_";
  mkdir(blocked.c_str(), 0755);
  write_file(blocked + "/keep", "x");
  const std::string before = read_file(file);
  std::string log;
  put_logfunc(lp.get(), testsupport::append_log, &log);
  EXPECT_FALSE(write_params(lp.get(), file.c_str(), "-h Other"));
  EXPECT_EQ(read_file(file), before);
  EXPECT_NE(log.find("write_params: Cannot rename"), std::string::npos);

  // A file that cannot be created (no such folder): FALSE, nothing left behind.
  EXPECT_FALSE(write_params(lp.get(), (dir + "/missing/params.ini").c_str(), nullptr));

  std::remove((blocked + "/keep").c_str());
  rmdir(blocked.c_str());
  std::remove(file.c_str());
  rmdir(dir.c_str());
}

}  // namespace
