// price_test.cpp - candidate rules, ratio tests, dual pricing, partial blocks and multiple pricing
// on hand-made data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../matrix/basis_test_model.h"
#include "matrix/lp_basis_products.h"
#include "matrix/lp_matrix.h"
#include "model/lp_model.h"
#include "quoril.h"
#include "simplex/lp_price.h"

namespace {

// A model of the given size with the slack basis, zero-based working bounds
// and every non-basic variable at its lower bound. Values are set per test.
struct PriceModel {
  // Owned by this struct: the constructor makes it and the destructor frees it, so pointers a test
  // keeps into the model end with the PriceModel. Copying is deleted because two copies would free
  // the same model twice.
  lpmodel *lp;
  PriceModel(int rows, int columns) {
    lp = make_lp(rows, columns);
    set_verbose(lp, 0);
    // Indices 1..rows are the slacks and rows+1..total the columns, so column j is variable rows +
    // j. With 3 rows and 10 columns, variable 5 is column 2. The working bounds are written
    // directly, after make_lp has fixed the sizes.
    for (int i = 1; i <= lp->total; i++) {
      lp->is_basic[i] = i <= rows;
      lp->is_lower[i] = TRUE;
      lp->upbo[i] = lp->infinity;
      lp->lowbo[i] = 0;
    }
    // Position i holds slack i, in step with is_basic above. As long as a test leaves this alone,
    // a row number, a basis position and the index of its basic variable are the same number.
    for (int i = 1; i <= rows; i++) lp->basis_list[i] = i;
    lp->upbo_zerobased = TRUE;
  }
  ~PriceModel() { delete_lp(lp); }
  PriceModel(const PriceModel &) = delete;
  PriceModel &operator=(const PriceModel &) = delete;

  // The parameter order differs from the field order: callers give pivot and index first, while
  // the record stores theta first and takes epspivot from the model. Ratio tests pass theta as the
  // third argument; improvement tests can leave it at 0.
  pricerec rec(REAL pivot, int index, REAL theta = 0, MYBOOL dual = FALSE) const {
    return pricerec{theta, pivot, lp->epspivot, index, lp, dual};
  }
};

// Captures the report stream of a model.
struct Capture {
  FILE *f;
  lpmodel *lp;
  // The model reports into a temporary file from here on, so a Capture has to exist before the
  // call whose message is checked. The verbosity set here stays in force after the Capture is
  // gone.
  Capture(lpmodel *model, int verbosity) : f(std::tmpfile()), lp(model) {
    set_outputstream(lp, f);
    set_verbose(lp, verbosity);
  }
  // The flush and rewind are required between writing to and reading from the same C stream. Lines
  // longer than the buffer arrive in pieces and are joined again by the appending, so a search for
  // a message still works.
  std::string text() {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) s += buf;
    return s;
  }
  // The stream is detached before it is closed, so the model never holds a closed file. Declare a
  // Capture after its model: locals are destroyed in reverse order, and this destructor still
  // needs the live model.
  ~Capture() {
    set_outputstream(lp, nullptr);
    std::fclose(f);
  }
};

// ---------------------------------------------------------------------------
// Candidate rules.
// ---------------------------------------------------------------------------

TEST(CandidateRules, ImprovementComparisons) {
  // An expected value of 1 means the candidate replaces the current choice, -1 that the current
  // one stays. In the dual cases the indices are basis positions, not variables.
  struct Case {
    const char *what;
    int rule, modes;
    REAL curpivot;
    int curindex;
    REAL candpivot;
    int candindex;
    MYBOOL dual;
    int expected;
  };
  // The tie cases bracket the tolerance from both sides. A gap of 1e-10 at 1000 is about 1e-13
  // relative to the score and counts as a tie, so index 9 loses to 2; the same gap at 1.0 is a
  // real difference and index 9 wins.
  const Case cases[] = {
      {"larger score wins", PRICER_DANTZIG, 0, 2.0, 5, 3.0, 7, FALSE, 1},
      {"smaller score loses", PRICER_DANTZIG, 0, 3.0, 5, 2.0, 3, FALSE, -1},
      {"tie within epsel: lower index wins rightwards", PRICER_DANTZIG, 0, 2.0, 5, 2.0 + 5e-13, 3,
       FALSE, 1},
      {"tie within epsel: higher index loses rightwards", PRICER_DANTZIG, 0, 2.0, 5, 2.0 + 5e-13, 7,
       FALSE, -1},
      {"tie leftwards: higher index wins", PRICER_DANTZIG, PRICE_LOOPLEFT, 2.0, 5, 2.0 - 5e-13, 7,
       FALSE, 1},
      {"tie leftwards: lower index loses", PRICER_DANTZIG, PRICE_LOOPLEFT, 2.0, 5, 2.0, 3, FALSE,
       -1},
      {"large scores compare relatively: 1000 vs 1000.5", PRICER_DEVEX, 0, 1000.0, 2, 1000.5, 9,
       FALSE, 1},
      {"large scores: 1e-10 apart is a tie", PRICER_DEVEX, 0, 1000.0, 2, 1000.0 + 1e-10, 9, FALSE,
       -1},
      {"small scores: 1e-10 apart is no tie", PRICER_DEVEX, 0, 1.0, 2, 1.0 + 1e-10, 9, FALSE, 1},
      {"first index ignores scores", PRICER_FIRSTINDEX, 0, 1.0, 5, 100.0, 7, FALSE, -1},
      {"first index: lower index wins", PRICER_FIRSTINDEX, 0, 100.0, 5, 1.0, 3, FALSE, 1},
      {"dual: more negative score wins", PRICER_DANTZIG, 0, -1.0, 1, -3.0, 2, TRUE, 1},
      {"dual: less negative score loses", PRICER_DANTZIG, 0, -3.0, 1, -1.0, 2, TRUE, -1},
  };
  for (const Case &c : cases) {
    PriceModel m(3, 10);
    // The comparison runs without a pricing loop, and it is makePriceLoop that derives
    // price_leftwards from the modes. The rule and the direction are therefore also set by hand
    // below; otherwise the leftward cases would run with the direction of a fresh model.
    set_pivoting(m.lp, c.rule | c.modes);
    m.lp->price_rule = c.rule;
    m.lp->price_leftwards = (c.modes & PRICE_LOOPLEFT) != 0;
    const pricerec cur = m.rec(c.curpivot, c.curindex, 0, c.dual);
    const pricerec cand = m.rec(c.candpivot, c.candindex, 0, c.dual);
    EXPECT_EQ(compareImprovementVar(&cur, &cand), c.expected) << c.what;
  }
}

