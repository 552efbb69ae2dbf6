// gz_stream.h - model files read and written through zlib: the ".gz" name rule and the stream
// forms of the read and write functions the file readers and writers take.
#pragma once

namespace quoril::io {

// Whether the file name ends in ".gz": such files are decompressed when read and compressed
// when written. FALSE for shorter names.
bool is_gz_name(const char *name);

// The handle of each is a gzFile the caller opened (zlib reads plain files through it too).
// Block read: at most capacity bytes; 0 at the end, -1 for damaged or truncated data.
int gz_read(void *handle, char *buffer, int capacity);
// Line read: at most size - 1 characters, up to and including a newline, zero-terminated.
// Nonzero when a line was read.
int gz_read_line(void *handle, char *buffer, int size);
// Writes the zero-terminated text; nonzero when all of it was written (always for "").
int gz_write_text(void *handle, char *text);

}  // namespace quoril::io
