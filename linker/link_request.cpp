/*
 * Reduces an object's header options to a single placement request. Each link option replaces the
 * whole request so far, and an object without one gets the default request.
 */
#include "linker/link_request.hpp"

namespace kestrel::linker {

namespace {

// The number in data bytes 1-4, little-endian; 0 when the data is shorter.
std::uint32_t link_number(const header_option& option)
{
    // Five bytes are needed: the kind in byte 0, then the number.
    if (option.data.size() < 5)
        return 0;
    std::uint32_t value = 0;
    // From the top byte down: 34 12 00 00 after the kind gives $1234.
    for (unsigned i = 4; i >= 1; --i)
        value = value << 8 | option.data[i];
    return value;
}

} // namespace

link_request read_link_request(const o65_object& obj, const std::string& input_name, diagnostics& diag)
{
    link_request request;
    for (const header_option& option : obj.options) {
        if (option.type != o65::OPTION_LINK || option.data.empty())
            continue;
        const std::uint32_t number = link_number(option);
        switch (option.data[0]) {
        // Cancels a group or page asked for by an earlier option.
        case o65::LINK_NONE:
            request = {link_kind::none, 0};
            break;
        case o65::LINK_GROUP:
            request = {link_kind::group, number};
            report(diag, severity::info, "%s will be linked in group %u\n", input_name.c_str(), number);
            break;
        case o65::LINK_PAGE:
            request = {link_kind::page, number};
            report(diag, severity::info, "%s will be linked to page $%02X\n", input_name.c_str(), number);
            break;
        // An unknown kind leaves the earlier request standing.
        default:
            break;
        }
    }
    return request;
}

} // namespace kestrel::linker