TEST(CandidateRules, DualTieBreakUsesBasicVariables) {
  PriceModel m(3, 4);
  m.lp->price_rule = PRICER_DANTZIG;
  // Position 1 holds variable 6, position 2 variable 2: position 2 wins the
  // tie although its position number is higher.
  m.lp->basis_list[1] = 6;
  m.lp->basis_list[2] = 2;
  const pricerec cur = m.rec(-1.0, 1, 0, TRUE), cand = m.rec(-1.0, 2, 0, TRUE);
  EXPECT_EQ(compareImprovementVar(&cur, &cand), 1);
  // Swapping the arguments must flip the sign. If both orders preferred the candidate, the winner
  // of a tie would depend on the order in which the scan meets the two.
  EXPECT_EQ(compareImprovementVar(&cand, &cur), -1);
}

TEST(CandidateRules, SubstitutionComparisons) {
  struct Case {
    const char *what;
    int rule;
    REAL curtheta, curpivot;
    int curindex;
    REAL candtheta, candpivot;
    int candindex;
    MYBOOL dual;
    int expected;
  };
  // The keys are tried in order: step, then pivot size, then index. In the dual case |2| is less
  // than |-3|, so the candidate wins although its signed step is larger. In the first-index case
  // 1e-9 is below epspivot (2e-7), which makes that pivot unacceptable.
  const Case cases[] = {
      {"smaller step wins", PRICER_DEVEX, 2.0, 1.0, 1, 1.0, 1.0, 2, FALSE, 1},
      {"larger step loses", PRICER_DEVEX, 1.0, 1.0, 1, 2.0, 5.0, 2, FALSE, -1},
      {"equal steps: larger pivot wins", PRICER_DEVEX, 1.0, 0.5, 1, 1.0, 2.0, 2, FALSE, 1},
      {"equal steps: smaller pivot loses", PRICER_DEVEX, 1.0, 2.0, 1, 1.0, 0.5, 2, FALSE, -1},
      {"steps within epsb, candidate smaller: wins", PRICER_DEVEX, 1.0, 1.0, 3, 1.0 - 5e-11, 1.0, 1,
       FALSE, 1},
      {"all equal: lower basic index wins", PRICER_DEVEX, 1.0, 1.0, 3, 1.0, 1.0, 2, FALSE, 1},
      {"all equal: higher basic index loses", PRICER_DEVEX, 1.0, 1.0, 2, 1.0, 1.0, 3, FALSE, -1},
      {"dual compares |theta|", PRICER_DEVEX, -3.0, 1.0, 4, 2.0, 1.0, 5, TRUE, 1},
      {"first index: acceptable pivot beats a tiny one", PRICER_FIRSTINDEX, 1.0, 1e-9, 1, 1.0, 1.0,
       2, FALSE, 1},
      {"first index: pivot size otherwise ignored", PRICER_FIRSTINDEX, 1.0, 1.0, 2, 1.0, 9.0, 3,
       FALSE, -1},
  };
  for (const Case &c : cases) {
    PriceModel m(3, 4);
    m.lp->price_rule = c.rule;
    const pricerec cur = m.rec(c.curpivot, c.curindex, c.curtheta, c.dual);
    const pricerec cand = m.rec(c.candpivot, c.candindex, c.candtheta, c.dual);
    EXPECT_EQ(compareSubstitutionVar(&cur, &cand), c.expected) << c.what;
  }
}

TEST(CandidateRules, BoundFlipComparisons) {
  PriceModel m(2, 4);
  m.lp->price_rule = PRICER_DEVEX;
  // These ranges decide once step and pivot are equal. Variable 4 with range 2 is preferred to
  // variable 3 with range 5, whichever of the two is the current one; the last two ranged cases
  // check both orders.
  m.lp->upbo[3] = 5;
  m.lp->upbo[4] = 2;
  struct Case {
    const char *what;
    REAL curtheta, curpivot;
    int curindex;
    REAL candtheta, candpivot;
    int candindex;
    int expected;
  };
  const Case cases[] = {
      {"smaller step wins", 2.0, 1.0, 3, 1.0, 1.0, 4, 1},
      {"larger pivot wins", 1.0, 1.0, 3, 1.0, 2.0, 4, 1},
      {"smaller bound of the current keeps it", 1.0, 1.0, 4, 1.0, 1.0, 3, -1},
      {"larger bound of the current loses", 1.0, 1.0, 3, 1.0, 1.0, 4, 1},
      {"the same variable compares equal", 1.0, 1.0, 3, 1.0, 1.0, 3, 0},
  };
  for (const Case &c : cases) {
    const pricerec cur = m.rec(c.curpivot, c.curindex, c.curtheta, TRUE);
    const pricerec cand = m.rec(c.candpivot, c.candindex, c.candtheta, TRUE);
    EXPECT_EQ(compareBoundFlipVar(&cur, &cand), c.expected) << c.what;
  }
}

TEST(CandidateRules, Validity) {
  PriceModel m(2, 2);
  const REAL inf = m.lp->infinity;
  struct Case {
    REAL theta, pivot;
    int index;
    MYBOOL dual;
    bool improvement, substitution;
  };
  // The improvement check looks at index and score but not at the step, so infinite and NaN steps
  // still pass it. The substitution check needs a usable step and a pivot of at least epspivot as
  // well, which is why it is the stricter of the two in this table.
  const Case cases[] = {
      {1.0, 1.0, 1, FALSE, true, true},     {1.0, 1.0, 0, FALSE, false, false},  // no index
      {1.0, 1e-13, 1, FALSE, false, false},  // score at most epsel, pivot below epspivot
      {1.0, 1e-8, 1, FALSE, true, false},    // pivot below epspivot
      {inf, 1.0, 1, FALSE, true, false},     // infinite step
      {-inf, 1.0, 1, TRUE, true, false},     // dual: |theta| counts
      {-inf, 1.0, 1, FALSE, true, true},     // primal: the signed step counts
      {1.0, 2 * inf, 1, FALSE, true, true},  // infinite pivot, finite step
      {NAN, 1.0, 1, FALSE, true, false},     // NaN step
      {1.0, NAN, 1, FALSE, false, false},    // NaN score
  };
  for (const Case &c : cases) {
    const pricerec r = m.rec(c.pivot, c.index, c.theta, c.dual);
    // The comparison with 0 turns the returned MYBOOL into a bool that can be compared with the
    // table. The cases carry no names, so step and pivot identify a failing one.
    EXPECT_EQ(validImprovementVar(&r) != 0, c.improvement) << c.theta << " " << c.pivot;
    EXPECT_EQ(validSubstitutionVar(&r) != 0, c.substitution) << c.theta << " " << c.pivot;
  }
}

