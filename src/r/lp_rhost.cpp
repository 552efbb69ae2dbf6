// lp_rhost.cpp - finding the R host's services at call time, and their replacements.
#include "r/lp_rhost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace quoril_r {

// A replacement call-memory block; the payload follows the header.
struct RHostBlock {
  // Blocks are chained newest first from RHost::blocks, the list that rhost_release walks.
  RHostBlock *next;
  // Aligned for any ordinary element type; the real length is set by the allocation, not by the
  // declared single byte.
  alignas(std::max_align_t) unsigned char payload[1];
};

namespace {

void *lookup(const char *name) {
#if defined(_WIN32)
  (void)name;
  // On Windows no service is ever found, so rhost_resolve settles on the replacements.
  return nullptr;
#else
  return dlsym(RTLD_DEFAULT, name);
#endif
}

}  // namespace

RHost rhost_resolve() {
  RHost host{};
  // Set before the lookups, so the early return below already hands back a complete replacement
  // host with null function pointers.
  host.pos_inf = HUGE_VAL;
  host.neg_inf = -HUGE_VAL;
  void *alloc = lookup("R_alloc");
  void *error = lookup("Rf_error");
  void *warning = lookup("Rf_warning");
  auto *pos_inf = static_cast<const double *>(lookup("R_PosInf"));
  auto *neg_inf = static_cast<const double *>(lookup("R_NegInf"));
  if (alloc == nullptr || error == nullptr || warning == nullptr || pos_inf == nullptr ||
      neg_inf == nullptr)
    return host;
  host.r_alloc = reinterpret_cast<char *(*)(size_t, int)>(alloc);
  host.r_error = reinterpret_cast<void (*)(const char *, ...)>(error);
  host.r_warning = reinterpret_cast<void (*)(const char *, ...)>(warning);
  host.pos_inf = *pos_inf;
  host.neg_inf = *neg_inf;
  return host;
}

void *rhost_alloc(RHost &host, size_t count, int size) {
  if (count == 0 || size <= 0) return nullptr;
  if (rhost_is_r(host)) return host.r_alloc(count, size);
  const size_t bytes = count * static_cast<size_t>(size);
  // Detects a wrapped product: with 64-bit size_t, count 2^62 and size 8 give bytes 0, and 0 / 8
  // differs from count. The size test above keeps the divisor positive.
  if (bytes / static_cast<size_t>(size) != count) return nullptr;
  void *raw = std::calloc(1, offsetof(RHostBlock, payload) + bytes);
  if (raw == nullptr) return nullptr;
  auto *block = static_cast<RHostBlock *>(raw);
  block->next = host.blocks;
  host.blocks = block;
  return block->payload;
}

// The text goes through "%s": it is never used as a format.
void rhost_error(const RHost &host, const char *text) {
  if (rhost_is_r(host)) {
    host.r_error("%s", text);  // does not return
    return;
  }
  std::fprintf(stderr, "linprog error: %s\n", text);
}

void rhost_warning(const RHost &host, const char *text) {
  if (rhost_is_r(host)) {
    host.r_warning("%s", text);
    return;
  }
  std::fprintf(stderr, "linprog warning: %s\n", text);
}

void rhost_release(RHost &host) {
  while (host.blocks != nullptr) {
    // The link is read before its block is freed; the head ends up null, so a repeated release
    // does nothing.
    RHostBlock *next = host.blocks->next;
    std::free(host.blocks);
    host.blocks = next;
  }
}

}  // namespace quoril_r
