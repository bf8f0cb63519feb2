#pragma once
// The bytes of a request body. Written by hand rather than by the JSON library's dump so that the
// form is fixed whatever the library does: members in insertion order, no white space, floats always
// in plain decimal notation with a decimal point and in their shortest exact form (1000000.0,
// 0.00005, 12.0), and a string that is not valid UTF-8 refused instead of thrown from deep inside.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// A parameter that cannot go on the wire. what() names the problem, never the value.
class BodyEncodingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The request body: the compact JSON of the parameter object; `{}` for an empty or absent dictionary.
// Throws BodyEncodingError for a string (value or member name) that is not valid UTF-8, and for
// binary values.
std::string encodeBody(const Json& params);

// The same without throwing: none when the body cannot be encoded, with the reason in `why`.
std::optional<std::string> tryEncodeBody(const Json& params, std::string* why = nullptr);

// Plain decimal text of a float, shortest form that reads back exactly, always with a decimal point;
// "null" for NaN and the infinities, which JSON cannot carry.
std::string floatText(float value);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(std::string_view text);

}  // namespace protocol
