// A fresh assembler context and object whose diagnostics are captured in memory.
#pragma once

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/references.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace kestrel::testing {

class captured_stream {
public:
    captured_stream() : stream_(open_memstream(&buffer_, &size_)) {}
    ~captured_stream()
    {
        std::fclose(stream_);
        std::free(buffer_);
    }
    captured_stream(const captured_stream&) = delete;
    captured_stream& operator=(const captured_stream&) = delete;

    std::FILE* get() const { return stream_; }

    // Everything written so far, and forget it.
    std::string take()
    {
        std::fflush(stream_);
        std::string text(buffer_ + taken_, size_ - taken_);
        taken_ = size_;
        return text;
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::size_t taken_ = 0;
    std::FILE* stream_;
};

struct object_fixture {
    captured_stream messages;
    assembler_context ctx;
    object obj{ctx};

    object_fixture()
    {
        ctx.diag.stream = messages.get();
        start_pass(obj);
    }

    std::string take_messages() { return messages.take(); }

    void enable_warning(const char* name) { ctx.settings.enabled_warnings.insert(name); }

    // The labels of a segment by key and name, keys left empty by a closed scope included.
    std::map<scope_key, std::map<std::string, std::uint32_t>> label_table(segment_id id) const
    {
        std::map<scope_key, std::map<std::string, std::uint32_t>> table;
        for (const auto& [key, names] : segment_of(obj, id).label_table) {
            auto& entry = table[key];
            for (const symbol_id name : names)
                entry[obj.symbols.name(name)] = obj.symbols[name].value;
        }
        return table;
    }

    // The names defined in a segment that still carry their unused mark, forgotten ones included.
    std::set<std::string> unused_labels(segment_id id) const
    {
        std::set<std::string> names;
        for (symbol_id name = 0; name < obj.symbols.size(); ++name)
            if (!obj.symbols[name].used && obj.symbols[name].segment == id)
                names.insert(obj.symbols.name(name));
        return names;
    }

    // Emits `count` zero placeholder bytes after recording a reference, as instructions do.
    void reference(ref_type type, const std::string& name, std::int32_t addend = 0, unsigned width = 1)
    {
        add_reference(obj, type, name, addend);
        for (unsigned i = 0; i < width; ++i)
            emit_byte(obj, 0);
    }
};

} // namespace kestrel::testing
