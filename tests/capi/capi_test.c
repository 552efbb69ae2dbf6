/* capi_test.c - drives the model lifecycle and every option through the C
 * interface of the shared library; exits non-zero on the first failed check. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "quoril.h"

/* Exercises the C interface on one small model by setting values, reading them back and comparing
   them with literals. Every stage reports through CHECK into the shared failure count, so a run
   goes on past a failed check and main turns the count into the exit status. The order matters:
   defaults are checked on a fresh model, every option is disturbed, reset_params runs and the same
   defaults are checked again. Output routing, copying, resizing and freeing follow on that same
   model. */
static int failures = 0;

/* The do/while(0) wrapper makes the macro a single statement, so it can stand in an unbraced if.
   The condition is evaluated once, so calls with side effects may be checked directly. */
#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      failures++;                                                              \
    }                                                                          \
  } while (0)

/* The second argument is the expected value and sets the scale: for 5 the allowed difference is
   6e-12, for 1e30 about 1e18, and near zero it stays at 1e-12. */
static int same(REAL a, REAL b) {
  return fabs(a - b) <= 1e-12 * (1 + fabs(b));
}

/* Runs both after make_lp and after reset_params, so an option belongs here only if both give it
   the same value. */
static void check_defaults(lpmodel *lp) {
  CHECK(get_verbose(lp) == NORMAL);
  CHECK(get_print_sol(lp) == 0);
  CHECK(!is_trace(lp) && !is_debug(lp) && !is_lag_trace(lp));
  CHECK(get_timeout(lp) == 0);
  CHECK(same(get_epsel(lp), 1e-12));
  CHECK(same(get_epsb(lp), 1e-10));
  CHECK(same(get_epsd(lp), 1e-9));
  CHECK(same(get_epspivot(lp), 2e-7));
  CHECK(same(get_epsperturb(lp), 1e-5));
  CHECK(same(get_epsint(lp), 1e-7));
  CHECK(same(get_mip_gap(lp, TRUE), 1e-11) && same(get_mip_gap(lp, FALSE), 1e-11));
  CHECK(same(get_infinite(lp), 1e30));
  CHECK(same(get_negrange(lp), -1e6));
  CHECK(!get_bounds_tighter(lp));
  CHECK(get_scaling(lp) == SCALE_GEOMETRIC + SCALE_EQUILIBRATE + SCALE_INTEGERS);
  CHECK(same(get_scalelimit(lp), 5));
  CHECK(get_improve(lp) == IMPROVE_DUALFEAS + IMPROVE_THETAGAP);
  CHECK(get_anti_degen(lp) == ANTIDEGEN_FIXEDVARS + ANTIDEGEN_STALLING);
  CHECK(get_presolve(lp) == PRESOLVE_NONE && get_presolveloops(lp) == 2147483647);
  CHECK(get_simplextype(lp) == SIMPLEX_DUAL_PRIMAL);
  CHECK(get_pivoting(lp) == PRICER_DEVEX + PRICE_ADAPTIVE);
  CHECK(get_basiscrash(lp) == CRASH_NONE);
  CHECK(get_maxpivot(lp) == 250);
  CHECK(get_bb_rule(lp) == 17445);
  CHECK(get_bb_floorfirst(lp) == BRANCH_AUTOMATIC);
  CHECK(get_bb_depthlimit(lp) == -50);
  CHECK(get_solutionlimit(lp) == 1);
  CHECK(same(get_break_at_value(lp), -1e30) && same(get_obj_bound(lp), 1e30));
  CHECK(!is_maxim(lp));
}

/* Leaves most options away from their defaults, which gives the later reset_params something to
   undo. Some calls overwrite values set earlier in the function, so their order matters. */
