// lp_BFP_load.cpp - selecting the factorization package: the built-in table and loading a package
// from a shared library.
#include <dlfcn.h>

#include <cstdlib>

#include "factor/bfp/lp_BFP.h"

// Chooses which factorization package a model uses and fills the model's private table of
// operations, either from the built-in functions or from symbols resolved in a shared library.
// set_BFP first releases the current instance and library, then resolves a plug-in into a local
// table and copies it to the model only once the version check and every lookup have succeeded.
// After any failed load the model is left on the built-in table. The library handle stored in the
// model is what marks a plug-in as active, and it must outlive every call made through the table.
const char *const BFP_SYMBOL_NAMES[34] = {"bfp_name",
                                          "bfp_compatible",
                                          "bfp_init",
                                          "bfp_free",
                                          "bfp_resize",
                                          "bfp_memallocated",
                                          "bfp_restart",
                                          "bfp_mustrefactorize",
                                          "bfp_preparefactorization",
                                          "bfp_factorize",
                                          "bfp_finishfactorization",
                                          "bfp_updaterefactstats",
                                          "bfp_prepareupdate",
                                          "bfp_pivotRHS",
                                          "bfp_finishupdate",
                                          "bfp_ftran_prepare",
                                          "bfp_ftran_normal",
                                          "bfp_btran_normal",
                                          "bfp_btran_double",
                                          "bfp_status",
                                          "bfp_nonzeros",
                                          "bfp_implicitslack",
                                          "bfp_indexbase",
                                          "bfp_rowoffset",
                                          "bfp_pivotmax",
                                          "bfp_pivotalloc",
                                          "bfp_colcount",
                                          "bfp_canresetbasis",
                                          "bfp_efficiency",
                                          "bfp_pivotvector",
                                          "bfp_pivotcount",
                                          "bfp_refactcount",
                                          "bfp_isSetI",
                                          "bfp_findredundant"};

namespace {

// Filled by position, so the order must follow the fields of bfp_entries. The compiler catches a
// swap only where signatures differ: exchanging bfp_ftran_prepare and bfp_ftran_normal would still
// build.
const bfp_entries BUILTIN = {bfp_name,
                             bfp_compatible,
                             bfp_init,
                             bfp_free,
                             bfp_resize,
                             bfp_memallocated,
                             bfp_restart,
                             bfp_mustrefactorize,
                             bfp_preparefactorization,
                             bfp_factorize,
                             bfp_finishfactorization,
                             bfp_updaterefactstats,
                             bfp_prepareupdate,
                             bfp_pivotRHS,
                             bfp_finishupdate,
                             bfp_ftran_prepare,
                             bfp_ftran_normal,
                             bfp_btran_normal,
                             bfp_btran_double,
                             bfp_status,
                             bfp_nonzeros,
                             bfp_implicitslack,
                             bfp_indexbase,
                             bfp_rowoffset,
                             bfp_pivotmax,
                             bfp_pivotalloc,
                             bfp_colcount,
                             bfp_canresetbasis,
                             bfp_efficiency,
                             bfp_pivotvector,
                             bfp_pivotcount,
                             bfp_refactcount,
                             bfp_isSetI,
                             bfp_findredundant};

// F is deduced from the table field, so the cast yields exactly that field's function type. When
// the symbol is missing, fn keeps its old value.
template <class F>
bool take(void *lib, const char *name, F *&fn) {
  void *sym = dlsym(lib, name);
  if (sym == nullptr) return false;
  fn = reinterpret_cast<F *>(sym);
  return true;
}

// Looks every symbol up in table order; false at the first one missing.
bool take_all(void *lib, bfp_entries *t) {
  const char *const *n = BFP_SYMBOL_NAMES;
  // Each index must match the field's place in BFP_SYMBOL_NAMES. The && chain stops at the first
  // miss and leaves the table partly filled, which is why set_BFP passes a local one.
  return take(lib, n[0], t->bfp_name) && take(lib, n[1], t->bfp_compatible) &&
         take(lib, n[2], t->bfp_init) && take(lib, n[3], t->bfp_free) &&
         take(lib, n[4], t->bfp_resize) && take(lib, n[5], t->bfp_memallocated) &&
         take(lib, n[6], t->bfp_restart) && take(lib, n[7], t->bfp_mustrefactorize) &&
         take(lib, n[8], t->bfp_preparefactorization) && take(lib, n[9], t->bfp_factorize) &&
         take(lib, n[10], t->bfp_finishfactorization) &&
         take(lib, n[11], t->bfp_updaterefactstats) && take(lib, n[12], t->bfp_prepareupdate) &&
         take(lib, n[13], t->bfp_pivotRHS) && take(lib, n[14], t->bfp_finishupdate) &&
         take(lib, n[15], t->bfp_ftran_prepare) && take(lib, n[16], t->bfp_ftran_normal) &&
         take(lib, n[17], t->bfp_btran_normal) && take(lib, n[18], t->bfp_btran_double) &&
         take(lib, n[19], t->bfp_status) && take(lib, n[20], t->bfp_nonzeros) &&
         take(lib, n[21], t->bfp_implicitslack) && take(lib, n[22], t->bfp_indexbase) &&
         take(lib, n[23], t->bfp_rowoffset) && take(lib, n[24], t->bfp_pivotmax) &&
         take(lib, n[25], t->bfp_pivotalloc) && take(lib, n[26], t->bfp_colcount) &&
         take(lib, n[27], t->bfp_canresetbasis) && take(lib, n[28], t->bfp_efficiency) &&
         take(lib, n[29], t->bfp_pivotvector) && take(lib, n[30], t->bfp_pivotcount) &&
         take(lib, n[31], t->bfp_refactcount) && take(lib, n[32], t->bfp_isSetI) &&
         take(lib, n[33], t->bfp_findredundant);
}

// The model's own copy of the table in use (allocated once, kept until delete_lp).
bool own_table(lpmodel *lp) {
  // An existing table is reused, so lp->bfp stays the same pointer when the package changes and
  // only its contents are overwritten.
  if (lp->bfp == nullptr) {
    lp->bfp = static_cast<bfp_entries *>(std::calloc(1, sizeof(bfp_entries)));
    if (lp->bfp == nullptr) {
      report(lp, CRITICAL, "set_BFP: Out of memory\n");
      return false;
    }
  }
  return true;
}

// Releases the factorization instance through the package that made it and
// unloads a loaded package library.
void release_package(lpmodel *lp) {
  // The instance goes before the library: bfp_free of a plug-in is code inside that library and
  // could not be called after dlclose.
  if (lp->invB != nullptr && lp->bfp != nullptr && lp->bfp->bfp_free != nullptr)
    lp->bfp->bfp_free(lp);
  // Cleared here as well, so that the next package never sees a state block laid out by the
  // previous one.
  lp->invB = nullptr;
  if (lp->hBFP != nullptr) {
    dlclose(lp->hBFP);
    lp->hBFP = nullptr;
  }
}

}  // namespace

