// lp_mps.h - MPS model files (fixed and free form): the pieces the reader and writer share.
//
// The exported readers and writers are declared in quoril.h. This header holds
// the line scanner, the name and number formats and the stream forms of the
// line-read and write functions; the tests exercise them directly.
#pragma once

#include <string>

#include "quoril.h"

namespace quoril::mps {

// Forms of the format, as the exported operations take them.
constexpr int kFixed = 1;
constexpr int kFree = 2;

// A line holds at most this many characters (its newline not counted).
constexpr int kMaxLine = 510;
// Size of the buffer handed to a line-read function: room for a longest line,
// its newline and the terminating zero. A read that fills it without ending
// in a newline met a line that is too long.
constexpr int kLineBuffer = kMaxLine + 2;

// Fixed-form names are at most 8 characters; fixed-form number fields are 15.
constexpr int kFixedNameLen = 8;
constexpr int kFixedValueLen = 15;
// Longest name the free-form writer writes as it is: with two such names and
// two numbers a data line stays well inside kMaxLine.
constexpr int kFreeNameMax = 128;

// Section codes of the reader.
enum Section : int {
  kSecNone = -4,
  kSecName = -3,
  kSecObjSense = -2,
  kSecObjName = -1,
  kSecRows = 0,
  kSecColumns = 1,
  kSecRhs = 2,
  kSecBounds = 3,
  kSecRanges = 4,
  kSecSos = 5,
};

// The fields of one data line. Names are unbounded texts; numbers are finite
// (a number field that is not a finite decimal number makes the line bad).
struct Fields {
  std::string type, name1, name2, name3;
  double value1 = 0, value2 = 0;
};

// Splits a data line of `section` into fields. Result: the number of fields
// (0..6; the type field counts even in sections whose lines have none) or -1
// when a number field is bad. `line` is zero-terminated; a trailing newline,
// carriage returns and blanks are ignored.
int scan_lineFIXED(int section, const char *line, Fields &f);
int scan_lineFREE(int section, const char *line, Fields &f);

// Copies a fixed-form name: at most 8 characters, stopping at the end of the
// line (a newline, carriage return or zero), without trailing blanks.
std::string namecpy(const char *from);

// Number of leading blanks of line, at most maxlen.
int spaces(const char *line, int maxlen);
// Length of line up to the next blank or its end, at most maxlen.
int lenfield(const char *line, int maxlen);

// Converts a whole word to a finite number: an optionally signed decimal
// number with an optional exponent (e or E). FALSE, value untouched, for
// anything else: text after the number, "inf", "nan", hexadecimal forms and
// values that overflow (1e999).
bool parse_number(const std::string &word, double *value);

// Name formats of the writer: "%-8.8s", and for the free form names shorter
// than 8 characters padded to 8, longer ones unchanged.
std::string MPSnameFIXED(const std::string &name);
std::string MPSnameFREE(const std::string &name);

// The 12-character number field of the writer: the most precise text of 12
// characters (see mps_number.cpp).
std::string formatValue(double value);
// The text the writer puts in a value field: formatValue's text when it reads
// back to the same double; otherwise the shortest text that does, padded to
// 12 characters, when it fits the form's field (15 characters in the fixed
// form, any length in the free form); otherwise formatValue's text.
std::string valueText(double value, int form);

// The stream forms of the line-read and write functions: the line read
// returns nonzero when a line (at most size - 1 characters) was read, the
// write returns nonzero when the text was written.
int mps_read_line(void *handle, char *buffer, int size);
int mps_write_text(void *handle, char *text);

}  // namespace quoril::mps
