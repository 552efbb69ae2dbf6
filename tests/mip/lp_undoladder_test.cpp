// lp_undoladder_test.cpp - recording, restoring and dropping levels of old values.
#include "mip/lp_undoladder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/lp_model.h"
#include "test_support.h"

namespace {

using testsupport::Model;

TEST(UndoLadder, LevelsRestoreAndDrop) {
  Model lp = testsupport::quiet_model(2, 4);
  std::vector<REAL> a = {0, 0, 0, 1, 2, 3, 4};  // combined index: rows 1..2, columns 3..6
  undoladder *ladder = createUndoLadder(lp.get(), 4, 2);
  ASSERT_NE(nullptr, ladder);
  EXPECT_FALSE(modifyUndoLadder(ladder, 3, a.data(), 9));  // no level open
  EXPECT_EQ(1, a[3]);
  EXPECT_EQ(0, countsUndoLadder(ladder));

  EXPECT_EQ(1, incrementUndoLadder(ladder));
  EXPECT_TRUE(modifyUndoLadder(ladder, 3, a.data(), 10));
  EXPECT_TRUE(modifyUndoLadder(ladder, 6, a.data(), 0));
  EXPECT_EQ(2, incrementUndoLadder(ladder));
  EXPECT_TRUE(modifyUndoLadder(ladder, 4, a.data(), 20));
  EXPECT_EQ(3, incrementUndoLadder(ladder));  // beyond the initial room
  EXPECT_TRUE(modifyUndoLadder(ladder, 5, a.data(), 30));
  EXPECT_EQ(1, countsUndoLadder(ladder));
  EXPECT_EQ((std::vector<REAL>{0, 0, 0, 10, 20, 30, 0}), a);

  // A level can be restored more than once; dropping it keeps its effect.
  EXPECT_EQ(1, restoreUndoLadder(ladder, a.data()));
  a[5] = 31;
  EXPECT_EQ(1, restoreUndoLadder(ladder, a.data()));
  EXPECT_EQ(3, a[5]);
  EXPECT_EQ(2, decrementUndoLadder(ladder));
  EXPECT_EQ(1, restoreUndoLadder(ladder, a.data()));
  EXPECT_EQ(1, decrementUndoLadder(ladder));
  EXPECT_EQ(2, restoreUndoLadder(ladder, a.data()));
  EXPECT_EQ((std::vector<REAL>{0, 0, 0, 1, 2, 3, 4}), a);
  EXPECT_EQ(0, decrementUndoLadder(ladder));
  EXPECT_EQ(0, restoreUndoLadder(ladder, a.data()));
  EXPECT_TRUE(freeUndoLadder(&ladder));
  EXPECT_EQ(nullptr, ladder);
  EXPECT_FALSE(freeUndoLadder(&ladder));
}

// Old values come back bit for bit: zeros, values below the matrix epsilon,
// values that do not round, infinities, and an index recorded twice in one
// level (the oldest value wins).
TEST(UndoLadder, RestoresExactValues) {
  Model lp = testsupport::quiet_model(1, 5);
  const std::vector<REAL> before = {0, 2, 0.0, 1e-15, 1.0 / 3.0, -1e30, 7};
  std::vector<REAL> a = before;
  undoladder *ladder = createUndoLadder(lp.get(), 0, 0);  // grows from nothing
  ASSERT_NE(nullptr, ladder);
  ASSERT_EQ(1, incrementUndoLadder(ladder));
  for (int i = 1; i <= 6; i++) EXPECT_TRUE(modifyUndoLadder(ladder, i, a.data(), 5.5 * i));
  EXPECT_TRUE(modifyUndoLadder(ladder, 2, a.data(), 99));  // second change of index 2
  EXPECT_EQ(7, countsUndoLadder(ladder));
  EXPECT_EQ(7, restoreUndoLadder(ladder, a.data()));
  for (size_t i = 0; i < a.size(); i++) EXPECT_EQ(before[i], a[i]) << i;
  EXPECT_FALSE(std::signbit(a[2]));

  // Many levels and records beyond the initial room.
  for (int k = 0; k < 500; k++) {
    ASSERT_EQ(k + 2, incrementUndoLadder(ladder));
    EXPECT_TRUE(modifyUndoLadder(ladder, 1 + k % 6, a.data(), k));
  }
  for (int k = 0; k < 500; k++) {
    restoreUndoLadder(ladder, a.data());
    decrementUndoLadder(ladder);
  }
  EXPECT_EQ(1, ladder->level);
  restoreUndoLadder(ladder, a.data());
  for (size_t i = 0; i < a.size(); i++) EXPECT_EQ(before[i], a[i]) << i;
  freeUndoLadder(&ladder);
}

}  // namespace