// The result points at the shared constant table; callers must neither free nor modify it.
const bfp_entries *bfp_builtin_table() {
  return &BUILTIN;
}

// The package is released while lp->bfp still holds its bfp_free; only then is the table freed.
// Since the fields are nulled, a second call does nothing.
void bfp_unload(lpmodel *lp) {
  if (lp == nullptr) return;
  release_package(lp);
  std::free(lp->bfp);
  lp->bfp = nullptr;
}

extern "C" {

// The old factorization is dropped before the new file is tried, so it is gone even when FALSE is
// returned. A new instance has to be set up through bfp_init afterwards.
MYBOOL set_BFP(lpmodel *lp, const char *filename) {
  if (lp == nullptr) return FALSE;
  release_package(lp);
  lp->bfp_native = &BUILTIN;
  if (!own_table(lp)) return FALSE;
  if (filename == nullptr || *filename == '\0') {
    *lp->bfp = BUILTIN;
    return TRUE;
  }

  // Stays null as long as no step fails; the text doubles as the failure flag tested below.
  const char *outcome = nullptr;
  bfp_entries loaded = {};
  // RTLD_NOW resolves the library's undefined functions here instead of during a solve. RTLD_LOCAL
  // keeps its bfp_ symbols, which share the built-in names, out of the lookups of other libraries.
  void *lib = dlopen(filename, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    outcome = "File not found";
  } else if (!take(lib, "bfp_compatible", loaded.bfp_compatible)) {
    outcome = "No version data";
  } else if (!loaded.bfp_compatible(lp, BFPVERSION, MAJORVERSION, (int)sizeof(REAL))) {
    // The version check runs before the remaining lookups, so a package built for another
    // interface is reported as such and not as one with missing functions.
    outcome = "Incompatible version";
  } else if (!take_all(lib, &loaded)) {
    outcome = "Missing function header";
  }
  if (outcome != nullptr) {
    report(lp, IMPORTANT, "set_BFP: %s '%s'\n", outcome, filename);
    // From here the pointers in `loaded` are invalid; they are discarded and the built-in table is
    // copied instead.
    if (lib != nullptr) dlclose(lib);
    *lp->bfp = BUILTIN;
    return FALSE;
  }
  report(lp, IMPORTANT, "set_BFP: %s '%s'\n", "Successfully loaded", filename);
  // The model takes over the handle only on success; release_package closes it later.
  lp->hBFP = lib;
  *lp->bfp = loaded;
  return TRUE;
}

MYBOOL has_BFP(lpmodel *lp) {
  (void)lp;
  return TRUE;
}

// True also before set_BFP has run, as long as no library handle is stored; false for a null
// model.
MYBOOL is_nativeBFP(lpmodel *lp) {
  return (MYBOOL)(lp != nullptr && lp->hBFP == nullptr);
}

}  // extern "C"
