/*
 * Builds unique label names from counters that only count up here and are shared by all levels.
 * Branch names are kept per level: the new_ functions replace a level's name, while
 * next_branch_name and prev_branch_name reuse it and make one only if none exists. The position
 * name stays until forget_position_name clears it, so repeated "*" reads in between agree.
 */
#include "assembler/context/generated_names.hpp"

#include <string>

namespace kestrel {

namespace {

// "<kind><level>$<counter>", as "$NextBranch1$4".
std::string format_name(const char* kind, unsigned level, unsigned counter)
{
    // The "$" between the numbers keeps level 1, counter 12 ("1$12") apart from level 11, counter
    // 2 ("11$2").
    return kind + std::to_string(level) + "$" + std::to_string(counter);
}

const std::string* existing(const std::map<unsigned, std::string>& names, unsigned level)
{
    // Unlike operator[], find adds no empty entry for a level that is merely looked up.
    auto found = names.find(level);
    if (found == names.end() || found->second.empty())
        return nullptr;
    return &found->second;
}

} // namespace

const std::string& new_forward_name(generated_labels& anon, unsigned level)
{
    ++anon.forward_counter;
    std::string& slot = anon.forward_names[level];
    // This overwrites the string that earlier references for the level point at, so callers must
    // copy a name they still need.
    slot = format_name("$NextBranch", level, anon.forward_counter);
    return slot;
}

const std::string& new_backward_name(generated_labels& anon, unsigned level)
{
    ++anon.backward_counter;
    std::string& slot = anon.backward_names[level];
    slot = format_name("$PrevBranch", level, anon.backward_counter);
    return slot;
}

std::string nop_label_name(generated_labels& anon)
{
    ++anon.nop_counter;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "$NopLabel$%u", anon.nop_counter);
    return buffer;
}

const std::string& position_label_name(generated_labels& anon)
{
    if (anon.position_name.empty()) {
        ++anon.position_counter;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "$Here$%u", anon.position_counter);
        anon.position_name = buffer;
        anon.position_defined = false;
    }
    return anon.position_name;
}

void forget_position_name(generated_labels& anon)
{
    anon.position_name.clear();
    anon.position_defined = false;
}

const std::string& next_branch_name(generated_labels& anon, unsigned level)
{
    if (const std::string* name = existing(anon.forward_names, level))
        return *name;
    return new_forward_name(anon, level);
}

const std::string& prev_branch_name(generated_labels& anon, unsigned level)
{
    if (const std::string* name = existing(anon.backward_names, level))
        return *name;
    return new_backward_name(anon, level);
}

} // namespace kestrel
