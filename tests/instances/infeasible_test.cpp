// infeasible_test.cpp - the infeasible Netlib LPs that solve in a fraction of a second, solved
// end to end with default options: each must end INFEASIBLE.
#include "instance_reference.h"

namespace {

constexpr int FAST_NONZEROS = 6000;

TEST(InfeasibleInstances, FastSubsetEndsInfeasible) {
  const std::vector<instances::Instance> list = instances::load("infeasible");
  ASSERT_EQ(list.size(), 21u) << "infeasible/reference.tsv not found under " << QUORIL_DATA_DIR;
  for (const instances::Instance &m : list) {
    ASSERT_TRUE(m.expect_infeasible) << m.name;
    if (m.nonzeros <= FAST_NONZEROS) instances::expect_reference(m);
  }
}

}  // namespace
