/*
 * Words numbers and ranges for messages, and moves an enumeration's value between an int and
 * storage of its own byte size.
 */
#include "platform/FieldVisitor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace eng {

std::string FormatFieldNumber(double v) {
    char buf[32];
    // Seven significant digits hide the noise of a float widened to double, so 0.1f shows as 0.1.
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

std::string FieldRange::Describe() const {
    const bool hasLow = std::isfinite(low), hasHigh = std::isfinite(high);
    std::string lo = FormatFieldNumber(low), hi = FormatFieldNumber(high);
    if (hasLow && hasHigh && !lowOpen && !highOpen) return "from " + lo + " to " + hi;
    std::string text;
    if (hasLow) text = lowOpen ? "above " + lo : lo + " or more";
    if (hasHigh) text += (text.empty() ? "" : " and ") + std::string(highOpen ? "below " : "at most ") + hi;
    // An infinite limit adds no words, so text is empty only when both limits are infinite.
    return text.empty() ? "any number" : text;
}

// Copying bytes avoids reading the enumeration through a pointer of another type; sizes other than
// 1, 2 and 8 are handled as four bytes.
int FieldRef::GetEnum() const {
    switch (size) {
        case 1: { int8_t v; std::memcpy(&v, ptr, 1); return v; }
        case 2: { int16_t v; std::memcpy(&v, ptr, 2); return v; }
        case 8: { int64_t v; std::memcpy(&v, ptr, 8); return int(v); }
        default: { int32_t v; std::memcpy(&v, ptr, 4); return v; }
    }
}

void FieldRef::SetEnum(int value) const {
    switch (size) {
        case 1: { int8_t v = int8_t(value); std::memcpy(ptr, &v, 1); break; }
        case 2: { int16_t v = int16_t(value); std::memcpy(ptr, &v, 2); break; }
        case 8: { int64_t v = value; std::memcpy(ptr, &v, 8); break; }
        default: { int32_t v = value; std::memcpy(ptr, &v, 4); break; }
    }
}

}  // namespace eng