static void set_every_option(lpmodel *lp) {
  set_verbose(lp, CRITICAL);
  CHECK(get_verbose(lp) == CRITICAL);
  set_print_sol(lp, AUTOMATIC);
  CHECK(get_print_sol(lp) == AUTOMATIC);
  set_trace(lp, TRUE);
  CHECK(is_trace(lp));
  set_debug(lp, TRUE);
  CHECK(is_debug(lp));
  set_lag_trace(lp, TRUE);
  CHECK(is_lag_trace(lp));
  set_timeout(lp, 30);
  CHECK(get_timeout(lp) == 30);

  set_epsel(lp, 1e-20);
  CHECK(same(get_epsel(lp), 2.22e-16));
  set_epsb(lp, 0);
  CHECK(same(get_epsb(lp), 2.22e-16));
  set_epsd(lp, 1e-8);
  CHECK(same(get_epsd(lp), 1e-8));
  set_epspivot(lp, 1e-6);
  CHECK(same(get_epspivot(lp), 1e-6));
  set_epsperturb(lp, 1e-4);
  CHECK(same(get_epsperturb(lp), 1e-4));
  set_epsint(lp, 1e-6);
  CHECK(same(get_epsint(lp), 1e-6));
  set_mip_gap(lp, TRUE, 1e-6);
  set_mip_gap(lp, FALSE, 1e-5);
  CHECK(same(get_mip_gap(lp, TRUE), 1e-6) && same(get_mip_gap(lp, FALSE), 1e-5));
  /* A level replaces the individually set tolerances: epsint goes from 1e-6 to about 1e-5. The
     refused level 4 must leave the values of level 3 in place. */
  CHECK(set_epslevel(lp, 3));
  CHECK(same(get_epsel(lp), 1e-9) && same(get_epsint(lp), 9.999999999999999e-6));
  CHECK(!set_epslevel(lp, 4));
  CHECK(same(get_epsel(lp), 1e-9));

  /* A positive value is cut to 0, while a negative one is kept. */
  set_negrange(lp, 5);
  CHECK(get_negrange(lp) == 0);
  set_negrange(lp, -3);
  CHECK(same(get_negrange(lp), -3));
  set_bounds_tighter(lp, TRUE);
  CHECK(get_bounds_tighter(lp));
  /* 2 must read back as off even though C treats it as true. */
  set_obj_in_basis(lp, 2);
  CHECK(!is_obj_in_basis(lp));
  set_obj_in_basis(lp, TRUE);
  CHECK(is_obj_in_basis(lp));

  set_scaling(lp, SCALE_MEAN + SCALE_LOGARITHMIC);
  CHECK(get_scaling(lp) == SCALE_MEAN + SCALE_LOGARITHMIC);
  CHECK(is_scaletype(lp, SCALE_MEAN) && is_scalemode(lp, SCALE_LOGARITHMIC));
  CHECK(!is_integerscaling(lp));
  /* The sign is dropped: -4 reads back as 4. */
  set_scalelimit(lp, -4);
  CHECK(same(get_scalelimit(lp), 4));

  set_improve(lp, IMPROVE_SOLUTION);
  CHECK(get_improve(lp) == IMPROVE_SOLUTION);
  set_anti_degen(lp, ANTIDEGEN_NONE);
  CHECK(get_anti_degen(lp) == ANTIDEGEN_NONE && is_anti_degen(lp, ANTIDEGEN_NONE));
  /* A loop count of -1 reads back as 0, not as the large default count. */
  set_presolve(lp, PRESOLVE_ROWS | PRESOLVE_COLS, -1);
  CHECK(get_presolve(lp) == (PRESOLVE_ROWS | PRESOLVE_COLS) && get_presolveloops(lp) == 0);
  CHECK(is_presolve(lp, PRESOLVE_COLS) && !is_presolve(lp, PRESOLVE_LINDEP));
  set_simplextype(lp, SIMPLEX_PRIMAL_DUAL);
  CHECK(get_simplextype(lp) == SIMPLEX_PRIMAL_DUAL);
  /* This call replaces both phases of the simplex type, so the PRIMAL_DUAL set just before is
     lost. */
  set_preferdual(lp, TRUE);
  CHECK(get_simplextype(lp) == SIMPLEX_DUAL_DUAL);
  set_preferdual(lp, FALSE);
  CHECK(get_simplextype(lp) == SIMPLEX_PRIMAL_PRIMAL);

  set_pivoting(lp, PRICER_STEEPESTEDGE + PRICE_PARTIAL);
  CHECK(get_pivoting(lp) == PRICER_STEEPESTEDGE + PRICE_PARTIAL);
  /* The combined setting is split again: the rule query leaves out PRICE_PARTIAL, and the mode
     query rejects a rule code. */
  CHECK(get_piv_rule(lp) == PRICER_STEEPESTEDGE && is_piv_rule(lp, PRICER_STEEPESTEDGE));
  CHECK(is_piv_mode(lp, PRICE_PARTIAL) && !is_piv_mode(lp, PRICER_STEEPESTEDGE));
  CHECK(strcmp(get_str_piv_rule(get_piv_rule(lp)), "Steepest Edge") == 0);
  CHECK(strcmp(get_str_piv_rule(-1), "Unknown") == 0);

  set_multiprice(lp, 0);
  CHECK(get_multiprice(lp, FALSE) == 0 && get_multiprice(lp, TRUE) == 0);

  set_basiscrash(lp, CRASH_MOSTFEASIBLE);
  CHECK(get_basiscrash(lp) == CRASH_MOSTFEASIBLE);
  set_maxpivot(lp, 120);
  CHECK(get_maxpivot(lp) == 120);
  set_bb_rule(lp, NODE_GAPSELECT + NODE_DEPTHFIRSTMODE);
  CHECK(get_bb_rule(lp) == NODE_GAPSELECT + NODE_DEPTHFIRSTMODE);
  CHECK(is_bb_mode(lp, NODE_DEPTHFIRSTMODE) && !is_bb_mode(lp, NODE_GUBMODE));
  set_bb_floorfirst(lp, BRANCH_CEILING);
  CHECK(get_bb_floorfirst(lp) == BRANCH_CEILING);
  set_bb_depthlimit(lp, 10);
  CHECK(get_bb_depthlimit(lp) == 10);
  set_solutionlimit(lp, 3);
  CHECK(get_solutionlimit(lp) == 3);
  set_break_at_first(lp, TRUE);
  CHECK(is_break_at_first(lp));
  set_break_at_value(lp, 12.5);
  CHECK(same(get_break_at_value(lp), 12.5));
  set_obj_bound(lp, 99);
  CHECK(same(get_obj_bound(lp), 99));

  set_maxim(lp);
  CHECK(is_maxim(lp));
  set_minim(lp);
  CHECK(!is_maxim(lp));
  /* Infinity is stored as a magnitude and applies to both signs: with 1e25, -2e25 is infinite and
     1e24 is not. */
  set_infinite(lp, -1e25);
  CHECK(same(get_infinite(lp), 1e25) && is_infinite(lp, -2e25) && !is_infinite(lp, 1e24));
  set_infinite(lp, 1e30);
}

