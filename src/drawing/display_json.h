// A display list as JSON, for the batch front end and for checking drawings
// by eye or by script.
#pragma once
#include <string>

#include "drawing/display_list.h"

// A number as JSON: 17 significant digits, null for one that is not finite
// (the arithmetic of absurd input can give those).
std::string json_number(double v);

// A text as a JSON string; marks such as the double quote are escaped, UTF-8
// passes through and each byte that is not UTF-8 becomes U+FFFD.
std::string json_string(const std::string& s);

// {"scale": ..., "background": ..., "primitives": [...]} with the primitives in
// drawing order, one per line; texts stay in their glyph letters.
std::string display_list_json(const DisplayList& list);
