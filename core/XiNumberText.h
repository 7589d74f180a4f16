// Number text for values, written and read in the C locale whatever locale
// the process runs in (constructing a Qt application switches it), with
// out-of-range and unreadable input given a defined result.
#pragma once

#include <cstdint>
#include <string>

//! Reads a decimal integer the way atol and sscanf "%hd"/"%ld" do: leading C
//! white space, an optional sign, digits up to the first other character. The
//! number saturates to [minimum, maximum]; no digits give 0.
int64_t ReadDecimalText(const char* text, int64_t minimum, int64_t maximum);
//! Reads a floating number the way atof and sscanf "%lf" do (strtod in the C
//! locale: decimal or hexadecimal, inf, nan); no number gives 0.
double ReadDoubleText(const char* text);
//! As ReadDoubleText for a 32-bit float ("%f"); out of range gives infinity.
float ReadFloatText(const char* text);

//! Appends printf "%*.*f": at least |width| characters, right-aligned (left
//! for a negative width); a negative precision means 6.
void AppendFixedText(std::string& text, double value, int32_t precision, int32_t width = 0);
//! Appends printf "%.*g"; a negative precision means 6, 0 means 1.
void AppendGeneralText(std::string& text, double value, int32_t precision);
//! Appends the decimal digits of the number ("%hd", "%ld").
void AppendIntegerText(std::string& text, int64_t value);
