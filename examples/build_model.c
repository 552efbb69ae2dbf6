/* build_model.c - builds a small model through the C API and prints it.
 *
 *   maximise  143 x + 60 y
 *   subject to 120 x + 210 y <= 15000
 *              110 x +  30 y <=  4000
 *                x +     y <=    75
 */
#include <stdio.h>

#include "quoril.h"

int main(void) {
  lpmodel *lp = make_lp(0, 0);
  if (lp == NULL) {
    fprintf(stderr, "build_model: cannot create the model\n");
    return 1;
  }
  set_lp_name(lp, "example");
  set_verbose(lp, NORMAL);
  if (!resize_lp(lp, 3, 2)) {
    fprintf(stderr, "build_model: cannot reserve space\n");
    delete_lp(lp);
    return 1;
  }

  int major, minor, release, build;
  quoril_version(&major, &minor, &release, &build);
  printf("Quoril %d.%d.%d.%d\n", major, minor, release, build);
  printf("Model \"%s\": %d rows, %d columns\n", get_lp_name(lp), get_Nrows(lp), get_Ncolumns(lp));
  printf("Pricing: %s, scaling mode %d, infinity %g\n", get_str_piv_rule(get_piv_rule(lp)),
         get_scaling(lp), get_infinite(lp));
  printf("Tolerances: epsel %g, epsb %g, epsd %g, epsint %g\n", get_epsel(lp), get_epsb(lp),
         get_epsd(lp), get_epsint(lp));
  delete_lp(lp);
  return 0;
}