TEST(CandidateRules, FindImprovementStopsOnlyForPrimalFirstIndex) {
  for (int rule : {PRICER_FIRSTINDEX, PRICER_DANTZIG}) {
    for (MYBOOL dual : {FALSE, TRUE}) {
      PriceModel m(3, 3);
      m.lp->price_rule = rule;
      // Index 0 marks "nothing chosen yet", so the first valid candidate is taken whatever its
      // score. The invalid record has a real index but score 0 and must leave both the choice and
      // the count untouched.
      pricerec cur = m.rec(0, 0, 0, dual);
      pricerec invalid = m.rec(0, 2, 0, dual);
      int count = 0;
      EXPECT_FALSE(findImprovementVar(&cur, &invalid, FALSE, &count));
      EXPECT_EQ(count, 0);
      // Dual scores improve downwards, so the acceptable candidate is -1 there and +1 in the
      // primal.
      pricerec cand = m.rec(dual ? -1.0 : 1.0, 2, 0, dual);
      // The return value tells the scan whether it may end. With the primal first-index rule the
      // first acceptable variable is already the answer; the dual goes on, since a later position
      // may hold a basic variable with a lower index.
      const bool stop = findImprovementVar(&cur, &cand, FALSE, &count);
      EXPECT_EQ(stop, rule == PRICER_FIRSTINDEX && !dual) << rule << " " << (int)dual;
      EXPECT_EQ(cur.index, 2);
      EXPECT_EQ(count, 1);
    }
  }
}

TEST(CandidateRules, ScanDirection) {
  struct Case {
    int modes;
    long long earlier_iters;
    bool leftwards;
  };
  // Alternation follows the parity of the iterations done so far: after 4 the scan runs leftwards,
  // after 5 rightwards. PRICE_LOOPLEFT ignores the parity, as its odd count of 3 shows.
  const Case cases[] = {{0, 0, false},
                        {PRICE_LOOPLEFT, 3, true},
                        {PRICE_LOOPALTERNATE, 4, true},
                        {PRICE_LOOPALTERNATE, 5, false}};
  for (const Case &c : cases) {
    PriceModel m(1, 1);
    set_pivoting(m.lp, PRICER_DEVEX | c.modes);
    m.lp->total_iter = c.earlier_iters;
    int first = 1, last = 9, step = 0;
    // The limits are passed in ascending order and swapped in place for a leftward scan: 1..9 with
    // step 1 becomes 9..1 with step -1. The caller must therefore loop with the returned values
    // and test for the end in the direction of step.
    makePriceLoop(m.lp, &first, &last, &step);
    EXPECT_EQ(m.lp->price_leftwards != 0, c.leftwards) << c.modes;
    EXPECT_EQ(first, c.leftwards ? 9 : 1);
    EXPECT_EQ(last, c.leftwards ? 1 : 9);
    EXPECT_EQ(step, c.leftwards ? -1 : 1);
  }
}

// ---------------------------------------------------------------------------
// Primal pricing on given reduced costs (no update).
// ---------------------------------------------------------------------------

struct ColprimData {
  // Two rows and five columns put the slacks at 1 and 2 and the columns at 3..7, which is why the
  // reduced costs below start with three zeros.
  PriceModel m{2, 5};
  std::vector<REAL> drow;
  std::vector<int> nzdrow;
  ColprimData() {
    // Variables 3..7; 4 and 6 rest at their upper bounds.
    drow.assign(m.lp->total + 1, 0.0);
    const REAL d[] = {0, 0, 0, -1.0, 2.0, -3.0, -0.5, 1e-10};
    for (int i = 0; i <= 7; i++) drow[i] = d[i];
    m.lp->is_lower[4] = FALSE;
    m.lp->is_lower[6] = FALSE;
    m.lp->upbo[4] = m.lp->upbo[6] = 10;
    // Index lists of this kind carry their length in slot 0: five entries, then variables 3 to 7.
    // A variable left out of the list is not priced, whatever drow holds for it.
    nzdrow = {5, 3, 4, 5, 6, 7};
  }
  // With both flags TRUE colprim prices drow as given, so no factorized basis is needed.
  // ColprimPricesTheReducedCosts passes FALSE for both and has the values computed.
  int run(int pivoting, REAL *xviol = nullptr) {
    set_pivoting(m.lp, pivoting);
    int count = 0;
    return colprim(m.lp, drow.data(), nzdrow.data(), TRUE, 1, &count, TRUE, xviol);
  }
};

TEST(Colprim, ChoosesByRuleDirectionAndRejections) {
  // Improvements: 3 -> 1, 4 -> 2 (at upper, positive), 5 -> 3, 6 -> none
  // (at upper, negative), 7 -> below epsd.
  {
    ColprimData t;
    REAL xviol = 0;
    EXPECT_EQ(t.run(PRICER_DANTZIG, &xviol), 5);
    EXPECT_DOUBLE_EQ(xviol, 3.0);
    // The sum runs over the improving variables only: 1 + 2 + 3 = 6. Variables 6 and 7 add
    // nothing.
    EXPECT_DOUBLE_EQ(t.m.lp->infeasibility_sum, 6.0);
  }
  {
    ColprimData t;
    EXPECT_EQ(t.run(PRICER_FIRSTINDEX), 3) << "the first eligible index, not the largest";
  }
  {
    ColprimData t;
    EXPECT_EQ(t.run(PRICER_FIRSTINDEX | PRICE_LOOPLEFT), 5) << "leftwards, 7 and 6 do not qualify";
  }
  {
    ColprimData t;
    // Slot 0 of rejectpivot is the number of rejected variables and the entries follow. With 5
    // rejected, the next best score is 2, from variable 4.
    t.m.lp->rejectpivot[0] = 1;
    t.m.lp->rejectpivot[1] = 5;
    EXPECT_EQ(t.run(PRICER_DANTZIG), 4);
  }
  {
    ColprimData t;
    t.m.lp->upbo[5] = 1e-16;
    EXPECT_EQ(t.run(PRICER_DANTZIG), 4) << "a range below epsb is fixed";
  }
}

TEST(Colprim, OptimalWhenNoReducedCostImproves) {
  ColprimData t;
  // The sign is chosen against each variable's bound: +5e-10 at the lower and -5e-10 at the upper
  // bound both give an improvement of -5e-10. Every candidate then has the wrong direction, not
  // merely a small score.
  for (int i = 3; i <= 7; i++) t.drow[i] = t.m.lp->is_lower[i] ? 5e-10 : -5e-10;
  set_trace(t.m.lp, TRUE);
  Capture cap(t.m.lp, DETAILED);
  EXPECT_EQ(t.run(PRICER_DEVEX), 0);
  EXPECT_NE(cap.text().find("colprim: No positive reduced costs found, optimality!"),
            std::string::npos);
}

