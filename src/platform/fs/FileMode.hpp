#pragma once

namespace platform::fs {

// How a FileStream opens its file.
//   READ:   the file must exist; its content is read.
//   WRITE:  the content is replaced as one step: what is written goes to a temporary file that
//           replaces the file when the stream is closed (missing folders are created).
//   APPEND: bytes are added at the end; the file and missing folders are created.
enum class FileMode { READ, WRITE, APPEND };

}  // namespace platform::fs
