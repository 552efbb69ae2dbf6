// netlib_test.cpp - the Netlib LPs that solve in a fraction of a second, solved end to end with
// default options and checked against reference.tsv.
#include "instance_reference.h"

namespace {

// The whole set runs from bench/quoril_bench; here the models up to a few thousand non-zeros.
constexpr int FAST_NONZEROS = 6000;

TEST(NetlibInstances, FastSubsetReachesTheReferenceObjective) {
  const std::vector<instances::Instance> list = instances::load("netlib");
  ASSERT_EQ(list.size(), 71u) << "netlib/reference.tsv not found under " << QUORIL_DATA_DIR;
  for (const instances::Instance &m : list)
    if (m.nonzeros <= FAST_NONZEROS) instances::expect_reference(m);
}

}  // namespace

namespace {

// An LP stopped by the time limit is reported SUBOPTIMAL only with a point that satisfies the
// model; stopped before one was found (a dual phase point), it is a time-out.
TEST(NetlibInstances, TimedOutLpIsSuboptimalOnlyWithAFeasiblePoint) {
  const std::string path = std::string(QUORIL_DATA_DIR) + "/netlib/dfl001.mps.gz";
  lpmodel *lp = read_MPS(path.c_str(), CRITICAL);
  ASSERT_NE(lp, nullptr) << path;
  set_verbose(lp, CRITICAL);
  set_outputfile(lp, "");
  set_timeout(lp, 1);
  const int status = solve(lp);
  if (status == SOLVE_SUBOPTIMAL)
    EXPECT_LT(instances::solution_violation(lp), 1e-6);
  else
    EXPECT_EQ(status, SOLVE_TIMEOUT) << get_statustext(lp, status);
  delete_lp(lp);
}

}  // namespace