/* Text of a file, or "" when it cannot be read. */
static const char *file_text(const char *name) {
  /* The static buffer is overwritten by the next call, so a result must be used before then. Text
     beyond 255 characters is cut off. */
  static char text[256];
  size_t n = 0;
  FILE *f = fopen(name, "r");
  text[0] = '\0';
  if (f != NULL) {
    n = fread(text, 1, sizeof(text) - 1, f);
    text[n] = '\0';
    fclose(f);
  }
  return text;
}

/* The file is read back while it is still the report target, so reported text must reach it
   without waiting for a close. */
static void check_report_routing(lpmodel *lp) {
  const char *name = "capi_test_report.txt";
  set_verbose(lp, NORMAL);

  CHECK(set_outputfile(lp, name));
  report(lp, NORMAL, "to %s\n", "file");
  report(lp, DETAILED, "above the verbosity\n");
  CHECK(strcmp(file_text(name), "to file\n") == 0);

  CHECK(set_outputfile(lp, "")); /* no stream: nothing is written anywhere */
  report(lp, NORMAL, "nowhere\n");
  /* Unchanged text shows that switching away neither truncated nor extended the file. */
  CHECK(strcmp(file_text(name), "to file\n") == 0);

  CHECK(!set_outputfile(lp, "no-such-directory/report.txt"));
  CHECK(set_outputfile(lp, NULL)); /* standard output */
  report(lp, NORMAL, "capi_test: report to standard output\n");
  set_outputstream(lp, stdout);
  set_outputstream(lp, NULL);
  remove(name);

  /* Comparing 4 characters includes the terminator after "7-x", so a longer result fails too. */
  CHECK(strncmp(explain(lp, "%d-%s", 7, "x"), "7-x", 4) == 0);
}

