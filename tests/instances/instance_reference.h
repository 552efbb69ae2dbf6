// instance_reference.h - the test models' reference.tsv files as data, and the checks every
// instance test shares (status, objective, feasibility of the returned solution).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quoril.h"
#include "test_support.h"

namespace instances {

// One line of a folder's reference.tsv. The header line ("# name<TAB>...") names the fields;
// "optimal objective..." holds the objective, "expected status" the status, and an
// "integer columns" field marks the folder as MIPs.
struct Instance {
  std::string name;
  std::string path;  // folder/name.mps.gz
  int rows = 0, columns = 0, nonzeros = 0;
  int integers = -1;  // -1 where the folder has no "integer columns" field
  bool expect_infeasible = false;
  bool mip = false;
  double objective = 0;
};

inline std::vector<std::string> split_tabs(const std::string &line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string field;
  while (std::getline(ss, field, '\t')) out.push_back(field);
  return out;
}

inline std::vector<Instance> load(const std::string &folder) {
  std::vector<Instance> list;
  const std::string dir = std::string(QUORIL_DATA_DIR) + "/" + folder;
  std::ifstream in(dir + "/reference.tsv");
  std::string line;
  int obj_field = -1, status_field = -1, rows_field = -1, cols_field = -1, nz_field = -1;
  int int_field = -1;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> f = split_tabs(line);
    if (line[0] == '#') {
      f[0] = f[0].substr(f[0].find_first_not_of("# "));
      for (size_t i = 0; i < f.size(); i++) {
        if (f[i].rfind("optimal objective", 0) == 0) obj_field = (int)i;
        if (f[i] == "expected status") status_field = (int)i;
        if (f[i] == "rows") rows_field = (int)i;
        if (f[i] == "columns") cols_field = (int)i;
        if (f[i] == "nonzeros") nz_field = (int)i;
        if (f[i] == "integer columns") int_field = (int)i;
      }
      continue;
    }
    Instance m;
    m.name = f[0];
    m.path = testsupport::data_model_path(folder, m.name);
    m.mip = int_field >= 0;
    auto count = [&](int field, int *to) {
      if (field >= 0 && field < (int)f.size()) *to = std::stoi(f[field]);
    };
    count(rows_field, &m.rows);
    count(cols_field, &m.columns);
    count(nz_field, &m.nonzeros);
    count(int_field, &m.integers);
    if (status_field >= 0 && status_field < (int)f.size())
      m.expect_infeasible = f[status_field] == "INFEASIBLE";
    else if (obj_field >= 0 && obj_field < (int)f.size())
      m.objective = std::stod(f[obj_field]);
    list.push_back(m);
  }
  return list;
}

// Largest violation of the returned solution: row activities recomputed from the column values
// against the reported ones and against the row limits, column values against their bounds and,
// for integer columns, against integrality. Each divided by 1 + the size of the numbers involved
// (for a row the sum of |a_ij x_j|: a row of large terms carries their rounding).
inline double solution_violation(lpmodel *lp) {
  const int rows = get_Nrows(lp), cols = get_Ncolumns(lp);
  REAL *pv = nullptr;
  if (!get_ptr_primal_solution(lp, &pv)) return INFINITY;
  const REAL inf = get_infinite(lp);
  double worst = 0;
  auto outside = [&](REAL v, REAL lo, REAL hi, REAL scale) {
    double d = 0;
    if (lo > -inf && v < lo) d = lo - v;
    if (hi < inf && v > hi) d = v - hi;
    return d / (1 + scale);
  };
  std::vector<REAL> activity(rows + 1, 0), size(rows + 1, 0);
  std::vector<REAL> value(rows + 1);
  std::vector<int> index(rows + 1);
  for (int j = 1; j <= cols; j++) {
    const REAL x = pv[rows + j];
    worst = std::max(worst, outside(x, get_lowbo(lp, j), get_upbo(lp, j), std::fabs(x)));
    if (is_int(lp, j)) worst = std::max(worst, std::fabs(x - std::round(x)));
    const int n = get_columnex(lp, j, value.data(), index.data());
    for (int k = 0; k < n; k++) {
      if (index[k] == 0) continue;
      activity[index[k]] += value[k] * x;
      size[index[k]] += std::fabs(value[k] * x);
    }
  }
  for (int i = 1; i <= rows; i++) {
    worst = std::max(worst, std::fabs(activity[i] - pv[i]) / (1 + size[i]));
    worst = std::max(worst, outside(pv[i], get_rh_lower(lp, i), get_rh_upper(lp, i), size[i]));
  }
  return worst;
}

// Solves the model with default options and checks the outcome against its reference: LP
// objectives within 1e-6 * (1 + |ref|), MIP objectives within 1e-4 * (1 + |ref|), and a
// solution that satisfies the model.
inline void expect_reference(const Instance &m) {
  SCOPED_TRACE(m.name);
  lpmodel *lp = read_MPS(m.path.c_str(), CRITICAL);
  ASSERT_NE(lp, nullptr) << m.path;
  set_verbose(lp, CRITICAL);
  set_outputfile(lp, "");
  const int status = solve(lp);
  if (m.expect_infeasible) {
    EXPECT_EQ(status, SOLVE_INFEASIBLE) << get_statustext(lp, status);
  } else {
    EXPECT_EQ(status, SOLVE_OPTIMAL) << get_statustext(lp, status);
    if (status == SOLVE_OPTIMAL) {
      const double tol = (m.mip ? 1e-4 : 1e-6) * (1 + std::fabs(m.objective));
      EXPECT_NEAR(get_objective(lp), m.objective, tol);
      EXPECT_LT(solution_violation(lp), 1e-6);
    }
  }
  delete_lp(lp);
}

}  // namespace instances
