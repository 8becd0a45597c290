#include "assembler/object/source_location.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/spooled_records.hpp"

#include <algorithm>

namespace kestrel {

namespace {

// How far a lookup walks back over records that start below an address without
// covering it (lines whose bytes a later "*=" overwrote); beyond that it gives up.
constexpr std::size_t MOST_RECORDS_PASSED = 64;

std::uint64_t end_of(const line_record& record)
{
    return std::uint64_t{record.start} + record.length;
}

void build_index(source_tracking& sources)
{
    std::vector<std::uint32_t>& index = sources.by_address;
    index.clear();
    for (std::size_t i = 0; i < sources.records.size(); ++i)
        if (sources.records[i].length > 0)
            index.push_back(static_cast<std::uint32_t>(i));
    // Stable, so that of two records at one address the later line comes last.
    std::stable_sort(index.begin(), index.end(), [&](std::uint32_t a, std::uint32_t b) {
        const line_record& x = sources.records[a];
        const line_record& y = sources.records[b];
        return x.segment != y.segment ? x.segment < y.segment : x.start < y.start;
    });
    sources.indexed_records = sources.records.size();
}

// Adds a statement's record to its line's records, which run from `line_first`: to the
// line's last record when its bytes continue that one's (`start` is where they begin).
template <typename Records>
void add_to_line(Records& records, std::size_t line_first, const line_record& record, std::uint32_t start)
{
    if (records.size() > line_first) {
        line_record& last = records.back();
        if (last.segment == record.segment && end_of(last) == start) {
            last.length += record.length;
            return;
        }
    }
    records.push_back(record);
}

// The line's text without its line feed or carriage returns.
std::string_view without_line_end(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line;
}

} // namespace

statement_start note_statement_start(const object& obj)
{
    return {obj.current_segment, current_position(obj), obj.symbols.defined_count, obj.position_moves};
}

void record_statement(object& obj, const statement_start& before, std::size_t line_first)
{
    source_tracking& sources = obj.ctx.sources;
    // A statement that changed the segment was a segment directive: it emitted nothing.
    // One that moved the position with "*=" emitted its bytes from the new position on.
    const bool moved = obj.position_moves != before.position_moves;
    const std::uint32_t start = moved ? obj.moved_to : before.position;
    const std::uint32_t end = current_position(obj);
    const std::uint32_t length = obj.current_segment == before.segment ? end - start : 0;
    const bool listed = length > 0 || (sources.listing.wanted && obj.symbols.defined_count > before.labels);
    if (!listed)
        return;
    const line_record record{sources.current, obj.current_segment, length > 0 ? start : before.position, length};
    if (sources.keep_places && length > 0)
        add_to_line(sources.records, line_first, record, start);
    if (sources.listing.wanted)
        add_to_line(sources.listing.line, 0, record, start);
}

void finish_line(object& obj, std::string_view line)
{
    line_spool& listing = obj.ctx.sources.listing;
    if (listing.line.empty())
        return;
    spool_line(listing, without_line_end(line), obj.ctx.diag);
}

void leave_line_run(object& obj, const line_run& run, const statement_start& before)
{
    source_tracking& sources = obj.ctx.sources;
    if (before.position != run.start || run.labels_defined)
        sources.listing.line.push_back({sources.current, run.segment, run.start, before.position - run.start});
    record_statement(obj, before, 0);
}

void finish_line_run(object& obj, const line_run& run, std::string_view line)
{
    source_tracking& sources = obj.ctx.sources;
    const std::uint32_t length = *run.position - run.start;
    if (length > 0 || run.labels_defined)
        spool_record(sources.listing, {sources.current, run.segment, run.start, length}, without_line_end(line),
                     obj.ctx.diag);
}

void start_recording(source_tracking& sources, bool second_pass)
{
    if (sources.records_of_second_pass == second_pass)
        return;
    sources.records_of_second_pass = second_pass;
    sources.records.clear();
    restart_spool(sources.listing);
    sources.by_address.clear();
    sources.indexed_records = 0;
}

std::string_view stored_file_name(source_tracking& sources, std::string_view name)
{
    auto found = sources.file_names.find(name);
    if (found == sources.file_names.end())
        found = sources.file_names.emplace(name).first;
    return *found;
}

const source_place* place_of_byte(source_tracking& sources, segment_id segment, std::uint32_t address)
{
    if (sources.indexed_records != sources.records.size() || sources.by_address.empty())
        build_index(sources);
    const std::vector<std::uint32_t>& index = sources.by_address;
    // The first record that starts beyond the address; the ones before it may cover it.
    auto after = std::upper_bound(index.begin(), index.end(), address, [&](std::uint32_t value, std::uint32_t i) {
        const line_record& r = sources.records[i];
        return segment != r.segment ? segment < r.segment : value < r.start;
    });
    for (std::size_t passed = 0; after != index.begin() && passed < MOST_RECORDS_PASSED; ++passed) {
        const line_record& record = sources.records[*--after];
        if (record.segment != segment)
            break;
        if (address < end_of(record))
            return &record.place;
    }
    return nullptr;
}

reference_place::reference_place(object& obj, const segment& seg, std::uint32_t address)
    : diag_(obj.ctx.diag), saved_(obj.ctx.diag.place)
{
    if (!obj.ctx.settings.features.locations)
        return;
    const auto slot = static_cast<std::size_t>(&seg - obj.segments.data());
    if (slot >= member_order.size())
        return;
    if (const source_place* place = place_of_byte(obj.ctx.sources, member_order[slot], address))
        diag_.place = place;
}

reference_place::~reference_place()
{
    diag_.place = saved_;
}

} // namespace kestrel
