// miplib_test.cpp - the MIPLIB 3 models whose search takes a fraction of a second, solved end to
// end with default options and checked against reference.tsv.
#include <algorithm>

#include "instance_reference.h"

namespace {

// Node counts, not sizes, decide the time of a search: the fast ones by name.
// rgn once ended on a node optimum that left a basic column below its bound.
const char *const FAST[] = {"p0033", "flugpl", "misc03", "rgn"};

TEST(MiplibInstances, FastSubsetReachesTheReferenceObjective) {
  const std::vector<instances::Instance> list = instances::load("miplib3");
  ASSERT_EQ(list.size(), 20u) << "miplib3/reference.tsv not found under " << QUORIL_DATA_DIR;
  int run = 0;
  for (const instances::Instance &m : list) {
    ASSERT_TRUE(m.mip) << m.name;
    if (std::find_if(std::begin(FAST), std::end(FAST),
                     [&](const char *n) { return m.name == n; }) == std::end(FAST))
      continue;
    instances::expect_reference(m);
    run++;
  }
  EXPECT_EQ(run, (int)std::size(FAST));
}

}  // namespace
