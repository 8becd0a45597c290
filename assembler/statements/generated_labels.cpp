#include "assembler/statements/generated_labels.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/labels.hpp"


namespace kestrel {

void define_forward_label(object& obj, unsigned level)
{
    generated_labels& anon = obj.ctx.anon;
    const std::string name = next_branch_name(anon, level);
    define_label_here(obj, name);
    new_forward_name(anon, level);
}

void define_backward_label(object& obj, unsigned level)
{
    generated_labels& anon = obj.ctx.anon;
    const std::string name = new_backward_name(anon, level);
    define_label_here(obj, name);
}

void end_of_input_file(object& obj)
{
    generated_labels& anon = obj.ctx.anon;
    forget_labels(obj, anon.generated);
    anon.generated.clear();
    // A pending forward name can be defined by the next file; it must not outlive that
    // file either, or it would be exported as a global: it counts as generated there.
    for (const auto& [level, name] : anon.forward_names)
        if (!name.empty())
            anon.generated.push_back(name);
}

} // namespace kestrel
