#include "services/display_name_policy.h"

namespace Tavrin::Services {

std::optional<std::string> DisplayNamePolicy::Normalize(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);
    if (name.empty() || name.size() > MAX_CHARACTERS * 4)
        return std::nullopt;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size();) {
        auto byte = static_cast<unsigned char>(name[i]);
        std::size_t length = byte < 0x80           ? 1
                             : (byte >> 5) == 0x6  ? 2
                             : (byte >> 4) == 0xe  ? 3
                             : (byte >> 3) == 0x1e ? 4
                                                   : 0;
        if (length == 0 || i + length > name.size())
            return std::nullopt;
        if (length == 1 && (byte < 0x20 || byte == 0x7f))
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(name[i + k]) >> 6) != 0x2)
                return std::nullopt;
        i += length;
        ++characters;
    }
    if (characters > MAX_CHARACTERS)
        return std::nullopt;
    return std::string(name);
}

}  // namespace Tavrin::Services
