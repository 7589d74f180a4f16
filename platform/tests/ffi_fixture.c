/* A small shared library for the tests of native calls: one function per
 * native type by value and by reference, texts in and out, and a counter that
 * shows whether a call was made. */
#include <stdint.h>
#include <string.h>

static int32_t calls = 0;

int32_t fx_add_long(int32_t a, int32_t b) { ++calls; return a + b; }
int16_t fx_short_twice(int16_t a) { ++calls; return (int16_t)(a * 2); }
float fx_float_half(float a) { ++calls; return a / 2.0f; }
double fx_double_sum(double a, double b) { ++calls; return a + b; }
uint8_t fx_bool_not(uint8_t a) { ++calls; return a ? 0 : 1; }

void fx_set_long(int32_t* a) { ++calls; *a = *a * 2 + 1; }
void fx_set_short(int16_t* a) { ++calls; *a = (int16_t)(*a * 2 + 1); }
void fx_set_float(float* a) { ++calls; *a = *a * 2.0f + 0.5f; }
void fx_set_double(double* a) { ++calls; *a = *a * 2.0 + 0.25; }
void fx_set_bool(uint8_t* a) { ++calls; *a = *a ? 0 : 1; }

/* The first argument plus the whole part of the second plus the text's length. */
int32_t fx_mixed(int32_t a, double b, const char* text) {
  ++calls;
  return a + (int32_t)b + (int32_t)strlen(text);
}

int32_t fx_text_length(const char* text) { ++calls; return (int32_t)strlen(text); }

/* Writes count letters 'x' and the terminator. */
void fx_fill(char* buffer, int32_t count) {
  ++calls;
  memset(buffer, 'x', (size_t)count);
  buffer[count] = '\0';
}

const char* fx_greeting(void) { ++calls; return "hello"; }
const char* fx_no_text(void) { ++calls; return 0; }

void fx_touch(void) { ++calls; }
int32_t fx_calls(void) { return calls; }

int32_t fx_increment(int32_t a) { return a + 1; }

// Six numbers, each weighted by its place: a mix-up of any two changes the answer.
int32_t fx_weighted_six(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
  ++calls;
  return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f;
}
