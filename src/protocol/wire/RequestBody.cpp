/*
 * Encodes request parameters as compact JSON text with its own rules for strings and floats.
 * encodeBody walks the value recursively through write, which appends to one output string and
 * throws BodyEncodingError for what cannot be encoded. tryEncodeBody offers the same result
 * without that exception.
 */
#include "protocol/wire/RequestBody.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace protocol {

namespace {

void writeString(std::string& out, std::string_view text) {
    // Checked before anything is appended; the loop below copies bytes from 0x80 up unescaped and
    // relies on them being well formed. Object keys pass through here too.
    if (!isValidUtf8(text)) throw BodyEncodingError("a string parameter is not valid UTF-8");
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE4 is negative and would pass the `< 0x20` test,
        // so the comparison needs the unsigned value.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out.push_back(kHex[byte >> 4]);
                    out.push_back(kHex[byte & 0xF]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

template <class Integer>
void writeInteger(std::string& out, Integer value) {
    // The longest 64-bit values, signed or unsigned, take 20 characters, so to_chars cannot run
    // out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void write(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            out += "null";
            return;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            writeInteger(out, value.get<std::int64_t>());
            return;
        // Kept apart from the signed case so that values above the int64 maximum do not turn
        // negative.
        case Json::value_t::number_unsigned:
            writeInteger(out, value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            // Json holds floating numbers as double; narrowing to float first restores the short
            // form. A float 0.1 stored as a double is 0.10000000149..., yet is written as 0.1.
            out += floatText(value.get<float>());
            return;
        case Json::value_t::string:
            writeString(out, value.get_ref<const std::string&>());
            return;
        case Json::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const Json& item : value) {
                if (!first) out.push_back(',');
                first = false;
                write(out, item);
            }
            out.push_back(']');
            return;
        }
        case Json::value_t::object: {
            out.push_back('{');
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (!first) out.push_back(',');
                first = false;
                writeString(out, key);
                out.push_back(':');
                write(out, item);
            }
            out.push_back('}');
            return;
        }
        case Json::value_t::binary:
            throw BodyEncodingError("a binary parameter has no JSON form");
    }
    throw BodyEncodingError("a parameter of unknown kind");
}

}  // namespace

// Writes the shortest digits that read back as the same float, without an exponent. The buffer
// suffices: the largest float has 39 integer digits and the smallest 45 decimals.
std::string floatText(float value) {
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // A whole number comes out without a point, so 3 becomes "3.0" and still reads as a floating
    // number.
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

// Decodes each sequence to its code point, because lead and continuation bytes alone do not reveal
// all invalid forms. For E2 82 AC the lead leaves 2, then (2 << 6) | 2 = 130, then (130 << 6) |
// 0x2C = 0x20AC, which is accepted.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;  // a continuation byte, an overlong two-byte lead or past U+10FFFF
        }
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        if (i + length > n) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects overlong forms and surrogates: E0 80 80 decodes to 0, below 0x800, and ED A0 80
        // to 0xD800.
        if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return false;
        // The lead F4 can still exceed the range: F4 90 80 80 decodes to 0x110000.
        if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) return false;
        i += length;
    }
    return true;
}

std::string encodeBody(const Json& params) {
    // No parameters at all still makes an object; write would turn a null into "null". Nulls
    // nested inside the parameters are kept.
    if (params.is_null() || (params.is_object() && params.empty())) return "{}";
    std::string out;
    out.reserve(64);
    write(out, params);
    return out;
}

// Only BodyEncodingError becomes nullopt; other exceptions pass through. `why` may be null and is
// left untouched on success.
std::optional<std::string> tryEncodeBody(const Json& params, std::string* why) {
    try {
        return encodeBody(params);
    } catch (const BodyEncodingError& error) {
        if (why) *why = error.what();
        return std::nullopt;
    }
}

}  // namespace protocol