// ---------------------------------------------------------------------------
// Primal ratio test.
// ---------------------------------------------------------------------------

struct RatioData {
  // One row per rhs entry and two columns, of which only the first enters. The vectors are given
  // zero-based and shifted by one here, because slot 0 of both rhs and pcol belongs to the
  // objective row.
  PriceModel m;
  std::vector<REAL> pcol;
  int entering;
  RatioData(std::vector<REAL> rhs, std::vector<REAL> col)
      : m((int)rhs.size(), 2), pcol(col.size() + 1, 0.0), entering(0) {
    for (size_t i = 0; i < rhs.size(); i++) m.lp->rhs[i + 1] = rhs[i];
    for (size_t i = 0; i < col.size(); i++) pcol[i + 1] = col[i];
    entering = m.lp->rows + 1;
  }
  int run(int pivoting, LREAL *theta, MYBOOL forceout = FALSE) {
    set_pivoting(m.lp, pivoting);
    return rowprim(m.lp, entering, theta, pcol.data(), nullptr, forceout, nullptr);
  }
};

TEST(Rowprim, KnownLeavingRows) {
  struct Case {
    const char *what;
    int pivoting;
    std::vector<REAL> rhs, col, basic_upbo;
    int expected_row;
    REAL expected_theta;
  };
  // Written as a number because the cases are built before there is a model whose infinity could
  // be read.
  const REAL inf = 1e30;
  // A positive entry lowers the basic variable towards 0 and a negative one raises it towards its
  // upper bound: 4/2 = 2 blocks first in case one, (7 - 6)/1 = 1 in case two. In the Harris cases
  // a tolerance t stretches row 1's limit by t/1e-3, which is enough to admit the ratio 1 + 1e-9
  // of row 2 but not a ratio of 2.
  const Case cases[] = {
      {"smallest ratio", PRICER_DEVEX, {4, 3, 6}, {2, 1, -1}, {inf, inf, inf}, 1, 2.0},
      {"a rising basic variable blocks at its upper bound",
       PRICER_DEVEX,
       {4, 3, 6},
       {2, 1, -1},
       {inf, inf, 7},
       3,
       1.0},
      {"equal ratios: the larger pivot", PRICER_DEVEX, {2, 4}, {1, 2}, {inf, inf}, 2, 2.0},
      {"Harris off: the strictly smallest ratio",
       PRICER_DEVEX,
       {1e-3, 1 + 1e-9},
       {1e-3, 1},
       {inf, inf},
       1,
       1.0},
      {"Harris: the larger pivot within the widened step, with its own ratio",
       PRICER_DEVEX | PRICE_HARRISTWOPASS,
       {1e-3, 1 + 1e-9},
       {1e-3, 1},
       {inf, inf},
       2,
       1 + 1e-9},
      {"Harris never goes beyond the widened step",
       PRICER_DEVEX | PRICE_HARRISTWOPASS,
       {1e-3, 2},
       {1e-3, 1},
       {inf, inf},
       1,
       1.0},
      {"pivots at most epsel take no part", PRICER_DEVEX, {0, 5}, {1e-13, 1}, {inf, inf}, 2, 5.0},
  };
  for (const Case &c : cases) {
    RatioData t(c.rhs, c.col);
    // The basic variable of row i + 1 is slack i + 1, so its upper bound sits at the same index as
    // its row.
    for (size_t i = 0; i < c.basic_upbo.size(); i++) t.m.lp->upbo[i + 1] = c.basic_upbo[i];
    // No case expects a negative step, so a theta that rowprim left unset would fail the check.
    LREAL theta = -1;
    EXPECT_EQ(t.run(c.pivoting, &theta), c.expected_row) << c.what;
    EXPECT_NEAR(theta, c.expected_theta, 1e-12) << c.what;
  }
}

TEST(Rowprim, FlipsABoundedEnteringVariableWithoutBlockingRow) {
  RatioData t({1, 2}, {1e-14, -1e-13});
  t.m.lp->upbo[t.entering] = 4;
  t.pcol[0] = 0.5;
  t.m.lp->rhs[0] = 1;
  LREAL theta = -1;
  // A result of 0 means that no row leaves, both for a bound flip and for an unbounded variable.
  // The is_lower flag of the entering variable tells them apart: it changes only for the flip.
  EXPECT_EQ(t.run(PRICER_DEVEX, &theta), 0);
  EXPECT_FALSE(t.m.lp->is_lower[t.entering]);
  // The objective slot moves by plus range times entry, 1 + 4 * 0.5 = 3. Basic values move by
  // minus range times entry, as the next test shows with 2 - 4 * (-1) = 6.
  EXPECT_DOUBLE_EQ(t.m.lp->rhs[0], 1 + 4 * 0.5);
}

TEST(Rowprim, BoundedEnteringVariableWithUnlimitedRiseFlips) {
  // Row 2's basic variable rises without limit and row 1's entry is too
  // small to pivot on: the entering variable flips and the basic values move
  // along the column by its range.
  RatioData t({1, 2}, {1e-14, -1});
  t.m.lp->upbo[t.entering] = 4;
  LREAL theta = 0;
  EXPECT_EQ(t.run(PRICER_DEVEX, &theta), 0);
  EXPECT_FALSE(t.m.lp->is_lower[t.entering]);
  EXPECT_DOUBLE_EQ(theta, 4);
  EXPECT_DOUBLE_EQ(t.m.lp->rhs[2], 2 + 4);
  // Row 1 moves too, by 4 * 1e-14, hence the tolerance here and the exact comparison for row 2.
  EXPECT_NEAR(t.m.lp->rhs[1], 1, 1e-12);
}

TEST(Rowprim, UnboundedAfterRetryingWithSmallerPivots) {
  {
    // The entering variable keeps its infinite range, so no flip is possible. The entry 1e-13
    // stays too small even after the pivot limit has been lowered, and row 2 rises without limit,
    // which leaves nothing to block the step.
    RatioData t({1, 2}, {1e-13, -1});
    LREAL theta = 0;
    EXPECT_EQ(t.run(PRICER_DEVEX, &theta), 0);
    EXPECT_TRUE(t.m.lp->is_lower[t.entering]) << "an unbounded variable is not flipped";
  }
  {
    // A pivot of 5e-8 lies below epspivot (2e-7) but above epspivot / 10.
    RatioData t({1, 2}, {5e-8, -1});
    LREAL theta = 0;
    EXPECT_EQ(t.run(PRICER_DEVEX, &theta), 1);
    // The accepted small pivot gives a step of 2e7. An absolute tolerance of 1e-3 is only about
    // 5e-11 of that.
    EXPECT_NEAR(theta, 1 / 5e-8, 1e-3);
  }
}

