// basisfile_test.cpp - MPS basis files: the written layout, round trips through solves on Netlib
// models, names and index maps, and malformed files that must leave the basis alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/lp_model.h"
#include "quoril.h"
#include "test_support.h"

namespace {

using testsupport::Model;
using testsupport::read_file;
using testsupport::write_file;

std::string temp_path(const std::string &tag) {
  return testsupport::scratch_path("basisfile_", tag + ".bas");
}

// min -x - y  s.t.  r1: x + y <= 4,  r2: x - y >= -2,  x <= 3;  named "demo".
Model small_model() {
  Model lp(make_lp(0, 2));
  set_verbose(lp.get(), NEUTRAL);
  set_lp_name(lp.get(), "demo");
  REAL obj[] = {0, -1, -1};
  set_obj_fn(lp.get(), obj);
  REAL r1[] = {0, 1, 1};
  REAL r2[] = {0, 1, -1};
  add_constraint(lp.get(), r1, LE, 4);
  add_constraint(lp.get(), r2, GE, -2);
  set_upbo(lp.get(), 1, 3);
  return lp;
}

// Basic flags of every variable and at-lower flags of the non-basic ones.
std::vector<int> flags(lpmodel *lp) {
  std::vector<int> f;
  for (int k = 1; k <= lp->total; k++)
    f.push_back(lp->is_basic[k] ? 2 : static_cast<int>(lp->is_lower[k]));
  return f;
}

TEST(BasisFile, WrittenLayout) {
  struct Case {
    const char *what;
    std::vector<int> basis;  // set_basis with the non-basic part
    int form;
    const char *text;
  };
  const std::vector<Case> cases = {
      {"slack basis", {0, 1, 2, -3, -4}, 1, "NAME          demo Rows 2 Cols 2 Iters 0\nENDATA\n"},
      {"column at its upper bound with nothing to pair",
       {0, 1, 2, 3, -4},
       1,
       "NAME          demo Rows 2 Cols 2 Iters 0\n UL C1\nENDATA\n"},
      {"two pairs",
       {0, 3, 4, 1, -2},
       1,
       "NAME          demo Rows 2 Cols 2 Iters 0\n XU C1        R1\n XL C2        R2\nENDATA\n"},
      {"free form",
       {0, 3, 2, -1, -4},
       2,
       "NAME          demo Rows 2 Cols 2 Iters 0\n XL C1        R1\nENDATA\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Model lp = small_model();
    set_rh_range(lp.get(), 1, 10);  // row 1's slack can rest at its upper bound
    ASSERT_TRUE(set_basis(lp.get(), c.basis.data(), TRUE));
    const std::string path = temp_path("layout");
    ASSERT_TRUE(MPS_writeBAS(lp.get(), c.form, path.c_str()));
    EXPECT_EQ(read_file(path), c.text);

    // Read back over the slack basis: the same flags.
    const std::vector<int> before = flags(lp.get());
    default_basis(lp.get());
    char info[512] = "";
    ASSERT_TRUE(MPS_readBAS(lp.get(), c.form, path.c_str(), info));
    EXPECT_STREQ(info, "demo Rows 2 Cols 2 Iters 0");
    EXPECT_EQ(flags(lp.get()), before);
    EXPECT_TRUE(lp->basis_valid);
    EXPECT_EQ(lp->basis_list[0], 0);
    std::remove(path.c_str());
  }
}

// Solve a Netlib model, write its final basis, read it into a fresh copy of
// the model and solve again. Measured: afiro 22 iterations, then 0; adlittle
// 89 / 0; blend 96 / 0; share2b 105 / 0; israel 187 / 0 (both forms).
TEST(BasisFile, NetlibRestartFromWrittenBasis) {
  for (const char *name : {"afiro", "adlittle", "blend", "share2b", "israel"}) {
    for (int form : {1, 2}) {
      SCOPED_TRACE(std::string(name) + " form " + std::to_string(form));
      const std::string file = testsupport::data_model_path("netlib", name);
      Model lp(read_MPS(file.c_str(), NEUTRAL));
      ASSERT_NE(lp, nullptr);
      ASSERT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
      const long long first = get_total_iter(lp.get());
      const std::string path = temp_path(name);
      ASSERT_TRUE(MPS_writeBAS(lp.get(), form, path.c_str()));

      Model fresh(read_MPS(file.c_str(), NEUTRAL));
      ASSERT_TRUE(form == 1 ? read_basis(fresh.get(), path.c_str(), nullptr)
                            : MPS_readBAS(fresh.get(), form, path.c_str(), nullptr));
      EXPECT_EQ(flags(fresh.get()), flags(lp.get()));
      ASSERT_EQ(solve(fresh.get()), SOLVE_OPTIMAL);
      const long long second = get_total_iter(fresh.get());
      EXPECT_NEAR(get_objective(fresh.get()), get_objective(lp.get()),
                  1e-9 * (1 + std::fabs(get_objective(lp.get()))));
      EXPECT_LE(4 * second, first) << "iterations " << first << " then " << second;
      RecordProperty(std::string(name) + "_iterations",
                     std::to_string(first) + " then " + std::to_string(second));
      std::remove(path.c_str());
    }
  }
}

// A model with some names writes default names for the others and reads its
// own file back; names too long for the fixed form fall back to default
// names there but are kept in the free form.
TEST(BasisFile, DefaultNamesAndLongNamesReadBack) {
  for (int form : {1, 2}) {
    SCOPED_TRACE(form);
    Model lp = small_model();
    set_col_name(lp.get(), 2, "a_long_column_name");
    set_row_name(lp.get(), 2, "lim");
    set_rh_range(lp.get(), 1, 10);
    const int basis[] = {0, 4, 3, 1, -2};
    ASSERT_TRUE(set_basis(lp.get(), basis, TRUE));
    const std::string path = temp_path("names");
    ASSERT_TRUE(MPS_writeBAS(lp.get(), form, path.c_str()));
    const std::string text = read_file(path);
    EXPECT_NE(text.find(" XU C1        R1\n"), std::string::npos) << text;
    EXPECT_NE(text.find(form == 1 ? " XL C2        lim\n" : " XL a_long_column_name  lim\n"),
              std::string::npos)
        << text;
    const std::vector<int> before = flags(lp.get());
    default_basis(lp.get());
    ASSERT_TRUE(MPS_readBAS(lp.get(), form, path.c_str(), nullptr));
    EXPECT_EQ(flags(lp.get()), before);
    std::remove(path.c_str());
  }
}

// After a deletion with names in use the index maps are in force: default
// names carry original numbers and are translated, a deleted original fails.
TEST(BasisFile, DefaultNamesFollowTheIndexMaps) {
  Model lp = small_model();
  REAL r3[] = {0, 0, 1};
  add_constraint(lp.get(), r3, LE, 3);  // r3: y <= 3
  set_col_name(lp.get(), 1, "x");
  ASSERT_TRUE(del_constraint(lp.get(), 1));  // r2, r3 become rows 1, 2
  ASSERT_TRUE(lp->varmap_locked);
  ASSERT_EQ(solve(lp.get()), SOLVE_OPTIMAL);
  const std::string path = temp_path("maps");
  ASSERT_TRUE(write_basis(lp.get(), path.c_str()));
  const std::string text = read_file(path);
  EXPECT_EQ(text.find("R1"), std::string::npos) << text;  // original row 1 is gone
  const std::vector<int> before = flags(lp.get());
  default_basis(lp.get());
  ASSERT_TRUE(read_basis(lp.get(), path.c_str(), nullptr));
  EXPECT_EQ(flags(lp.get()), before);

  write_file(path, "NAME\n XU x         R1\nENDATA\n");
  EXPECT_FALSE(read_basis(lp.get(), path.c_str(), nullptr));
  EXPECT_EQ(flags(lp.get()), before);
  write_file(path, "NAME\n XU x         R3\nENDATA\n");  // original row 3 is current row 2
  ASSERT_TRUE(read_basis(lp.get(), path.c_str(), nullptr));
  EXPECT_TRUE(lp->is_basic[lp->rows + 1]);
  EXPECT_FALSE(lp->is_basic[2]);
  std::remove(path.c_str());
}

// Every refused file leaves the model's basis exactly as it was and says why.
TEST(BasisFile, MalformedFilesLeaveTheBasisAlone) {
  struct Case {
    const char *what;
    std::string text;
    const char *message;  // expected in the log
  };
  const std::string longline = " LL " + std::string(600, 'x') + "\n";
  const std::vector<Case> cases = {
      {"unknown section", "NAME demo\nBOUNDS\nENDATA\n", "Unrecognized BAS line 2: BOUNDS\n"},
      {"unknown type", "NAME\n ZZ C1\nENDATA\n", "Syntax error on line 2:  ZZ C1\n"},
      {"pair without its second name", "NAME\n XU C1\nENDATA\n",
       "Syntax error on line 2:  XU C1\n"},
      {"single with a second name", "NAME\n LL C1        R1\nENDATA\n", "Syntax error on line 2"},
      {"unknown name", "NAME\n XU nosuch     R1\nENDATA\n", "'nosuch' on line 2"},
      {"row number out of range", "NAME\n XU C1        R3\nENDATA\n", "'R3' on line 2"},
      {"column 0", "NAME\n LL C0\nENDATA\n", "'C0' on line 2"},
      {"leading zero", "NAME\n XU C01        R1\nENDATA\n", "'C01' on line 2"},
      {"basic column repeated", "NAME\n XU C1        R1\n XL C1        R2\nENDATA\n",
       "1 basic variables found where 2 are needed"},
      {"slack made non-basic without a replacement", "NAME\n LL R1\nENDATA\n",
       "1 basic variables found where 2 are needed"},
      {"no ENDATA", "NAME\n XU C1        R1\n", "No ENDATA line"},
      {"line too long", "NAME\n" + longline + "ENDATA\n", "is longer than 511 characters"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Model lp = small_model();
    std::string log;
    set_outputfile(lp.get(), "");
    set_verbose(lp.get(), IMPORTANT);
    put_logfunc(lp.get(), testsupport::append_log, &log);
    set_rh_range(lp.get(), 1, 10);
    const int basis[] = {0, 4, 2, 1, -3};
    ASSERT_TRUE(set_basis(lp.get(), basis, TRUE));
    lp->basis_list[0] = 0;
    const std::vector<int> before = flags(lp.get());
    const std::vector<int> list(lp->basis_list, lp->basis_list + 3);

    const std::string path = temp_path("bad");
    write_file(path, c.text);
    EXPECT_FALSE(read_basis(lp.get(), path.c_str(), nullptr));
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_EQ(flags(lp.get()), before);
    EXPECT_EQ(std::vector<int>(lp->basis_list, lp->basis_list + 3), list);
    EXPECT_TRUE(lp->basis_valid);

    // Over no basis at all, a refused file installs none.
    reset_basis(lp.get());
    EXPECT_FALSE(read_basis(lp.get(), path.c_str(), nullptr));
    EXPECT_FALSE(lp->basis_valid);
    std::remove(path.c_str());
  }
}

TEST(BasisFile, FormsFilesAndReportedLines) {
  Model lp = small_model();
  std::string log;
  set_outputfile(lp.get(), "");
  set_verbose(lp.get(), FULL);
  put_logfunc(lp.get(), testsupport::append_log, &log);
  const std::string path = temp_path("forms");
  EXPECT_FALSE(MPS_writeBAS(lp.get(), 3, path.c_str()));
  EXPECT_NE(log.find("MPS_writeBAS: unrecognized MPS name type.\n"), std::string::npos);
  EXPECT_FALSE(MPS_readBAS(lp.get(), 0, path.c_str(), nullptr));
  EXPECT_NE(log.find("MPS_readBAS: unrecognized MPS line type.\n"), std::string::npos);

  log.clear();
  EXPECT_FALSE(read_basis(lp.get(), (path + ".missing").c_str(), nullptr));
  EXPECT_FALSE(read_basis(lp.get(), nullptr, nullptr));
  EXPECT_FALSE(write_basis(lp.get(), "/nonexistent-dir/x.bas"));
  EXPECT_EQ(log, "");  // files that cannot be opened fail quietly

  // Comments, blank lines and a NAME text that fills a whole line: the info
  // copy is trimmed and never longer than a line.
  const std::string title(490, 't');
  write_file(path, "* a comment\n\nNAME   " + title + "   \r\n XU C1        R1\nENDATA\n");
  char info[512];
  ASSERT_TRUE(read_basis(lp.get(), path.c_str(), info));
  EXPECT_EQ(std::string(info), title);
  EXPECT_NE(log.find("Comment on line 1: * a comment\n"), std::string::npos);
  EXPECT_NE(log.find("Comment on line 2: \n"), std::string::npos);
  EXPECT_NE(log.find("Line      4:  XU C1        R1\n"), std::string::npos);
  EXPECT_NE(log.find("Finished reading BAS file\n"), std::string::npos);
  EXPECT_TRUE(lp->is_basic[lp->rows + 1]);
  EXPECT_FALSE(lp->is_basic[1]);
  std::remove(path.c_str());
}

}  // namespace
