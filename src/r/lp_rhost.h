// lp_rhost.h - the R host's services that linprog relies on, found at call time.
//
// The library never links against R. When R has loaded it (dyn.load), R's own
// R_alloc, Rf_error, Rf_warning, R_PosInf and R_NegInf are found in the
// process's global symbol scope; in any other host they are absent and local
// replacements stand in: call memory from the C heap released by
// rhost_release, messages on standard error, IEEE infinities.
#pragma once

#include <cstddef>

namespace quoril_r {

struct RHostBlock;

// One linprog call's view of its host. Trivially destructible on purpose:
// inside R, Rf_error unwinds with a long jump that runs no destructors.
struct RHost {
  char *(*r_alloc)(size_t count, int size);    // R_alloc, or null outside R
  void (*r_error)(const char *format, ...);    // Rf_error, or null
  void (*r_warning)(const char *format, ...);  // Rf_warning, or null
  double pos_inf;                              // R_PosInf, or +HUGE_VAL
  double neg_inf;                              // R_NegInf, or -HUGE_VAL
  RHostBlock *blocks;                          // replacement call memory
};

// Looks the services up. Inside R all five are found; when any is missing the
// replacements are used for all of them, so the services never mix hosts.
RHost rhost_resolve();

// True when the services are R's own.
inline bool rhost_is_r(const RHost &host) {
  return host.r_alloc != nullptr;
}

// count * size bytes, zeroed, alive until the host's call ends (outside R:
// until rhost_release). Null for a zero-byte request; outside R also null when
// memory runs out (inside R, R_alloc raises its own error instead).
void *rhost_alloc(RHost &host, size_t count, int size);

// Reports text as an error. Inside R it does not return (R abandons the
// call); outside R it writes "linprog error: <text>" to standard error and
// returns, and the caller must return at once.
void rhost_error(const RHost &host, const char *text);

// Reports text as a warning and returns (outside R: "linprog warning: <text>"
// on standard error).
void rhost_warning(const RHost &host, const char *text);

// Releases the replacement call memory; nothing to do inside R.
void rhost_release(RHost &host);

}  // namespace quoril_r
