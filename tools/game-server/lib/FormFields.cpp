/*
 * Splits a form body at '&' and '=' and decodes the pieces into an ordered list of name and value
 * pairs, which lookups scan from the back.
 */
#include "tools/game-server/lib/FormFields.h"

namespace gameserver {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string FormFields::decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // For "%2B" this gives 2 * 16 + 11 = 43, a '+', which is not read again as a space.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

FormFields FormFields::parse(std::string_view body, size_t maxFields) {
    FormFields form;
    while (!body.empty()) {
        size_t end = body.find('&');
        std::string_view piece = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
        if (piece.empty()) continue;
        // Checked only once another non-empty piece turns up: with a limit of 2, "a=1&b=2&" does
        // not overflow.
        if (form.fields_.size() == maxFields) {
            form.overflowed_ = true;
            break;
        }
        // Split before decoding, so an escaped '&' or '=' stays inside its field; only the first
        // '=' divides, and "a=b=c" gives "b=c".
        size_t eq = piece.find('=');
        std::string_view name = piece.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
        form.fields_.emplace_back(decode(name), decode(value));
    }
    return form;
}

std::optional<std::string> FormFields::get(std::string_view name) const {
    for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return std::nullopt;
}

}  // namespace gameserver
