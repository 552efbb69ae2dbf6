// mmio.h - writers of the Matrix Market banner and size lines.
//
// A Matrix Market file starts with the banner
//   %%MatrixMarket matrix <format> <field> <symmetry>
// followed by optional comment lines (starting with '%') and the size line:
// "rows columns entries" for the coordinate format, "rows columns" for the
// dense array format. Entries then follow one per line, 1-based.
#pragma once

#include <cstdio>

// The four properties of a Matrix Market object, one character each:
//   [0] object:   'M' matrix
//   [1] format:   'C' coordinate (sparse), 'A' array (dense)
//   [2] field:    'R' real, 'C' complex, 'I' integer, 'P' pattern
//   [3] symmetry: 'G' general, 'S' symmetric, 'H' hermitian, 'K' skew-symmetric
struct mm_typecode {
  char code[4];
};

// The type of a real general sparse matrix, the one the matrix dumps write.
inline mm_typecode mm_real_general_coordinate() {
  return mm_typecode{{'M', 'C', 'R', 'G'}};
}

// Result codes of the writers.
constexpr int MM_OK = 0;
constexpr int MM_WRITE_ERROR = 1;   // the stream failed (or is null)
constexpr int MM_INVALID_TYPE = 2;  // a property character outside the lists above,
                                    // or a combination the format does not allow

// Writes "%%MatrixMarket matrix <format> <field> <symmetry>\n" ("matrix
// coordinate real general" for MCRG). MM_OK, or a code above (nothing is
// written for an invalid type).
int mm_write_banner(std::FILE *output, const mm_typecode &type);

// Size line of a coordinate file: "rows columns entries\n"; of an array
// file: "rows columns\n". Negative counts are MM_INVALID_TYPE.
int mm_write_mtx_crd_size(std::FILE *output, int rows, int columns, int entries);
int mm_write_mtx_array_size(std::FILE *output, int rows, int columns);
