// Names for anonymous "+"/"-" labels and for the .nop filler's jump targets, and the
// counters behind them, which live for the whole run and are never reset.
// The "$" in every generated name keeps it apart from names a source can write.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestrel {

struct generated_labels {
    std::uint32_t nop_counter = 0;
    std::uint32_t forward_counter = 0;
    std::uint32_t backward_counter = 0;
    std::map<unsigned, std::string> forward_names;  // next "+" label of each level
    std::map<unsigned, std::string> backward_names; // latest "-" label of each level
    // The name that "*" (the current position) stands for in the statement being
    // assembled: made when the statement first reads a "*", defined at the statement's
    // position before anything of it is emitted or evaluated.
    std::uint32_t position_counter = 0;
    std::string position_name;
    bool position_defined = false;
};

std::string nop_label_name(generated_labels& anon);

// The name "*" stands for in the current statement, made on first use.
const std::string& position_label_name(generated_labels& anon);
// A new statement (or a new position within one): the next "*" gets a new name.
void forget_position_name(generated_labels& anon);

// The name a "+" (next) or "-" (previous) reference of `level` stands for, made on first use.
const std::string& next_branch_name(generated_labels& anon, unsigned level);
const std::string& prev_branch_name(generated_labels& anon, unsigned level);

// Always makes a fresh name for the level and makes it the current one.
const std::string& new_forward_name(generated_labels& anon, unsigned level);
const std::string& new_backward_name(generated_labels& anon, unsigned level);

} // namespace kestrel
