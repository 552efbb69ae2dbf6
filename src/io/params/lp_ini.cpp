// lp_ini.cpp - reading and writing the lines of ini-like parameter files.
#include "io/params/lp_ini.h"

#include <cstring>

namespace {

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

FILE *ini_create(const char *path) {
  return path != nullptr ? std::fopen(path, "w") : nullptr;
}

FILE *ini_open(const char *path) {
  return path != nullptr ? std::fopen(path, "r") : nullptr;
}

void ini_writecomment(FILE *fp, const char *text) {
  std::fprintf(fp, "; %s\n", text);
}

void ini_writeheader(FILE *fp, const char *name, bool addnewline) {
  if (addnewline && std::ftell(fp) > 0) std::fputs("\n", fp);
  std::fprintf(fp, "[%s]\n", name);
}

void ini_writedata(FILE *fp, const char *key, const char *value) {
  if (key != nullptr)
    std::fprintf(fp, "%s=%s\n", key, value);
  else
    std::fprintf(fp, "%s\n", value);
}

int ini_readdata(FILE *fp, std::string &text, bool keepcomments) {
  text.clear();
  int c = std::fgetc(fp);
  // The end of the file counts here only before a first character, so a last line without a
  // newline is still returned and the next call gives kIniEnd.
  if (c == EOF) return kIniEnd;
  for (; c != EOF && c != '\n'; c = std::fgetc(fp)) text += static_cast<char>(c);
  if (!keepcomments) {
    // Cut before the trimming below, so that blanks in front of the ";" go too: "a=1 ; x" becomes
    // "a=1".
    const size_t semi = text.find(';');
    if (semi != std::string::npos) text.resize(semi);
  }
  while (!text.empty() && is_space(static_cast<unsigned char>(text.back()))) text.pop_back();
  size_t first = 0;
  while (first < text.size() && is_space(static_cast<unsigned char>(text[first]))) first++;
  text.erase(0, first);
  // The size test keeps front() and back() off an empty string; "[]" passes it and is a header
  // with an empty name.
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2);
    return kIniHeader;
  }
  return kIniData;
}

bool ini_close(FILE *fp) {
  if (fp == nullptr) return false;
  // Read before fclose, after which fp may no longer be used; the fclose below runs whatever this
  // flag says.
  const bool failed = std::ferror(fp) != 0;
  return std::fclose(fp) == 0 && !failed;
}
