/*
 * Keeps a window of 128 requests: the 129th pushes out the first, while added_ goes on counting
 * until clear().
 */
#include "tools/game-server/lib/RequestLog.h"

#include "tools/game-server/lib/RequestLimits.h"

namespace gameserver {

void RequestLog::add(std::string method, std::string path, std::string_view body) {
    if (kept_.size() == kKeptRequests) kept_.pop_front();
    kept_.push_back({std::move(method), std::move(path), FormFields::parse(body.substr(0, kKeptBodyBytes), kMaxFormFields)});
    ++added_;
}

void RequestLog::clear() {
    kept_.clear();
    added_ = 0;
}

}  // namespace gameserver
