#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gameserver {

// Fields of a form body in the order they arrived; a repeated name keeps its last value on lookup.
class FormFields {
public:
    using Field = std::pair<std::string, std::string>;

    // Reads at most `maxFields` fields; overflowed() tells whether the body held more.
    static FormFields parse(std::string_view body, size_t maxFields = std::numeric_limits<size_t>::max());

    // '+' is a space, "%XX" a byte; a '%' not followed by two hex digits stays as it is.
    static std::string decode(std::string_view text);

    std::optional<std::string> get(std::string_view name) const;
    bool has(std::string_view name) const { return get(name).has_value(); }
    const std::vector<Field>& all() const { return fields_; }
    bool overflowed() const { return overflowed_; }

private:
    std::vector<Field> fields_;
    bool overflowed_ = false;
};

}  // namespace gameserver
