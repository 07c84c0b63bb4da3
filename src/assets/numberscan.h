// SPDX-License-Identifier: MIT
// numberscan.h -- the numbers of a model line, read as sscanf's %f conversions read them
#pragma once

// Reads up to count (1 to 8) numbers from text into out[0 .. count-1], exactly as
// sscanf(text, "%f %f ...") with count conversions would: the same values bit for bit, the same
// return value (the number of conversions, or EOF when the text ends before the first one).
// Plain decimals take a fast path; anything else goes to sscanf itself.
int scanFloats(const char *text, int count, float *out);
// Reads one number after any white space as strtof reads it, where that number is a plain
// decimal followed by white space or the end, and leaves text after it; false, with text
// left alone, for anything else.
bool scanPlainFloat(const char *&text, float &value);
