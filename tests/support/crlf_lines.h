// crlf_lines.h: a text cut into lines at CR LF, the line end of every file the study writes.
#pragma once

#include <string>
#include <vector>

// The text's lines without their CR LF; the bytes after the last CR LF, when there are any, are
// one more line.
std::vector<std::string> crlfLines(const std::string& text);
