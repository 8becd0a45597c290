// STUB: to be implemented
#include "assembler/object/object.hpp"
namespace kestrel {
const char* segment_name(segment_id) { return "TEXT"; }
segment& segment_of(object& obj, segment_id) { return obj.segments[0]; }
const segment& segment_of(const object& obj, segment_id) { return obj.segments[0]; }
segment& current_segment(object& obj) { return obj.segments[0]; }
void start_pass(object&) {}
void select_segment(object&, segment_id) {}
std::uint32_t current_position(const object&) { return 0; }
void set_position(object&, std::uint32_t) {}
void emit_byte(object&, std::uint8_t) {}
void set_link(object&, link_kind, std::uint32_t) {}
}
