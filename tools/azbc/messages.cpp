/*
 * Turns floats into message text: 0.5 stays 0.5, and a Fixed becomes 0.500.
 */
#include "tools/azbc/messages.h"

#include "base/text/format.h"

namespace azbc {

void Append(std::string& text, float number) { text += B_FormatTemp("%g", number); }

void Append(std::string& text, Fixed number) { text += B_FormatTemp("%.3f", number.value); }

}  // namespace azbc
