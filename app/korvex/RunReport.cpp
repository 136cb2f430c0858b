/*
 * Builds the started line as ordered_json, so "result" always comes before "version".
 */
#include "RunReport.h"

#include <nlohmann/json.hpp>

namespace kx {

std::string StartedReport(std::string_view version) {
    nlohmann::ordered_json line;
    line["result"] = "started";
    line["version"] = version;
    return line.dump();
}

}  // namespace kx
