#include "assembler/formats/o65_relocation.hpp"

#include "assembler/formats/byte_sink.hpp"

#include <algorithm>
#include <utility>

namespace kestrel {

namespace {

struct class_encoding {
    std::uint8_t bits;
    std::uint8_t kept_width;
};

// Indexed by reloc_class: word, low, high, seg, long.
constexpr std::array<class_encoding, reloc_class_count> class_encodings{{
    {o65::RELOC_WORD, 0},
    {o65::RELOC_LOW, 0},
    {o65::RELOC_HIGH, o65::HIGH_KEPT_BYTES},
    {o65::RELOC_SEG, o65::SEG_KEPT_BYTES},
    {o65::RELOC_LONG, 0},
}};


relocation_entry make_entry(reloc_class cls, std::uint8_t segment_number, std::uint16_t kept_low)
{
    const class_encoding& encoding = class_encodings[static_cast<std::size_t>(cls)];
    relocation_entry entry;
    entry.type = static_cast<std::uint8_t>(encoding.bits | segment_number);
    entry.kept_width = encoding.kept_width;
    entry.kept_low = encoding.kept_width == o65::HIGH_KEPT_BYTES ? static_cast<std::uint8_t>(kept_low) : kept_low;
    return entry;
}

void write_entry(const relocation_entry& entry, std::FILE* out)
{
    put_byte(out, entry.type);
    if (entry.external)
        put_little_endian(out, entry.index, o65::UNDEFINED_INDEX_BYTES);
    put_little_endian(out, entry.kept_low, entry.kept_width);
}

constexpr unsigned DIGIT_BITS = 11;
constexpr std::size_t DIGIT_VALUES = std::size_t{1} << DIGIT_BITS;

// A stable sort by address, digit by digit from the lowest (a radix sort): a large
// object's tables hold hundreds of thousands of entries, and this takes three passes
// over them at most where a comparison sort takes some twenty. Digits that every
// address shares are skipped.
template <typename Entry>
void sort_by_address(std::vector<Entry>& entries)
{
    std::vector<Entry> other(entries.size());
    std::vector<std::size_t> counts(DIGIT_VALUES);
    for (unsigned shift = 0; shift < 32; shift += DIGIT_BITS) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const Entry& entry : entries)
            ++counts[(entry.first >> shift) & (DIGIT_VALUES - 1)];
        if (counts[(entries.front().first >> shift) & (DIGIT_VALUES - 1)] == entries.size())
            continue;
        std::size_t next = 0;
        for (std::size_t& count : counts)
            next += std::exchange(count, next);
        for (const Entry& entry : entries)
            other[counts[(entry.first >> shift) & (DIGIT_VALUES - 1)]++] = entry;
        entries.swap(other);
    }
}

} // namespace

void relocation_table::seal()
{
    // A stable sort keeps entries for one address in the order they were added, so the
    // last of them is the one that stays.
    const auto by_address = [](const value_type& a, const value_type& b) { return a.first < b.first; };
    if (!std::is_sorted(pending_.begin(), pending_.end(), by_address))
        sort_by_address(pending_);
    // One entry per address is kept, in place: the last of each run of equal addresses.
    std::size_t kept = 0;
    for (const value_type& entry : pending_) {
        if (kept > 0 && pending_[kept - 1].first == entry.first)
            pending_[kept - 1] = entry;
        else
            pending_[kept++] = entry;
    }
    pending_.resize(kept);
    entries_.swap(pending_);
    std::vector<value_type>().swap(pending_);
}

std::size_t relocation_table::count(std::uint32_t address) const
{
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), address,
                                        [](const value_type& entry, std::uint32_t a) { return entry.first < a; });
    return found != entries_.end() && found->first == address ? 1 : 0;
}

void relocation_table::erase(std::uint32_t address)
{
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), address,
                                        [](const value_type& entry, std::uint32_t a) { return entry.first < a; });
    if (found != entries_.end() && found->first == address)
        entries_.erase(found);
}

relocation_table build_relocation_table(const segment& seg, const undefined_list& names)
{
    relocation_table table;
    std::size_t count = 0;
    for (reloc_class cls : collection_order)
        count += seg.fixup_tables[static_cast<std::size_t>(cls)].size() +
                 seg.extern_tables[static_cast<std::size_t>(cls)].size();
    table.reserve(count);
    for (reloc_class cls : collection_order)
        for (const fixup_entry& fix : seg.fixup_tables[static_cast<std::size_t>(cls)])
            table.add(fix.address, make_entry(cls, static_cast<std::uint8_t>(fix.target), fix.kept_low));
    for (reloc_class cls : collection_order) {
        for (const extern_entry& ext : seg.extern_tables[static_cast<std::size_t>(cls)]) {
            const auto found = names.index.find(ext.name);
            if (found == names.index.end() || found->second > o65::MAX_UNDEFINED_INDEX)
                continue;
            relocation_entry entry = make_entry(cls, o65::RELOC_UNDEFINED, ext.kept_low);
            entry.external = true;
            entry.index = static_cast<std::uint16_t>(found->second);
            table.add(ext.address, entry);
        }
    }
    table.seal();
    return table;
}

void write_relocation_offset(std::FILE* out, std::uint64_t distance)
{
    if (distance > o65::OFFSET_STEP) {
        const std::uint64_t steps = (distance - 1) / o65::OFFSET_STEP;
        put_repeated(out, o65::OFFSET_CONTINUES, steps);
        distance -= steps * o65::OFFSET_STEP;
    }
    put_byte(out, static_cast<std::uint8_t>(distance));
}

void write_relocation_table(diagnostics& diag, const relocation_table& table, std::FILE* out)
{
    std::int64_t previous = -1;
    for (const auto& [address, entry] : table) {
        const auto distance = static_cast<std::uint64_t>(std::int64_t{address} - previous);
        // A reader that keeps the distance in a signed 32-bit number sees it as not positive.
        // The true distance is written all the same: it never puts a 0 inside the table and
        // gives the right address to a reader that adds the steps up modulo 2^32.
        const auto as_signed = static_cast<std::int32_t>(static_cast<std::uint32_t>(distance));
        if (as_signed <= 0)
            report_error(diag, "Eep, diff=%d\n", as_signed);
        write_relocation_offset(out, distance);
        write_entry(entry, out);
        previous = address;
    }
    put_byte(out, o65::TABLE_END);
}

} // namespace kestrel
