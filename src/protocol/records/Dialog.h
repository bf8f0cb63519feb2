#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/Json.h"

namespace protocol {

// Speech lines of one kind of role.
struct Dialog {
    static constexpr std::string_view recordName = "Dialog";

    int per = 0;        // Chance in percent that a role speaks (compared with a draw from 0 to 99).
    int show_time = 0;  // Seconds the speech bubble stays.
    // Candidate lines for five situations; the roles name which list serves where.
    std::vector<std::string> case1;
    std::vector<std::string> case2;
    std::vector<std::string> case3;
    std::vector<std::string> case4;
    std::vector<std::string> case5;
};

void to_json(Json& j, const Dialog& record);
void from_json(const Json& j, Dialog& record);

}  // namespace protocol
