// mps_fuzz.cpp - libFuzzer target of the MPS readers: any input reads or fails cleanly, and
// every model that reads is written in both forms and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "quoril.h"

namespace {

struct TextSource {
  const std::string *text;
  size_t pos;
};

int read_line(void *handle, char *buf, int maxlen) {
  auto *src = static_cast<TextSource *>(handle);
  if (src->pos >= src->text->size() || maxlen < 2) return 0;
  int n = 0;
  while (n < maxlen - 1 && src->pos < src->text->size()) {
    const char c = (*src->text)[src->pos++];
    buf[n++] = c;
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return 1;
}

int append_text(void *handle, char *text) {
  static_cast<std::string *>(handle)->append(text);
  return 1;
}

lpmodel *read_text(const std::string &text, int form) {
  lpmodel *lp = nullptr;
  TextSource src{&text, 0};
  return MPS_readex(&lp, &src, read_line, form, NEUTRAL) ? lp : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  for (int form : {1, 2}) {
    lpmodel *lp = read_text(text, form);
    if (lp == nullptr) continue;
    set_outputfile(lp, "");
    // A model the reader accepted must survive its own writer and reader.
    for (int outform : {1, 2}) {
      std::string out;
      if (!MPS_writefileex(lp, outform, &out, append_text)) __builtin_trap();
      lpmodel *back = read_text(out, outform);
      if (back == nullptr) __builtin_trap();
      if (get_Nrows(back) != get_Nrows(lp) || get_Ncolumns(back) != get_Ncolumns(lp) ||
          get_nonzeros(back) != get_nonzeros(lp))
        __builtin_trap();
      delete_lp(back);
    }
    delete_lp(lp);
  }
  return 0;
}
