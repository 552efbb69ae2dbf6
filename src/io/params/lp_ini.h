// lp_ini.h - the ini-like text layout of parameter files: headers, key=value lines, comments.
//
// Files are plain stdio streams. A header is "[name]", a data line is
// "key=value", and ";" starts a comment. Lines may be of any length.
#pragma once

#include <cstdio>
#include <string>

// Kinds of line returned by ini_readdata.
constexpr int kIniEnd = 0;     // end of file (or a read error)
constexpr int kIniHeader = 1;  // a section header; the text is the name between the brackets
constexpr int kIniData = 2;    // any other line, trimmed (possibly empty)

// Opens path for writing (truncating it) / for reading; null on failure.
FILE *ini_create(const char *path);
FILE *ini_open(const char *path);
// "; text\n".
void ini_writecomment(FILE *fp, const char *text);
// "[name]\n", preceded by an empty line when addnewline is set and something
// has been written to the file already.
void ini_writeheader(FILE *fp, const char *name, bool addnewline);
// "key=value\n", or the value alone and a newline when key is null.
void ini_writedata(FILE *fp, const char *key, const char *value);
// Reads one line into `text`: without keepcomments the line is cut at its
// first ";"; trailing white space (the newline included) is removed. A
// trimmed line of at least two characters that starts with "[" and ends with
// "]" is a header and `text` holds the name between the brackets; any other
// line is data and `text` holds it with leading white space removed too.
int ini_readdata(FILE *fp, std::string &text, bool keepcomments);
// Closes the file; FALSE when anything written to it could not be stored.
bool ini_close(FILE *fp);
