// Names for anonymous "+"/"-" labels and for the .nop filler's jump targets.
// The "$" in every generated name keeps it apart from names a source can write.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestrel {

struct object;

struct generated_labels {
    std::uint32_t nop_counter = 0;
    std::uint32_t forward_counter = 0;
    std::uint32_t backward_counter = 0;
    std::map<unsigned, std::string> forward_names;  // next "+" label of each level
    std::map<unsigned, std::string> backward_names; // latest "-" label of each level
    std::vector<std::string> generated;             // names generated since the last end of file
    std::vector<std::string> defined_in_file;       // generated names defined by the current file
};

std::string nop_label_name(generated_labels& anon);
const std::string& next_branch_name(generated_labels& anon, unsigned level);
const std::string& prev_branch_name(generated_labels& anon, unsigned level);

// A statement beginning with `level` "+" (forward) or "-" (backward) characters.
void define_forward_label(object& obj, unsigned level);
void define_backward_label(object& obj, unsigned level);

// Forgets every generated name that the file generated or defined.
void end_of_input_file(object& obj);

} // namespace kestrel
