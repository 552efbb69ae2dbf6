// rowcol_test.cpp - rows, columns and the objective through every writer and
// reader form, sign and scaling conventions, row-entry mode and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/lp_matrix.h"
#include "mip/lp_SOS.h"
#include "model/lp_lib.h"
#include "model/lp_model.h"
#include "scale/lp_scale.h"
#include "test_support.h"

namespace {

using testsupport::Model;

// Collects every message routed through report().
struct MessageLog {
  // Messages are kept in order of arrival, one entry per call of sink.
  std::vector<std::string> lines;
  // Static because the model's hook is a plain function pointer with no object of its own; the
  // object travels through handle. The text is copied into a std::string, so buf need not outlive
  // the call.
  static void sink(lpmodel *, void *handle, char *buf) {
    static_cast<MessageLog *>(handle)->lines.emplace_back(buf);
  }
  // The model keeps this object's raw address as its handle, so copying or moving the log after
  // attaching would leave messages going to the old object.
  void attach(lpmodel *lp) {
    lp->writelog = &MessageLog::sink;
    lp->loghandle = this;
    lp->verbosity = FULL;
    lp->output_stream = nullptr;
  }
  // Matches a substring, not a whole line, so a test can pass just the function name when the rest
  // of the wording does not matter.
  bool contains(const std::string &text) const {
    for (const auto &l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

// A small LP with every row type, zeros, negative and fractional values and
// values of very different magnitude, so that scaling changes them.
struct Data {
  // Every vector below has an unused slot 0, so that rows and columns are numbered from 1 as in
  // the library and data() can be passed straight to the dense writers.
  int rows = 3, cols = 4;
  // The zero for column 3 makes the sparse forms leave an entry out, while 1e-3 next to 3.0 gives
  // the scaling something to do.
  std::vector<double> obj{0, 3.0, -2.0, 0.0, 1e-3};  // 1..cols
  // The empty first element stands in for row 0. It must not be indexed; coef() sends row 0 to obj
  // instead.
  std::vector<std::vector<double>> a{
      {}, {0, 1.0, 2.0, 0.0, -4.5}, {0, 0.0, 1e3, 7.0, 0.25}, {0, -1.0, 0.0, 3e-2, 1.0}};
  // One row of each type. The GE row matters most, because its values are stored negated and every
  // reader has to undo that.
  std::vector<int> type{0, GE, LE, EQ};
  std::vector<double> rhs{0, 4.0, 10.0, -1.5};
  // Lets the checks treat the objective as row 0 of one matrix, so coef(0, 2) is -2 and coef(2, 2)
  // is 1000.
  double coef(int i, int j) const { return i == 0 ? obj[j] : a[i][j]; }
};

// Both ends are inclusive. 17 significant digits are enough for any double to survive the trip
// through text. For row 1 with first = 1 and last = 4 the result is "  1  2  0  -4.5".
std::string join(const std::vector<double> &v, int first, int last) {
  std::ostringstream os;
  os.precision(17);
  for (int k = first; k <= last; k++) os << "  " << v[k];
  return os.str();
}

// A row or a column can be entered as a dense array, as value and index pairs, or as text. The
// last enumerator of each group is handled by the fallback branch in build().
enum class Form { RowsDense, RowsSparse, RowsText, ColsDense, ColsSparse, ColsText };

// Builds the data through one writer form. Row forms add the rows to a model
// with the columns already present; column forms add empty typed rows first.
Model build(const Data &d, Form form, bool maximize) {
  const bool byrows = form == Form::RowsDense || form == Form::RowsSparse || form == Form::RowsText;
  // Column forms must start with no columns, since each add call appends one; row forms need all
  // columns in place before a row can refer to them.
  Model lp(make_lp(0, byrows ? d.cols : 0));
  EXPECT_NE(lp, nullptr);
  lp->verbosity = 0;
  // The sense is set before any coefficient arrives, so the objective writers have to convert
  // signs on the way in.
  if (maximize) set_maxim(lp.get());
  if (byrows) {
    for (int i = 1; i <= d.rows; i++) {
      switch (form) {
        case Form::RowsDense:
          EXPECT_TRUE(add_constraint(lp.get(), d.a[i].data(), d.type[i], d.rhs[i]));
          break;
        case Form::RowsSparse: {
          // Indices in descending order, zeros left out.
          std::vector<double> v;
          std::vector<int> idx;
          // Row 1 becomes indices {4, 2, 1} with values {-4.5, 2, 1}. A writer that relied on
          // ascending input would store it wrongly.
          for (int j = d.cols; j >= 1; j--) {
            if (d.a[i][j] != 0) {
              v.push_back(d.a[i][j]);
              idx.push_back(j);
            }
          }
          EXPECT_TRUE(
              add_constraintex(lp.get(), (int)v.size(), v.data(), idx.data(), d.type[i], d.rhs[i]));
          break;
        }
        // Only RowsText gets here, since the enclosing test has ruled out the column forms. Zeros
        // are written out, because the text must hold one number for each column.
        default:
          EXPECT_TRUE(
              str_add_constraint(lp.get(), join(d.a[i], 1, d.cols).c_str(), d.type[i], d.rhs[i]));
      }
    }
    if (form == Form::RowsDense) {
      EXPECT_TRUE(set_obj_fn(lp.get(), d.obj.data()));
    } else if (form == Form::RowsSparse) {
      // Unsorted on purpose. Column 3 is missing because its objective value is 0, so giving it a
      // non-zero value in Data means extending these arrays too.
      const int idx[] = {4, 1, 2};
      const double v[] = {d.obj[4], d.obj[1], d.obj[2]};
      EXPECT_TRUE(set_obj_fnex(lp.get(), 3, v, idx));
    } else {
      EXPECT_TRUE(str_set_obj_fn(lp.get(), join(d.obj, 1, d.cols).c_str()));
    }
  } else {
    // Empty rows with their final type and right-hand side. The type has to be known before the
    // columns come in, because it decides whether a coefficient is stored negated.
    for (int i = 1; i <= d.rows; i++)
      EXPECT_TRUE(add_constraintex(lp.get(), 0, nullptr, nullptr, d.type[i], d.rhs[i]));
    for (int j = 1; j <= d.cols; j++) {
      // Slot 0 carries the objective coefficient and slots 1..rows the constraint coefficients,
      // which is the layout that add_column expects.
      std::vector<double> col(d.rows + 1);
      for (int i = 0; i <= d.rows; i++) col[i] = d.coef(i, j);
      if (form == Form::ColsDense) {
        EXPECT_TRUE(add_column(lp.get(), col.data()));
      } else if (form == Form::ColsSparse) {
        std::vector<double> v;
        std::vector<int> idx;
        // Descending again, so the objective entry comes last. Column 3 gives indices {3, 2} and
        // no entry for row 0, as its objective value is zero.
        for (int i = d.rows; i >= 0; i--) {
          if (col[i] != 0) {
            v.push_back(col[i]);
            idx.push_back(i);
          }
        }
        EXPECT_TRUE(add_columnex(lp.get(), (int)v.size(), v.data(), idx.data()));
      } else {
        // The range starts at 0, unlike for rows, since the objective coefficient is the first
        // number of a column's text.
        EXPECT_TRUE(str_add_column(lp.get(), join(col, 0, d.rows).c_str()));
      }
    }
  }
  return lp;
}

// The tolerance is relative for large values and absolute near zero: 1e-12 when 0 is wanted, about
// 1e-9 when 1000 is wanted. Scaling and unscaling may cost a few last digits. The wanted value is
// the first argument.
void expect_close(double want, double got, const std::string &what) {
  EXPECT_NEAR(got, want, 1e-12 * (1 + std::fabs(want))) << what;
}

// Every reader gives back the caller's data.
void expect_reads_back(lpmodel *lp, const Data &d) {
  // The sizes are asserted first because the buffers and loops below depend on them. A failed
  // ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(get_Nrows(lp), d.rows);
  ASSERT_EQ(get_Ncolumns(lp), d.cols);
  for (int i = 0; i <= d.rows; i++) {
    const std::string at = "row " + std::to_string(i);
    // The -99 filler shows up as a wrong value if the reader skips an entry, for instance by not
    // writing its zeros.
    std::vector<double> dense(d.cols + 1, -99);
    ASSERT_TRUE(get_row(lp, i, dense.data())) << at;
    std::vector<double> v(d.cols + 1, -99);
    std::vector<int> idx(d.cols + 1, -1);
    // The sparse form packs its results from position 0, while the dense form uses the column
    // number as position.
    const int n = get_rowex(lp, i, v.data(), idx.data());
    int nz = 0;
    for (int j = 1; j <= d.cols; j++) {
      expect_close(d.coef(i, j), dense[j], at + " dense col " + std::to_string(j));
      expect_close(d.coef(i, j), get_mat(lp, i, j), at + " get_mat col " + std::to_string(j));
      // Counted from the reference, so a stored zero or a lost element shows up as a different
      // count.
      if (d.coef(i, j) != 0) nz++;
    }
    ASSERT_EQ(n, nz) << at;
    // Each value is looked up by the index returned with it, so the order of a sparse row is left
    // open here. For columns the order is checked further down.
    for (int k = 0; k < n; k++) expect_close(d.coef(i, idx[k]), v[k], at + " sparse");
    // Row 0 is the objective, which has no constraint type to compare.
    if (i > 0) {
      EXPECT_EQ(get_constr_type(lp, i), d.type[i]) << at;
      expect_close(d.rhs[i], get_rh(lp, i), at + " rhs");
    }
  }
  for (int j = 1; j <= d.cols; j++) {
    const std::string at = "column " + std::to_string(j);
    std::vector<double> dense(d.rows + 1, -99);
    ASSERT_TRUE(get_column(lp, j, dense.data())) << at;
    std::vector<double> v(d.rows + 2, -99);
    std::vector<int> idx(d.rows + 2, -1);
    const int n = get_columnex(lp, j, v.data(), idx.data());
    int nz = 0;
    for (int i = 0; i <= d.rows; i++) {
      expect_close(d.coef(i, j), dense[i], at + " dense row " + std::to_string(i));
      if (d.coef(i, j) != 0) nz++;
    }
    ASSERT_EQ(n, nz) << at;
    for (int k = 0; k < n; k++) {
      expect_close(d.coef(idx[k], j), v[k], at + " sparse");
      if (k > 0) {
        EXPECT_LT(idx[k - 1], idx[k]) << at << ": objective first, rows ascending";
      }
    }
    // The search returns the first equal column, so this holds only while no two columns of the
    // data are alike. Keep that in mind when changing Data or the edits in the test.
    EXPECT_EQ(column_in_lp(lp, dense.data()), j) << at;
  }
  // Every stored element through the row map, with the caller's sign.
  const int nz = get_nonzeros(lp);
  // Elements are visited by their position in row order, which needs the row index of the matrix
  // to be up to date; mat_validate sees to that.
  ASSERT_TRUE(mat_validate(lp->matrix));
  for (int k = 0; k < nz; k++) {
    // mat_get_data points these at the element's row and column numbers inside the matrix.
    int *r = nullptr, *c = nullptr;
    mat_get_data(lp, k, TRUE, &r, &c);
    expect_close(d.coef(*r, *c), get_mat_byindex(lp, k, TRUE, TRUE),
                 "element " + std::to_string(k));
  }
}

// The parameters are the writer form, whether to maximise, and whether to scale before reading.
struct RoundTrip : ::testing::TestWithParam<std::tuple<Form, bool, bool>> {};

TEST_P(RoundTrip, EveryReaderGivesBackTheCallersData) {
  const auto [form, maximize, scaled] = GetParam();
  Data d;
  Model lp = build(d, form, maximize);
  if (scaled) {
    set_scaling(lp.get(), SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS);
    auto_scale(lp.get());
    ASSERT_TRUE(lp->scaling_used) << "the data must really be scaled";
    // Scaling could leave all factors at about 1, and then the scaled runs would prove no more
    // than the unscaled ones. At least one row or column factor must differ from 1 by more than
    // 1e-3.
    bool nontrivial = false;
    for (int k = 0; k <= lp->total; k++)
      if (std::fabs(lp->scalars[k] - 1) > 1e-3) nontrivial = true;
    ASSERT_TRUE(nontrivial);
  }
  EXPECT_EQ(is_maxim(lp.get()), maximize ? TRUE : FALSE);
  expect_reads_back(lp.get(), d);

  // Writers keep working in caller units while the data are scaled and in
  // either sense: rewrite everything through other forms and read again.
  d.a[2] = {0, -6.0, 0.5, 0.0, 2e2};
  // The new row turns column 3 from 7 into 0 and gives column 1 its first value there, so an
  // element must vanish and another must appear, besides plain changes of value.
  EXPECT_TRUE(set_row(lp.get(), 2, d.a[2].data()));
  d.a[1][3] = 9.0;
  d.obj[3] = -0.75;
  // Row 1 is a GE row that had no element in column 3, so this call has to insert one and store it
  // with the opposite sign.
  EXPECT_TRUE(set_mat(lp.get(), 1, 3, 9.0));
  EXPECT_TRUE(set_obj(lp.get(), 3, -0.75));
  std::vector<double> col{0, 0, 0, 0};
  // Column 4 is taken from the reference after row 2 was changed, giving -4.5 and 200 for rows 1
  // and 2. The two lines below then change the objective and row 3 in the array and the reference
  // together.
  for (int i = 0; i <= d.rows; i++) col[i] = d.coef(i, 4);
  col[0] = d.obj[4] = 5.0;
  // The zero replaces the stored 1.0, so set_column must drop that element.
  col[3] = d.a[3][4] = 0.0;
  EXPECT_TRUE(set_column(lp.get(), 4, col.data()));
  // Descending order once more: -8 belongs to column 2 and 0.5 to column 1. The old 3e-2 in column
  // 3 is not listed and must disappear, because the sparse form replaces the whole row.
  const int ridx[] = {2, 1};
  const double rv[] = {-8.0, 0.5};
  d.a[3] = {0, 0.5, -8.0, 0.0, 0.0};
  EXPECT_TRUE(set_rowex(lp.get(), 3, 2, rv, ridx));
  // The second full read catches edits that reached the column data but not the row order, or that
  // missed a sign or a scale factor.
  expect_reads_back(lp.get(), d);
}

// Six forms times two senses times two scaling settings give 24 runs.
INSTANTIATE_TEST_SUITE_P(Forms, RoundTrip,
                         ::testing::Combine(::testing::Values(Form::RowsDense, Form::RowsSparse,
                                                              Form::RowsText, Form::ColsDense,
                                                              Form::ColsSparse, Form::ColsText),
                                            ::testing::Bool(), ::testing::Bool()));

TEST(RowCol, InternalFormNegatesGeRowsAndMaximisedObjectiveWithoutNegativeZero) {
  Model lp(make_lp(0, 3));
  set_maxim(lp.get());
  const double obj[] = {0, 3, 0, -1};
  ASSERT_TRUE(set_obj_fn(lp.get(), obj));
  // The zero in column 3 is for a row that is stored negated; the two non-zeros are checked in
  // their stored form below.
  const double row[] = {0, 1, 2, 0};
  ASSERT_TRUE(add_constraint(lp.get(), row, GE, 4));
  // A GE row with right-hand side 0 is the case where plain negation would give -0.0.
  ASSERT_TRUE(add_constraint(lp.get(), row, GE, 0));
  EXPECT_EQ(lp->orig_obj[1], -3);
  EXPECT_EQ(lp->orig_obj[2], 0);
  // signbit is needed because -0.0 == 0.0 is true, so the comparison above cannot tell the two
  // apart.
  EXPECT_FALSE(std::signbit(lp->orig_obj[2]));
  EXPECT_EQ(lp->orig_obj[3], 1);
  EXPECT_EQ(lp->orig_rhs[1], -4);
  EXPECT_FALSE(std::signbit(lp->orig_rhs[2]));
  // mat_getitem shows the stored value, here -1 for a caller's 1 in a GE row, while get_mat
  // further down turns it back into the caller's sign.
  EXPECT_EQ(mat_getitem(lp->matrix, 1, 1), -1);
  EXPECT_EQ(mat_getitem(lp->matrix, 1, 2), -2);
  EXPECT_EQ(get_mat(lp.get(), 0, 1), 3);
  EXPECT_EQ(get_mat(lp.get(), 1, 2), 2);
  // Switching the sense back reads the same caller values.
  set_minim(lp.get());
  // Only the stored sign flips, from -3 to 3; the caller's coefficient stays 3 in both senses.
  EXPECT_EQ(lp->orig_obj[1], 3);
  EXPECT_EQ(get_mat(lp.get(), 0, 1), 3);
}

TEST(RowCol, EqualityRowsHaveZeroRangeAndAreCounted) {
  Model lp(make_lp(0, 2));
  const double row[] = {0, 1, 1};
  ASSERT_TRUE(add_constraint(lp.get(), row, EQ, 2));
  ASSERT_TRUE(add_constraint(lp.get(), row, LE, 3));
  EXPECT_EQ(lp->equalities, 1);
  // The upper bound of a row is the width of its range: 0 pins an equality to its right-hand side,
  // and infinity leaves the other side of an inequality open.
  EXPECT_EQ(lp->orig_upbo[1], 0);
  EXPECT_EQ(lp->orig_upbo[2], lp->infinity);
  // The LE row moves up to number 1, so both its type and the count of equalities have to follow
  // the deletion.
  ASSERT_TRUE(del_constraint(lp.get(), 1));
  EXPECT_EQ(lp->equalities, 0);
  EXPECT_EQ(lp->row_type[1], LE);
}

TEST(RowCol, DenseObjectiveCountAndSparseClearing) {
  Model lp(make_lp(0, 3));
  const double all[] = {0, 1, 2, 3};
  ASSERT_TRUE(set_obj_fn(lp.get(), all));
  // Dense with a count sets only the first entries.
  const double two[] = {0, 7, 8};
  // The null index array selects the dense form, whose values start at slot 1. The objective goes
  // from {1, 2, 3} to {7, 8, 3}.
  ASSERT_TRUE(set_obj_fnex(lp.get(), 2, two, nullptr));
  EXPECT_EQ(get_mat(lp.get(), 0, 1), 7);
  EXPECT_EQ(get_mat(lp.get(), 0, 3), 3);
  // The sparse form clears everything else.
  const int idx[] = {2};
  const double v[] = {5};
  // Now the objective is {0, 5, 0}: the 7 and the 3 that are not listed are cleared, unlike in the
  // dense call above.
  ASSERT_TRUE(set_obj_fnex(lp.get(), 1, v, idx));
  EXPECT_EQ(get_mat(lp.get(), 0, 1), 0);
  EXPECT_EQ(get_mat(lp.get(), 0, 2), 5);
  EXPECT_EQ(get_mat(lp.get(), 0, 3), 0);
  // Reading the objective row sparse gives only the non-zeros.
  double rv[4];
  int ri[4];
  EXPECT_EQ(get_rowex(lp.get(), 0, rv, ri), 1);
  EXPECT_EQ(ri[0], 2);
  // Column 0 is the objective constant, in the caller's sign in both senses.
  ASSERT_TRUE(set_obj(lp.get(), 0, 7));
  // The constant is read as the right-hand side of row 0. Its stored sign must not leak out,
  // neither now nor after the switch to maximising.
  EXPECT_EQ(get_rh(lp.get(), 0), 7);
  set_maxim(lp.get());
  EXPECT_EQ(get_rh(lp.get(), 0), 7);
  EXPECT_EQ(get_mat(lp.get(), 0, 2), 5);
  // No columns: the dense form has nothing to do.
  Model empty(make_lp(0, 0));
  EXPECT_TRUE(set_obj_fn(empty.get(), all));
}

TEST(RowCol, SparseColumnReadSkipsZeroObjective) {
  // Five empty rows and no columns yet.
  Model lp(make_lp(5, 0));
  // Given in descending order and without the objective; the read below must return rows 2 and 5
  // in ascending order.
  const int idx[] = {5, 2};
  const double v[] = {-1.5, 4};
  ASSERT_TRUE(add_columnex(lp.get(), 2, v, idx));
  double out[6];
  int rows[6];
  // The count is 2, not 3: a zero objective coefficient is left out of the sparse result, so
  // position 0 already holds a constraint row.
  ASSERT_EQ(get_columnex(lp.get(), 1, out, rows), 2);
  EXPECT_EQ(rows[0], 2);
  EXPECT_EQ(rows[1], 5);
  EXPECT_EQ(out[1], -1.5);
  EXPECT_EQ(get_nonzeros(lp.get()), 2);
}

TEST(RowCol, SetMatToZeroRemovesTheElement) {
  Model lp(make_lp(0, 2));
  const double row[] = {0, 1, 2};
  ASSERT_TRUE(add_constraint(lp.get(), row, LE, 1));
  ASSERT_EQ(get_nonzeros(lp.get()), 2);
  // A value this close to zero counts as zero, so the element is removed from storage instead of
  // being kept as a tiny number.
  ASSERT_TRUE(set_mat(lp.get(), 1, 2, 1e-15));
  EXPECT_EQ(get_nonzeros(lp.get()), 1);
  EXPECT_EQ(get_mat(lp.get(), 1, 2), 0);
  // The value is about 1e-13 below 3 and must be rounded to exactly 3, which is why the check uses
  // exact equality. The call also has to insert the element that was removed just before.
  ASSERT_TRUE(set_mat(lp.get(), 1, 2, 2.9999999999999));
  EXPECT_EQ(get_mat(lp.get(), 1, 2), 3);
}

TEST(RowCol, ColumnInLpFindsTheFirstEqualColumn) {
  Model lp(make_lp(2, 0));
  // Each array is the objective coefficient followed by rows 1 and 2. Columns 2 and 3 are equal,
  // so the search for c3 must stop at 2.
  const double c1[] = {1, 0, 2}, c2[] = {1, 3, 0}, c3[] = {1, 3, 0};
  ASSERT_TRUE(add_column(lp.get(), c1));
  ASSERT_TRUE(add_column(lp.get(), c2));
  ASSERT_TRUE(add_column(lp.get(), c3));
  EXPECT_EQ(column_in_lp(lp.get(), c3), 2);
  // Differs from columns 2 and 3 only by 1e-3 in the last row, which is enough for no match; 0
  // means not found.
  const double other[] = {1, 3, 1e-3};
  EXPECT_EQ(column_in_lp(lp.get(), other), 0);
  // Equal to column 1 in both constraint rows but not in the objective, so the objective takes
  // part in the comparison.
  const double objdiff[] = {2, 0, 2};
  EXPECT_EQ(column_in_lp(lp.get(), objdiff), 0);
}

TEST(RowCol, RowEntryModeAddsRowsAndRefusesReads) {
  Data d;
  Model lp(make_lp(0, d.cols));
  MessageLog log;
  log.attach(lp.get());
  // The objective is set before row-entry mode begins and must still be there when everything is
  // read back at the end.
  ASSERT_TRUE(set_obj_fn(lp.get(), d.obj.data()));
  ASSERT_TRUE(set_add_rowmode(lp.get(), TRUE));
  // The return value tells whether the mode changed, not which mode is active; is_add_rowmode
  // answers that.
  EXPECT_FALSE(set_add_rowmode(lp.get(), TRUE)) << "no change, no TRUE";
  EXPECT_TRUE(is_add_rowmode(lp.get()));
  ASSERT_TRUE(add_constraint(lp.get(), d.a[1].data(), d.type[1], d.rhs[1]));
  // Row 2 has a zero in column 1, so three unsorted entries describe it fully. The three rows each
  // use a different writer form.
  const int idx[] = {4, 2, 3};
  const double v[] = {d.a[2][4], d.a[2][2], d.a[2][3]};
  ASSERT_TRUE(add_constraintex(lp.get(), 3, v, idx, d.type[2], d.rhs[2]));
  ASSERT_TRUE(str_add_constraint(lp.get(), join(d.a[3], 1, d.cols).c_str(), d.type[3], d.rhs[3]));

  // The true value is 1.0. A refused read returns 0, which could also be a real coefficient, so
  // only the message tells the two cases apart.
  EXPECT_EQ(get_mat(lp.get(), 1, 1), 0);
  EXPECT_TRUE(log.contains("get_mat: Cannot read a matrix value while in row entry mode."));
  double buf[8];
  // The sparse readers can signal refusal by -1, since 0 is a valid count for an empty row or
  // column.
  EXPECT_EQ(get_rowex(lp.get(), 1, buf, nullptr), -1);
  EXPECT_EQ(get_columnex(lp.get(), 1, buf, nullptr), -1);
  EXPECT_FALSE(del_constraint(lp.get(), 1));
  EXPECT_FALSE(del_column(lp.get(), 1));
  // Neither refused deletion may have removed anything, so the three rows are still there.
  EXPECT_EQ(get_Nrows(lp.get()), 3);

  // Leaving the mode must give ordinary column storage holding all three rows, which the full read
  // then checks against the reference.
  ASSERT_TRUE(set_add_rowmode(lp.get(), FALSE));
  expect_reads_back(lp.get(), d);

  // Once solved, the mode can no longer be switched.
  lp->solve_count = 1;
  // solve_count is set by hand above, so the check needs no actual solve.
  EXPECT_FALSE(set_add_rowmode(lp.get(), TRUE));
  EXPECT_FALSE(is_add_rowmode(lp.get()));
}

// Everything a caller can observe of the model, to show that a failed call
// changed nothing.
struct Snapshot {
  int rows, cols, nz, equalities, int_count;
  std::vector<double> values;
  // Values are appended in a fixed order, so two snapshots of an unchanged model agree element by
  // element. The object holds copies and does not refer to the model later.
  explicit Snapshot(lpmodel *lp)
      : rows(lp->rows),
        cols(lp->columns),
        nz(get_nonzeros(lp)),
        equalities(lp->equalities),
        int_count(lp->int_count) {
    // Starting at row 0 brings the objective coefficients and the objective constant into the
    // snapshot.
    for (int i = 0; i <= lp->rows; i++) {
      values.push_back(lp->row_type[i]);
      values.push_back(lp->orig_rhs[i]);
      for (int j = 1; j <= lp->columns; j++) values.push_back(get_mat(lp, i, j));
    }
    // Covers the bounds of rows and columns in one pass, since the columns follow the rows in
    // these arrays.
    for (int k = 0; k <= lp->total; k++) {
      values.push_back(lp->orig_lowbo[k]);
      values.push_back(lp->orig_upbo[k]);
    }
  }
  // Exact comparison is intended, as a refused call must not even round a value. A NaN that got
  // into the model also makes this false, because NaN is not equal to itself.
  bool operator==(const Snapshot &o) const {
    return rows == o.rows && cols == o.cols && nz == o.nz && equalities == o.equalities &&
           int_count == o.int_count && values == o.values;
  }
};

TEST(RowCol, BadInputFailsWithAMessageAndChangesNothing) {
  const double nan = std::nan("");
  // The v arrays are read from slot 0 as sparse values. The dense rows start with an unused slot,
  // and the dense columns start with the objective coefficient.
  const double v3[] = {1, 2, 3}, vnan[] = {1, nan, 3};
  const double dense_row[] = {0, 1, 2, 3}, dense_nan[] = {0, 1, nan, 3};
  const double dense_col[] = {1, 2, 3}, col_nan[] = {nan, 2, 3};
  struct Case {
    const char *what;
    std::function<bool(lpmodel *)> call;  // TRUE when the call reported failure
    // Compared as a substring; some cases give only the name of the function that must report.
    const char *message;
    int status;  // expected status afterwards, or 0 for "unchanged"
  };
  // The model used for each case has 2 rows and 3 columns, so 3 is the first bad row and 4 the
  // first bad column. The lambdas refer to the local arrays above and are valid only inside this
  // test.
  const std::vector<Case> cases = {
      {"row type 0", [&](lpmodel *lp) { return !add_constraint(lp, dense_row, 0, 1); },
       "add_constraintex: Invalid 0 constraint type", 0},
      {"row type 4", [&](lpmodel *lp) { return !add_constraint(lp, dense_row, 4, 1); },
       "add_constraintex: Invalid 4 constraint type", 0},
      {"row NaN rhs", [&](lpmodel *lp) { return !add_constraint(lp, dense_row, LE, nan); },
       "add_constraintex", 0},
      {"row NaN value", [&](lpmodel *lp) { return !add_constraint(lp, dense_nan, LE, 1); },
       "add_constraintex", 0},
      {"row negative count",
       [&](lpmodel *lp) {
         const int idx[] = {1};
         return !add_constraintex(lp, -1, v3, idx, LE, 1);
       },
       "add_constraintex: Invalid count -1", 0},
      {"row index 0",
       [&](lpmodel *lp) {
         // Index 0 is wrong for a constraint row, although it is valid in a column, where it means
         // the objective.
         const int idx[] = {0, 1};
         return !add_constraintex(lp, 2, v3, idx, LE, 1);
       },
       "add_constraintex: Index 0 out of range", 0},
      {"row index beyond columns",
       [&](lpmodel *lp) {
         // The first index is good and the second is not, so nothing may be stored before the
         // whole list has been checked.
         const int idx[] = {1, 4};
         return !add_constraintex(lp, 2, v3, idx, LE, 1);
       },
       "add_constraintex: Index 4 out of range", 0},
      {"row repeated index",
       [&](lpmodel *lp) {
         // The two 2s are not neighbours, so comparing adjacent entries of the unsorted input
         // would miss the repetition.
         const int idx[] = {2, 1, 2};
         return !add_constraintex(lp, 3, v3, idx, GE, 1);
       },
       "add_constraintex: Repeated index 2", 0},
      {"row sparse NaN",
       [&](lpmodel *lp) {
         const int idx[] = {1, 2, 3};
         return !add_constraintex(lp, 3, vnan, idx, LE, 1);
       },
       "add_constraintex: Invalid value", 0},
      {"row null values",
       [&](lpmodel *lp) {
         const int idx[] = {1};
         return !add_constraintex(lp, 1, nullptr, idx, LE, 1);
       },
       "add_constraintex", 0},
      {"column bad first index",
       [&](lpmodel *lp) {
         const int idx[] = {-1, 1};
         return !add_columnex(lp, 2, v3, idx);
       },
       "add_columnex: Invalid row index -1", 0},
      {"column index beyond rows",
       [&](lpmodel *lp) {
         // Row 0 is accepted here as the objective; only the 3 is beyond the two rows.
         const int idx[] = {0, 3};
         return !add_columnex(lp, 2, v3, idx);
       },
       "add_columnex: Invalid row index 3", 0},
      {"column repeated index",
       [&](lpmodel *lp) {
         // The expected message names column 4, the number that the new column would have had.
         const int idx[] = {2, 0, 2};
         return !add_columnex(lp, 3, v3, idx);
       },
       "add_columnex: Data column 4 supplied in non-ascending row index order.", 0},
      {"column negative count", [&](lpmodel *lp) { return !add_columnex(lp, -2, v3, nullptr); },
       "add_columnex: Invalid count -2", 0},
      {"column NaN", [&](lpmodel *lp) { return !add_column(lp, col_nan); }, "add_column", 0},
      {"objective index 0",
       [&](lpmodel *lp) {
         // set_obj accepts column 0 as the objective constant, but the sparse objective writer
         // does not.
         const int idx[] = {0};
         return !set_obj_fnex(lp, 1, v3, idx);
       },
       "set_obj_fnex: Index 0 out of range", 0},
      {"objective index beyond columns",
       [&](lpmodel *lp) {
         const int idx[] = {1, 4};
         return !set_obj_fnex(lp, 2, v3, idx);
       },
       "set_obj_fnex: Index 4 out of range", 0},
      {"objective dense count above columns",
       [&](lpmodel *lp) { return !set_obj_fnex(lp, 4, dense_row, nullptr); },
       "set_obj_fnex: Invalid count 4", 0},
      {"objective null", [&](lpmodel *lp) { return !set_obj_fn(lp, nullptr); }, "set_obj_fnex", 0},
      {"objective NaN", [&](lpmodel *lp) { return !set_obj_fn(lp, dense_nan); }, "set_obj_fnex", 0},
      {"set_rowex row -1", [&](lpmodel *lp) { return !set_rowex(lp, -1, 0, nullptr, nullptr); },
       "set_rowex: Row -1 out of range", 0},
      {"set_row row 3", [&](lpmodel *lp) { return !set_row(lp, 3, dense_row); },
       "set_row: Row 3 out of range", 0},
      {"set_rowex repeated",
       [&](lpmodel *lp) {
         // Column 3 exists, so the repetition alone must make the call fail, and row 1 must keep
         // its old contents.
         const int idx[] = {3, 3};
         return !set_rowex(lp, 1, 2, v3, idx);
       },
       "set_rowex: Repeated index 3", 0},
      {"set_columnex column 0", [&](lpmodel *lp) { return !set_columnex(lp, 0, 0, v3, nullptr); },
       "set_columnex: Column 0 out of range", 0},
      {"set_column column 4", [&](lpmodel *lp) { return !set_column(lp, 4, dense_col); },
       "set_column: Column 4 out of range", 0},
      {"set_columnex row beyond",
       [&](lpmodel *lp) {
         const int idx[] = {0, 3};
         return !set_columnex(lp, 1, 2, v3, idx);
       },
       "set_columnex: Index 3 out of range", 0},
      {"set_mat row", [&](lpmodel *lp) { return !set_mat(lp, 3, 1, 1.0); },
       "set_mat: Row 3 out of range", 0},
      {"set_mat column", [&](lpmodel *lp) { return !set_mat(lp, 1, 0, 1.0); },
       "set_mat: Column 0 out of range", 0},
      {"set_mat NaN", [&](lpmodel *lp) { return !set_mat(lp, 1, 1, nan); }, "set_mat", 0},
      {"get_mat row", [&](lpmodel *lp) { return get_mat(lp, -1, 1) == 0; },
       "get_mat: Row -1 out of range", 0},
      {"get_mat column", [&](lpmodel *lp) { return get_mat(lp, 1, 5) == 0; },
       "get_mat: Column 5 out of range", 0},
      {"get_rowex row",
       [&](lpmodel *lp) {
         double out[8];
         return get_rowex(lp, 3, out, nullptr) == -1;
       },
       "get_rowex: Row 3 out of range", 0},
      {"get_columnex column",
       [&](lpmodel *lp) {
         double out[8];
         return get_columnex(lp, 4, out, nullptr) == -1;
       },
       "get_columnex: Column 4 out of range", 0},
      {"del_constraint 0", [&](lpmodel *lp) { return !del_constraint(lp, 0); },
       "del_constraint: Attempt to delete non-existing constraint 0", 0},
      {"del_constraint rows+1", [&](lpmodel *lp) { return !del_constraint(lp, 3); },
       "del_constraint: Attempt to delete non-existing constraint 3", 0},
      {"del_constraint negative", [&](lpmodel *lp) { return !del_constraint(lp, -1); },
       "del_constraint: Attempt to delete non-existing constraint -1", 0},
      {"del_column 0", [&](lpmodel *lp) { return !del_column(lp, 0); },
       "del_column: Column 0 out of range", 0},
      {"del_column negative", [&](lpmodel *lp) { return !del_column(lp, -2); },
       "del_column: Column -2 out of range", 0},
      {"del_column columns+1", [&](lpmodel *lp) { return !del_column(lp, 4); },
       "del_column: Column 4 out of range", 0},
      {"append_rows negative", [&](lpmodel *lp) { return !append_rows(lp, -1); },
       "append_rows: Invalid count -1", 0},
      {"append_columns negative", [&](lpmodel *lp) { return !append_columns(lp, -3); },
       "append_columns: Invalid count -3", 0},
      {"text row", [&](lpmodel *lp) { return !str_add_constraint(lp, "1 2 x7", LE, 1); },
       "str_add_constraint: Bad string 'x7'", SOLVE_BAD_INPUT},
      {"text row too short", [&](lpmodel *lp) { return !str_add_constraint(lp, "1 2", LE, 1); },
       "str_add_constraint: Bad string ''", SOLVE_BAD_INPUT},
      {"text row NaN", [&](lpmodel *lp) { return !str_add_constraint(lp, "1 nan 2", LE, 1); },
       "str_add_constraint: Bad string", SOLVE_BAD_INPUT},
      {"text row null", [&](lpmodel *lp) { return !str_add_constraint(lp, nullptr, LE, 1); },
       "str_add_constraint: Bad string", SOLVE_BAD_INPUT},
      {"text column", [&](lpmodel *lp) { return !str_add_column(lp, "1 2"); },
       "str_add_column: Bad string", SOLVE_BAD_INPUT},
      {"text objective", [&](lpmodel *lp) { return !str_set_obj_fn(lp, "4 abc 3"); },
       "str_set_obj_fn: Bad string abc 3", SOLVE_BAD_INPUT},
  };
  // Each case gets a fresh model, so a case that did cause damage could not spoil the ones after
  // it.
  for (const auto &c : cases) {
    Model lp(make_lp(0, 3));
    const double r1[] = {0, 1, 0, 2}, r2[] = {0, 0, -3, 1}, obj[] = {0, 1, 1, 1};
    ASSERT_TRUE(set_obj_fn(lp.get(), obj));
    // A GE row and an EQ row give the snapshot negated values and a non-zero count of equalities
    // to compare.
    ASSERT_TRUE(add_constraint(lp.get(), r1, GE, 2));
    ASSERT_TRUE(add_constraint(lp.get(), r2, EQ, 1));
    // Attached after the model has been filled, so messages from building it cannot satisfy a case
    // by accident.
    MessageLog log;
    log.attach(lp.get());
    // Kept for the cases with status 0, where the call must leave the status as it was. The text
    // writers are the ones expected to set SOLVE_BAD_INPUT.
    const int status = lp->status;
    const Snapshot before(lp.get());
    EXPECT_TRUE(c.call(lp.get())) << c.what;
    EXPECT_TRUE(Snapshot(lp.get()) == before) << c.what << ": the model changed";
    EXPECT_TRUE(log.contains(c.message)) << c.what << ": missing '" << c.message << "'";
    EXPECT_EQ(lp->status, c.status != 0 ? c.status : status) << c.what;
    // A well-formed call still works afterwards.
    EXPECT_TRUE(str_add_constraint(lp.get(), "1 1 1", LE, 5)) << c.what;
    EXPECT_EQ(get_Nrows(lp.get()), before.rows + 1) << c.what;
  }
}

TEST(CopyLp, CopiesRowsColumnsBoundsKindsAndNamesInCallerUnits) {
  Data d;
  // Maximised, and with a GE row, so a copy that took over stored values without converting signs
  // would show up.
  Model src = build(d, Form::RowsSparse, true);
  lpmodel *lp = src.get();
  ASSERT_TRUE(set_rh(lp, 0, 2.5));
  // Row 2 is LE 10, so a range of 5 makes it 5 to 10 while the right-hand side stays 10, as the
  // later read expects.
  ASSERT_TRUE(set_rh_range(lp, 2, 5));
  ASSERT_TRUE(append_rows(lp, 1));  // a row whose type was never set
  // The reference gets a matching fourth row of zeros, with type 0 and right-hand side 0.
  d.rows = 4;
  d.a.push_back({0, 0, 0, 0, 0});
  d.type.push_back(0);
  d.rhs.push_back(0);
  // A binary column is also an integer column. Together with column 2 this gives the integer count
  // of 2 that is checked on the copy.
  ASSERT_TRUE(set_binary(lp, 1, TRUE));
  ASSERT_TRUE(set_int(lp, 2, TRUE));
  ASSERT_TRUE(set_bounds(lp, 2, -3, 8));
  ASSERT_TRUE(set_semicont(lp, 3, TRUE));
  ASSERT_TRUE(set_upbo(lp, 3, 10));
  ASSERT_TRUE(set_unbounded(lp, 4));
  ASSERT_TRUE(set_row_name(lp, 1, "supply"));
  ASSERT_TRUE(set_col_name(lp, 4, "free_x"));
  // Neither the members nor the weights are in ascending order, so the copy must keep each weight
  // with its member.
  const int members[] = {4, 2, 3};
  const double weights[] = {3, 1, 2};
  ASSERT_GT(add_SOS(lp, "sos", 1, 2, 3, members, weights), 0);
  // Scaled after the bounds and the set are in place, so the first pass copies from scaled data
  // and must still deliver caller units.
  set_scaling(lp, SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS);
  auto_scale(lp);
  ASSERT_TRUE(lp->scaling_used);

  for (int pass = 0; pass < 2; pass++) {
    SCOPED_TRACE(pass == 0 ? "plain source" : "source in row-entry mode");
    if (pass == 1) {
      // The second pass works from an unscaled source that is in row-entry mode; the model is
      // otherwise the same.
      undoscale(lp);
      ASSERT_TRUE(set_add_rowmode(lp, TRUE));
    }
    Model copy(copy_lp(lp));
    ASSERT_NE(copy, nullptr);
    // The copy may not leave the source in another mode than it found it in, so this is checked
    // before the test switches the mode itself.
    EXPECT_EQ(is_add_rowmode(lp), pass == 1 ? TRUE : FALSE) << "the source keeps its mode";
    if (pass == 1) {
      // The readers refuse to work in row-entry mode, and the comparisons below read from the
      // source as well as from the copy.
      ASSERT_TRUE(set_add_rowmode(lp, FALSE));
    }
    lpmodel *cp = copy.get();
    // In the first pass the source is scaled, so equal values below prove that the copy was
    // unscaled on the way.
    EXPECT_FALSE(cp->scaling_used);
    EXPECT_TRUE(is_maxim(cp));
    expect_reads_back(cp, d);
    expect_close(get_rh(lp, 0), get_rh(cp, 0), "objective constant");
    for (int i = 1; i <= d.rows; i++) {
      EXPECT_EQ(get_constr_type(cp, i), get_constr_type(lp, i)) << i;
      expect_close(get_rh_range(lp, i), get_rh_range(cp, i), "range " + std::to_string(i));
      // Only row 1 was named; for the other rows the generated names have to agree as well.
      EXPECT_STREQ(get_row_name(cp, i), get_row_name(lp, i)) << i;
    }
    EXPECT_EQ(cp->equalities, lp->equalities);
    for (int j = 1; j <= d.cols; j++) {
      expect_close(get_lowbo(lp, j), get_lowbo(cp, j), "lower " + std::to_string(j));
      expect_close(get_upbo(lp, j), get_upbo(cp, j), "upper " + std::to_string(j));
      EXPECT_EQ(is_int(cp, j), is_int(lp, j)) << j;
      EXPECT_EQ(is_binary(cp, j), is_binary(lp, j)) << j;
      EXPECT_EQ(is_semicont(cp, j), is_semicont(lp, j)) << j;
      EXPECT_STREQ(get_col_name(cp, j), get_col_name(lp, j)) << j;
    }
    EXPECT_EQ(cp->int_count, 2);
    EXPECT_EQ(cp->sc_count, 1);
    // The lookup goes from name to number, so the copy needs a working name index besides the
    // stored names. FALSE asks for a column.
    EXPECT_EQ(get_nameindex(cp, "free_x", FALSE), 4);
    ASSERT_NE(cp->SOS, nullptr);
    ASSERT_EQ(cp->SOS->set_count, 1);
    const SOSrec *a = lp->SOS->sets[0], *b = cp->SOS->sets[0];
    EXPECT_EQ(b->type, a->type);
    EXPECT_EQ(b->priority, a->priority);
    EXPECT_STREQ(b->name, a->name);
    ASSERT_EQ(b->size, 3);
    // The arrays of a set hold their members from slot 1 on.
    for (int m = 1; m <= 3; m++) {
      EXPECT_EQ(b->members[m], a->members[m]) << m;
      EXPECT_EQ(b->weights[m], a->weights[m]) << m;
    }
    EXPECT_TRUE(is_SOS_var(cp, 2));
  }
}

}  // namespace
