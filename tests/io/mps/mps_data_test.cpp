// mps_data_test.cpp - the benchmark models: read from their .gz files, round trips in both forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "instances/instance_reference.h"
#include "mps_test_util.h"

namespace {

// Some fixed-form names hold blanks ("   1" in d6cube); the free form cannot
// write them and uses generated names for that dimension.
bool names_have_blanks(lpmodel *lp, bool isrow) {
  const int n = isrow ? get_Nrows(lp) : get_Ncolumns(lp);
  for (int i = isrow ? 0 : 1; i <= n; i++)
    if (std::strchr(isrow ? get_row_name(lp, i) : get_col_name(lp, i), ' ') != nullptr) return true;
  return false;
}

int count_integers(lpmodel *lp) {
  int n = 0;
  for (int j = 1; j <= get_Ncolumns(lp); j++) n += is_int(lp, j) ? 1 : 0;
  return n;
}

void check_folder(const std::string &folder) {
  // Under the sanitizers the largest models are left out unless QUORIL_MPS_ALL_MODELS is set.
  const std::vector<instances::Instance> refs = instances::load(folder);
  ASSERT_FALSE(refs.empty()) << "no reference.tsv in " << QUORIL_DATA_DIR << "/" << folder;
  for (const instances::Instance &r : refs) {
    if (testsupport::skip_large_model(r.nonzeros)) continue;
    SCOPED_TRACE(folder + "/" + r.name);
    lpmodel *lp = read_MPS(r.path.c_str(), CRITICAL);
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(get_Nrows(lp), r.rows);
    EXPECT_EQ(get_Ncolumns(lp), r.columns);
    EXPECT_EQ(get_nonzeros(lp), r.nonzeros);
    if (r.integers >= 0) {
      EXPECT_EQ(count_integers(lp), r.integers);
    }

    for (int form : {1, 2}) {
      SCOPED_TRACE(form == 1 ? "fixed" : "free");
      bool ok = false;
      const std::string text = mpstest::write_text(lp, form, &ok);
      ASSERT_TRUE(ok);
      std::string log;
      lpmodel *back = mpstest::read_text(text, form, &log, CRITICAL);
      ASSERT_NE(back, nullptr) << log;
      mpstest::CompareOptions opt;
      if (form == 2) {
        opt.row_names = !names_have_blanks(lp, true);
        opt.col_names = !names_have_blanks(lp, false);
        if (!opt.col_names) {
          EXPECT_STREQ(get_col_name(back, 1), "C1");
        }
      }
      mpstest::expect_same_model(lp, back, opt);
      delete_lp(back);
    }
    delete_lp(lp);
  }
}

}  // namespace

TEST(MpsData, NetlibReadsAndRoundTrips) {
  check_folder("netlib");
}
TEST(MpsData, InfeasibleReadsAndRoundTrips) {
  check_folder("infeasible");
}
TEST(MpsData, Miplib3ReadsAndRoundTrips) {
  check_folder("miplib3");
}
