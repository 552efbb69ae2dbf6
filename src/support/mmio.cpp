// mmio.cpp - writers of the Matrix Market banner and size lines.
#include "support/mmio.h"

namespace {

// The banner words of each property character; null for a character that is
// not a valid code of that property.
const char *format_word(char c) {
  switch (c) {
    case 'C':
      return "coordinate";
    case 'A':
      return "array";
    default:
      return nullptr;
  }
}

const char *field_word(char c) {
  switch (c) {
    case 'R':
      return "real";
    case 'C':
      return "complex";
    case 'I':
      return "integer";
    case 'P':
      return "pattern";
    default:
      return nullptr;
  }
}

const char *symmetry_word(char c) {
  switch (c) {
    case 'G':
      return "general";
    case 'S':
      return "symmetric";
    case 'H':
      return "hermitian";
    case 'K':
      return "skew-symmetric";
    default:
      return nullptr;
  }
}

// The three banner words of a type, or false when it is not a valid code.
bool typecode_words(const mm_typecode &type, const char *words[3]) {
  words[0] = format_word(type.code[1]);
  words[1] = field_word(type.code[2]);
  words[2] = symmetry_word(type.code[3]);
  if (type.code[0] != 'M' || words[0] == nullptr || words[1] == nullptr || words[2] == nullptr)
    return false;
  // A dense array lists every entry, so it has values; a hermitian matrix
  // needs complex ones.
  if (type.code[1] == 'A' && type.code[2] == 'P') return false;
  if (type.code[3] == 'H' && type.code[2] != 'C') return false;
  return true;
}

}  // namespace

int mm_write_banner(std::FILE *output, const mm_typecode &type) {
  const char *words[3];
  if (!typecode_words(type, words)) return MM_INVALID_TYPE;
  if (output == nullptr) return MM_WRITE_ERROR;
  return std::fprintf(output, "%%%%MatrixMarket matrix %s %s %s\n", words[0], words[1], words[2]) <
                 0
             ? MM_WRITE_ERROR
             : MM_OK;
}

int mm_write_mtx_crd_size(std::FILE *output, int rows, int columns, int entries) {
  if (rows < 0 || columns < 0 || entries < 0) return MM_INVALID_TYPE;
  if (output == nullptr) return MM_WRITE_ERROR;
  return std::fprintf(output, "%d %d %d\n", rows, columns, entries) < 0 ? MM_WRITE_ERROR : MM_OK;
}

int mm_write_mtx_array_size(std::FILE *output, int rows, int columns) {
  if (rows < 0 || columns < 0) return MM_INVALID_TYPE;
  if (output == nullptr) return MM_WRITE_ERROR;
  return std::fprintf(output, "%d %d\n", rows, columns) < 0 ? MM_WRITE_ERROR : MM_OK;
}
