// gz_stream.cpp - zlib stream forms of the read and write functions of the model files.
#include "io/gz_stream.h"

#include <zlib.h>

#include <cstring>

namespace quoril::io {

bool is_gz_name(const char *name) {
  const size_t n = std::strlen(name);
  return n >= 3 && std::strcmp(name + n - 3, ".gz") == 0;
}

int gz_read(void *handle, char *buffer, int capacity) {
  return gzread(static_cast<gzFile>(handle), buffer, static_cast<unsigned>(capacity));
}

int gz_read_line(void *handle, char *buffer, int size) {
  return gzgets(static_cast<gzFile>(handle), buffer, size) != nullptr;
}

int gz_write_text(void *handle, char *text) {
  const size_t n = std::strlen(text);
  if (n == 0) return 1;
  return gzwrite(static_cast<gzFile>(handle), text, static_cast<unsigned>(n)) ==
         static_cast<int>(n);
}

}  // namespace quoril::io