int main(void) {
  int major = 0, minor = 0, release = 0, build = 0;
  lpmodel *lp, *copy;

  quoril_version(&major, &minor, &release, &build);
  CHECK(major == 5 && minor == 5 && release == 0 && build == 7);
  quoril_version(NULL, NULL, NULL, NULL);

  CHECK(make_lp(-1, 5) == NULL && make_lp(5, -1) == NULL);
  lp = make_lp(3, 4);
  CHECK(lp != NULL);
  if (lp == NULL) return 1;
  CHECK(get_Nrows(lp) == 3 && get_Ncolumns(lp) == 4 && get_Lrows(lp) == 0);
  CHECK(strcmp(get_lp_name(lp), "") == 0);
  CHECK(set_lp_name(lp, "capi"));
  CHECK(strcmp(get_lp_name(lp), "capi") == 0);

  check_defaults(lp);
  CHECK(!is_break_at_first(lp) && is_obj_in_basis(lp));
  set_every_option(lp);
  /* set_every_option ends with this option at TRUE, its initial value; only FALSE can show that
     reset_params leaves it alone. */
  set_obj_in_basis(lp, FALSE);
  reset_params(lp);
  check_defaults(lp);
  /* Options that only make_lp sets survive reset_params. */
  CHECK(is_break_at_first(lp) && !is_obj_in_basis(lp));
  /* Presolve and the maximize flag are moved off their defaults so that the copy below has
     something to carry over. */
  set_obj_in_basis(lp, TRUE);
  set_presolve(lp, PRESOLVE_ROWS, -1);
  set_maxim(lp);
  check_report_routing(lp);

  copy = copy_lp(lp);
  CHECK(copy != NULL);
  if (copy != NULL) {
    CHECK(get_Nrows(copy) == 3 && get_Ncolumns(copy) == 4);
    CHECK(is_maxim(copy));
    CHECK(get_presolve(copy) == PRESOLVE_ROWS && get_presolveloops(copy) == 0);
    /* The name is not carried over: the source is still called "capi" here. */
    CHECK(strcmp(get_lp_name(copy), "") == 0);
  }

  /* Sizes act as capacity when growing, so 10 by 20 keeps 3 rows and 4 columns, but shrinking to 1
     by 2 cuts the counts. */
  CHECK(resize_lp(lp, 10, 20));
  CHECK(get_Nrows(lp) == 3 && get_Ncolumns(lp) == 4);
  CHECK(resize_lp(lp, 1, 2));
  CHECK(get_Nrows(lp) == 1 && get_Ncolumns(lp) == 2);
  CHECK(!resize_lp(lp, -1, 2));
  CHECK(memopt_lp(lp, 0, 0, 0));
  CHECK(!memopt_lp(lp, -1, 0, 0));
  CHECK(set_lp_name(lp, NULL));
  CHECK(strcmp(get_lp_name(lp), "") == 0);

  /* The source is deleted first, so the copy must be able to outlive it. */
  delete_lp(lp);
  free_lp(&copy);
  CHECK(copy == NULL);
  /* The first call cleared the pointer, so this one covers a pointer to null and the next a null
     argument. */
  free_lp(&copy);
  free_lp(NULL);
  delete_lp(NULL);

  if (failures != 0) fprintf(stderr, "capi_test: %d checks failed\n", failures);
  return failures != 0;
}
