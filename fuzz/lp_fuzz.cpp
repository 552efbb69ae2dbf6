// lp_fuzz.cpp - libFuzzer target of the LP-format reader: any text reads or fails cleanly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "io/lp/lp_read.h"
#include "quoril.h"

namespace {

struct Source {
  const uint8_t *data;
  size_t size, pos, chunk;
};

// Hands the text out in chunks whose size depends on the input, so that
// tokens straddle refills in every way.
int read_chunk(void *handle, char *buf, int capacity) {
  auto *s = static_cast<Source *>(handle);
  const size_t n = std::min({static_cast<size_t>(capacity), s->chunk, s->size - s->pos});
  std::memcpy(buf, s->data + s->pos, n);
  s->pos += n;
  return static_cast<int>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Source src{data, size, 0, static_cast<size_t>(size > 0 ? 1 + data[0] % 64 : 1)};
  size_t messages = 0;
  lpmodel *lp = quoril::lp::read_lp_text(nullptr, &src, read_chunk, FULL, "fuzz",
                                         [&](int, const std::string &) { messages++; });
  if (lp == nullptr) {
    // A failed read always says why.
    if (messages == 0) __builtin_trap();
    return 0;
  }
  if (get_Nrows(lp) < 0 || get_Ncolumns(lp) < 0) __builtin_trap();
  delete_lp(lp);
  return 0;
}