TEST(Rowprim, ForcingOutFixedBasicVariables) {
  // Both rows are degenerate (ratio 0); row 2's basic variable is fixed and
  // has the smaller pivot, which only the factor 10 of mode TRUE outweighs.
  for (MYBOOL mode : {(MYBOOL)FALSE, (MYBOOL)AUTOMATIC, (MYBOOL)TRUE}) {
    RatioData t({0, 0}, {1, 0.5});
    t.m.lp->upbo[2] = 0;
    LREAL theta = -1;
    const int row = t.run(PRICER_DEVEX, &theta, mode);
    // With equal ratios the larger pivot decides. Mode TRUE weighs the fixed row as 0.5 * 10 = 5
    // against 1 and picks row 2; the other two modes compare 0.5 with 1 and keep row 1.
    EXPECT_EQ(row, mode == TRUE ? 2 : 1) << (int)mode;
    EXPECT_EQ(theta, 0);
  }
}

// ---------------------------------------------------------------------------
// Dual pricing and the dual ratio test.
// ---------------------------------------------------------------------------

TEST(Rowdual, ChoosesTheLargestViolation) {
  PriceModel m(4, 1);
  set_pivoting(m.lp, PRICER_DANTZIG);
  // Slot 0 is the objective value and takes no part. The violations are 1 for row 1, 8 - 5 = 3 for
  // row 2, none for row 3 and 2 for row 4, which gives the maximum 3 and the sum 6 expected below.
  const REAL rhs[] = {0, -1, 8, 0.5, -2};
  for (int i = 0; i <= 4; i++) m.lp->rhs[i] = rhs[i];
  m.lp->upbo[2] = 5;  // row 2 exceeds its upper bound by 3
  REAL xviol = 0;
  EXPECT_EQ(rowdual(m.lp, nullptr, FALSE, TRUE, &xviol), 2);
  EXPECT_DOUBLE_EQ(xviol, 3);
  EXPECT_DOUBLE_EQ(m.lp->infeasibility_sum, 6);

  m.lp->rejectpivot[0] = 1;
  m.lp->rejectpivot[1] = 2;
  EXPECT_EQ(rowdual(m.lp, nullptr, FALSE, FALSE, nullptr), 4);
  // Setting the count to 0 empties the rejection list; the stale entry in slot 1 is no longer
  // read.
  m.lp->rejectpivot[0] = 0;

  // A feasible basis has no leaving row.
  for (int i = 1; i <= 4; i++) m.lp->rhs[i] = 0.5;
  EXPECT_EQ(rowdual(m.lp, nullptr, FALSE, TRUE, nullptr), 0);
  EXPECT_EQ(m.lp->infeasibility_sum, 0);
}

TEST(Rowdual, ForceOutFixedTakesTheFirstFixedBasicVariable) {
  PriceModel m(4, 1);
  set_pivoting(m.lp, PRICER_DANTZIG);
  const REAL rhs[] = {0, 0.5, 0, -3, 0};
  for (int i = 0; i <= 4; i++) m.lp->rhs[i] = rhs[i];
  m.lp->upbo[2] = m.lp->upbo[4] = 0;  // feasible fixed basic variables
  // With TRUE a fixed basic variable leaves ahead of row 3, even though row 3 is infeasible by 3
  // and rows 2 and 4 are feasible. AUTOMATIC does not go that far, and the real violation wins.
  // The scan direction then decides which fixed row counts as the first.
  EXPECT_EQ(rowdual(m.lp, nullptr, TRUE, FALSE, nullptr), 2);
  EXPECT_EQ(rowdual(m.lp, nullptr, AUTOMATIC, FALSE, nullptr), 3);
  set_pivoting(m.lp, PRICER_DANTZIG | PRICE_LOOPLEFT);
  EXPECT_EQ(rowdual(m.lp, nullptr, TRUE, FALSE, nullptr), 4);
}

TEST(Rowdual, ScansTheCurrentRowBlockUnlessFullScan) {
  PriceModel m(6, 1);
  set_pivoting(m.lp, PRICER_DANTZIG);
  const REAL rhs[] = {0, 0, -5, 0, 0, -1, 0};
  for (int i = 0; i <= 6; i++) m.lp->rhs[i] = rhs[i];
  int starts[] = {1, 4};
  ASSERT_TRUE(set_partialprice(m.lp, 2, starts, TRUE));
  ASSERT_TRUE(partial_blockStep(m.lp, TRUE));  // block 2: rows 4..6
  // Row 2 has the larger violation, 5 against 1, but lies in block 1 and is not seen while block 2
  // is current. PRICE_FULLSCAN finds it without the block position being changed.
  EXPECT_EQ(rowdual(m.lp, nullptr, FALSE, FALSE, nullptr), 5);
  set_pivoting(m.lp, PRICER_DANTZIG | PRICE_FULLSCAN);
  EXPECT_EQ(rowdual(m.lp, nullptr, FALSE, FALSE, nullptr), 2);
}

// Holds a ready pivot row and reduced costs for two slacks and four columns, so coldual runs
// without a factorization. The tests only set the value and the bound of the leaving variable,
// which decide the direction in which it leaves.
struct ColdualData {
  PriceModel m{2, 4};
  std::vector<REAL> prow, drow;
  std::vector<int> nzprow, nzdrow;
  ColdualData() {
    prow.assign(m.lp->total + 1, 0.0);
    drow.assign(m.lp->total + 1, 0.0);
    nzdrow.assign(m.lp->total + 1, 0);
    // Leaving position 1 (slack 1); non-basic candidates 3..6.
    m.lp->is_basic[1] = TRUE;
    m.lp->is_basic[2] = TRUE;
    const REAL p[] = {0, 0, 0, -1.0, -2.0, 1.0, 0.5};
    const REAL d[] = {0, 0, 0, 3.0, 2.0, 1.0, -0.1};
    for (int j = 0; j <= 6; j++) {
      prow[j] = p[j];
      drow[j] = d[j];
    }
    m.lp->is_lower[6] = FALSE;
    m.lp->upbo[6] = 1;
    nzprow = {4, 3, 4, 5, 6};
  }
  int run(int *count) {
    set_pivoting(m.lp, PRICER_DEVEX);
    return coldual(m.lp, 1, prow.data(), nzprow.data(), drow.data(), nzdrow.data(), FALSE, TRUE,
                   count, nullptr);
  }
};

