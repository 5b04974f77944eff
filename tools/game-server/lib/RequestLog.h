#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "tools/game-server/lib/FormFields.h"

namespace gameserver {

struct ReceivedRequest {
    std::string method;
    std::string path;
    FormFields fields;
};

// The most recent requests, each with its body cut, so that a long run or large bodies cannot grow it.
class RequestLog {
public:
    static constexpr size_t kKeptRequests = 128;
    static constexpr size_t kKeptBodyBytes = 128 * 1024;

    void add(std::string method, std::string path, std::string_view body);
    std::vector<ReceivedRequest> recent() const { return {kept_.begin(), kept_.end()}; }
    // Requests added since the last clear(), including those no longer kept.
    size_t added() const { return added_; }
    void clear();

private:
    std::deque<ReceivedRequest> kept_;
    size_t added_ = 0;
};

}  // namespace gameserver
