// lp_params.h - parameter files: a model's solver options saved to and loaded from ini sections.
//
// The exported operations write_params and read_params are declared in
// quoril.h. The pieces here are the ones the tests look at directly.
#pragma once

#include <string>

#include "quoril.h"

namespace quoril::params {

// The section an options string selects: the name after the first "-h" (or
// "-H"), blanks after the letter skipped, up to the next blank or the end;
// "Default" without one (also for a null string or an empty name).
std::string section_name(const char *options);

// The backup of a file while it is rewritten: "_" inserted before the
// extension (from the last "." that follows the last "/" or "\"), or
// appended when there is none. "dir.d/params" gives "dir.d/params_".
std::string backup_name(const std::string &filename);

// The value text of key number `index` (0-based, table order) for the
// model's current setting, as write_params writes it. Empty for an index
// out of range.
std::string value_text(lpmodel *lp, int index);

// Number of keys in the table and the key of a position (upper case).
int key_count();
const char *key_name(int index);

}  // namespace quoril::params
