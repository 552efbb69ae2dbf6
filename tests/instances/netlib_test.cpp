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
