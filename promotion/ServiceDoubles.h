#pragma once
// Stand-ins for the ad, rating-prompt and analytics services the screens call: each call is only
// recorded ("Show_Banner", "show_ad_without_date_checker:<network>", "push_level_complete_data:3"),
// so tests and logs can see what the game asked for. docs/seams.md lists them.
#include <string>
#include <vector>

namespace kx {

class CallRecorder {
public:
    void Record(std::string call) { calls.push_back(std::move(call)); }
    std::vector<std::string> calls;
};

struct ServiceDoubles {
    CallRecorder ads;        // banner and interstitial
    CallRecorder prompts;    // the rating prompt
    CallRecorder analytics;  // level-complete reports
};

}  // namespace kx