TEST(Coldual, SmallestDualRatioAmongImprovingColumns) {
  ColdualData t;
  // Below its lower bound: at-lower columns need prow < 0, the at-upper
  // column 6 needs prow > 0. Ratios |-d/p|: 3 -> 3, 4 -> 1, 6 -> 0.2.
  t.m.lp->rhs[1] = -2;
  int count = 0;
  EXPECT_EQ(t.run(&count), 6);
  // coldual removes unsuitable columns from nzprow in place and reports the number kept. The list
  // is used up by the call, so the second half of the test starts from a fresh ColdualData.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(t.nzprow[0], 3) << "column 5 is screened out of the list";

  // Above its upper bound the directions reverse.
  ColdualData u;
  // The value 3 exceeds the bound 1, so at-lower columns now need prow > 0 and at-upper ones prow
  // < 0. Columns 3, 4 and 6 drop out by sign, and column 5 is the only one left.
  u.m.lp->upbo[1] = 1;
  u.m.lp->rhs[1] = 3;
  u.drow[5] = -1.5;  // at lower with prow > 0: ratio 1.5
  EXPECT_EQ(u.run(&count), 5);
}

TEST(Coldual, StaleOrInstableRowValues) {
  {
    ColdualData t;
    // The value 2 lies within 0..5, so the row has no violation to repair. The result -1 reports
    // this without touching the status, unlike the 0 with a failure status that the huge value
    // below produces.
    t.m.lp->upbo[1] = 5;
    t.m.lp->rhs[1] = 2;
    t.m.lp->status = 0;
    int count = 0;
    EXPECT_EQ(t.run(&count), -1);
    EXPECT_EQ(t.m.lp->status, 0);
  }
  {
    ColdualData t;
    t.m.lp->rhs[1] = 2e30;
    int count = 0;
    EXPECT_EQ(t.run(&count), 0);
    EXPECT_EQ(t.m.lp->status, SOLVE_NUMERIC_FAILURE);
  }
}

TEST(UpdateReducedCosts, DualUpdateAndPrimalRefusal) {
  PriceModel m(1, 3);
  // Position 1 holds slack 1; variable 2 enters, slack 1 leaves.
  std::vector<REAL> prow = {0, 1, 2, 1, -4}, drow = {0, 0, 4, 1, 2};
  update_reducedcosts(m.lp, TRUE, 1, 2, prow.data(), drow.data());
  // The multiplier is minus the entering reduced cost over its pivot entry. It is written with the
  // original numbers because the update has already overwritten drow[2]. With h = -2 the new
  // values are -2, 0, 1 - 2 = -1 and 2 + 8 = 10; the entering variable ends at 0, as a basic
  // variable must.
  const REAL h = -4.0 / 2;
  EXPECT_DOUBLE_EQ(drow[1], h);
  EXPECT_DOUBLE_EQ(drow[2], 0);
  EXPECT_DOUBLE_EQ(drow[3], 1 + h * 1);
  EXPECT_DOUBLE_EQ(drow[4], 2 + h * -4);

  std::vector<REAL> before = drow;
  Capture cap(m.lp, SEVERE);
  update_reducedcosts(m.lp, FALSE, 1, 2, prow.data(), drow.data());
  EXPECT_EQ(drow, before);
  EXPECT_NE(cap.text().find("update_reducedcosts: Cannot update primal reduced costs!"),
            std::string::npos);
}

// ---------------------------------------------------------------------------
// Partial pricing blocks.
// ---------------------------------------------------------------------------

TEST(PartialBlocks, Layouts) {
  struct Case {
    const char *what;
    int rows, columns, count;
    std::vector<int> starts;  // given starts (empty: none)
    MYBOOL isrow;
    int expected_count;  // as get_partialprice reports it
    std::vector<int> expected_starts;
  };
  // A count of 0 asks for the default. For 25 rows that is 25/10 + 1 = 3 blocks of 9 rounded up,
  // starting at 1, 10 and 19, the last one shorter. Ten rows in 6 blocks need size 2, so five
  // blocks already cover them and a sixth would start at 11, past the end.
  const Case cases[] = {
      {"default over 1000 columns: 10 of 100",
       5,
       1000,
       0,
       {},
       FALSE,
       10,
       {1, 101, 201, 301, 401, 501, 601, 701, 801, 901}},
      {"default under 100 rows: n/10 + 1", 25, 1, 0, {}, TRUE, 3, {1, 10, 19}},
      {"no empty trailing block", 10, 1, 6, {}, TRUE, 5, {1, 3, 5, 7, 9}},
      {"more blocks than items: one per item", 3, 1, 7, {}, TRUE, 3, {1, 2, 3}},
      {"given column starts", 4, 9, 3, {1, 2, 7}, FALSE, 3, {1, 2, 7}},
      {"count 1: no blocks", 4, 9, 1, {}, FALSE, 1, {1}},
  };
  for (const Case &c : cases) {
    PriceModel m(c.rows, c.columns);
    std::vector<int> starts = c.starts;
    ASSERT_TRUE(set_partialprice(m.lp, c.count, starts.empty() ? nullptr : starts.data(), c.isrow))
        << c.what;
    int count = 0;
    // The filler -1 is no valid start, so an entry that was not written shows up in the
    // comparison.
    std::vector<int> got(c.expected_count + 1, -1);
    get_partialprice(m.lp, &count, got.data(), c.isrow);
    EXPECT_EQ(count, c.expected_count) << c.what;
    got.resize(count);
    EXPECT_EQ(got, c.expected_starts) << c.what;
  }
}

TEST(PartialBlocks, InvalidStartsAreRejected) {
  PriceModel m(4, 10);
  int good[] = {1, 6};
  ASSERT_TRUE(set_partialprice(m.lp, 2, good, FALSE));
  // In turn: the first start is not 1, two starts are equal, the starts decrease, a start lies
  // beyond the 10 columns, and a start is negative.
  const std::vector<std::vector<int>> bad = {{2, 6}, {1, 1}, {1, 7, 5}, {1, 11}, {1, -3}};
  for (std::vector<int> starts : bad) {
    EXPECT_FALSE(set_partialprice(m.lp, (int)starts.size(), starts.data(), FALSE));
    int count = 0, got[2] = {0, 0};
    get_partialprice(m.lp, &count, got, FALSE);
    EXPECT_EQ(count, 2) << "the previous layout stays";
    EXPECT_EQ(got[1], 6);
  }
}

