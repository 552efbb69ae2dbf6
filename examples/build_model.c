/* build_model.c - builds a model through the C API and prints it.
 *
 * Creates a model of 3 rows and 2 columns, names it, chooses the sense and
 * some options, copies it and resizes the copy, printing each model. Reports
 * of the library go to standard output.
 */
#include <stdio.h>

#include "quoril.h"

static void print_model(const char *title, lpmodel *lp) {
  printf("%s \"%s\": %d rows, %d columns, %s\n", title, get_lp_name(lp), get_Nrows(lp),
         get_Ncolumns(lp), is_maxim(lp) ? "maximise" : "minimise");
  printf("  pricing %s (option %d), scaling mode %d, simplex type %d\n",
         get_str_piv_rule(get_piv_rule(lp)), get_pivoting(lp), get_scaling(lp),
         get_simplextype(lp));
  printf("  tolerances: epsel %g, epsb %g, epsd %g, epspivot %g, epsint %g\n", get_epsel(lp),
         get_epsb(lp), get_epsd(lp), get_epspivot(lp), get_epsint(lp));
  printf("  infinity %g, MIP gaps %g (absolute) %g (relative), depth limit %d\n", get_infinite(lp),
         get_mip_gap(lp, TRUE), get_mip_gap(lp, FALSE), get_bb_depthlimit(lp));
}

int main(void) {
  int major, minor, release, build;
  lpmodel *lp, *copy;

  quoril_version(&major, &minor, &release, &build);
  printf("Quoril %d.%d.%d.%d\n", major, minor, release, build);

  lp = make_lp(3, 2);
  if (lp == NULL) {
    fprintf(stderr, "build_model: cannot create the model\n");
    return 1;
  }
  set_outputfile(lp, NULL);
  set_lp_name(lp, "example");
  set_maxim(lp);
  set_pivoting(lp, PRICER_DEVEX + PRICE_ADAPTIVE);
  set_epslevel(lp, 1);
  set_presolve(lp, PRESOLVE_ROWS | PRESOLVE_COLS, -1);
  print_model("Model", lp);

  copy = copy_lp(lp);
  if (copy == NULL || !resize_lp(copy, 1, 2)) {
    fprintf(stderr, "build_model: cannot copy and resize the model\n");
    delete_lp(copy);
    delete_lp(lp);
    return 1;
  }
  set_lp_name(copy, "copy");
  print_model("Copy", copy);
  report(copy, NORMAL, "build_model: done\n");

  delete_lp(copy);
  delete_lp(lp);
  return 0;
}
