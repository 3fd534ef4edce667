// Growing a text that is about to be written over, without the zero-filling of
// std::string::resize: the HTML writer (and any writer like it) grows its
// string ahead of the writes, writes each byte through the string's data, and
// cuts it to what it wrote at the end, so the zeros would only be written over.
#pragma once

#include <cstddef>
#include <string>

namespace vellum {

// Makes `text` at least `size` bytes long, keeping its bytes up to its current
// length. Where the library allows, the new length is the whole capacity (a
// writer that grows ahead takes all the room it was given at once) and the
// bytes past the old length are left as the memory held them: each must be
// written before anything reads it. Returns the new length.
std::size_t resize_uninitialized(std::string& text, std::size_t size);

}  // namespace vellum