TEST(PartialBlocks, ColumnBlocksStartWithTheSlacksAndDriveTheScan) {
  PriceModel m(3, 6);
  for (int j = 1; j <= 6; j++) set_mat(m.lp, 1 + j % 3, j, 1.0);
  // Slack 2 leaves the basis so that the slack block has something to list; otherwise its scan
  // would be empty.
  m.lp->is_basic[2] = FALSE;
  // Starts are given as column numbers but stored blocks use variable indices: with 3 rows,
  // columns 1 and 4 become variables 4 and 7. The slacks form an extra block in front, which
  // partial_countBlocks includes, giving 3.
  int starts[] = {1, 4};
  ASSERT_TRUE(set_partialprice(m.lp, 2, starts, FALSE));
  EXPECT_EQ(partial_countBlocks(m.lp, FALSE), 3);
  struct Block {
    int first, last, nonbasic;
  };
  // Slacks (only slack 2 non-basic), columns 1-3, columns 4-6.
  const Block blocks[] = {{1, 3, 1}, {4, 6, 3}, {7, 9, 3}};
  // The second round repeats the same expectations, which hold only if the step after the last
  // block returns to the first.
  for (int round = 0; round < 2; round++) {
    for (const Block &b : blocks) {
      EXPECT_EQ(partial_blockStart(m.lp, FALSE), b.first);
      EXPECT_EQ(partial_blockEnd(m.lp, FALSE), b.last);
      EXPECT_TRUE(partial_isVarActive(m.lp, b.first, FALSE));
      EXPECT_FALSE(partial_isVarActive(m.lp, b.last + 1, FALSE));
      // The products' block scan lists only the non-basic variables of the block.
      std::vector<int> list(m.lp->total + 1, 0);
      ASSERT_TRUE(get_colIndexA(m.lp, SCAN_NONBASIC_BLOCK, list.data(), FALSE));
      EXPECT_EQ(list[0], b.nonbasic);
      for (int k = 1; k <= list[0]; k++) {
        EXPECT_GE(list[k], b.first);
        EXPECT_LE(list[k], b.last);
      }
      EXPECT_TRUE(partial_blockStep(m.lp, FALSE));
    }
  }
  EXPECT_EQ(partial_activeBlocks(m.lp, FALSE), 1) << "stepping wraps to block 1";

  // Scan positions walk through their own block.
  EXPECT_EQ(partial_blockNextPos(m.lp, 2, FALSE), 5);
  EXPECT_EQ(partial_blockNextPos(m.lp, 2, FALSE), 6);
  EXPECT_EQ(partial_blockNextPos(m.lp, 2, FALSE), 4);
  EXPECT_EQ(partial_blockNextPos(m.lp, 1, FALSE), -1);
  EXPECT_EQ(partial_blockNextPos(m.lp, 4, FALSE), -1);

  // A count of 1 drops the layout. Without blocks the range falls back to all variables, and a
  // step reports FALSE because there is nothing to move to.
  ASSERT_TRUE(set_partialprice(m.lp, 1, nullptr, FALSE));
  EXPECT_EQ(m.lp->column_blocks, nullptr);
  EXPECT_EQ(partial_blockEnd(m.lp, FALSE), m.lp->total);
  EXPECT_FALSE(partial_blockStep(m.lp, FALSE));
}

TEST(PartialBlocks, FindsAStaircaseStructure) {
  // Four diagonal blocks of 2 rows x 2 columns.
  lpmodel *lp = make_lp(8, 8);
  set_verbose(lp, 0);
  // Block b covers rows and columns 2b + 1 and 2b + 2, so the last one ends at 8. No two blocks
  // share a row or a column, which is the structure the search must detect.
  for (int b = 0; b < 4; b++)
    for (int r = 1; r <= 2; r++)
      for (int c = 1; c <= 2; c++) set_mat(lp, 2 * b + r, 2 * b + c, 1.0 + r + c);
  EXPECT_EQ(partial_findBlocks(lp, TRUE, FALSE), 3);
  EXPECT_EQ(partial_countBlocks(lp, FALSE), 5) << "slacks + 4 column blocks";

  // Without structure the answer is 1 and nothing is defined.
  lpmodel *flat = make_lp(3, 3);
  set_verbose(flat, 0);
  for (int r = 1; r <= 3; r++)
    for (int c = 1; c <= 3; c++) set_mat(flat, r, c, 1.0);
  EXPECT_EQ(partial_findBlocks(flat, TRUE, TRUE), 1);
  EXPECT_EQ(flat->row_blocks, nullptr);
  delete_lp(flat);
  delete_lp(lp);
}

// ---------------------------------------------------------------------------
// Multiple pricing.
// ---------------------------------------------------------------------------

TEST(CandidateList, KeepsTheBestCandidatesSorted) {
  PriceModel m(2, 20);
  m.lp->price_rule = PRICER_DANTZIG;
  candidate_list *multi = multi_create(m.lp, FALSE);
  ASSERT_NE(multi, nullptr);
  // Room for 4 candidates with divisor 2 gives a limit of 4/2 = 2. The limit is the fill level
  // from which later pricing works on the stored candidates.
  ASSERT_TRUE(multi_resize(multi, 4, 2, FALSE, TRUE));
  EXPECT_EQ(multi_size(multi), 4);
  EXPECT_EQ(multi->limit, 2);
  EXPECT_TRUE(multi_mustupdate(multi));

  // Variables 3 to 6 get these scores in turn. Until the list is full they are stored in order of
  // arrival, and the return value is the place taken.
  const REAL scores[] = {3, 1, 4, 1.5};
  for (int k = 0; k < 4; k++) {
    pricerec r = m.rec(scores[k], 3 + k);
    EXPECT_EQ(addCandidateVar(&r, multi, compareImprovementQS, FALSE), k) << "appended";
  }
  EXPECT_FALSE(multi->is_sorted);
  // Full: worse than all is refused, a better one replaces the worst.
  pricerec worse = m.rec(0.5, 9);
  EXPECT_EQ(addCandidateVar(&worse, multi, compareImprovementQS, FALSE), -1);
  pricerec better = m.rec(3.5, 10);
  // The score 3.5 evicts variable 4, whose score 1 is the worst, and lands in place 1 between 4
  // and 3. Filling the list has brought it into sorted order, so the return value is now a rank.
  EXPECT_EQ(addCandidateVar(&better, multi, compareImprovementQS, FALSE), 1);
  std::vector<int> order;
  for (int k = 0; k < multi->used; k++) order.push_back(multi->sorted[k].ref->index);
  EXPECT_EQ(order, (std::vector<int>{5, 10, 3, 6}));

  EXPECT_EQ(multi_collectSet(multi), 4);
  EXPECT_TRUE(multi_removevar(multi, 10));
  EXPECT_FALSE(multi_removevar(multi, 10));
  EXPECT_EQ(multi_used(multi), 3);
  // The collected set has its count in slot 0, and removal keeps count and order in step: 5, 10,
  // 3, 6 becomes 5, 3, 6, so variable 3 moves up to slot 2.
  EXPECT_EQ(multi->index_set[0], 3);
  EXPECT_EQ(multi->index_set[2], 3);
  // The freed slot takes the next candidate.
  pricerec again = m.rec(0.1, 11);
  EXPECT_EQ(addCandidateVar(&again, multi, compareImprovementQS, FALSE), 3);

  // Growing keeps the stored candidates (the view follows the moved store).
  ASSERT_TRUE(multi_resize(multi, 40, 2, TRUE, TRUE));
  // Growing from 4 to 40 places adds 36/2 = 18 to the old limit of 2, which is again half the
  // size.
  EXPECT_EQ(multi->limit, 2 + 18);
  EXPECT_EQ(multi->sorted[0].ref->index, 5);
  // The restart returns the number of candidates it dropped and makes all 40 slots free. Slot 0 of
  // free_slots is the count, and free slots are taken from the end.
  EXPECT_EQ(multi_restart(multi), 4);
  EXPECT_EQ(multi->free_slots[0], 40);
  EXPECT_EQ(multi->free_slots[40], 0) << "slot 0 is handed out first";

  // A block size of 1 switches the list off, leaving size 0. multi_free then clears the caller's
  // pointer.
  ASSERT_TRUE(multi_resize(multi, 1, 2, FALSE, FALSE));
  EXPECT_EQ(multi_size(multi), 0);
  multi_free(&multi);
  EXPECT_EQ(multi, nullptr);
}

