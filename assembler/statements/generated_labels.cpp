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

// Every generated label a file defined goes with its end. A pending forward name that
// the next file defines is that file's, and goes with the next file's end: it must not
// outlive it, or it would be exported as a global.
void end_of_input_file(object& obj)
{
    forget_labels(obj, obj.generated_defined);
    obj.generated_defined.clear();
}

} // namespace kestrel
