// Where the assembler is in the original sources: the file and line of the statement
// being assembled (from the preprocessor's line markers), and for every line that
// emitted bytes or defined a label, a record of where its bytes went. Followed only
// when an option needs it (--locations, --listing); otherwise nothing here is touched.
#pragma once

#include "assembler/context/line_spool.hpp"
#include "common/diagnostics.hpp"
#include "common/o65_format.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kestrel {

struct source_tracking {
    bool active = false;       // lines are followed at all
    bool keep_places = false;  // messages name the line of a reference's bytes (--locations)
    std::string input_name;    // the input being read, as the command line names it
    std::set<std::string, std::less<>> file_names; // every file named by a marker; views point here
    source_place current;      // the line being assembled
    unsigned long next_line = 1;
    bool records_of_second_pass = false; // the pass the records belong to

    std::deque<line_record> records;     // with --locations; in source order, never moved
    line_spool listing;                  // with --listing
    std::vector<std::uint32_t> by_address; // indexes of records with bytes, by segment and start
    std::size_t indexed_records = 0;       // records.size() when by_address was built
};

} // namespace kestrel