TEST(CandidateList, ColprimCollectsThenPricesTheStoredSubset) {
  ColprimData t;
  set_pivoting(t.m.lp, PRICER_DANTZIG | PRICE_MULTIPLE);
  t.m.lp->simplex_mode = 4;  // primal phase 2
  t.m.lp->price_candidates = multi_create(t.m.lp, FALSE);
  ASSERT_TRUE(multi_resize(t.m.lp->price_candidates, 4, 2, FALSE, TRUE));
  // Only an alias: the model holds the list, and set_multiprice below discards it, so this pointer
  // must not be used after that call.
  candidate_list *multi = t.m.lp->price_candidates;

  EXPECT_EQ(t.run(PRICER_DANTZIG | PRICE_MULTIPLE), 5);
  // The others stay collected, best first, without the chosen one.
  ASSERT_EQ(multi->index_set[0], 2);
  EXPECT_EQ(multi->index_set[1], 4);
  EXPECT_EQ(multi->index_set[2], 3);
  EXPECT_EQ(multi_used(multi), 2);
  EXPECT_EQ(get_multiprice(t.m.lp, TRUE), 4);

  // The list is at its limit: the next pricing scans the stored subset.
  t.nzdrow = {2, 4, 3};
  // At its upper bound variable 5 would need a positive reduced cost, and -3 no longer improves.
  // Of the stored candidates, 4 scores 2 and 3 scores 1, so 4 is chosen and only 3 remains.
  t.m.lp->is_lower[5] = FALSE;  // 5 has been flipped meanwhile
  EXPECT_EQ(t.run(PRICER_DANTZIG | PRICE_MULTIPLE), 4);
  EXPECT_EQ(multi_used(multi), 1);

  // Below the limit it collects afresh.
  t.nzdrow = {5, 3, 4, 5, 6, 7};
  // One stored candidate is below the limit of 2, so all five variables are scanned again.
  // Variable 5 still does not qualify, and the result is once more 4, with 3 kept.
  EXPECT_EQ(t.run(PRICER_DANTZIG | PRICE_MULTIPLE), 4);
  EXPECT_EQ(multi_used(multi), 1);

  set_multiprice(t.m.lp, 3);
  EXPECT_EQ(t.m.lp->price_candidates, nullptr) << "a new divisor discards the list";
  EXPECT_EQ(get_multiprice(t.m.lp, FALSE), 0);
}

// ---------------------------------------------------------------------------
// With a factorized basis.
// ---------------------------------------------------------------------------

TEST(WithBasis, ColprimPricesTheReducedCosts) {
  basis_test::BasisModel t(false);
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  const std::vector<double> d = t.reduced_costs();
  // The expected entering variable: largest improvement over the non-basic
  // variables with a non-zero range (Dantzig).
  int expected = 0;
  // Starting from epsd means that rounding noise cannot become the expected choice. The strict
  // comparison below keeps the lowest index when improvements are equal.
  double best = t.lp->epsd;
  for (int j = 1; j <= t.lp->total; j++) {
    if (t.lp->is_basic[j] || t.lp->upbo[j] == 0) continue;
    const double f = t.lp->is_lower[j] ? -d[j] : d[j];
    if (f > best) {
      best = f;
      expected = j;
    }
  }
  // Without an improving variable colprim would only have to return 0, and the test would say
  // nothing about the choice.
  ASSERT_GT(expected, 0);
  set_pivoting(t.lp, PRICER_DANTZIG);
  std::vector<REAL> drow(t.lp->total + 1, 0.0);
  std::vector<int> nzdrow(t.lp->total + 1, 0);
  int count = 0;
  REAL xviol = 0;
  EXPECT_EQ(colprim(t.lp, drow.data(), nzdrow.data(), FALSE, 1, &count, FALSE, &xviol), expected);
  EXPECT_NEAR(xviol, best, 1e-10);
  EXPECT_NEAR(drow[expected], d[expected], 1e-10);
}

TEST(WithBasis, ReplacementColumnIgnoresBasicAndFixedVariables) {
  basis_test::BasisModel t(true);
  ASSERT_TRUE(invert(t.lp, TRUE, TRUE));
  std::vector<REAL> prow(t.lp->total + 1, 0.0);
  std::vector<int> nzprow(t.lp->total + 1, 0);
  for (int r = 1; r <= t.m; r++) {
    const std::vector<double> ref = t.pivot_row(r);
    int expected = 0;
    double best = 0;
    for (int j = 1; j <= t.lp->total; j++)
      if (!t.lp->is_basic[j] && t.lp->upbo[j] >= t.lp->epsb && std::fabs(ref[j]) > best + 1e-12) {
        best = std::fabs(ref[j]);
        expected = j;
      }
    EXPECT_EQ(find_rowReplacement(t.lp, r, prow.data(), nzprow.data()), expected) << r;
  }
  // Every non-basic variable fixed: nothing can replace a basic one.
  for (int j = 1; j <= t.lp->total; j++)
    if (!t.lp->is_basic[j]) t.lp->upbo[j] = 0;
  EXPECT_EQ(find_rowReplacement(t.lp, 1, prow.data(), nzprow.data()), 0);
}

}  // namespace
