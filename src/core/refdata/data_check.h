// `isleworks data check`: loads every table from the asset root the way the
// game does and writes one "file:line: message" line per problem (the
// loader's own errors, number cells that read as 0, and cross-table checks),
// then a summary line. Returns 0 when the data is clean, 1 when not.
#pragma once

#include <ostream>

namespace game {

int RunDataCheck(std::ostream& out);

}  // namespace game
